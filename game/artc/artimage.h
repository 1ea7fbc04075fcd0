// Operations on small pictures that derive one block of pixel art from another.
#pragma once

#include <cstdint>

#include "game/artc/artsource.h"

// The picture reversed left to right.
ArtImage MirrorImage(const ArtImage& image);

// The picture turned upside down.
ArtImage FlipImage(const ArtImage& image);

// The picture turned a quarter clockwise (width and height exchanged).
ArtImage TurnImage(const ArtImage& image);

// The picture moved by (dx, dy); what leaves one side comes in on the other.
ArtImage ShiftImage(const ArtImage& image, int dx, int dy);

// The part of the picture at (x, y) of the given size, which lies inside it.
ArtImage CropImage(const ArtImage& image, int x, int y, int width, int height);

// The pixels of `top` other than colour 0 laid over `base`; same sizes.
ArtImage OverlayImage(const ArtImage& base, const ArtImage& top);

// The picture with colour 0 wherever `shape` has colour 0; same sizes.
ArtImage MaskImage(const ArtImage& image, const ArtImage& shape);

// Colours a and b exchanged: pixels of one become the other.
ArtImage SwapColours(const ArtImage& image, std::uint8_t a, std::uint8_t b);
