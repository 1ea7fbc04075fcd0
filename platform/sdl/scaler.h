// Sharp scaling of the indexed frame to any picture size: each frame pixel
// is first repeated a whole number of times across and down (the smallest
// steps that reach the picture's size), and that enlarged frame is then
// filtered linearly down to the picture. Every frame row and column ends up
// the same size, give or take one blended pixel at its edges, and colours
// inside it stay exact. Knows nothing of SDL: frame, colours and size in,
// 32-bit pixels out.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of the window in pixels.
struct ViewRect {
  int x = 0, y = 0, w = 1, h = 1;
};

// The largest picture of shape 4:3 (the old screen's) centred in a window
// of w by h pixels.
ViewRect AspectView(int w, int h);
// Square pixels with no aspect correction: the largest whole multiple of
// 320x200 centred in the window, or the largest 16:10 picture when the
// window is smaller than 320x200.
ViewRect SquarePixelView(int w, int h);

// Draws frames into pictures of one size; the weights of every picture
// column and row are worked out once, when the size is set.
class SharpScaler {
 public:
  // Prepares pictures of w by h pixels (each at least 1).
  void Resize(int w, int h);
  int Width() const { return static_cast<int>(columns_.size()); }  // picture width
  int Height() const { return static_cast<int>(rows_.size()); }    // picture height
  // Draws a frame of kFrameBytes palette indices through colours (256
  // pixels of four 8-bit channels in any order, blended channel by channel)
  // into dst, a picture of Width() by Height() pixels whose rows start
  // pitch pixels apart. The result depends only on frame, colours and size.
  void Draw(const std::uint8_t* frame, const std::uint32_t* colours, std::uint32_t* dst, int pitch);

 private:
  // One picture column or row: the frame column or row it shows and the
  // weight, out of 256, of the next one blended in (0 for none).
  struct Tap {
    int source = 0;
    int weight = 0;
  };
  static std::vector<Tap> Taps(int frameSize, int pictureSize);
  const std::uint32_t* Line(const std::uint8_t* frame, const std::uint32_t* colours, int row);

  std::vector<Tap> columns_, rows_;
  std::vector<std::uint32_t> lines_[2];  // frame rows scaled across, by row parity
  int lineRow_[2] = {-1, -1};            // the frame row each of lines_ holds
};

}  // namespace platform
