/*
 * Supplies stateless functions giving a voice sample or envelope level at time t, plus passes over
 * a finished buffer. Callers combine the functions inside the voice handed to Track::add, then
 * fade and normalise the result.
 */
#include "tools/assetgen/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen::synth {

Track::Track(double seconds, bool looped)
    : samples_(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f), looped_(looped) {}

void Track::normalise(double dbfs) {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::fabs(s));
  // Silence has no peak to scale from; dividing by zero here would turn the samples into NaN.
  if (peak == 0)
    return;
  float gain = static_cast<float>(std::pow(10.0, dbfs / 20.0) / peak);
  for (float& s : samples_) s *= gain;
}

void Track::fadeEdges(double seconds) {
  // Capped at half the buffer so the two ramps never overlap; 0.002 s gives 88 samples. Fade
  // before normalising, since fading can lower the peak.
  size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * kSampleRate));
  for (size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(n);
    samples_[i] *= k;
    samples_[samples_.size() - 1 - i] *= k;
  }
}

double peakDbfs(const Samples& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak == 0 ? -INFINITY : 20 * std::log10(static_cast<double>(peak));
}

double sine(double frequency, double t) {
  return std::sin(2 * M_PI * frequency * t);
}

double pluckEnvelope(double t, double attack, double decay) {
  if (t < attack)
    return t / attack;
  return std::exp(-(t - attack) / decay);
}

double padEnvelope(double t, double length, double attack, double release) {
  double rise = std::min(1.0, t / attack);
  double shape = 0.5 - 0.5 * std::cos(M_PI * rise);
  if (t > length)
    shape *= std::exp(-(t - length) / release);
  return shape;
}

double bell(double frequency, double ratio, double index, double t, double decay) {
  // The modulation dies 2.5 times faster than the loudness, so a note starts bright and ends close
  // to a plain sine.
  double modulation = index * std::exp(-t / (decay * 0.4)) * std::sin(2 * M_PI * frequency * ratio * t);
  return std::sin(2 * M_PI * frequency * t + modulation) * std::exp(-t / decay);
}

double midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double NoiseSource::next() {
  // A xorshift step maps zero to zero, so the seed must be non-zero.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return static_cast<double>(state_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

}  // namespace assetgen::synth
