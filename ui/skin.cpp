// Reading the skin file into the Skin, and drawing one border edge along a
// horizontal or vertical span.
#include "ui/skin.h"

#include <algorithm>
#include <vector>

#include "common/fileio.h"
#include "common/shortstring.h"
#include "deffile/defline.h"
#include "deffile/deftree.h"
#include "deffile/gametext.h"
#include "deffile/texthelp.h"
#include "ui/coords.h"
#include "video/blit.h"

Skin GlobalSkin;

namespace {

constexpr std::string_view kImageWord = "#image";
constexpr std::string_view kWallpaperWord = "#wallpaper";
constexpr std::string_view kEndWord = "#end";
constexpr std::string_view kCenterWord = "Center";
constexpr std::string_view kTextureWord = "Texture";

// A block that fills one edge, and the words of its start and end pieces.
struct EdgeBlock {
  std::string_view opener;
  SkinEdge Skin::*edge;
  bool vertical;  // the edge runs downward (left and right)
  std::string_view startWord;
  std::string_view endWord;
};

constexpr EdgeBlock kEdgeBlocks[] = {
    {"#top", &Skin::top, false, "Left", "Right"},
    {"#bottom", &Skin::bottom, false, "Left", "Right"},
    {"#left", &Skin::left, true, "Top", "Bottom"},
    {"#right", &Skin::right, true, "Top", "Bottom"},
};

// The lines of a text file one after another: a line ends at "\n" (a "\r"
// before it is dropped) and is cut at 255 bytes.
class LineReader {
 public:
  explicit LineReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The next line; false when the file has no lines left.
  bool Next(Str255& line) {
    if (pos_ >= bytes_.size()) return false;
    std::string_view text(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    std::size_t end = std::min(text.find('\n', pos_), text.size());
    std::string_view raw = text.substr(pos_, end - pos_);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    line = Str255(raw);
    pos_ = end + 1;
    return true;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// The next token of the line as a number, taken as a 16-bit value; a
// missing token or one that is no number counts as 0.
std::int16_t NextNumber(Str255& line) {
  return static_cast<std::int16_t>(StrToInt(NextToken(line)));
}

// Size of an image along the run of an edge, and across it.
std::int32_t Along(const Image& image, bool vertical) {
  return vertical ? image.height : image.width;
}
std::int32_t Across(const Image& image, bool vertical) {
  return vertical ? image.width : image.height;
}

// Reads one skin file: the top-level lines, the blocks, and the pieces they
// cut out of the current picture.
class SkinReader {
 public:
  SkinReader(Skin& skin, std::string_view fileName)
      : skin_(skin), lines_(ReadGameTextFile(std::string(fileName), kDefFileLimit)) {}

  // Reads every line, then lays the pieces of top and left against the
  // window side of their strips.
  void Read() {
    Str255 line;
    while (lines_.Next(line)) ReadTopLevelLine(line);
    AlignToWindowSide(skin_.top, false);
    AlignToWindowSide(skin_.left, true);
  }

 private:
  void ReadTopLevelLine(Str255& line) {
    Str255 word = NextToken(line);
    if (word == kImageWord) {
      LoadPcx(source_, StripQuotes(NextToken(line)).view());
    } else if (word == kWallpaperWord) {
      ReadWallpaperBlock();
    } else {
      for (const EdgeBlock& block : kEdgeBlocks) {
        if (word == block.opener) ReadEdgeBlock(block);
      }
    }
  }

  // The lines of a block up to and including its "#end", or to the end of
  // the file; false once the block is over.
  bool NextBlockLine(Str255& line, Str255& word) {
    if (!lines_.Next(line)) return false;
    word = NextToken(line);
    return word != kEndWord;
  }

  // Piece lines: a start or end piece is appended to its list, a center
  // piece replaces the earlier one; the strip widens to the new image.
  void ReadEdgeBlock(const EdgeBlock& block) {
    SkinEdge& edge = skin_.*block.edge;
    Str255 line, word;
    while (NextBlockLine(line, word)) {
      std::vector<SkinPiece>* list = word == block.startWord ? &edge.startPieces
                                     : word == block.endWord ? &edge.endPieces
                                                             : nullptr;
      if (list == nullptr && word != kCenterWord) continue;
      std::unique_ptr<Image> image = CutRect(line);
      if (!image) continue;
      std::int32_t across = Across(*image, block.vertical);
      if (across > edge.thickness) edge.thickness = static_cast<std::int16_t>(across);
      SkinPiece& piece = list != nullptr ? list->emplace_back() : edge.center;
      piece.image = std::move(image);
    }
  }

  void ReadWallpaperBlock() {
    Str255 line, word;
    while (NextBlockLine(line, word)) {
      if (word != kTextureWord) continue;
      std::unique_ptr<Image> texture = CutRect(line);
      if (texture) skin_.wallpaper = std::move(texture);
    }
  }

  // Reads x1 y1 x2 y2 and cuts that inclusive rectangle out of the current
  // picture, as far as it lies inside it. None when there is no picture yet,
  // or the rectangle is empty or wholly outside the picture.
  std::unique_ptr<Image> CutRect(Str255& line) {
    std::int32_t x1 = NextNumber(line), y1 = NextNumber(line);
    std::int32_t x2 = NextNumber(line), y2 = NextNumber(line);
    if (!source_) return nullptr;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min<std::int32_t>(x2, source_->width - 1);
    y2 = std::min<std::int32_t>(y2, source_->height - 1);
    if (x2 < x1 || y2 < y1) return nullptr;
    std::unique_ptr<Image> image;
    CutImage(*source_, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
             static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), image);
    return image;
  }

  // Puts every piece of the edge against the window side of its strip: the
  // bottom line of a top edge, the right column of a left edge.
  static void AlignToWindowSide(SkinEdge& edge, bool vertical) {
    auto align = [&](SkinPiece& piece) {
      if (!piece.image) return;
      auto offset = static_cast<std::int16_t>(edge.thickness - Across(*piece.image, vertical));
      (vertical ? piece.offsetX : piece.offsetY) = offset;
    };
    for (SkinPiece& piece : edge.startPieces) align(piece);
    for (SkinPiece& piece : edge.endPieces) align(piece);
    align(edge.center);
  }

  Skin& skin_;
  LineReader lines_;
  std::unique_ptr<Image> source_;  // the picture the pieces are cut from
};

// Where an edge is drawn: its starting point and its direction.
struct Span {
  std::int64_t x, y;
  bool vertical;
};

// Draws an image at a position taken in 64 bits. A position beyond the
// 16-bit coordinates lies far off the screen: rather than wrap round into
// view, the image is left out.
void DrawAt(std::int64_t x, std::int64_t y, const Image& image) {
  if (FitsScreenCoord(x) && FitsScreenCoord(y)) {
    DrawSprite(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), image);
  }
}

// Draws a piece whose run coordinate (x of a horizontal span, y of a
// vertical one) is `run`, with its offsets added.
void DrawPieceAt(const SkinPiece& piece, std::int64_t run, const Span& span) {
  std::int64_t x = (span.vertical ? span.x : run) + piece.offsetX;
  std::int64_t y = (span.vertical ? run : span.y) + piece.offsetY;
  DrawAt(x, y, *piece.image);
}

// Tiles the center piece along the run from `cur` over `length` pixels. The
// clip rectangle is narrowed along the run to cur + offset .. that plus
// length (one pixel more than the length: the first end piece overlaps
// it), and the copies start at its visible start.
void TileCenter(const SkinPiece& center, std::int64_t cur, std::int64_t length, const Span& span) {
  std::int64_t size = Along(*center.image, span.vertical);
  if (size == 0) return;
  std::int64_t from = cur + (span.vertical ? center.offsetY : center.offsetX);
  std::int64_t across = span.vertical ? span.x + center.offsetX : span.y + center.offsetY;
  SavedClipRect saved;
  std::int16_t& clipMin = span.vertical ? ClipRect.MinY : ClipRect.MinX;
  std::int16_t& clipMax = span.vertical ? ClipRect.MaxY : ClipRect.MaxX;
  std::int64_t lo = std::max<std::int64_t>(clipMin, from);
  std::int64_t hi = std::min<std::int64_t>(clipMax, from + length);
  if (lo >= hi) return;
  clipMin = static_cast<std::int16_t>(lo);
  clipMax = static_cast<std::int16_t>(hi);
  std::int64_t copies = (hi - lo) / size + 2;
  for (std::int64_t i = 0; i < copies; ++i) {
    std::int64_t run = lo + i * size;
    DrawAt(span.vertical ? across : run, span.vertical ? run : across, *center.image);
  }
}

// Start pieces from the start of the span on, end pieces back from its end,
// the center between them when room is left; pieces are drawn whole even
// when they overrun each other.
void DrawEdge(const Span& span, std::int64_t length, const SkinEdge& edge) {
  std::int64_t cur = span.vertical ? span.y : span.x;
  std::int64_t end = cur + length;
  for (const SkinPiece& piece : edge.startPieces) {
    if (!piece.image) continue;
    DrawPieceAt(piece, cur, span);
    cur += Along(*piece.image, span.vertical);
  }
  for (const SkinPiece& piece : edge.endPieces) {
    if (!piece.image) continue;
    end -= Along(*piece.image, span.vertical);
    DrawPieceAt(piece, end, span);
  }
  if (end > cur && edge.center.image) TileCenter(edge.center, cur, end - cur, span);
}

}  // namespace

void ResetSkin(Skin& skin) { skin = Skin{}; }

void LoadSkin(Skin& skin, std::string_view fileName) {
  ResetSkin(skin);
  SkinReader reader(skin, fileName);
  reader.Read();
}

void InitSkinModule() {
  ResetSkin(GlobalSkin);
  if (FileExists(kSkinFileName)) LoadSkin(GlobalSkin, kSkinFileName);
}

void DrawHorizontalEdge(std::int16_t x, std::int16_t y, std::int16_t length, const SkinEdge& edge) {
  DrawEdge(Span{x, y, false}, length, edge);
}

void DrawVerticalEdge(std::int16_t x, std::int16_t y, std::int16_t length, const SkinEdge& edge) {
  DrawEdge(Span{x, y, true}, length, edge);
}
