// The talk-target probe: the point in front of the player, the line about
// the actor found there, and the actor's own conversation.
#include "shell/talk_target.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/deftree.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/platform.h"
#include "shell/engine.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"
#include "world/actor.h"
#include "world/tilemap.h"

namespace {

constexpr const char* kDebugLogName = "DEBUG.INF";
std::FILE* DebugLog = nullptr;

struct Point {
  std::int32_t x, y;
};

// A point 8 pixels into the neighbouring tile in the facing direction, on
// the player's left or top edge line.
Point ProbePoint(const Actor& player) {
  switch (player.Facing) {
    case kFacingLeft: return {player.X - 8, player.Y};
    case kFacingRight: return {player.X + 24, player.Y};
    case kFacingUp: return {player.X, player.Y - 8};
    default: return {player.X, player.Y + 24};
  }
}

void LogTarget(const Actor& target, const Actor& player) {
  std::string line = "Talk Target: ";
  line.append(target.Class.view()).append("; ");
  line.append(IntToStr(target.SpriteIndex).view()).append("; ");
  line.append(StripQuotes(target.Script.view()).view()).append("; ");
  line.append(IntToStr(player.Facing).view());
  WriteDebugLog(line);
}

}  // namespace

void CreateDebugLog() { DebugLog = CreateGameFile(kDebugLogName).release(); }

void CloseDebugLog() {
  if (!DebugLog) return;
  std::FILE* log = DebugLog;
  DebugLog = nullptr;
  if (std::fclose(log) != 0) ThrowIoError("write", kDebugLogName, errno);
}

void WriteDebugLog(std::string_view line) {
  if (!DebugLog) return;
  bool ok = std::fwrite(line.data(), 1, line.size(), DebugLog) == line.size();
  ok = std::fputs("\r\n", DebugLog) >= 0 && ok;
  ok = std::fflush(DebugLog) == 0 && ok;
  if (!ok) ThrowIoError("write", kDebugLogName, errno ? errno : EIO);
}

void ProbeTalkTarget(const Actor& player) {
  Point probe = ProbePoint(player);
  const Actor* target = ActorAt(probe.x, probe.y, player.Layer, *player.Map);
  if (!target) return;
  LogTarget(*target, player);
  Str255 script = StripQuotes(target->Script.view());
  if (script.empty() || !FileExists(script.view())) return;
  DefTree tree;
  LoadTalkFile(tree, script.str());
  WaitUntilReleased(kKeyCtrl);
  RunConversation(tree, TalkPresentation);
  ReleaseDefList(tree);
  WaitUntilReleased(kKeyCtrl);
  platform::DropTicks(TickCount);
}
