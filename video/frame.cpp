// The off-screen frame.
#include "video/frame.h"

Frame ScreenBuffer{};

void ClearBuffer(Frame& frame) { frame.fill(0); }
