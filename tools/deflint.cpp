// deflint: reports, with file name and line number, the faults that the
// engine passes over silently, in one definition file (see
// lint/deflint_file.h) or in a whole game's folder (lint/deflint_game.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/toolmain.h"
#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "script/script.h"
#include "lint/defargs.h"
#include "lint/deflint_file.h"
#include "lint/deflint_game.h"

namespace {

constexpr int kFoundFaults = 1;

constexpr ToolUsage kUsage{
    "deflint",
    "usage: deflint [--format map|talk|skin|none] FILE\n"
    "       deflint [FOLDER]\n"
    "reports the faults of a definition file that the engine passes over, one\n"
    "line FILE:LINE: what is wrong each; status 1 when there are any.\n"
    "The format defaults to the file's extension: DEF map, TLK talk, SKN skin.\n"
    "A talk file gets every check that the folder's check gives it.\n"
    "With a folder (or nothing: the current folder) it checks the whole game\n"
    "there as the engine reads it, from MAP1.DEF through every file named.\n"};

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

// Prints each fault on its line; the program's status for them.
int Printed(const std::vector<GameFault>& faults) {
  for (const GameFault& fault : faults) std::puts(FaultLine(fault).c_str());
  return faults.empty() ? 0 : kFoundFaults;
}

int LintOneFile(int argc, char** argv) {
  DefFileArguments args = ReadArguments(argc, argv);
  return RunTool(kUsage.program, args.file, kUsageStatus, [&] {
    TextList kinds;
    DefTree tree;
    LoadToolDefFile(tree, kinds, args);
    if (args.format == FindFormat("talk")) return Printed(LintTalkFile(tree, kinds, args.file));
    MapSizes sizes;
    std::vector<LintFault> faults = LintDefFile(tree, kinds, args.format, args.file, sizes);
    PrintFaults(args.file, faults);
    return faults.empty() ? 0 : kFoundFaults;
  });
}

}  // namespace

// A condition that stops the script scanner ends the program as it ends
// calc.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    std::string folder = GameFolder(argc, argv);
    if (folder.empty()) return LintOneFile(argc, argv);
    return RunTool(kUsage.program, folder, kUsageStatus, [&] { return Printed(LintGame(folder)); });
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
