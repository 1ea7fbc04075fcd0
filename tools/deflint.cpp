// deflint: reports, with file name and line number, the faults that the
// engine passes over silently, in one definition file (see
// lint/deflint_file.h) or in a whole game's folder (lint/deflint_game.h).
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string_view>
#include <vector>
#include <filesystem>
#include <string>

#include "common/fileio.h"
#include "common/gamefiles.h"
#include "common/toolmain.h"
#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/gametext.h"
#include "script/script.h"
#include "lint/defargs.h"
#include "lint/deflint_file.h"
#include "lint/deflint_game.h"
#include "lint/deflint_text.h"

namespace {

constexpr int kFoundFaults = 1;

constexpr ToolUsage kUsage{
    "deflint",
    "usage: deflint [--format map|talk|skin|none] FILE\n"
    "       deflint [--files LIST] [FOLDER]\n"
    "reports the faults of a definition file that the engine passes over, one\n"
    "line FILE:LINE: what is wrong each; status 1 when there are any.\n"
    "The format defaults to the file's extension: DEF map, TLK talk, SKN skin.\n"
    "A talk file gets every check that the folder's check gives it.\n"
    "With a folder (or nothing: the current folder) it checks the whole game\n"
    "there as the engine reads it, from MAP1.DEF through every file named;\n"
    "--files writes the names of the files of the folder that it read to\n"
    "LIST, one a line, each once, in the order read.\n"};

// Prints each fault on its line; the program's status for them.
int Printed(const std::vector<GameFault>& faults) {
  for (const GameFault& fault : faults) std::puts(FaultLine(fault).c_str());
  return faults.empty() ? 0 : kFoundFaults;
}

// The files of the game read by the check, as they were asked for.
std::vector<std::string> readFiles;

// A name asked for that is no file is a fault the check reports itself.
void NoteRead(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return;
  if (std::find(readFiles.begin(), readFiles.end(), name) == readFiles.end())
    readFiles.push_back(name);
}

// Checks the game in the folder, writing the names of the files it read,
// from the folder, to the list when one is given.
int LintGameListing(const std::string& folder, const std::string& list) {
  if (!list.empty()) NoteGameReads(NoteRead);
  int status = Printed(LintGame(folder));
  if (!list.empty()) {
    std::string text;
    std::filesystem::path base = std::filesystem::path(folder).lexically_normal();
    for (const std::string& name : readFiles)
      text += std::filesystem::path(name).lexically_relative(base).string() + "\n";
    WriteFileSafely(list, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  return status;
}

// The format a file's extension names (any letter case), or none.
const DefFormat* FormatOfFile(std::string_view file) {
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string ext(file.substr(dot + 1));
  for (char& c : ext) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const char* name : {"map", "talk", "skin"}) {
    const DefFormat* format = FindFormat(name);
    if (format->extension == ext) return format;
  }
  return nullptr;
}

// The arguments, the format taken from the file's extension unless named.
DefFileArguments ReadArguments(int argc, char** argv) {
  DefFileArguments args = ReadDefFileArguments(argc, argv, true);
  if (args.formatGiven) return args;
  args.format = FormatOfFile(args.file);
  if (!args.format) {
    std::fprintf(stderr,
                 "%s: note: %s is not named .DEF, .TLK or .SKN, so it is checked as a "
                 "definition file of no format; --format names one\n",
                 kUsage.program, args.file.c_str());
  }
  return args;
}

// The game folder named by the command line: the one argument when it is a
// folder, the current folder without any; empty for a command line of files.
std::string GameFolder(int argc, char** argv) {
  if (argc == 1) return ".";
  std::error_code error;
  if (argc == 2 && argv[1][0] != '-' && std::filesystem::is_directory(argv[1], error))
    return argv[1];
  return "";
}

int LintOneFile(int argc, char** argv) {
  DefFileArguments args = ReadArguments(argc, argv);
  return RunTool(kUsage.program, args.file, kUsageStatus, [&] {
    // The file is read as its game's text is written, by the MAP1.DEF beside it.
    std::filesystem::path folder = std::filesystem::path(args.file).parent_path();
    SetGameText(ReadTextSettings((folder / kFirstMapFile).string()));
    TextList kinds;
    DefTree tree;
    std::vector<codepage::Fault> textFaults;
    LoadToolDefFile(tree, kinds, args, &textFaults);
    std::vector<LintFault> faults = TextFaults(textFaults, GameText().codePage);
    if (args.format == FindFormat("talk")) {
      PrintFaults(args.file, faults);
      return Printed(LintTalkFile(tree, kinds, args.file)) == kFoundFaults || !faults.empty()
                 ? kFoundFaults
                 : 0;
    }
    MapSizes sizes;
    std::vector<LintFault> found = LintDefFile(tree, kinds, args.format, args.file, sizes);
    faults.insert(faults.end(), found.begin(), found.end());
    SortFaults(faults);
    PrintFaults(args.file, faults);
    return faults.empty() ? 0 : kFoundFaults;
  });
}

}  // namespace

// A condition that stops the script scanner ends the program as it ends
// calc.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    std::string list;
    if (argc >= 2 && std::string_view(argv[1]) == "--files") {
      if (argc < 3) throw UsageError("--files needs a file");
      list = argv[2];
      argv[2] = argv[0];
      argv += 2;
      argc -= 2;
    }
    std::string folder = GameFolder(argc, argv);
    if (folder.empty()) {
      if (!list.empty()) throw UsageError("--files lists the files of a game folder");
      return LintOneFile(argc, argv);
    }
    return RunTool(kUsage.program, folder, kUsageStatus,
                   [&] { return LintGameListing(folder, list); });
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
