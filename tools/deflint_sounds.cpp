// The sound-file check: the lines are read as they stand, without a walk.
#include "tools/deflint_sounds.h"

#include <filesystem>
#include <string_view>

#include "common/gamefiles.h"
#include "sound/soundfile.h"
#include "tools/deflint_case.h"
#include "world/mapsettings.h"

namespace {

constexpr std::string_view kSoundCalls[] = {kPlaySoundName, kPlayMusicName};

// The files in double quotes that the text passes to a sound function:
// its name, "(", blanks, the quoted file.
std::vector<std::string> CalledFiles(std::string_view text) {
  std::vector<std::string> files;
  for (std::string_view name : kSoundCalls) {
    std::string call = std::string(name) + "(";
    for (std::size_t at = text.find(call); at != std::string_view::npos;
         at = text.find(call, at + 1)) {
      std::size_t open = text.find_first_not_of(' ', at + call.size());
      if (open == std::string_view::npos || text[open] != '"') continue;
      std::size_t close = text.find('"', open + 1);
      if (close != std::string_view::npos)
        files.emplace_back(text.substr(open + 1, close - open - 1));
    }
  }
  return files;
}

// The files the line names: its "Music" in a "#map" block, its calls.
std::vector<std::string> NamedFiles(const DefLine& line) {
  const DefLine* block = line.key == "Music" ? BlockOf(line) : nullptr;
  if (block && block->key == "#map") {
    return {FileNameOf(line.value.view()).str()};
  }
  return CalledFiles(line.key.str() + " " + line.value.str());
}

}  // namespace

std::vector<LintFault> CheckSoundFiles(const DefTree& tree, const std::string& file) {
  std::vector<LintFault> faults;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    for (const std::string& name : NamedFiles(line)) {
      SoundCheck check = CheckSoundFile((folder / name).string());
      if (check.playable) continue;
      faults.push_back(
          {number, "the sound file " + name + " " + check.fault + CaseHint(folder, name)});
    }
  });
  return faults;
}
