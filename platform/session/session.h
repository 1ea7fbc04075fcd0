// A session as the engine lived it, for engine-replay to play back exactly:
// each refresh waited for and each pump of a waiting loop with the key bytes
// it delivered, and each taking and dropping of the timer's count, in the
// engine's own order. Those are everything the engine receives from the
// machine, so feeding them back reproduces every frame. Both backends note
// their pumps here (recording is their common part); the headless one also
// plays a session back in place of its scripted keys and virtual ticks.
// The file's lines are platform/session/session_file's; it begins with the
// game's files as they were, and a played session is read as it plays, a
// line at a time.
//
// A pump cut short by the end of the session is not written: the engine
// unwinds from it and never looks at what it delivered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::session {

// The two places where key bytes reach the engine.
enum class PumpKind : char { Refresh = 'R', Pump = 'P' };

// Forgets any recording or playing, without writing (for tests).
void Reset();

// The game's name for the header of a recording; the last one given counts.
void NameGame(std::string_view name);
// Notes a key byte handed to the engine's handler in the pump under way.
void NoteKeyByte(std::uint8_t byte);
// Ends the pump under way: records it with the bytes noted since the last.
void NotePump(PumpKind kind);
// Runs a backend's look for a request to quit as one PollQuit of the
// session: counted, and noted as the session's end when it throws
// QuitRequested; a played session that ended in a poll ends there again,
// and a recording made meanwhile notes that end too.
void Poll(void (*look)());

// The language the session played back was played in; empty for the
// game's own files.
std::string PlayedLanguage();

// Opens a session to play back: from now on the pumps and the timer's
// count take what it holds, read as they come. A file that cannot be read
// or is not a session is a FatalError naming it, and so is a line that does
// not read, when the run comes to it.
void StartPlaying(const std::string& file);
// True while a session is played back.
bool Playing();
// The key bytes of the next event, which must be a pump of this kind (a
// FatalError naming the line if the engine went another way). Past the
// session's last event the run ends as the session did: QuitRequested.
std::vector<std::uint8_t> PlayPump(PumpKind kind);

}  // namespace platform::session
