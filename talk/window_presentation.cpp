// Conversations in windows over the frozen game scene: each frame draws the
// window, presents, and puts the saved scene back, so that the next frame
// draws the window over the scene again.
#include "talk/window_presentation.h"

#include "input/keyboard.h"
#include "platform/platform.h"
#include "ui/window.h"
#include "video/screen.h"

namespace {

// Where conversations put their windows.
constexpr int kPagerX = 6, kPagerY = 160, kPagerW = 308, kPagerH = 32;
constexpr int kMenuX = 240, kMenuY = 140, kMenuW = 32, kMenuH = 16;
constexpr int kMenuRight = 310, kMenuBottom = 180;  // the menu's interior ends here

bool ConfirmHeld() { return KeyState[kKeyEnter] || KeyState[kKeyCtrl]; }

void WaitUntilConfirmReleased() {
  while (ConfirmHeld()) platform::PumpEvents();
}

// Presents the frame with the window drawn in it, then puts the scene back.
template <typename AnyWindow>
void PresentOver(AnyWindow& window, const Frame& scene) {
  window.Draw();
  WaitRetrace();
  CopyToScreen(ScreenBuffer);
  ScreenBuffer = scene;
}

}  // namespace

void ShowTextInWindow(const TextList& lines) {
  const Frame scene = ScreenBuffer;
  PagerWindow pager(kPagerX, kPagerY, kPagerW, kPagerH, lines);
  while (pager.NextPage()) {
    while (!ConfirmHeld()) PresentOver(pager, scene);
    WaitUntilConfirmReleased();
  }
}

std::int32_t PagerColumns() {
  const TextList none;
  return PagerWindow(kPagerX, kPagerY, kPagerW, kPagerH, none).Columns();
}

std::uint8_t ChooseInWindow(const TextList& items) {
  const Frame scene = ScreenBuffer;
  MenuWindow menu(kMenuX, kMenuY, kMenuW, kMenuH, items, true);
  menu.y = kMenuBottom - menu.h;
  menu.x = kMenuRight - menu.w;
  while (!ConfirmHeld()) {
    PresentOver(menu, scene);
    if (KeyState[kKeyUp]) {
      menu.MoveUp();
      WaitUntilReleased(kKeyUp);
    }
    if (KeyState[kKeyDown]) {
      menu.MoveDown();
      WaitUntilReleased(kKeyDown);
    }
  }
  WaitUntilConfirmReleased();
  return static_cast<std::uint8_t>(menu.selected + 1);
}
