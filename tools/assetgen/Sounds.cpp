#include "tools/assetgen/Sounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/Mp3Writer.hpp"

namespace assetgen {
namespace {

using namespace synth;

// A tone whose pitch glides from f0 to f1 with time constant tau.
double glide(double f0, double f1, double tau, double t) {
  double phase = f1 * t + (f0 - f1) * tau * (1 - std::exp(-t / tau));
  return std::sin(2 * M_PI * phase);
}

// A soft bell-like note: a harmonic FM bell with a little of its octave.
double chime(double f, double t, double decay) {
  return bell(f, 2.0, 1.1, t, decay) * 0.8 + 0.2 * sine(2 * f, t) * std::exp(-t / (decay * 0.5));
}

Samples button() {
  Track track(0.14, false);
  track.add(0, 0.14, 1.0,
            [](double t) { return glide(1250, 640, 0.02, t) * pluckEnvelope(t, 0.002, 0.028); });
  NoiseSource noise(3);
  double low = 0;
  track.add(0, 0.02, 0.25, [&](double t) {
    low += 0.25 * (noise.next() - low);
    return low * std::exp(-t / 0.004);
  });
  track.fadeEdges(0.002);
  track.normalise(-6);
  return track.samples();
}

Samples rightTap() {
  Track track(0.9, false);
  track.add(0.0, 0.9, 1.0, [](double t) { return chime(midi(88), t, 0.32); });    // E6
  track.add(0.075, 0.8, 0.9, [](double t) { return chime(midi(95), t, 0.38); });  // B6
  track.add(0.0, 0.9, 0.35, [](double t) { return sine(midi(76), t) * pluckEnvelope(t, 0.004, 0.18); });
  track.fadeEdges(0.003);
  track.normalise(-3);
  return track.samples();
}

Samples wrongTap() {
  Track track(0.42, false);
  auto bonk = [](double f) {
    return [f](double t) {
      double tone = sine(f, t) + 0.22 * sine(2 * f, t) + 0.06 * sine(3 * f, t);
      return tone * pluckEnvelope(t, 0.006, 0.075);
    };
  };
  track.add(0.0, 0.3, 1.0, bonk(midi(58)));     // B flat 3
  track.add(0.13, 0.29, 0.95, bonk(midi(55)));  // G3
  track.fadeEdges(0.003);
  track.normalise(-4);
  return track.samples();
}

Samples hint() {
  Track track(0.8, false);
  const std::array<double, 4> notes = {81, 85, 88, 93};  // A5 C#6 E6 A6
  for (size_t i = 0; i < notes.size(); ++i) {
    double f = midi(notes[i]);
    track.add(0.055 * static_cast<double>(i), 0.7, 1.0 - 0.1 * static_cast<double>(i),
              [f](double t) { return chime(f, t, 0.22); });
  }
  track.fadeEdges(0.003);
  track.normalise(-3);
  return track.samples();
}

Samples victory() {
  Track track(2.6, false);
  const std::array<double, 4> arpeggio = {74, 78, 81, 86};  // D5 F#5 A5 D6
  for (size_t i = 0; i < arpeggio.size(); ++i) {
    double f = midi(arpeggio[i]);
    track.add(0.12 * static_cast<double>(i), 1.2, 0.8, [f](double t) { return chime(f, t, 0.5); });
  }
  // The closing chord, held and let ring.
  for (double note : {62.0, 66.0, 69.0, 74.0, 78.0}) {
    double f = midi(note);
    track.add(0.5, 2.1, 0.32, [f](double t) {
      double tone = sine(f, t) + 0.5 * sine(f * 1.003, t) + 0.15 * sine(2 * f, t);
      return tone * padEnvelope(t, 0.9, 0.05, 0.45);
    });
  }
  track.add(0.5, 2.0, 0.7, [](double t) { return chime(midi(90), t, 0.7); });   // F#6 on top
  track.add(0.62, 1.8, 0.5, [](double t) { return chime(midi(98), t, 0.5); });  // D7 sparkle
  track.fadeEdges(0.004);
  track.normalise(-2);
  return track.samples();
}

Samples particle() {
  Track track(0.4, false);
  NoiseSource noise(17);
  double low = 0, lower = 0;
  // A breath of bright noise: the difference of two smoothings keeps the middle-high band.
  track.add(0, 0.4, 1.0, [&](double t) {
    double x = noise.next();
    low += 0.55 * (x - low);
    lower += 0.12 * (x - lower);
    return (low - lower) * pluckEnvelope(t, 0.01, 0.07);
  });
  const std::array<double, 4> glints = {3520, 4186, 4699, 5274};
  for (size_t i = 0; i < glints.size(); ++i) {
    double f = glints[i];
    track.add(0.03 + 0.045 * static_cast<double>(i), 0.25, 0.35,
              [f](double t) { return bell(f, 1.5, 0.6, t, 0.05); });
  }
  track.fadeEdges(0.003);
  track.normalise(-10);
  return track.samples();
}

// A calm loop in D major: twelve bars at 80 beats a minute, a pad, a soft bass and a plucked
// pentatonic melody, with a light echo. Everything is written into a looped track, so that the tails
// of the last bar sound over the first. It peaks at -8 dBFS, below the effects, which play over it.
Samples music() {
  const double beat = 60.0 / 80, bar = 4 * beat;
  const int bars = 12;
  Track track(bars * bar, true);
  struct Chord {
    double bass;
    std::array<double, 4> tones;
  };
  const std::array<Chord, 4> chords = {{
      {38, {57, 61, 64, 66}},  // Dmaj9
      {35, {54, 57, 62, 66}},  // Bm7
      {31, {54, 59, 62, 66}},  // Gmaj7 (add 9 on top)
      {33, {52, 57, 59, 61}},  // A with the second
  }};
  const std::array<double, 6> scale = {74, 76, 78, 81, 83, 86};  // D major pentatonic from D5
  NoiseSource choose(29);
  int degree = 2;
  for (int b = 0; b < bars; ++b) {
    const Chord& chord = chords[static_cast<size_t>(b % 4)];
    double start = b * bar;
    double bass = midi(chord.bass);
    track.add(start, bar * 1.6, 0.55, [bass](double t) {
      return (sine(bass, t) + 0.3 * sine(2 * bass, t)) * pluckEnvelope(t, 0.02, 1.3);
    });
    track.add(start + 2.5 * beat, bar, 0.3, [bass](double t) {
      return (sine(2 * bass, t) + 0.2 * sine(4 * bass, t)) * pluckEnvelope(t, 0.02, 0.6);
    });
    for (double tone : chord.tones) {
      double f = midi(tone);
      track.add(start, bar + 3.0, 0.12, [f, bar](double t) {
        double voice = sine(f, t) + 0.6 * sine(f * 1.0035, t + 0.3) + 0.12 * sine(2 * f, t);
        return voice * padEnvelope(t, bar - 0.4, 1.1, 0.9);
      });
    }
    // Melody: a phrase of gentle steps, resting on the last beat of every other bar.
    static const std::array<std::array<double, 4>, 3> kRhythms = {{
        {0, 1, 2, 3},
        {0, 1.5, 2, 3},
        {0, 1, 1.5, 2.5},
    }};
    const auto& rhythm = kRhythms[static_cast<size_t>(b % 3)];
    int notes = (b % 2 == 1) ? 3 : 4;
    for (int n = 0; n < notes; ++n) {
      double step = choose.next();
      degree += step > 0.35 ? 1 : step < -0.35 ? -1 : 0;
      degree = std::clamp(degree, 0, static_cast<int>(scale.size()) - 1);
      double f = midi(scale[static_cast<size_t>(degree)]);
      double gain = n == 0 ? 0.34 : 0.26;
      track.add(start + rhythm[static_cast<size_t>(n)] * beat, 2.4, gain, [f](double t) {
        return (bell(f, 2.0, 0.9, t, 0.7) + 0.25 * sine(2 * f, t) * std::exp(-t / 0.25)) *
               std::min(1.0, t / 0.004);
      });
    }
    if (b % 4 == 3) {
      double f = midi(93);  // A6, a distant bell at the end of each turn
      track.add(start + 3 * beat, 3.0, 0.12, [f](double t) { return chime(f, t, 0.9); });
    }
  }
  Samples dry = track.samples();
  // Echo at a dotted eighth, read around the loop so that it too has no seam.
  Samples wet = dry;
  size_t delay = static_cast<size_t>(0.75 * beat * kSampleRate);
  float feedback = 0.28f;
  for (int tap = 1; tap <= 3; ++tap) {
    float gain = std::pow(feedback, static_cast<float>(tap));
    size_t offset = delay * static_cast<size_t>(tap) % dry.size();
    for (size_t i = 0; i < dry.size(); ++i) wet[i] += gain * dry[(i + dry.size() - offset) % dry.size()];
  }
  float peak = 0;
  for (float s : wet) peak = std::max(peak, std::fabs(s));
  float scaleBy = static_cast<float>(std::pow(10.0, -8.0 / 20.0)) / peak;
  for (float& s : wet) s *= scaleBy;
  return wet;
}

}  // namespace

std::vector<SoundClip> synthesiseSounds() {
  return {
      {"btn.mp3", button(), false, 96},         {"hint.mp3", hint(), false, 96},
      {"mahjong_bg.mp3", music(), true, 64},    {"particle.mp3", particle(), false, 96},
      {"right_tap.mp3", rightTap(), false, 96}, {"victory.mp3", victory(), false, 96},
      {"wrong_tap.mp3", wrongTap(), false, 96},
  };
}

void addSounds(AssetSet& set) {
  for (const SoundClip& clip : synthesiseSounds()) set.add(clip.name, encodeMp3(clip.samples, clip.kbps));
}

}  // namespace assetgen
