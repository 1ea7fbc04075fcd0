// The off-screen frame and its presentation through the platform layer.
#include "video/screen.h"

Frame ScreenBuffer{};

void SetGraphicsMode() { platform::OpenDisplay(); }

void SetTextMode() { platform::CloseDisplay(); }

void ClearBuffer(Frame& frame) { frame.fill(0); }

void WaitRetrace() { platform::WaitRefresh(); }

void CopyToScreen(const Frame& frame) { platform::Present(frame.data()); }
