// The window skin: border pieces and the wallpaper, cut out of one picture
// as the skin file says, and the drawing of one border edge along a span.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"  // kSkinFileName
#include "video/pcx.h"

// One image of a border strip and where it sits across the strip.
struct SkinPiece {
  std::unique_ptr<Image> image;  // the pixels, cut from the skin picture; none when unset
  std::int16_t offsetX = 0;      // added to the x at which the image is drawn
  std::int16_t offsetY = 0;      // added to the y at which the image is drawn
};

// One border strip: pieces from the start of a span on, pieces from its end
// backward, and a center piece repeated over what they leave uncovered.
struct SkinEdge {
  std::int16_t thickness = 0;          // largest size of a piece across the strip; 0 when none
  std::vector<SkinPiece> startPieces;  // leftmost (topmost) first, in file order
  SkinPiece center;                    // tiled along the rest of the span
  std::vector<SkinPiece> endPieces;    // rightmost (bottommost) first, in file order
};

// The four edges around a window and the tile that fills its interior. An
// empty skin (as made) draws no border and no background.
struct Skin {
  SkinEdge top;                      // above the window, horizontal
  SkinEdge bottom;                   // below the window, horizontal
  SkinEdge left;                     // left of the window, vertical
  SkinEdge right;                    // right of the window, vertical
  std::unique_ptr<Image> wallpaper;  // fills the interior; none for no background
};

// The program-wide skin that framed windows use unless told otherwise.
extern Skin GlobalSkin;

// Makes the skin empty again, releasing its pieces.
void ResetSkin(Skin& skin);

// Reads a skin file into the skin, replacing what it held. "#image" names
// the picture that the following blocks cut from; "#top", "#bottom",
// "#left", "#right" and "#wallpaper" blocks cut pieces. A piece line met
// before any picture, or whose rectangle is empty or lies wholly outside the
// picture, is passed over; a rectangle reaching past the picture's edges is
// cut to the part inside it. A file or picture that cannot be read is a
// FatalError.
void LoadSkin(Skin& skin, std::string_view fileName);

// The skin module's start-up: GlobalSkin is emptied, then loaded from
// SKIN.SKN when that file exists. Called once by the engine's start-up in
// its module-initialisation step, before the display is opened.
void InitSkinModule();

// Draws the edge along the span of length pixels from (x, y) rightward:
// start pieces from x on, end pieces back from x + length, the center piece
// tiled between them. Clipped to ClipRect, which it leaves as it found it.
void DrawHorizontalEdge(std::int16_t x, std::int16_t y, std::int16_t length, const SkinEdge& edge);

// The same for a span running downward from (x, y).
void DrawVerticalEdge(std::int16_t x, std::int16_t y, std::int16_t length, const SkinEdge& edge);
