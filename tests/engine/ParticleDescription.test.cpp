/*
 * Checks the parser that turns a particle property list into a description. Two fixture files
 * cover gravity mode and radius mode with its defaults, and short inline texts cover odd but
 * accepted spellings and broken input. The parser returns an empty optional on failure and writes
 * the reason to the error string, which the rejection tests compare word for word.
 */
#include "engine/ParticleDescription.hpp"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"

namespace {

// On failure it reports the parser's reason and returns a default description, so the calling test
// goes on and shows which values differ. The name is known only at run time, hence the std::string
// around the fixture path.
engine::ParticleDescription parseFixture(const char* name) {
  std::string error;
  std::optional<engine::ParticleDescription> description = engine::parseParticleDescription(
      testing_support::readWholeFile(std::string(VELMORA_TEST_FIXTURES) + name), &error);
  EXPECT_TRUE(description.has_value()) << name << ": " << error;
  return description.value_or(engine::ParticleDescription{});
}

// The fixture gives most keys different, non-default-looking values, so a key stored in the wrong
// field shows up.
TEST(ParticleDescriptionTest, ReadsEveryKeyAnEditorWrites) {
  const engine::ParticleDescription d = parseFixture("burst.plist");
  EXPECT_EQ(d.maxParticles, 40);
  EXPECT_EQ(d.emitterType, engine::EmitterType::Gravity);
  EXPECT_EQ(d.blendFuncSource, 1);
  EXPECT_EQ(d.blendFuncDestination, 771);
  EXPECT_EQ(d.textureFileName, "spark.png");

  // Pairs a key with the value read for it; the loop then names the key when a comparison fails.
  struct Field {
    const char* name;
    float value;
    float expected;
  };
  const Field fields[] = {
      {"duration", d.duration, 0.25f},
      {"angle", d.angle, 90},
      {"angleVariance", d.angleVariance, 180},
      {"speed", d.speed, 120},
      {"speedVariance", d.speedVariance, 30.5f},
      {"gravityx", d.gravityX, 0},
      {"gravityy", d.gravityY, -200},
      {"radialAcceleration", d.radialAcceleration, -10},
      {"radialAccelVariance", d.radialAccelVariance, 2},
      {"tangentialAcceleration", d.tangentialAcceleration, 5},
      {"tangentialAccelVariance", d.tangentialAccelVariance, 1},
      {"particleLifespan", d.particleLifespan, 0.5f},
      {"particleLifespanVariance", d.particleLifespanVariance, 0.125f},
      {"startParticleSize", d.startParticleSize, 24},
      {"startParticleSizeVariance", d.startParticleSizeVariance, 4},
      {"finishParticleSize", d.finishParticleSize, 2},
      {"finishParticleSizeVariance", d.finishParticleSizeVariance, 1},
      {"startColorRed", d.startColor.r, 1},
      {"startColorGreen", d.startColor.g, 0.8f},
      {"startColorBlue", d.startColor.b, 0.2f},
      {"startColorAlpha", d.startColor.a, 1},
      {"startColorVarianceGreen", d.startColorVariance.g, 0.1f},
      {"startColorVarianceBlue", d.startColorVariance.b, 0.1f},
      {"finishColorRed", d.finishColor.r, 1},
      {"finishColorGreen", d.finishColor.g, 0.25f},
      {"finishColorAlpha", d.finishColor.a, 0},
      {"finishColorVarianceGreen", d.finishColorVariance.g, 0.05f},
      {"sourcePositionx", d.sourcePositionX, 160},
      {"sourcePositiony", d.sourcePositionY, 240},
      {"sourcePositionVariancex", d.sourcePositionVarianceX, 6},
      {"sourcePositionVariancey", d.sourcePositionVarianceY, 7},
      {"rotationStartVariance", d.rotationStartVariance, 30},
      {"rotationEnd", d.rotationEnd, 360},
      {"rotationEndVariance", d.rotationEndVariance, 15},
  };
  for (const Field& field : fields) {
    EXPECT_FLOAT_EQ(field.value, field.expected) << field.name;
  }
}

// The first block checks values for the circling mode, the second what the description holds for
// keys left out.
TEST(ParticleDescriptionTest, RadiusModeAndDefaultsForMissingKeys) {
  const engine::ParticleDescription d = parseFixture("swirl.plist");
  EXPECT_EQ(d.emitterType, engine::EmitterType::Radius) << "<real>1</real> is accepted for the type";
  EXPECT_EQ(d.maxParticles, 12);
  EXPECT_FLOAT_EQ(d.duration, -1);
  EXPECT_FLOAT_EQ(d.maxRadius, 100);
  EXPECT_FLOAT_EQ(d.maxRadiusVariance, 10);
  EXPECT_FLOAT_EQ(d.minRadius, 5);
  EXPECT_FLOAT_EQ(d.minRadiusVariance, 1);
  EXPECT_FLOAT_EQ(d.rotatePerSecond, 90);
  EXPECT_FLOAT_EQ(d.rotatePerSecondVariance, 9);
  EXPECT_FLOAT_EQ(d.particleLifespan, 2);

  // These defaults matter to the emitter: a finish size of -1 means that a particle keeps its
  // start size, and the alpha going from 1 to 0 makes particles fade out.
  EXPECT_EQ(d.textureFileName, "") << "no texture named: the system draws nothing";
  EXPECT_FLOAT_EQ(d.angle, 90);
  EXPECT_FLOAT_EQ(d.startParticleSize, 16);
  EXPECT_FLOAT_EQ(d.finishParticleSize, -1);
  EXPECT_FLOAT_EQ(d.startColor.a, 1);
  EXPECT_FLOAT_EQ(d.finishColor.a, 0);
  EXPECT_EQ(d.blendFuncSource, 770);
  EXPECT_EQ(d.blendFuncDestination, 771);
}

// Mixes a key with another capital letter, a number padded with blanks inside a string, and an
// integer where other files write a real. The last two keys just have to be tolerated; nothing is
// expected of their values.
TEST(ParticleDescriptionTest, AcceptsTheVariantsEditorsWrite) {
  std::string error;
  const std::optional<engine::ParticleDescription> d = engine::parseParticleDescription(
      "<plist><dict>"
      "<key>FinishParticleSizeVariance</key><real>3</real>"
      "<key>maxParticles</key><string> 12 </string>"
      "<key>speed</key><integer>-40</integer>"
      "<key>yCoordFlipped</key><true/>"
      "<key>textureImageData</key><string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQ0PoAAAAAAAAAAAAPgZAAAAP//8CAAA</"
      "string>"
      "</dict></plist>",
      &error);
  ASSERT_TRUE(d.has_value()) << error;
  EXPECT_FLOAT_EQ(d->finishParticleSizeVariance, 3) << "key names are matched without regard to case";
  EXPECT_EQ(d->maxParticles, 12) << "a number written as a string";
  EXPECT_FLOAT_EQ(d->speed, -40);
}

// A broken text together with the exact reason the parser must give for it.
struct BrokenDescription {
  const char* what;
  std::string text;
  std::string error;
};

// gtest finds this by argument lookup, so it must stay in the namespace of the struct. Without it
// a failure would print the raw bytes of the object.
void PrintTo(const BrokenDescription& description, std::ostream* out) {
  *out << description.what;
}

class ParticleDescriptionRejects : public ::testing::TestWithParam<BrokenDescription> {};

// Both halves matter: there is no partial description, and the reason is precise enough to find
// the fault in the file.
TEST_P(ParticleDescriptionRejects, BrokenFilesWithAReason) {
  std::string error;
  EXPECT_FALSE(engine::parseParticleDescription(GetParam().text, &error).has_value()) << GetParam().what;
  EXPECT_EQ(error, GetParam().error) << GetParam().what;
}

// Byte positions count from 0. In the text cut short, the closing tag begins at byte 37 and its
// name at 39, where the mismatch is reported. Emitter type 2 is the first value above the accepted
// pair, and a key followed by another key is reported under the first key's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleDescriptionRejects,
    ::testing::ValuesIn(std::vector<BrokenDescription>{
        {"empty", "", "bad XML at byte 0: No document element found"},
        {"cut short", "<plist><dict><key>angle</key><real>90</re",
         "bad XML at byte 39: Start-end tags mismatch"},
        {"not a property list", "<svg><rect/></svg>", "there is no <plist><dict>"},
        {"text where a number goes", "<plist><dict><key>angle</key><real>ninety</real></dict></plist>",
         "angle needs a number, not <real>ninety</real>"},
        {"a dict where a number goes", "<plist><dict><key>speed</key><dict/></dict></plist>",
         "speed needs a number, not <dict></dict>"},
        {"unknown emitter type", "<plist><dict><key>emitterType</key><integer>2</integer></dict></plist>",
         "emitterType must be 0 (gravity) or 1 (radius)"},
        {"negative particle count", "<plist><dict><key>maxParticles</key><real>-5</real></dict></plist>",
         "maxParticles must be from 0 to 100000"},
        {"key without value", "<plist><dict><key>angle</key><key>speed</key><real>1</real></dict></plist>",
         "the key angle has no value"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>", "expected <key>, found <real>"},
    }),
    [](const ::testing::TestParamInfo<BrokenDescription>& info) {
      // The descriptions contain blanks, which test names may not, so cases are named by their
      // index: case0, case1 and so on.
      return "case" + std::to_string(info.index);
    });

}  // namespace
