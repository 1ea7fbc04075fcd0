// synth: renders one score of the bundled game (notes written as text)
// into a WAV file of 16-bit mono samples.
//
//   synth SCORE OUTPUT.wav
#include <string>

#include "common/fileio.h"
#include "common/toolmain.h"
#include "game/synth/render.h"
#include "game/synth/score.h"
#include "sound/soundfile.h"

namespace {

constexpr ToolUsage kUsage{
    "synth", "usage: synth SCORE OUTPUT.wav\n",
    "renders a score (voices and their notes, written as text) into a WAV file\n"
    "of 16-bit mono samples. game/README.md tells how a score is written.\n"};

// Scores are text of a few kilobytes.
constexpr ReadLimit kScoreLimit{1u << 20, "a score"};

int Render(const std::string& source, const std::string& output) {
  ExpectTextFile(source, "a score", FileOrigin::kUser);
  std::vector<std::uint8_t> bytes = ReadFileBytes(source, kScoreLimit, FileOrigin::kUser);
  Score score = ReadScore(std::string(bytes.begin(), bytes.end()), source);
  std::vector<std::int16_t> samples = RenderScore(score);
  WriteFileSafely(output, EncodeWav(samples, 1, static_cast<std::uint32_t>(score.rate)));
  return 0;
}

// The command line is the two files and nothing else.
void CheckArguments(int argc, char** argv) {
  if (argc == 1) throw UsageError("");
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') throw UsageError("unknown option: " + std::string(argv[i]));
  }
  if (argc != 3) throw UsageError("wants SCORE and OUTPUT.wav");
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    CheckArguments(argc, argv);
    return RunTool(kUsage.program, argv[1], 1, [&] { return Render(argv[1], argv[2]); });
  });
}
