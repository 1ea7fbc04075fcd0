// Operations on small pictures that derive one block of pixel art from another.
#include "game/artc/artimage.h"

#include <cstddef>
#include <utility>

namespace {

// Pixels lie row by row, so in a picture 8 wide (3, 2) is at 2 * 8 + 3 = 19. Nothing checks the
// range: callers must keep x and y inside the picture.
std::size_t At(const ArtImage& image, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
         static_cast<std::size_t>(x);
}

ArtImage Blank(int width, int height) {
  ArtImage image{width, height, {}};
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return image;
}

// Index of a wrapped coordinate in 0 .. size - 1.
int Wrap(int value, int size) {
  // In C++ the remainder takes the sign of the dividend: -1 % 8 is -1, which becomes 7 below.
  int rest = value % size;
  return rest < 0 ? rest + size : rest;
}

// A picture of the given size in which each pixel (x, y) of `image` lands at
// where(x, y).
template <typename Where>
ArtImage Moved(const ArtImage& image, int width, int height, Where where) {
  // `where` must give each pixel its own place inside the new size: a place left out stays colour
  // 0, and one outside would write past the pixels.
  ArtImage out = Blank(width, height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      auto [to_x, to_y] = where(x, y);
      out.pixels[At(out, to_x, to_y)] = image.pixels[At(image, x, y)];
    }
  }
  return out;
}

}  // namespace

ArtImage MirrorImage(const ArtImage& image) {
  return Moved(image, image.width, image.height, [&](int x, int y) {
    return std::pair{image.width - 1 - x, y};
  });
}

ArtImage FlipImage(const ArtImage& image) {
  return Moved(image, image.width, image.height, [&](int x, int y) {
    return std::pair{x, image.height - 1 - y};
  });
}

ArtImage TurnImage(const ArtImage& image) {
  return Moved(image, image.height, image.width, [&](int x, int y) {
    // In a picture 2 high, (0, 0) lands at (1, 0), the top right corner, and (0, 1) at (0, 0).
    return std::pair{image.height - 1 - y, x};
  });
}

ArtImage ShiftImage(const ArtImage& image, int dx, int dy) {
  return Moved(image, image.width, image.height, [&](int x, int y) {
    return std::pair{Wrap(x + dx, image.width), Wrap(y + dy, image.height)};
  });
}

ArtImage CropImage(const ArtImage& image, int x, int y, int width, int height) {
  ArtImage out = Blank(width, height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // The caller must have checked the part's bounds, as ArtParser::Crop does.
      out.pixels[At(out, column, row)] = image.pixels[At(image, x + column, y + row)];
    }
  }
  return out;
}

ArtImage OverlayImage(const ArtImage& base, const ArtImage& top) {
  ArtImage out = base;
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    // One index serves both pictures, so width and height must both match; ArtParser::SameSize
    // checks this beforehand.
    if (top.pixels[i] != 0) out.pixels[i] = top.pixels[i];
  }
  return out;
}

ArtImage MaskImage(const ArtImage& image, const ArtImage& shape) {
  ArtImage out = image;
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    // Only whether the shape's pixel is 0 counts; its other colours never reach the result.
    if (shape.pixels[i] == 0) out.pixels[i] = 0;
  }
  return out;
}

ArtImage SwapColours(const ArtImage& image, std::uint8_t a, std::uint8_t b) {
  ArtImage out = image;
  for (std::uint8_t& p : out.pixels) {
    if (p == a) {
      // The else keeps a pixel just changed to b from being changed back. Swapping with 0 also
      // changes which pixels later overlays and masks treat as clear.
      p = b;
    } else if (p == b) {
      p = a;
    }
  }
  return out;
}
