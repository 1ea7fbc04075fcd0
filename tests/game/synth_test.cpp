// The game's synthesizer: what a score reads as, what its notes sound like
// (pitch, length, loudness, the mix), and the report of each line that
// does not read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/fault_of.h"
#include "game/synth/render.h"
#include "game/synth/score.h"

namespace {

// A square wave at half of full scale with no envelope: every sample is
// +16384 or -16384.
constexpr const char* kPlainSquare = "rate 8000\ntempo 120\nvoice v square 50 0 0 100 0\n";

std::vector<std::int16_t> Render(const std::string& text) {
  return RenderScore(ReadScore(text, "s.txt"));
}

int SignChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    changes += (samples[i] < 0) != (samples[i - 1] < 0);
  return changes;
}

TEST(Synth, NotesLastTheirBeatsAtTheTempoAndSoundTheirPitch) {
  // Two beats at 120 a minute: one second, 8,000 samples.
  std::vector<std::int16_t> a4 = Render(std::string(kPlainSquare) + "notes v a4:3/2 | r:1/2\n");
  ASSERT_EQ(a4.size(), 8000u);
  for (std::size_t i = 0; i < 6000; ++i) ASSERT_EQ(std::abs(a4[i]), 16384) << i;
  for (std::size_t i = 6000; i < a4.size(); ++i) ASSERT_EQ(a4[i], 0) << i;  // the rest
  // 440 Hz for three quarters of a second: 330 periods, two changes each.
  EXPECT_NEAR(SignChanges(a4), 660, 2);
  // An octave up is twice as many periods.
  EXPECT_NEAR(SignChanges(Render(std::string(kPlainSquare) + "notes v a5:3/2\n")), 1320, 2);
}

TEST(Synth, VoicesAreMixedAndClippedAtFullScale) {
  std::string two =
      std::string(kPlainSquare) + "voice w square 70 0 0 100 0\nnotes v c4:1\nnotes w c4:2\n";
  std::vector<std::int16_t> mixed = Render(two);
  ASSERT_EQ(mixed.size(), 8000u);           // as long as the longer voice
  EXPECT_EQ(mixed[0], 32767);               // 50% and 70% together pass full scale
  EXPECT_EQ(std::abs(mixed[4000]), 22937);  // the second voice alone: 70% of 32767, rounded
}

TEST(Synth, TheEnvelopeRisesFallsAndFades) {
  std::vector<std::int16_t> note =
      Render("rate 8000\ntempo 60\nvoice v square 100 100 100 50 100\nnotes v c4:1\n");
  ASSERT_EQ(note.size(), 8000u);
  EXPECT_EQ(note[0], 0);                   // the attack starts from silence
  EXPECT_EQ(std::abs(note[800]), 32767);   // full at 100 ms
  EXPECT_EQ(std::abs(note[4000]), 16384);  // the sustain level, half
  EXPECT_LT(std::abs(note[7990]), 500);    // fading in the last 100 ms
}

TEST(Synth, ALineThatDoesNotReadIsReportedWithItsNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"tempo 0", "s.txt:1: the tempo must be 20..400, not '0'"},
      {"rate 8000\nvoice v sqr 1 1 1 1 1", "s.txt:2: no wave is called 'sqr'"},
      {"voice v square 1 1 1",
       "s.txt:1: voice wants NAME WAVE VOLUME ATTACK DECAY SUSTAIN RELEASE"},
      {"notes nobody c4", "s.txt:1: no voice is called 'nobody'"},
      {"voice v square 10 0 0 100 0\nnotes v h4", "s.txt:2: not a pitch: 'h4'"},
      {"voice v square 10 0 0 100 0\nnotes v c#", "s.txt:2: not a pitch: 'c#'"},
      {"voice v square 10 0 0 100 0\nnotes v c4:1/5",
       "s.txt:2: a length cannot be cut into 5 parts"},
      {"voice v square 10 0 0 100 0\nnotes v c4:0",
       "s.txt:2: a length's beats must be 1..64, not '0'"},
      {"# a comment\n\nloop 2", "s.txt:3: expected rate, tempo, voice or notes"},
  };
  for (const auto& [text, report] : cases) {
    EXPECT_EQ(FaultOf([score = text] { ReadScore(score, "s.txt"); }), report) << text;
  }
}

}  // namespace
