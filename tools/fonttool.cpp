// fonttool: makes the engine's font file from a console font or a PNG sheet,
// and draws a font as such a sheet, for game makers.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "common/fileio.h"
#include "common/toolmain.h"
#include "tools/fonttool_font.h"
#include "video/pngio.h"

namespace {

// Both commands share one path: main has ReadCommand check the whole command line before a font is
// opened, then Build or Sheet gets its glyphs through Read and hands them to a different writer.
// Read also prints the font's warnings, so either command reports them in the same way. Nothing is
// kept between the steps but the Command passed along.
constexpr ToolUsage kUsage{
    "fonttool",
    "usage: fonttool build FONT OUT.BIN\n"
    "       fonttool build --codepage N FONT OUT.BIN\n"
    "       fonttool sheet [--codepage N] FONT OUT.PNG\n"
    "       fonttool --help\n",
    "\n"
    "build writes the engine's font file, FONT.BIN: 4 header bytes, then 256\n"
    "glyphs of 8x8 pixels in the order of code page N, 8 bytes each, one byte\n"
    "a row from the top, bit 7 the leftmost pixel. The header is that of a\n"
    "PSF 1 console font (0x36 0x04, mode 0, 8 bytes a glyph), so FONT.BIN is\n"
    "itself one. N is 437 (the default), 850 (Western Europe), 852 (Central\n"
    "Europe) or 866 (Cyrillic): the page the game's CodePage names. Codes 0\n"
    "to 127 are the same in each, and the windows need them so:\n"
    "glyph 16 is the menu cursor, 30 and 31 the up and down arrows.\n"
    "\n"
    "sheet draws a font as a 128x128 PNG sheet, white on black: glyph n is the\n"
    "8x8 square at column n % 16 and row n / 16. Draw in it and build again.\n"
    "\n"
    "FONT is told apart by its first bytes. It is one of:\n"
    "  a PSF 1 or PSF 2 console font of 8x8 glyphs, gzip'd (.psf.gz) or not.\n"
    "    With a Unicode table its glyphs are put in code page N's order; the\n"
    "    characters it lacks stay empty and are listed in a warning. Without\n"
    "    one its first 256 glyphs are taken in order.\n"
    "  a 128x128 PNG sheet as sheet draws it, of any PNG colour type. A pixel\n"
    "    is set when it is light and opaque: its luminance, 0.299 red +\n"
    "    0.587 green + 0.114 blue, is 128 or more out of 255 and its alpha 128\n"
    "    or more. Dark and transparent pixels are clear.\n"
    "  an engine font file of 2,052 bytes, whatever its header.\n"
    "\n"
    "Exit status: 0 when the file is written (warnings or not), 1 on an error,\n"
    "2 on a wrong command line.\n"};

// The command line: the command, the code page and the two files.
struct Command {
  // After ReadCommand this is "build" or "sheet", nothing else.
  std::string name;
  int page = codepage::kDefaultPage;
  std::string in, out;
};

// Takes the option only straight after the command: in "build FONT OUT --codepage 850" it is not
// seen, four words are left instead of two, and the line is refused.
Command ReadCommand(int argc, char** argv) {
  if (argc == 1) throw UsageError("");
  Command command;
  command.name = argv[1];
  if (command.name != "build" && command.name != "sheet")
    throw UsageError("no command " + command.name);
  int next = 2;
  if (next < argc && std::string_view(argv[next]) == "--codepage") {
    // Without a word after the option, argv[next + 1] would be the null pointer that ends argv,
    // and no std::string may be made from that.
    if (next + 1 == argc) throw UsageError("--codepage needs a number");
    std::string number = argv[next + 1];
    // At most five digits reach stoi, 99999 at the largest, so the number cannot overflow an int.
    // "-850" or "1000000" gives 0 and goes through the same page test.
    command.page = number.find_first_not_of("0123456789") == std::string::npos && number.size() < 6
                       ? std::stoi(number)
                       : 0;
    if (!codepage::IsPage(command.page))
      throw UsageError("no code page " + number + ": 437, 850, 852 or 866");
    next += 2;
  }
  if (argc - next != 2) throw UsageError(command.name + " wants FONT and OUT");
  command.in = argv[next];
  command.out = argv[next + 1];
  return command;
}

// Reads the font, tells its warnings and returns its glyphs.
fonttool::Glyphs Read(const std::string& name, int page) {
  fonttool::ReadResult font = fonttool::ReadFont(name, page);
  // Warnings do not stop the run: the glyphs are still returned and the status stays 0.
  for (const std::string& warning : font.warnings) {
    std::fprintf(stderr, "%s: warning: %s\n", kUsage.program, warning.c_str());
  }
  return font.glyphs;
}

// The font is read in full before WriteFileSafely is called, so a font that cannot be read leaves
// OUT untouched.
void Build(const Command& command) {
  WriteFileSafely(command.out, fonttool::FontFileBytes(Read(command.in, command.page)));
}

void Sheet(const Command& command) {
  // The temporary palette lives until the end of this statement, so its data() stays valid
  // throughout the call.
  WriteIndexedPng8(command.out, fonttool::kSheetSide, fonttool::kSheetSide,
                   fonttool::SheetPixels(Read(command.in, command.page)),
                   fonttool::SheetPalette().data());
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    // Parsed outside RunTool, which needs command.in as the name of its input.
    Command command = ReadCommand(argc, argv);
    return RunTool(kUsage.program, command.in, 1, [&] {
      if (command.name == "build") Build(command);
      else Sheet(command);
      return 0;
    });
  });
}
