// Reads an art source into a canvas of palette indices.
#include "game/artc/artsource.h"

#include <array>
#include <map>
#include <optional>

#include "game/artc/artimage.h"
#include "game/artc/srctext.h"

namespace {

using Words = std::vector<std::string_view>;

constexpr int kNoKey = -1;
constexpr char kFontClear = '.';  // the fixed keys of a font
constexpr char kFontSet = 'X';
constexpr std::uint8_t kFontMaxColour = 1;

// The header word of each kind's blocks, and the form of the header.
constexpr std::string_view kHeaderWords[] = {"glyph", "tile", "at"};
constexpr const char* kHeaderForms[] = {"glyph N [NAME]", "key, or tile N NAME",
                                        "key, or at X Y NAME"};

// Where a block goes and how large it must be (0 when its rows decide).
struct BlockPlace {
  std::string name;
  std::optional<int> number;  // a glyph's code, which also names it
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool placed = true;  // false for a part, which is only kept for later blocks
};

// Whether pixel (x, y) of a grid lies in one of its slots.
bool InGridSlot(int x, int y) {
  int column = (x - kSheetLeft) / kSheetStep, row = (y - kSheetTop) / kSheetStep;
  return x >= kSheetLeft && y >= kSheetTop && column < kSheetPerRow &&
         row * kSheetPerRow + column < kSheetSlots && (x - kSheetLeft) % kSheetStep < kTileSize &&
         (y - kSheetTop) % kSheetStep < kTileSize;
}

class ArtParser {
 public:
  ArtParser(std::string_view text, const std::string& file, const ArtPalette* palette)
      : lines_(SplitLines(text)), file_(file), palette_(palette) {
    keys_.fill(kNoKey);
  }
  ArtSheet Run();

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    ThrowSourceError(file_, line_ + 1, message);
  }
  void ReadKind(const Words& words);
  void ReadKey(const Words& words);
  void ReadGridLines(const Words& words);
  void ReadBlock(const Words& words);
  BlockPlace ReadHeader(const Words& header);
  int Number(std::string_view word, int low, int high, const char* what) const;
  ArtImage ReadRows(int width);
  std::uint8_t RowPixel(char c) const;
  ArtImage Derive(const Words& words, std::size_t from);
  std::size_t ApplyOperation(const Words& words, std::size_t at, ArtImage& image);
  ArtImage Mirror(const Words& args, const ArtImage& image);
  ArtImage Flip(const Words& args, const ArtImage& image);
  ArtImage Turn(const Words& args, const ArtImage& image);
  ArtImage Shift(const Words& args, const ArtImage& image);
  ArtImage Crop(const Words& args, const ArtImage& image);
  ArtImage With(const Words& args, const ArtImage& image);
  ArtImage Mask(const Words& args, const ArtImage& image);
  ArtImage Swap(const Words& args, const ArtImage& image);
  const ArtImage& SameSize(std::string_view name, const ArtImage& image) const;
  std::uint8_t Colour(std::string_view word) const;
  const ArtImage& Named(std::string_view name) const;
  void Remember(const BlockPlace& place, const ArtImage& image);
  void Place(const BlockPlace& place, const ArtImage& image);

  std::vector<std::string_view> lines_;
  std::size_t line_ = 0;
  const std::string& file_;
  const ArtPalette* palette_;
  bool started_ = false;
  ArtSheet sheet_;
  std::array<int, 256> keys_;
  std::map<std::string, ArtImage, std::less<>> named_;
  std::vector<bool> covered_;

  // One operation of a derivation: its word, the number of words it takes
  // and what it does.
  struct Operation {
    std::string_view word;
    std::size_t arguments;
    ArtImage (ArtParser::*apply)(const Words& args, const ArtImage& image);
  };
  static constexpr Operation kOperations[] = {
      {"mirror", 0, &ArtParser::Mirror}, {"flip", 0, &ArtParser::Flip},
      {"turn", 0, &ArtParser::Turn},     {"shift", 2, &ArtParser::Shift},
      {"crop", 4, &ArtParser::Crop},     {"with", 1, &ArtParser::With},
      {"mask", 1, &ArtParser::Mask},     {"swap", 2, &ArtParser::Swap}};
};

ArtSheet ArtParser::Run() {
  for (line_ = 0; line_ < lines_.size(); ++line_) {
    Words words = SplitWords(lines_[line_]);
    if (words.empty()) continue;
    if (!started_) {
      ReadKind(words);
    } else if (words[0] == "key") {
      ReadKey(words);
    } else if (words[0] == "gridlines") {
      ReadGridLines(words);
    } else {
      ReadBlock(words);
    }
  }
  line_ = 0;
  if (!started_) Fail("the source is empty: it must start with font, grid or picture W H");
  return std::move(sheet_);
}

// "font", "grid" or "picture W H": the kind of source and its canvas.
void ArtParser::ReadKind(const Words& words) {
  ArtImage& canvas = sheet_.canvas;
  if (words.size() == 1 && words[0] == "font") {
    sheet_.kind = ArtKind::kFont;
    canvas.width = kGlyphSide;
    canvas.height = kGlyphSide * kFontGlyphs;
    keys_[static_cast<unsigned char>(kFontClear)] = 0;
    keys_[static_cast<unsigned char>(kFontSet)] = 1;
  } else if (words.size() == 1 && words[0] == "grid") {
    sheet_.kind = ArtKind::kGrid;
    canvas.width = kSheetWidth;
    canvas.height = kSheetHeight;
  } else if (words.size() == 3 && words[0] == "picture") {
    sheet_.kind = ArtKind::kPicture;
    canvas.width = Number(words[1], 1, kMaxPictureSide, "picture width");
    canvas.height = Number(words[2], 1, kMaxPictureSide, "picture height");
  } else {
    Fail("the source must start with font, grid or picture W H");
  }
  canvas.pixels.assign(static_cast<std::size_t>(canvas.width) * canvas.height, 0);
  covered_.assign(canvas.pixels.size(), false);
  started_ = true;
}

// "key C COLOUR": the character C stands for the colour from now on.
void ArtParser::ReadKey(const Words& words) {
  if (sheet_.kind == ArtKind::kFont) Fail("a font has fixed keys: '.' is clear, 'X' is set");
  if (words.size() != 3 || words[1].size() != 1) Fail("expected: key CHARACTER COLOUR");
  keys_[static_cast<unsigned char>(words[1][0])] = Colour(words[2]);
}

// "gridlines COLOUR": every pixel of a grid outside the slots, the margins
// and the gaps between slots, in that colour, so that the sheet shows where
// to paint. The engine never shows those pixels.
void ArtParser::ReadGridLines(const Words& words) {
  if (sheet_.kind != ArtKind::kGrid) Fail("only a grid has grid lines");
  if (words.size() != 2) Fail("expected: gridlines COLOUR");
  std::uint8_t colour = Colour(words[1]);
  ArtImage& canvas = sheet_.canvas;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      std::size_t at = static_cast<std::size_t>(y) * canvas.width + x;
      if (!InGridSlot(x, y)) canvas.pixels[at] = colour;
    }
  }
}

// A block header, then its rows or its derivation, drawn onto the canvas.
void ArtParser::ReadBlock(const Words& words) {
  std::size_t equals = 0;
  while (equals < words.size() && words[equals] != "=") ++equals;
  BlockPlace place = ReadHeader(Words(words.begin(), words.begin() + equals));
  ArtImage image = equals < words.size() ? Derive(words, equals + 1) : ReadRows(place.width);
  bool fixed = place.width != 0;
  if (fixed && (image.width != place.width || image.height != place.height)) {
    Fail("'" + place.name + "' must be " + std::to_string(place.width) + " by " +
         std::to_string(place.height) + " pixels, not " + std::to_string(image.width) + " by " +
         std::to_string(image.height));
  }
  Remember(place, image);
  if (place.placed) Place(place, image);
}

// "part NAME", or the kind's own header: where the block goes.
BlockPlace ArtParser::ReadHeader(const Words& header) {
  if (header.size() == 2 && header[0] == "part") {
    return {std::string(header[1]), std::nullopt, 0, 0, 0, 0, false};
  }
  bool named = !header.empty() && header[0] == kHeaderWords[static_cast<int>(sheet_.kind)];
  if (named && sheet_.kind == ArtKind::kFont && (header.size() == 2 || header.size() == 3)) {
    int code = Number(header[1], 0, kFontGlyphs - 1, "glyph code");
    return {
        std::string(header[header.size() - 1]), code, 0, code * kGlyphSide, kGlyphSide, kGlyphSide};
  }
  if (named && sheet_.kind == ArtKind::kGrid && header.size() == 3) {
    SheetCorner corner = SheetSlotCorner(Number(header[1], 0, kSheetSlots - 1, "tile number"));
    return {std::string(header[2]), std::nullopt, corner.x, corner.y, kTileSize, kTileSize};
  }
  if (named && sheet_.kind == ArtKind::kPicture && header.size() == 4) {
    return {std::string(header[3]),
            std::nullopt,
            Number(header[1], 0, kMaxPictureSide, "x"),
            Number(header[2], 0, kMaxPictureSide, "y"),
            0,
            0};
  }
  Fail(std::string("expected ") + kHeaderForms[static_cast<int>(sheet_.kind)] + ", or part NAME");
}

int ArtParser::Number(std::string_view word, int low, int high, const char* what) const {
  std::optional<int> value = ParseWholeNumber(word);
  if (!value || *value < low || *value > high) {
    Fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + std::string(word) + "'");
  }
  return *value;
}

// The rows after the header, up to a blank line, a comment or the end. A
// width of 0 is taken from the first row; the caller checks the height.
ArtImage ArtParser::ReadRows(int width) {
  ArtImage image{width, 0, {}};
  while (line_ + 1 < lines_.size()) {
    std::string_view row = TrimBlanks(lines_[line_ + 1]);
    if (row.empty() || row[0] == '#') break;
    ++line_;
    if (row.find_first_of(" \t") != std::string_view::npos) {
      Fail("rows hold no blanks: is the blank line missing that ends the block above?");
    }
    if (image.width == 0) image.width = static_cast<int>(row.size());
    if (static_cast<int>(row.size()) != image.width) {
      Fail("a row of " + std::to_string(row.size()) + " characters where " +
           std::to_string(image.width) + " are expected");
    }
    if (image.height == kMaxPictureSide) Fail("the block has too many rows");
    for (char c : row) image.pixels.push_back(RowPixel(c));
    ++image.height;
  }
  if (image.height == 0) Fail("the block has no rows and no '= ...'");
  return image;
}

std::uint8_t ArtParser::RowPixel(char c) const {
  int colour = keys_[static_cast<unsigned char>(c)];
  if (colour == kNoKey) Fail(std::string("the character '") + c + "' has no key");
  return static_cast<std::uint8_t>(colour);
}

// "= NAME operations...": a copy of an earlier block, changed step by step.
ArtImage ArtParser::Derive(const Words& words, std::size_t from) {
  if (from >= words.size()) Fail("'=' must be followed by the name of an earlier block");
  ArtImage image = Named(words[from]);
  for (std::size_t at = from + 1; at < words.size();) at = ApplyOperation(words, at, image);
  return image;
}

// Applies the operation at words[at] to the image and returns the index of
// the word after its arguments.
std::size_t ArtParser::ApplyOperation(const Words& words, std::size_t at, ArtImage& image) {
  for (const Operation& op : kOperations) {
    if (words[at] != op.word) continue;
    if (at + op.arguments >= words.size()) {
      Fail("'" + std::string(op.word) + "' needs " + std::to_string(op.arguments) +
           " words after it");
    }
    Words arguments(words.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    words.begin() + static_cast<std::ptrdiff_t>(at + 1 + op.arguments));
    image = (this->*op.apply)(arguments, image);
    return at + 1 + op.arguments;
  }
  Fail("unknown operation '" + std::string(words[at]) +
       "' (mirror, flip, turn, shift, crop, with, mask, swap)");
}

ArtImage ArtParser::Mirror(const Words&, const ArtImage& image) { return MirrorImage(image); }

ArtImage ArtParser::Flip(const Words&, const ArtImage& image) { return FlipImage(image); }

ArtImage ArtParser::Turn(const Words&, const ArtImage& image) { return TurnImage(image); }

ArtImage ArtParser::Shift(const Words& args, const ArtImage& image) {
  return ShiftImage(image, Number(args[0], -kMaxPictureSide, kMaxPictureSide, "dx"),
                    Number(args[1], -kMaxPictureSide, kMaxPictureSide, "dy"));
}

ArtImage ArtParser::Crop(const Words& args, const ArtImage& image) {
  int x = Number(args[0], 0, image.width - 1, "crop x");
  int y = Number(args[1], 0, image.height - 1, "crop y");
  int width = Number(args[2], 1, image.width - x, "crop width");
  int height = Number(args[3], 1, image.height - y, "crop height");
  return CropImage(image, x, y, width, height);
}

ArtImage ArtParser::With(const Words& args, const ArtImage& image) {
  return OverlayImage(image, SameSize(args[0], image));
}

ArtImage ArtParser::Mask(const Words& args, const ArtImage& image) {
  return MaskImage(image, SameSize(args[0], image));
}

ArtImage ArtParser::Swap(const Words& args, const ArtImage& image) {
  return SwapColours(image, Colour(args[0]), Colour(args[1]));
}

// The block of that name, which must be as large as the image.
const ArtImage& ArtParser::SameSize(std::string_view name, const ArtImage& image) const {
  const ArtImage& other = Named(name);
  if (other.width != image.width || other.height != image.height) {
    Fail("'" + std::string(name) + "' is not the same size as the picture it is applied to");
  }
  return other;
}

// A colour given by its palette name or its number.
std::uint8_t ArtParser::Colour(std::string_view word) const {
  int highest = sheet_.kind == ArtKind::kFont ? kFontMaxColour : kPaletteColours - 1;
  if (ParseWholeNumber(word)) return static_cast<std::uint8_t>(Number(word, 0, highest, "colour"));
  if (palette_ && sheet_.kind != ArtKind::kFont) {
    auto found = palette_->names.find(word);
    if (found != palette_->names.end()) return found->second;
  }
  Fail("no colour is named '" + std::string(word) + "'");
}

const ArtImage& ArtParser::Named(std::string_view name) const {
  auto found = named_.find(name);
  if (found == named_.end())
    Fail("no block named '" + std::string(name) + "' comes before this line");
  return found->second;
}

// Keeps the block under its name; a glyph is also known by its code.
void ArtParser::Remember(const BlockPlace& place, const ArtImage& image) {
  std::string code = place.number ? std::to_string(*place.number) : std::string();
  if (place.number && !named_.emplace(code, image).second)
    Fail("glyph " + code + " is drawn twice");
  if (place.name == code) return;
  if (ParseWholeNumber(place.name)) Fail("a block name must not be a number");
  if (!named_.emplace(place.name, image).second)
    Fail("the name '" + place.name + "' is used twice");
}

void ArtParser::Place(const BlockPlace& place, const ArtImage& image) {
  ArtImage& canvas = sheet_.canvas;
  if (place.x + image.width > canvas.width || place.y + image.height > canvas.height) {
    Fail("'" + place.name + "' does not fit on the " + std::to_string(canvas.width) + " by " +
         std::to_string(canvas.height) + " canvas");
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::size_t to = static_cast<std::size_t>(place.y + y) * canvas.width + (place.x + x);
      if (covered_[to]) Fail("'" + place.name + "' overlaps a block drawn before it");
      covered_[to] = true;
      canvas.pixels[to] = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    }
  }
}

}  // namespace

ArtSheet ParseArt(std::string_view text, const std::string& file, const ArtPalette* palette) {
  return ArtParser(text, file, palette).Run();
}
