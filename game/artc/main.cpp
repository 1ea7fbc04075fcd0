// artc: compiles one pixel-art source of the bundled game into the file the
// engine reads (FONT.BIN for a font, a 256-colour PCX for a sheet or picture)
// and, on request, a PNG preview of it.
//
//   artc [--palette PALETTE.txt] [--preview PREVIEW.png] SOURCE OUTPUT
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/toolmain.h"
#include "game/artc/artsource.h"
#include "game/artc/fontfile.h"
#include "game/artc/palette.h"
#include "game/artc/preview.h"
#include "tools/pcxwrite.h"

namespace {

constexpr ToolUsage kUsage{
    "artc", "usage: artc [--palette PALETTE.txt] [--preview PREVIEW.png] SOURCE OUTPUT\n",
    "compiles a pixel-art source (font, grid or picture) into FONT.BIN or a\n"
    "256-colour PCX file; a picture needs the palette. --preview writes the\n"
    "art enlarged as PNG too. game/README.md tells how a source is written.\n"};

struct Options {
  std::string palette;
  std::string preview;
  std::string source;
  std::string output;
};

// The options; a command line of another form throws UsageError.
Options ReadOptions(int argc, char** argv) {
  if (argc == 1) throw UsageError("");
  Options options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if ((arg == "--palette" || arg == "--preview") && i + 1 < argc) {
      (arg == "--palette" ? options.palette : options.preview) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("unknown option or one without its value: " + std::string(arg));
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.size() != 2) throw UsageError("wants SOURCE and OUTPUT");
  options.source = files[0];
  options.output = files[1];
  return options;
}

// Art sources and palettes are text of a few kilobytes.
constexpr ReadLimit kSourceLimit{16u << 20, "an art source"};

std::string ReadText(const std::string& file) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(file, kSourceLimit, FileOrigin::kUser);
  return std::string(bytes.begin(), bytes.end());
}

void Compile(const Options& options) {
  ArtPalette palette;
  if (!options.palette.empty()) palette = ParsePalette(ReadText(options.palette), options.palette);
  ArtSheet sheet = ParseArt(ReadText(options.source), options.source,
                            options.palette.empty() ? nullptr : &palette);
  if (sheet.kind == ArtKind::kFont) {
    WriteFileSafely(options.output, CompileFont(sheet));
    if (!options.preview.empty()) WriteFontPreview(sheet, options.preview);
    return;
  }
  if (options.palette.empty()) throw FatalError(options.source + ": a picture needs --palette");
  WritePcx(options.output, sheet.canvas.width, sheet.canvas.height, sheet.canvas.pixels,
           palette.rgb.data());
  if (!options.preview.empty()) WritePicturePreview(sheet, palette, options.preview);
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    Options options = ReadOptions(argc, argv);
    return RunTool(kUsage.program, options.source, 1, [&] {
      Compile(options);
      return 0;
    });
  });
}
