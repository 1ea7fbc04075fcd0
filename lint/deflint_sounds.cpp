// The sound-file check: the lines are read as they stand, without a walk.
#include "lint/deflint_sounds.h"

#include <filesystem>

#include "sound/soundfile.h"
#include "lint/deflint_case.h"
#include "world/gamelist.h"

// Takes the sound names from each visited line, checks each file beside the definition, and turns
// those that cannot be played into faults.
std::vector<LintFault> CheckSoundFiles(const DefTree& tree, const std::string& file) {
  std::vector<LintFault> faults;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    // A line may name several files; each failing one gets its own fault under the same number.
    for (const std::string& name : SoundFilesOf(line)) {
      SoundCheck check = CheckSoundFile((folder / name).string());
      if (check.playable) continue;
      faults.push_back(
          {number, "the sound file " + name + " " + check.fault + CaseHint(folder, name)});
    }
  });
  return faults;
}
