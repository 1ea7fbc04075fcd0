// A score for the game's synthesizer: the sample rate, the tempo, voices
// (a wave, a loudness and an envelope) and the notes each voice plays one
// after another. game/README.md tells how a score is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Parts of a beat that note lengths are counted in: halves, thirds,
// quarters, sixths, eighths and so on down to 48ths.
constexpr int kBeatParts = 48;

enum class Wave { kSquare, kTriangle, kSaw, kSine, kNoise };

struct Voice {
  std::string name;
  Wave wave = Wave::kSquare;
  int volume = 0;     // percent of full scale
  int attackMs = 0;   // rise from silence to full
  int decayMs = 0;    // fall from full to the sustain level
  int sustain = 0;    // percent of full, held until the release
  int releaseMs = 0;  // fade to silence at the end of each note
};

// One note of a voice; a rest has no pitch. A sweep glides from the first
// pitch to the second over the note.
struct Note {
  double fromHz = 0;  // 0: a rest
  double toHz = 0;
  int parts = kBeatParts;  // length in kBeatParts of a beat
};

struct Score {
  int rate = 22050;  // samples a second
  int tempo = 120;   // beats a minute
  std::vector<Voice> voices;
  std::vector<std::vector<Note>> notes;  // the notes of each voice in order
};

// Reads a score's text; a line that does not read throws FatalError
// "FILE:LINE: WHAT".
Score ReadScore(const std::string& text, const std::string& file);
