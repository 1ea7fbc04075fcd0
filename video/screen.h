// The display mode switches, the palette, the refresh wait and the copy of
// the frame to the display, through the platform layer.
#pragma once

#include "video/frame.h"
#include "video/pcx.h"

// Opens the 320x200, 256-colour display.
void SetGraphicsMode();
// Closes it again, back to the text console.
void SetTextMode();
// Sets all 256 colours of the display.
void SetPalette(const Palette& palette);
// Returns at the start of the next display refresh.
void WaitRetrace();
// Shows the frame on the display.
void CopyToScreen(const Frame& frame);
