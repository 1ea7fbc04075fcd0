// fonttool: makes the engine's font file from a console font or a PNG sheet,
// and draws a font as such a sheet, for game makers.
#include <cstdio>
#include <string>

#include "common/fileio.h"
#include "common/toolmain.h"
#include "tools/fonttool_font.h"
#include "video/pngio.h"

namespace {

constexpr ToolUsage kUsage{
    "fonttool",
    "usage: fonttool build FONT OUT.BIN\n"
    "       fonttool sheet FONT OUT.PNG\n"
    "       fonttool --help\n",
    "\n"
    "build writes the engine's font file, FONT.BIN: 4 header bytes, then 256\n"
    "glyphs of 8x8 pixels in code page 437 order, 8 bytes each, one byte a row\n"
    "from the top, bit 7 the leftmost pixel. The header is that of a PSF 1\n"
    "console font (0x36 0x04, mode 0, 8 bytes a glyph), so FONT.BIN is itself\n"
    "one. The windows need code page 437 order: glyph 16 is the menu cursor,\n"
    "30 and 31 the up and down arrows.\n"
    "\n"
    "sheet draws a font as a 128x128 PNG sheet, white on black: glyph n is the\n"
    "8x8 square at column n % 16 and row n / 16. Draw in it and build again.\n"
    "\n"
    "FONT is told apart by its first bytes. It is one of:\n"
    "  a PSF 1 or PSF 2 console font of 8x8 glyphs, gzip'd (.psf.gz) or not.\n"
    "    With a Unicode table its glyphs are put in code page 437 order; the\n"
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

// Reads the font, tells its warnings and returns its glyphs.
fonttool::Glyphs Read(const std::string& name) {
  fonttool::ReadResult font = fonttool::ReadFont(name);
  for (const std::string& warning : font.warnings) {
    std::fprintf(stderr, "%s: warning: %s\n", kUsage.program, warning.c_str());
  }
  return font.glyphs;
}

void Build(const std::string& in, const std::string& out) {
  WriteFileSafely(out, fonttool::FontFileBytes(Read(in)));
}

void Sheet(const std::string& in, const std::string& out) {
  WriteIndexedPng8(out, fonttool::kSheetSide, fonttool::kSheetSide, fonttool::SheetPixels(Read(in)),
                   fonttool::SheetPalette().data());
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    std::string command = argc > 1 ? argv[1] : "";
    if (argc == 1) throw UsageError("");
    if (command != "build" && command != "sheet") throw UsageError("no command " + command);
    if (argc != 4) throw UsageError(command + " wants FONT and OUT");
    return RunTool(kUsage.program, argv[2], 1, [&] {
      if (command == "build") Build(argv[2], argv[3]);
      else Sheet(argv[2], argv[3]);
      return 0;
    });
  });
}
