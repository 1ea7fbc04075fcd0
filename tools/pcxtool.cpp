// pcxtool: converts 256-colour PCX pictures to PNG and back, and draws the
// grid that the engine cuts tile and sprite sheets along, for game makers.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"
#include "common/toolmain.h"
#include "tools/pcxwrite.h"
#include "video/pcx.h"
#include "video/pngio.h"

namespace {

// Carries out one command line: a conversion between PCX and PNG, or a drawing of the sheet grid.
// ParseOptions fills an Options, and Run hands it to ToPng, ToPcx or Grid. A PCX picture travels
// as palette indices beside a 768-byte palette; colours are worked out only where they are needed,
// by ToPcx when it matches pixels to another palette and by Grid when it paints a Canvas. Failures
// leave as exceptions, UsageError from the command line and FatalError from the work, and pass up
// to the wrappers in main.
constexpr ToolUsage kUsage{
    "pcxtool",
    "usage: pcxtool topng PICTURE.PCX OUT.PNG [--palette FILE.PCX]\n"
    "       pcxtool topcx PICTURE.PNG OUT.PCX [--palette FILE.PCX]\n"
    "       pcxtool grid PICTURE OUT.PNG [--palette FILE.PCX] [--scale N]\n",
    "topng keeps the picture's palette indices and writes the PCX file's own\n"
    "palette, or the palette of --palette (the engine shows every picture in\n"
    "its tile set's palette), with colour 0 transparent, as the engine draws\n"
    "it. topcx keeps the indices and palette of a palette PNG; with\n"
    "--palette, or for a true-colour PNG, which needs it, each pixel\n"
    "becomes the nearest of that palette's colours 1..255, and transparent\n"
    "pixels colour 0. grid shows a PCX or PNG picture enlarged N times\n"
    "(default 3) with the squares the engine cuts it into and their tile\n"
    "numbers.\n"};

constexpr int kOpaqueAlpha = 128;  // alpha from which a PNG pixel counts as drawn
constexpr int kDefaultScale = 3;
constexpr int kMaxScale = 16;

using Bytes = std::vector<std::uint8_t>;

struct Options {
  // An empty palette means that --palette was not given; ReadPcxPicture and ToPcx test for that.
  std::string command, input, output, palette;
  int scale = kDefaultScale;
};

// A picture as palette indices with 8-bit colours.
struct IndexedPicture {
  int width = 0, height = 0;
  // One index per pixel, row after row, so width * height bytes.
  Bytes pixels;
  // Red, green and blue for each index, 768 bytes: the colour of index i starts at 3 * i.
  Bytes palette8;
};

// The command line read; one of another form throws UsageError.
Options ParseOptions(int argc, char** argv) {
  if (argc == 1) throw UsageError("");
  Options options;
  options.command = argv[1];
  if (options.command != "topng" && options.command != "topcx" && options.command != "grid") {
    throw UsageError("no command " + options.command);
  }
  if (argc < 4) throw UsageError(options.command + " wants PICTURE and OUT");
  options.input = argv[2];
  options.output = argv[3];
  // Options come as pairs of name and value, hence the step of two; a repeated option overwrites
  // the earlier value.
  for (int i = 4; i < argc; i += 2) {
    std::string name = argv[i];
    if (name != "--palette" && name != "--scale") throw UsageError("unknown argument " + name);
    if (i + 1 >= argc) throw UsageError(name + " wants a value");
    std::string value = argv[i + 1];
    if (name == "--palette") {
      options.palette = value;
    } else {
      options.scale = std::atoi(value.c_str());
      // atoi gives 0 for text that does not start with a number, so this range check refuses such
      // text too.
      if (options.scale < 1 || options.scale > kMaxScale) {
        throw UsageError("--scale wants 1.." + std::to_string(kMaxScale));
      }
    }
  }
  return options;
}

// The last 768 bytes of a file as they stand: the palette of a PCX file.
Bytes ReadPalette8(const std::string& name) {
  Bytes file =
      ReadFileEnd(name, kPcxHeaderBytes + 1 + kPaletteBytes, kPaletteFileLimit, FileOrigin::kUser);
  // The shortest file let through holds a header, the marker and the palette, 128 + 1 + 768 = 897
  // bytes, so the marker's index below cannot fall before the start.
  if (file.size() < kPcxHeaderBytes + 1 + kPaletteBytes) {
    throw FatalError("cannot read " + name + ": too short for a picture with a palette");
  }
  // A missing marker is only a warning: the last 768 bytes serve as the palette all the same.
  if (file[file.size() - kPaletteBytes - 1] != kPcxPaletteMarker) {
    std::fprintf(stderr, "%s: warning: %s has no palette marker before its last 768 bytes\n",
                 kUsage.program, name.c_str());
  }
  return Bytes(file.end() - kPaletteBytes, file.end());
}

// Refuses a file whose header is not a PCX file's, which the engine would
// decode all the same into a picture of whatever size its bytes say.
void ExpectPcxFile(const std::string& name) {
  Bytes start = ReadFileStart(name, kPcxHeaderBytes, FileOrigin::kUser);
  if (start.size() < kPcxHeaderBytes) return;  // the decoder says it is too short
  if (IsPcxHeader(ParsePcxHeader(start.data()))) return;
  char first[16];
  std::snprintf(first, sizeof first, "%02X %02X %02X", start[0], start[1], start[2]);
  throw FatalError("cannot read " + name + ": not a PCX file (it starts " + first +
                   ", where a PCX file has 0A, its version and 01)");
}

// A PCX picture decoded as the engine decodes it, with the palette of its
// own file or of `paletteFile`.
IndexedPicture ReadPcxPicture(const std::string& name, const std::string& paletteFile) {
  ExpectPcxFile(name);
  std::unique_ptr<Image> image;
  LoadPcx(image, name, FileOrigin::kUser);
  IndexedPicture picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.pixels.assign(image->pixels(), image->pixels() + image->size());
  // Only the palette is swapped, the indices stay: index 5 takes colour 5 of paletteFile, whatever
  // it showed in its own file. MapToPalette does the reverse and changes indices to keep the
  // colours near.
  picture.palette8 = ReadPalette8(paletteFile.empty() ? name : paletteFile);
  return picture;
}

bool IsPng(const std::string& name) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes file = ReadFileStart(name, sizeof kSignature, FileOrigin::kUser);
  // The content decides, not the file's extension; the size test comes first so that memcmp never
  // reads past a short file.
  return file.size() >= 8 && std::memcmp(file.data(), kSignature, 8) == 0;
}

// Finds the nearest colour among entries 1..255 of a palette, remembering
// the colours it has seen.
class NearestColour {
 public:
  // Keeps a reference, so the palette has to outlive this object and hold all 768 bytes.
  explicit NearestColour(const Bytes& palette8) : palette_(palette8) {}

  std::uint8_t operator()(int r, int g, int b) {
    // Each part must be 0..255, or two colours could share one key.
    std::uint32_t key = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    auto known = seen_.find(key);
    if (known != seen_.end()) return known->second;
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
      long dr = r - palette_[3 * i], dg = g - palette_[3 * i + 1], db = b - palette_[3 * i + 2];
      long distance = dr * dr + dg * dg + db * db;
      // Strictly less keeps the lowest index on a tie: if entries 1 and 2 differ only in red, 0
      // and 10, then red 5 is 25 away from both and gets 1. A bestDistance of -1 means that no
      // entry has been tried yet.
      if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return seen_[key] = static_cast<std::uint8_t>(best);
  }

 private:
  const Bytes& palette_;
  std::unordered_map<std::uint32_t, std::uint8_t> seen_;
};

// Red, green, blue and alpha of pixel i of a PNG picture.
void PngColour(const PngPicture& png, std::size_t i, int rgba[4]) {
  // An indexed picture has one byte per pixel, any other has four with alpha last, which is why i
  // is scaled by 4 there.
  if (png.indexed) {
    std::uint8_t index = png.pixels[i];
    for (int c = 0; c < 3; ++c) rgba[c] = png.palette8[3 * index + c];
    rgba[3] = png.alpha[index];
  } else {
    for (int c = 0; c < 4; ++c) rgba[c] = png.pixels[4 * i + c];
  }
}

// Every pixel mapped to the palette; transparent ones to colour 0.
Bytes MapToPalette(const PngPicture& png, const Bytes& palette8) {
  NearestColour nearest(palette8);
  std::size_t count = std::size_t(png.width) * png.height;
  Bytes pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    int rgba[4];
    PngColour(png, i, rgba);
    // Alpha 127 gives colour 0 and alpha 128 a match in 1..255, so a drawn pixel never turns into
    // the transparent colour.
    pixels[i] = rgba[3] < kOpaqueAlpha ? 0 : nearest(rgba[0], rgba[1], rgba[2]);
  }
  return pixels;
}

void ToPng(const Options& o) {
  IndexedPicture picture = ReadPcxPicture(o.input, o.palette);
  WriteIndexedPng8(o.output, picture.width, picture.height, picture.pixels, picture.palette8.data(),
                   true);
}

void ToPcx(const Options& o) {
  PngPicture png = ReadPng(o.input);
  if (o.palette.empty() && !png.indexed) {
    throw FatalError("cannot convert " + o.input +
                     ": a true-colour picture needs --palette FILE.PCX to take its colours from");
  }
  Bytes palette8 = o.palette.empty() ? png.palette8 : ReadPalette8(o.palette);
  // Without --palette the indices pass through unchanged and alpha is not looked at. With it even
  // an indexed PNG is matched by colour, so its indices may change.
  Bytes pixels = o.palette.empty() ? png.pixels : MapToPalette(png, palette8);
  WritePcx(o.output, png.width, png.height, pixels, palette8.data());
}

// Digits 0..9 in 3 x 5 pixels, one byte per row, bit 2 the leftmost pixel.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
constexpr int kDigitWidth = 3, kDigitHeight = 5;
// At three bytes per pixel the largest canvas takes 3 * 268435456 = 805306368 bytes.
constexpr long kMaxCanvasPixels = 1L << 28;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kOutline{255, 0, 255};
constexpr Rgb kLabelBack{0, 0, 0};
constexpr Rgb kLabelText{255, 255, 255};

// A true-colour picture that drawing outside of is cut at its edges.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), rgb_(3 * std::size_t(width) * height) {}

  void Put(int x, int y, Rgb c) {
    // All drawing is cut here, so callers may pass positions off the canvas, such as the outline
    // column x = -1 of a tile at the left edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::size_t at = 3 * (std::size_t(y) * width_ + x);
    rgb_[at] = c.r, rgb_[at + 1] = c.g, rgb_[at + 2] = c.b;
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Put(x + i, y + j, c);
  }
  // A one-pixel outline just outside the rectangle.
  void Outline(int x, int y, int w, int h, Rgb c) {
    // The top and bottom strips are two pixels wider and take the corners. A 4 x 4 rectangle at
    // 10,10 gets rows 9 and 14 over x 9..14, and columns 9 and 14 over y 10..13.
    Fill(x - 1, y - 1, w + 2, 1, c);
    Fill(x - 1, y + h, w + 2, 1, c);
    Fill(x - 1, y, 1, h, c);
    Fill(x + w, y, 1, h, c);
  }
  void Save(const std::string& name) const { WriteRgbPng(name, width_, height_, rgb_); }

 private:
  int width_, height_;
  Bytes rgb_;
};

// A PCX or PNG picture as red, green, blue per pixel.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
};

RgbPicture ReadAnyPicture(const Options& o) {
  RgbPicture out;
  // A PNG is shown in its own colours with alpha dropped; --palette takes effect on PCX input
  // only.
  if (IsPng(o.input)) {
    PngPicture png = ReadPng(o.input);
    out.width = png.width, out.height = png.height;
    for (std::size_t i = 0; i < std::size_t(png.width) * png.height; ++i) {
      int rgba[4];
      PngColour(png, i, rgba);
      out.pixels.push_back({std::uint8_t(rgba[0]), std::uint8_t(rgba[1]), std::uint8_t(rgba[2])});
    }
    return out;
  }
  IndexedPicture picture = ReadPcxPicture(o.input, o.palette);
  out.width = picture.width, out.height = picture.height;
  for (std::uint8_t index : picture.pixels) {
    const std::uint8_t* c = &picture.palette8[3 * index];
    out.pixels.push_back({c[0], c[1], c[2]});
  }
  return out;
}

// The number must not be negative, since each character of its text picks a row of kDigits.
void DrawNumber(Canvas& canvas, int x, int y, int number, int size) {
  std::string text = std::to_string(number);
  // Each digit takes its width and a gap of one dot, with one more dot in front: 12 at size 2
  // gives 2 * 4 * 2 + 2 = 18 pixels across and 7 * 2 = 14 down.
  int width = static_cast<int>(text.size()) * (kDigitWidth + 1) * size + size;
  canvas.Fill(x, y, width, (kDigitHeight + 2) * size, kLabelBack);
  for (std::size_t d = 0; d < text.size(); ++d) {
    int left = x + size + static_cast<int>(d) * (kDigitWidth + 1) * size;
    // The mask 4 >> col tests bits 2, 1 and 0 from left to right: the top row of digit 1 is 2, so
    // only the middle column is lit.
    for (int row = 0; row < kDigitHeight; ++row)
      for (int col = 0; col < kDigitWidth; ++col)
        if (kDigits[text[d] - '0'][row] & (4 >> col))
          canvas.Fill(left + col * size, y + (row + 1) * size, size, size, kLabelText);
  }
}

void Grid(const Options& o) {
  RgbPicture picture = ReadAnyPicture(o);
  int s = o.scale;
  // Checked in long before the sides are multiplied as int for the canvas. A 4000 x 3000 picture
  // passes at scale 4 with 192000000 pixels and is refused at 16 with 3072000000.
  if (long(picture.width) * s * long(picture.height) * s > kMaxCanvasPixels) {
    throw FatalError("cannot enlarge " + o.input + " " + std::to_string(s) +
                     " times: the picture would be too large; try a smaller --scale");
  }
  Canvas canvas(picture.width * s, picture.height * s);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      canvas.Fill(x * s, y * s, s, s, picture.pixels[std::size_t(y) * picture.width + x]);
  // Rounding up keeps the digits at least one pixel per dot: scale 1 gives 1, scale 3 gives 2,
  // scale 16 gives 8.
  int side = kTileSize * s, digitSize = (s + 1) / 2;
  // Drawn after the picture so that the grid lies on top. Every slot is drawn whatever the
  // picture's size; those beyond its edges are cut away by the canvas.
  for (int i = 0; i < kSheetSlots; ++i) {
    SheetCorner corner = SheetSlotCorner(i);
    canvas.Outline(corner.x * s, corner.y * s, side, side, kOutline);
    DrawNumber(canvas, corner.x * s, corner.y * s, i, digitSize);
  }
  canvas.Save(o.output);
}

int Run(const Options& o) {
  if (o.command == "topng") {
    ToPng(o);
  } else if (o.command == "topcx") {
    ToPcx(o);
  } else {
    // ParseOptions lets only three commands through, so grid is what remains here.
    Grid(o);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    // Parsed before RunTool, which needs the input's name for its reports; a UsageError thus goes
    // to ToolMain and not through RunTool's handlers.
    Options options = ParseOptions(argc, argv);
    return RunTool(kUsage.program, options.input, 1, [&] { return Run(options); });
  });
}
