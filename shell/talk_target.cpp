// The talk-target probe: the point in front of the player, the line about
// the actor or spot found there, and its own conversation.
#include "shell/talk_target.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/deftree.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/platform.h"
#include "shell/screenshot.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"
#include "world/actor.h"
#include "world/spots.h"
#include "world/tilemap.h"

namespace {

constexpr const char* kDebugLogName = "DEBUG.INF";

struct Point {
  std::int32_t x, y;
};

// A point 8 pixels into the neighbouring tile in the facing direction, on
// the player's left or top edge line.
Point ProbePoint(const Actor& player) {
  // With the player at X 32, left gives 24, in the tile 16 to 31, and right gives 56, in the tile
  // 48 to 63. A facing not listed probes downwards.
  switch (player.Facing) {
    case kFacingLeft: return {player.X - 8, player.Y};
    case kFacingRight: return {player.X + 24, player.Y};
    case kFacingUp: return {player.X, player.Y - 8};
    default: return {player.X, player.Y + 24};
  }
}

// Whom Ctrl found: an actor, or a spot with a Script line.
struct TalkTarget {
  std::string_view name;  // an actor's Class, a spot's Name
  std::uint8_t spriteIndex;
  std::string_view script;  // as written
};

std::optional<TalkTarget> TargetAt(const Point& probe, const Actor& player) {
  if (const Actor* actor = ActorAt(probe.x, probe.y, player.Layer, *player.Map)) {
    return TalkTarget{actor->Class.view(), actor->SpriteIndex, actor->Script.view()};
  }
  // A spot draws nothing: its line shows the sprite index 0.
  if (const MapSpot* spot = TalkingSpotAt(*player.Map, probe.x, probe.y, player.Layer)) {
    return TalkTarget{spot->Name.view(), 0, spot->Script.view()};
  }
  return std::nullopt;
}

void LogTarget(Game& game, const TalkTarget& target, const Actor& player) {
  std::string line = "Talk Target: ";
  line.append(target.name).append("; ");
  line.append(IntToStr(target.spriteIndex).view()).append("; ");
  line.append(StripQuotes(target.script).view()).append("; ");
  line.append(IntToStr(player.Facing).view());
  WriteDebugLog(game, line);
}

}  // namespace

void CreateDebugLog(Game& game) {
  game.DebugLog = CreateGameFile(WrittenFile(kDebugLogName)).release();
}

void CloseDebugLog(Game& game) {
  if (!game.DebugLog) return;
  std::FILE* log = game.DebugLog;
  game.DebugLog = nullptr;
  if (std::fclose(log) != 0) ThrowIoError("write", kDebugLogName, errno);
}

void WriteDebugLog(Game& game, std::string_view line) {
  std::FILE* log = game.DebugLog;
  if (!log) return;
  bool ok = std::fwrite(line.data(), 1, line.size(), log) == line.size();
  ok = std::fputs("\r\n", log) >= 0 && ok;
  ok = std::fflush(log) == 0 && ok;
  if (!ok) ThrowIoError("write", kDebugLogName, errno ? errno : EIO);
}

void Converse(Game& game, DefTree& tree) {
  ScreenshotsAtOnce shots(game.Screenshots);
  RunConversation(tree, game.TalkPresentation);
}

void ProbeTalkTarget(Game& game, const Actor& player) {
  std::optional<TalkTarget> target = TargetAt(ProbePoint(player), player);
  if (!target) return;
  LogTarget(game, *target, player);
  Str255 script = StripQuotes(target->script);
  if (script.empty() || !FileExists(script.view())) return;
  DefTree tree;
  LoadTalkFile(tree, script.str());
  WaitUntilReleased(kKeyCtrl);
  Converse(game, tree);
  ReleaseDefList(tree);
  WaitUntilReleased(kKeyCtrl);
  platform::DropTicks(TickCount);
}
