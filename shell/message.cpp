// The message window drawn over the map.
#include "shell/message.h"

#include "shell/game.h"
#include "ui/window.h"
#include "video/font.h"

namespace {

constexpr int kTextLeft = 8;  // the text's place inside the window
constexpr int kTextTop = 12;

}  // namespace

void ShowMessage(Game& game, std::string_view text) {
  game.Message.text = Str255(text);
  game.Message.refreshesLeft = kMessageRefreshes;
}

void DrawMessage(Game& game) {
  if (game.Message.refreshesLeft <= 0) return;
  --game.Message.refreshesLeft;
  FramedWindow& window = game.MessageWindow;
  window.Draw();
  DrawText(static_cast<std::int16_t>(window.x + kTextLeft),
           static_cast<std::int16_t>(window.y + kTextTop), kDefaultTextColour, game.Message.text);
}
