/*
 * Produces the snow, match-burst and button-sparkle effects, each as a small white texture plus a
 * property list that names it. The textures go into the AssetSet first, then each Emitter is
 * filled in, turned into XML and added under its own file name. An emitter refers to its texture
 * by name only, so the string in its texture field has to equal the name the picture was saved
 * under. Fields left unset stay zero because every Emitter is value-initialised.
 */
#include "tools/assetgen/Particles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"

namespace assetgen {
namespace {

// One property of a particle description: integers for counts and blend factors, reals otherwise.
struct Property {
  const char* key;
  double value;
  // Entries that leave this out are written as reals.
  bool integer = false;
};

// Channels run from 0 to 1. In a variance they are the amount by which each channel may differ
// either way.
struct Colour4 {
  double r, g, b, a;
};

// The XML property list of a particle emitter (the usual particle-designer keys), with the texture
// as a separate file. Positions, sizes and speeds are in design units, angles in degrees, times in
// seconds; a duration of -1 emits for ever.
struct Emitter {
  std::string texture;
  int maxParticles;
  double duration;
  // A variance spreads the value to both sides: a lifespan of 15 with a variance of 3 gives
  // particles living 12 to 18 seconds.
  double lifespan, lifespanVariance;
  double angle, angleVariance;
  double speed, speedVariance;
  double gravityX, gravityY;
  double radialAcceleration, tangentialAcceleration;
  double sourceVarianceX, sourceVarianceY;
  double startSize, startSizeVariance, finishSize, finishSizeVariance;
  double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
  Colour4 startColour, startColourVariance, finishColour, finishColourVariance;
  bool additive;
};

// Wraps a value in the tag for its type. Integers are rounded, not cut off, and reals keep six
// significant digits, so 140 / 15 is written as 9.33333.
std::string number(double value, bool integer) {
  char text[64];
  if (integer) {
    std::snprintf(text, sizeof text, "<integer>%lld</integer>", static_cast<long long>(std::llround(value)));
  } else {
    std::snprintf(text, sizeof text, "<real>%.6g</real>", value);
  }
  return text;
}

std::string plist(const Emitter& e) {
  // This rate keeps the number of live particles near the maximum: snow needs 140 / 15, about 9.3
  // a second. The lifespan must not be zero.
  double emissionRate = e.maxParticles / e.lifespan;
  // A short burst has to release all its particles before it stops. With 36 particles, a lifespan
  // of 0.55 and a duration of 0.12, the first formula gives about 65 a second and would emit only
  // about 8; 36 / 0.12 = 300 emits them all. An endless emitter with duration -1 skips this step.
  if (e.duration > 0)
    emissionRate = std::max(emissionRate, e.maxParticles / e.duration);
  std::vector<Property> properties = {
      {"angle", e.angle},
      {"angleVariance", e.angleVariance},
      {"blendFuncDestination", e.additive ? 1.0 : 771.0, true},  // GL_ONE or GL_ONE_MINUS_SRC_ALPHA
      {"blendFuncSource", 770, true},                            // GL_SRC_ALPHA
      {"duration", e.duration},
      {"emissionRate", emissionRate},
      {"emitterType", 0, true},  // gravity mode
      {"finishColorAlpha", e.finishColour.a},
      {"finishColorBlue", e.finishColour.b},
      {"finishColorGreen", e.finishColour.g},
      {"finishColorRed", e.finishColour.r},
      {"finishColorVarianceAlpha", e.finishColourVariance.a},
      {"finishColorVarianceBlue", e.finishColourVariance.b},
      {"finishColorVarianceGreen", e.finishColourVariance.g},
      {"finishColorVarianceRed", e.finishColourVariance.r},
      {"finishParticleSize", e.finishSize},
      {"finishParticleSizeVariance", e.finishSizeVariance},
      {"gravityx", e.gravityX},
      {"gravityy", e.gravityY},
      {"maxParticles", static_cast<double>(e.maxParticles), true},
      {"maxRadius", 0},
      {"maxRadiusVariance", 0},
      {"minRadius", 0},
      {"minRadiusVariance", 0},
      {"particleLifespan", e.lifespan},
      {"particleLifespanVariance", e.lifespanVariance},
      {"radialAccelVariance", 0},
      {"radialAcceleration", e.radialAcceleration},
      {"rotatePerSecond", 0},
      {"rotatePerSecondVariance", 0},
      {"rotationEnd", e.rotationEnd},
      {"rotationEndVariance", e.rotationEndVariance},
      {"rotationStart", e.rotationStart},
      {"rotationStartVariance", e.rotationStartVariance},
      {"sourcePositionVariancex", e.sourceVarianceX},
      {"sourcePositionVariancey", e.sourceVarianceY},
      {"sourcePositionx", 0},
      {"sourcePositiony", 0},
      {"speed", e.speed},
      {"speedVariance", e.speedVariance},
      {"startColorAlpha", e.startColour.a},
      {"startColorBlue", e.startColour.b},
      {"startColorGreen", e.startColour.g},
      {"startColorRed", e.startColour.r},
      {"startColorVarianceAlpha", e.startColourVariance.a},
      {"startColorVarianceBlue", e.startColourVariance.b},
      {"startColorVarianceGreen", e.startColourVariance.g},
      {"startColorVarianceRed", e.startColourVariance.r},
      {"startParticleSize", e.startSize},
      {"startParticleSizeVariance", e.startSizeVariance},
      {"tangentialAccelVariance", 0},
      {"tangentialAcceleration", e.tangentialAcceleration},
  };
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const Property& p : properties) {
    xml += std::string("\t<key>") + p.key + "</key>\n\t" + number(p.value, p.integer) + "\n";
  }
  // The texture name is the one string among the values, so it is written apart from the numeric
  // table. It goes in as it stands, so it must not contain characters that XML reserves, such as &
  // or <.
  xml += "\t<key>textureFileName</key>\n\t<string>" + e.texture + "</string>\n";
  xml += "</dict>\n</plist>\n";
  return xml;
}

void save(AssetSet& set, const std::string& name, const Emitter& emitter) {
  std::string xml = plist(emitter);
  set.add(name, Bytes(xml.begin(), xml.end()));
}

// Textures: white shapes (the emitter colours them) on square pictures.
void snowflakeTexture(AssetSet& set) {
  Canvas canvas(32, 32);
  cairo_t* cr = canvas.cr();
  double cx = canvas.width() / 2, cy = canvas.height() / 2;
  circlePath(cr, cx, cy, 12);
  // A wide halo fading to nothing, with a smaller and denser core painted over it, gives the flake
  // a soft edge without a visible rim.
  fillRadial(cr, cx, cy, 12, hex(0xffffff, 1.0), hex(0xffffff, 0.0));
  cairo_new_path(cr);
  circlePath(cr, cx, cy, 5.5);
  fillRadial(cr, cx, cy, 5.5, hex(0xffffff, 1.0), hex(0xffffff, 0.6));
  canvas.savePng(set, "particle_snow.png");
}

void sparkTexture(AssetSet& set) {
  Canvas canvas(32, 32);
  cairo_t* cr = canvas.cr();
  double cx = canvas.width() / 2, cy = canvas.height() / 2;
  circlePath(cr, cx, cy, 13);
  fillRadial(cr, cx, cy, 13, hex(0xffffff, 0.9), hex(0xffffff, 0.0));
  cairo_new_path(cr);
  circlePath(cr, cx, cy, 4);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  canvas.savePng(set, "particle_spark.png");
}

void starTexture(AssetSet& set) {
  Canvas canvas(32, 32);
  cairo_t* cr = canvas.cr();
  double cx = canvas.width() / 2, cy = canvas.height() / 2, r = 15;
  circlePath(cr, cx, cy, 8);
  fillRadial(cr, cx, cy, 8, hex(0xffffff, 0.8), hex(0xffffff, 0.0));
  cairo_new_path(cr);
  // A four-pointed twinkle.
  cairo_move_to(cr, cx, cy - r);
  for (int i = 0; i < 4; ++i) {
    // Each pass draws one side from the tip at angle a0 to the next tip a quarter turn on. Both
    // control points lie 2.2 from the centre, halfway between the two tips, which pinches the side
    // inwards. The first side runs from the top (cx, cy - 15) to the right (cx + 15, cy), and the
    // fourth ends at the top again.
    double a0 = -M_PI / 2 + i * M_PI / 2, a1 = a0 + M_PI / 2;
    double mx = cx + std::cos(a0 + M_PI / 4) * 2.2, my = cy + std::sin(a0 + M_PI / 4) * 2.2;
    cairo_curve_to(cr, mx, my, mx, my, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
  }
  cairo_close_path(cr);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  canvas.savePng(set, "particle_star.png");
}

}  // namespace

void addParticles(AssetSet& set) {
  snowflakeTexture(set);
  sparkTexture(set);
  starTexture(set);

  // Gentle endless snow from the top edge across the whole (squeezed) screen.
  Emitter snow{};
  snow.texture = "particle_snow.png";
  snow.maxParticles = 140;
  snow.duration = -1;
  // With speed 40 and gravity -3 an average flake falls 40 * 15 + 3 * 15 * 15 / 2 = 937.5 units in
  // its life, more than the 768 of the screen's height, so it doesn't vanish in mid-air. Lowering
  // the speed or the lifespan needs this sum again.
  snow.lifespan = 15;
  snow.lifespanVariance = 3;
  // Angles run counter-clockwise with y up, so 270 points straight down.
  snow.angle = 270;
  snow.angleVariance = 14;
  snow.speed = 40;
  snow.speedVariance = 12;
  snow.gravityY = -3;
  // Flakes start up to 680 to either side of the emitter. Half the squeezed screen is 640 design
  // units wide, so the snow reaches a little past both edges.
  snow.sourceVarianceX = 680;
  snow.sourceVarianceY = 8;
  snow.startSize = 10;
  snow.startSizeVariance = 6;
  snow.finishSize = 8;
  snow.finishSizeVariance = 4;
  snow.rotationStartVariance = 180;
  snow.rotationEndVariance = 180;
  snow.startColour = {1, 1, 1, 0.9};
  snow.startColourVariance = {0, 0, 0, 0.1};
  snow.finishColour = {0.9, 0.95, 1, 0.55};
  snow.additive = false;
  save(set, "SnowFall.plist", snow);

  // A short golden burst where a matched card was.
  Emitter burst{};
  burst.texture = "particle_spark.png";
  burst.maxParticles = 36;
  burst.duration = 0.12;
  burst.lifespan = 0.55;
  burst.lifespanVariance = 0.2;
  burst.angle = 90;
  // A spread of 180 to either side covers the full circle, so the 90 above gives no preferred
  // direction.
  burst.angleVariance = 180;
  burst.speed = 150;
  burst.speedVariance = 60;
  burst.gravityY = -160;
  // A negative radial acceleration pulls the sparks back towards the source, which slows the burst
  // as it spreads.
  burst.radialAcceleration = -60;
  burst.sourceVarianceX = 14;
  burst.sourceVarianceY = 22;
  burst.startSize = 22;
  burst.startSizeVariance = 8;
  burst.finishSize = 4;
  burst.finishSizeVariance = 2;
  burst.startColour = {1.0, 0.85, 0.35, 1.0};
  burst.startColourVariance = {0, 0.1, 0.1, 0};
  // The alpha ends at 0, so a spark has faded out completely when it is removed. The longest-lived
  // ones are gone after about 0.12 + 0.55 + 0.2 = 0.87 seconds.
  burst.finishColour = {1.0, 0.55, 0.1, 0.0};
  burst.additive = true;
  save(set, "CardTap.plist", burst);

  // A sparkle on a touched level button.
  Emitter sparkle{};
  sparkle.texture = "particle_star.png";
  sparkle.maxParticles = 24;
  sparkle.duration = 0.25;
  sparkle.lifespan = 0.6;
  sparkle.lifespanVariance = 0.2;
  sparkle.angle = 90;
  sparkle.angleVariance = 180;
  sparkle.speed = 120;
  sparkle.speedVariance = 40;
  // Positive gravity lets these stars drift upwards, while the burst above falls.
  sparkle.gravityY = 40;
  sparkle.sourceVarianceX = 60;
  sparkle.sourceVarianceY = 30;
  sparkle.startSize = 30;
  sparkle.startSizeVariance = 10;
  sparkle.finishSize = 6;
  sparkle.finishSizeVariance = 3;
  sparkle.rotationStartVariance = 45;
  // The rotation goes from about 0 to about 90 degrees, each end varied by 45, so the stars turn
  // roughly a quarter while they shrink.
  sparkle.rotationEnd = 90;
  sparkle.rotationEndVariance = 45;
  sparkle.startColour = {1.0, 0.97, 0.8, 1.0};
  sparkle.startColourVariance = {0, 0, 0.2, 0};
  sparkle.finishColour = {1.0, 0.8, 0.3, 0.0};
  sparkle.additive = true;
  save(set, "TapPartical.plist", sparkle);
}

}  // namespace assetgen
