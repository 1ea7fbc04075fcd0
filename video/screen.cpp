// The frame and the palette presented through the platform layer.
#include "video/screen.h"

#include "platform/platform.h"

// Forwards display operations to the platform layer; palette and frame go as bare pointers without
// a length, so their sizes must agree at compile time.
static_assert(kScreenWidth == platform::kScreenWidth && kScreenHeight == platform::kScreenHeight,
              "the frame is the display's size");
static_assert(kPaletteBytes == platform::kPaletteBytes, "a palette is the display's colours");

void SetGraphicsMode() { platform::OpenDisplay(); }

void SetTextMode() { platform::CloseDisplay(); }

void SetPalette(const Palette& palette) { platform::SetPalette(palette.data()); }

void WaitRetrace() { platform::WaitRefresh(); }

// The pointer covers 320 * 200 = 64,000 bytes, row after row.
void CopyToScreen(const Frame& frame) { platform::Present(frame.data()); }
