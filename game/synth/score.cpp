// Reading a score. Each line is a setting or a voice's notes:
//   rate SAMPLES             samples a second (8000..48000)
//   tempo BEATS              beats a minute (20..400)
//   voice NAME WAVE VOLUME ATTACK DECAY SUSTAIN RELEASE
//                            WAVE square, triangle, saw, sine or noise;
//                            VOLUME and SUSTAIN in percent, the rest in ms
//   notes NAME NOTE...       appended to the voice's notes; "|" is a bar line
// A note is PITCH or PITCH:LENGTH, LENGTH being beats as N or N/M (one beat
// when left out). PITCH is "r" (a rest), a name such as c4, f#3 or bb5 (a4
// is 440 Hz), or FROM>TO, a glide.
#include "game/synth/score.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "common/fatal.h"
#include "game/artc/srctext.h"

namespace {

constexpr double kA4Hz = 440.0;
constexpr int kA4Key = 57;  // semitones from c0

struct Line {
  const std::string& file;
  std::size_t number;
  [[noreturn]] void Fail(const std::string& what) const { ThrowSourceError(file, number, what); }
};

int WholeIn(const Line& line, std::string_view word, int low, int high, const char* what) {
  std::optional<int> n = ParseWholeNumber(word);
  if (!n || *n < low || *n > high) {
    line.Fail(std::string(what) + " must be " + std::to_string(low) + ".." + std::to_string(high) +
              ", not '" + std::string(word) + "'");
  }
  return *n;
}

Wave WaveNamed(const Line& line, std::string_view word) {
  constexpr std::pair<std::string_view, Wave> kWaves[] = {{"square", Wave::kSquare},
                                                          {"triangle", Wave::kTriangle},
                                                          {"saw", Wave::kSaw},
                                                          {"sine", Wave::kSine},
                                                          {"noise", Wave::kNoise}};
  for (const auto& [name, wave] : kWaves) {
    if (word == name) return wave;
  }
  line.Fail("no wave is called '" + std::string(word) + "'");
}

// A pitch name: letter, then '#' or 'b', then the octave digit.
double PitchHz(const Line& line, std::string_view word) {
  constexpr int kLetterKeys[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (word.size() < 2 || word[0] < 'a' || word[0] > 'g')
    line.Fail("not a pitch: '" + std::string(word) + "'");
  int key = kLetterKeys[word[0] - 'a'];
  std::size_t at = 1;
  if (word[at] == '#' || word[at] == 'b') key += word[at++] == '#' ? 1 : -1;
  if (at + 1 != word.size() || word[at] < '0' || word[at] > '8') {
    line.Fail("not a pitch: '" + std::string(word) + "'");
  }
  key += 12 * (word[at] - '0');
  return kA4Hz * std::pow(2.0, (key - kA4Key) / 12.0);
}

// Beats as N or N/M, in parts of a beat.
int LengthParts(const Line& line, std::string_view word) {
  std::size_t slash = word.find('/');
  int beats = WholeIn(line, word.substr(0, slash), 1, 64, "a length's beats");
  int per = slash == std::string_view::npos
                ? 1
                : WholeIn(line, word.substr(slash + 1), 1, kBeatParts, "a length's divisor");
  if (kBeatParts % per != 0)
    line.Fail("a length cannot be cut into " + std::to_string(per) + " parts");
  return beats * (kBeatParts / per);
}

Note ReadNote(const Line& line, std::string_view word) {
  std::size_t colon = word.find(':');
  Note note;
  if (colon != std::string_view::npos) note.parts = LengthParts(line, word.substr(colon + 1));
  std::string_view pitch = word.substr(0, colon);
  if (pitch == "r") return note;
  std::size_t glide = pitch.find('>');
  note.fromHz = PitchHz(line, pitch.substr(0, glide));
  note.toHz =
      glide == std::string_view::npos ? note.fromHz : PitchHz(line, pitch.substr(glide + 1));
  return note;
}

std::size_t VoiceIndex(const Line& line, const Score& score, std::string_view name) {
  for (std::size_t i = 0; i < score.voices.size(); ++i) {
    if (score.voices[i].name == name) return i;
  }
  line.Fail("no voice is called '" + std::string(name) + "'");
}

void ReadVoice(const Line& line, const std::vector<std::string_view>& w, Score& score) {
  if (w.size() != 8) line.Fail("voice wants NAME WAVE VOLUME ATTACK DECAY SUSTAIN RELEASE");
  Voice voice{std::string(w[1]),
              WaveNamed(line, w[2]),
              WholeIn(line, w[3], 0, 100, "a volume"),
              WholeIn(line, w[4], 0, 10000, "an attack"),
              WholeIn(line, w[5], 0, 10000, "a decay"),
              WholeIn(line, w[6], 0, 100, "a sustain"),
              WholeIn(line, w[7], 0, 10000, "a release")};
  score.voices.push_back(voice);
  score.notes.emplace_back();
}

void ReadLine(const Line& line, const std::vector<std::string_view>& w, Score& score) {
  if (w[0] == "rate" && w.size() == 2) {
    score.rate = WholeIn(line, w[1], 8000, 48000, "the rate");
  } else if (w[0] == "tempo" && w.size() == 2) {
    score.tempo = WholeIn(line, w[1], 20, 400, "the tempo");
  } else if (w[0] == "voice") {
    ReadVoice(line, w, score);
  } else if (w[0] == "notes" && w.size() >= 2) {
    std::vector<Note>& notes = score.notes[VoiceIndex(line, score, w[1])];
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (w[i] != "|") notes.push_back(ReadNote(line, w[i]));
    }
  } else {
    line.Fail("expected rate, tempo, voice or notes");
  }
}

}  // namespace

Score ReadScore(const std::string& text, const std::string& file) {
  Score score;
  std::size_t number = 0;
  for (std::string_view whole : SplitLines(text)) {
    ++number;
    std::vector<std::string_view> words = SplitWords(whole);
    if (!words.empty()) ReadLine(Line{file, number}, words, score);
  }
  return score;
}
