#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A small synthesiser for the game's sounds: mono float samples, voices added into a buffer.
namespace assetgen::synth {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// A buffer of `seconds`. When `looped`, anything added past the end wraps to the start, so that the
// last notes ring on into the first bar and the loop has no seam.
class Track {
 public:
  Track(double seconds, bool looped);

  // Adds `gain` x f(t) for t from 0 to `length` seconds, starting at `start` seconds.
  template <typename Voice>
  void add(double start, double length, double gain, Voice&& f) {
    long first = static_cast<long>(start * kSampleRate);
    long count = static_cast<long>(length * kSampleRate);
    for (long i = 0; i < count; ++i) {
      long at = first + i;
      if (looped_) {
        at %= static_cast<long>(samples_.size());
      } else if (at >= static_cast<long>(samples_.size())) {
        break;
      }
      samples_[static_cast<size_t>(at)] += static_cast<float>(gain * f(static_cast<double>(i) / kSampleRate));
    }
  }

  // Scales the track so that its highest peak is `dbfs` (for example -3).
  void normalise(double dbfs);
  // A short fade in and out, so that one-shot sounds start and end at rest.
  void fadeEdges(double seconds);
  const Samples& samples() const { return samples_; }

 private:
  Samples samples_;
  bool looped_;
};

// Highest absolute sample, in dB relative to full scale (0 dBFS = 1.0).
double peakDbfs(const Samples& samples);

// Voices: functions of the time since the note started.
double sine(double frequency, double t);
// Attack then exponential decay with the given time constant.
double pluckEnvelope(double t, double attack, double decay);
// Attack, sustain and release of a held note `length` seconds long.
double padEnvelope(double t, double length, double attack, double release);
// A bell: a sine modulated by a sine at `ratio` times its frequency, the modulation fading.
double bell(double frequency, double ratio, double index, double t, double decay);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midi(double note);

// Deterministic white noise in [-1, 1].
class NoiseSource {
 public:
  explicit NoiseSource(std::uint64_t seed) : state_(seed) {}
  double next();

 private:
  std::uint64_t state_;
};

}  // namespace assetgen::synth
