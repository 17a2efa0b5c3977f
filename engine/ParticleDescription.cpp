/*
 * Turns the text of an XML property list into a ParticleDescription. The parser walks the children
 * of the dict as pairs of key and value and hands each pair to assign, which searches two tables
 * of member pointers first and then the keys that need checks of their own. A field keeps its
 * default until its key turns up, and a key given twice keeps the later value. The first error
 * ends the parse with no result, so a half-filled description never gets out.
 */
#include "engine/ParticleDescription.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

namespace engine {
namespace {

// ParticleEmitter allocates its whole pool up front, so this bounds the memory one file can ask
// for: at 25 floats a particle, 100000 of them take about 10 MB.
constexpr int kMaxParticleLimit = 100000;

// Compares whole keys without regard to case. The length check keeps angle from matching
// angleVariance and lets one index serve both views.
bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower needs a value that fits an unsigned char, so a char that is negative must be
    // converted before the call.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Ties a key to the member it fills, so one loop in assign serves the plain float fields and
// another such field needs just one more row in the table.
struct RealKey {
  const char* name;
  float ParticleDescription::*field;
};

// Holds only the front part of a key. The rest of the key, such as Red, picks the member inside
// the ParticleColor.
struct ColorKey {
  const char* prefix;
  ParticleColor ParticleDescription::*field;
};

const RealKey kRealKeys[] = {
    {"duration", &ParticleDescription::duration},
    {"emissionRate", &ParticleDescription::emissionRate},
    {"angle", &ParticleDescription::angle},
    {"angleVariance", &ParticleDescription::angleVariance},
    {"particleLifespan", &ParticleDescription::particleLifespan},
    {"particleLifespanVariance", &ParticleDescription::particleLifespanVariance},
    {"startParticleSize", &ParticleDescription::startParticleSize},
    {"startParticleSizeVariance", &ParticleDescription::startParticleSizeVariance},
    {"finishParticleSize", &ParticleDescription::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleDescription::finishParticleSizeVariance},
    {"sourcePositionx", &ParticleDescription::sourcePositionX},
    {"sourcePositiony", &ParticleDescription::sourcePositionY},
    {"sourcePositionVariancex", &ParticleDescription::sourcePositionVarianceX},
    {"sourcePositionVariancey", &ParticleDescription::sourcePositionVarianceY},
    {"rotationStart", &ParticleDescription::rotationStart},
    {"rotationStartVariance", &ParticleDescription::rotationStartVariance},
    {"rotationEnd", &ParticleDescription::rotationEnd},
    {"rotationEndVariance", &ParticleDescription::rotationEndVariance},
    {"speed", &ParticleDescription::speed},
    {"speedVariance", &ParticleDescription::speedVariance},
    {"gravityx", &ParticleDescription::gravityX},
    {"gravityy", &ParticleDescription::gravityY},
    {"radialAcceleration", &ParticleDescription::radialAcceleration},
    {"radialAccelVariance", &ParticleDescription::radialAccelVariance},
    {"tangentialAcceleration", &ParticleDescription::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleDescription::tangentialAccelVariance},
    {"maxRadius", &ParticleDescription::maxRadius},
    {"maxRadiusVariance", &ParticleDescription::maxRadiusVariance},
    {"minRadius", &ParticleDescription::minRadius},
    {"minRadiusVariance", &ParticleDescription::minRadiusVariance},
    {"rotatePerSecond", &ParticleDescription::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleDescription::rotatePerSecondVariance},
};

const ColorKey kColorKeys[] = {
    {"startColor", &ParticleDescription::startColor},
    {"startColorVariance", &ParticleDescription::startColorVariance},
    {"finishColor", &ParticleDescription::finishColor},
    {"finishColorVariance", &ParticleDescription::finishColorVariance},
};

// The number a value element holds: <real>, <integer>, a numeric <string>, <true/> or <false/>.
bool readNumber(const pugi::xml_node& value, double& out) {
  const std::string_view kind = value.name();
  // These two elements carry their value in the element name, so they are settled before any text
  // is read.
  if (kind == "true" || kind == "false") {
    out = kind == "true" ? 1 : 0;
    return true;
  }
  if (kind != "real" && kind != "integer" && kind != "string") {
    return false;
  }
  const char* text = value.child_value();
  char* end = nullptr;
  // strtod leaves end at the first character it can't use, and white space after the number is
  // then skipped. So "12 " gives 12, while "12px" stops at the p and is refused.
  out = std::strtod(text, &end);
  while (end != nullptr && std::isspace(static_cast<unsigned char>(*end))) {
    ++end;
  }
  // For an empty element end still equals text, which refuses it. isfinite turns down inf and nan,
  // which strtod accepts. The output may have been written even when the result is false, so
  // callers use it only after true.
  return end != text && end != nullptr && *end == '\0' && std::isfinite(out);
}

// Finds the field a key names and stores the value; false when the value is not a number.
bool assign(ParticleDescription& description, std::string_view key, const pugi::xml_node& value,
            std::string& error) {
  // Wraps readNumber so that each branch below reports a bad value in the same words, with the key
  // and the element as found.
  auto numberOr = [&](double& number) {
    if (!readNumber(value, number)) {
      error = std::string(key) + " needs a number, not <" + value.name() + ">" + value.child_value() + "</" +
              value.name() + ">";
      return false;
    }
    return true;
  };
  double number = 0;
  for (const RealKey& real : kRealKeys) {
    if (sameKey(key, real.name)) {
      if (!numberOr(number)) {
        return false;
      }
      description.*(real.field) = static_cast<float>(number);
      return true;
    }
  }
  for (const ColorKey& color : kColorKeys) {
    const std::string_view prefix = color.prefix;
    // A key equal to the prefix has no channel left, so startColor alone matches nothing here and
    // is ignored like an unknown key.
    if (key.size() <= prefix.size() || !sameKey(key.substr(0, prefix.size()), prefix)) {
      continue;
    }
    const std::string_view channel = key.substr(prefix.size());
    float ParticleColor::*target = sameKey(channel, "Red")     ? &ParticleColor::r
                                   : sameKey(channel, "Green") ? &ParticleColor::g
                                   : sameKey(channel, "Blue")  ? &ParticleColor::b
                                   : sameKey(channel, "Alpha") ? &ParticleColor::a
                                                               : nullptr;
    if (target == nullptr) {
      continue;  // "startColorVarianceRed" also starts with "startColor"
    }
    if (!numberOr(number)) {
      return false;
    }
    (description.*(color.field)).*target = static_cast<float>(number);
    return true;
  }
  if (sameKey(key, "maxParticles")) {
    if (!numberOr(number)) {
      return false;
    }
    // The range is tested before rounding, so the conversion to int can't overflow: -0.4 is
    // refused, and 2.5 becomes 3.
    if (number < 0 || number > kMaxParticleLimit) {
      error = "maxParticles must be from 0 to " + std::to_string(kMaxParticleLimit);
      return false;
    }
    description.maxParticles = static_cast<int>(std::lround(number));
    return true;
  }
  if (sameKey(key, "emitterType")) {
    if (!numberOr(number)) {
      return false;
    }
    // The comparison is exact, so 0.5 is refused and not rounded to one of the two types.
    if (number != 0 && number != 1) {
      error = "emitterType must be 0 (gravity) or 1 (radius)";
      return false;
    }
    description.emitterType = number == 0 ? EmitterType::Gravity : EmitterType::Radius;
    return true;
  }
  // The factors are stored as plain numbers with no check of their meaning. ParticleSystem later
  // compares only the destination with 1 to choose its blend mode.
  if (sameKey(key, "blendFuncSource") || sameKey(key, "blendFuncDestination")) {
    if (!numberOr(number)) {
      return false;
    }
    (sameKey(key, "blendFuncSource") ? description.blendFuncSource : description.blendFuncDestination) =
        static_cast<int>(std::lround(number));
    return true;
  }
  if (sameKey(key, "textureFileName")) {
    // Kept as written in the file; ParticleDescriptionCache puts the folder in front of it later.
    description.textureFileName = value.child_value();
    return true;
  }
  return true;  // a key we do not use
}

}  // namespace

std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error) {
  std::string reason;
  // Returns nullopt itself, so each error path is a single return statement. A caller that passes
  // null for the error just gets no reason.
  auto fail = [&](const std::string& what) {
    if (error != nullptr) {
      *error = what;
    }
    return std::nullopt;
  };

  pugi::xml_document document;
  // The size is passed along, so the text need not end in a zero byte, and pugixml works on its
  // own copy of it.
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    return fail(std::string("bad XML at byte ") + std::to_string(parsed.offset) + ": " +
                parsed.description());
  }
  const pugi::xml_node plist = document.child("plist");
  // A dict at the top level is accepted too, but only when there is no plist element.
  const pugi::xml_node dict = plist ? plist.child("dict") : document.child("dict");
  if (!dict) {
    return fail("there is no <plist><dict>");
  }

  ParticleDescription description;
  for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) {
      continue;
    }
    if (std::string_view(node.name()) != "key") {
      return fail(std::string("expected <key>, found <") + node.name() + ">");
    }
    const std::string key = node.child_value();
    pugi::xml_node value = node.next_sibling();
    while (value && value.type() != pugi::node_element) {
      value = value.next_sibling();
    }
    // Two keys in a row mean that the first one lost its value. Taking the second key as that
    // value would shift the pairs after it by one.
    if (!value || std::string_view(value.name()) == "key") {
      return fail("the key " + key + " has no value");
    }
    if (!assign(description, key, value, reason)) {
      return fail(reason);
    }
    // The loop step then moves from the value to the next key. Without this the value would itself
    // be taken for a key and rejected.
    node = value;
  }
  return description;
}

}  // namespace engine
