// The synthesizer's voices: an oscillator of the note's pitch under an
// envelope (attack, decay to the sustain level, release at the note's end).
// Noise holds a new random value at each period of the pitch, so that a
// low note rumbles and a high one hisses.
#include "game/synth/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFullScale = 32767.0;

// Where in the mix each note starts and how long it lasts, in samples.
struct Span {
  std::size_t start;
  std::size_t length;
};

std::size_t Samples(const Score& score, std::int64_t parts) {
  return static_cast<std::size_t>(parts * 60 * score.rate /
                                  (std::int64_t{score.tempo} * kBeatParts));
}

double Envelope(const Voice& voice, double rate, std::size_t t, std::size_t length) {
  double ms = t * 1000.0 / rate;
  double level = voice.sustain / 100.0;
  if (ms < voice.attackMs) {
    level = ms / voice.attackMs;
  } else if (ms < voice.attackMs + voice.decayMs) {
    level = 1.0 - (1.0 - level) * (ms - voice.attackMs) / voice.decayMs;
  }
  double left = (length - t) * 1000.0 / rate;
  if (left < voice.releaseMs) level *= left / voice.releaseMs;
  return level;
}

// One voice's oscillator: its phase and, for noise, the value it holds.
struct Oscillator {
  double phase = 0;
  double held = 0;
  std::uint32_t seed = 22695477u;

  double Next(Wave wave, double hz, double rate) {
    double value = 0;
    switch (wave) {
      case Wave::kSquare: value = phase < 0.5 ? 1 : -1; break;
      case Wave::kTriangle: value = 4 * std::abs(phase - 0.5) - 1; break;
      case Wave::kSaw: value = 2 * phase - 1; break;
      case Wave::kSine: value = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::kNoise: value = held; break;
    }
    phase += hz / rate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      seed = seed * 1664525u + 1013904223u;
      held = (seed >> 8) / double(1u << 23) - 1;
    }
    return value;
  }
};

void AddNote(const Voice& voice, const Note& note, const Span& span, double rate, Oscillator& osc,
             std::vector<double>& mix) {
  double gain = voice.volume / 100.0;
  for (std::size_t t = 0; t < span.length; ++t) {
    double hz = note.fromHz + (note.toHz - note.fromHz) * t / span.length;
    mix[span.start + t] +=
        gain * Envelope(voice, rate, t, span.length) * osc.Next(voice.wave, hz, rate);
  }
}

std::vector<Span> SpansOf(const Score& score, const std::vector<Note>& notes) {
  std::vector<Span> spans;
  std::int64_t parts = 0;
  for (const Note& note : notes) {
    std::size_t start = Samples(score, parts);
    parts += note.parts;
    spans.push_back({start, Samples(score, parts) - start});
  }
  return spans;
}

}  // namespace

std::vector<std::int16_t> RenderScore(const Score& score) {
  std::vector<std::vector<Span>> spans;
  std::size_t total = 0;
  for (const auto& notes : score.notes) {
    spans.push_back(SpansOf(score, notes));
    if (!spans.back().empty())
      total = std::max(total, spans.back().back().start + spans.back().back().length);
  }
  std::vector<double> mix(total, 0.0);
  for (std::size_t v = 0; v < score.voices.size(); ++v) {
    Oscillator osc;
    for (std::size_t n = 0; n < score.notes[v].size(); ++n) {
      if (score.notes[v][n].fromHz > 0)
        AddNote(score.voices[v], score.notes[v][n], spans[v][n], score.rate, osc, mix);
    }
  }
  std::vector<std::int16_t> samples(total);
  for (std::size_t i = 0; i < total; ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * kFullScale));
  }
  return samples;
}
