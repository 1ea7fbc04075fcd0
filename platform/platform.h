// The machine the engine runs on: a 320x200 indexed display with a palette
// and a 70 Hz refresh, a keyboard that delivers the bytes of the keyboard
// controller, a periodic timer and sound. Three backends implement it, chosen
// when linking: platform/sdl (a real window), platform/web (the browser's
// canvas, for the page) and platform/headless (a virtual clock with scripted
// keys, for tests and the replay tool). The recording and playing of
// sessions (TakeTicks, DropTicks, RecordSession, EndSession) is their common
// part, platform/session.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Controls;  // platform/keys/controls.h

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kFrameBytes = kScreenWidth * kScreenHeight;
constexpr int kPaletteBytes = 768;
constexpr int kRefreshRate = 70;  // refreshes per second of the display
// The longest run that a virtual clock and a session go to: 100 years of
// 365.25 days, in milliseconds.
constexpr std::int64_t kMaxRunMs = 3155760000000;

// Thrown out of any call below that pumps events when the user asks the
// program to end (the window's close button, or the replay's end time).
// It unwinds to the program's entry, which runs the normal shut-down.
struct QuitRequested {};

// Thrown by the console's writes when standard output is closed: its
// reader has gone (for a program that ignores SIGPIPE) or there is none.
// Nothing written can be seen any more, so nothing needs to be said.
struct ConsoleClosed {};

// Receives one byte from the keyboard: a set-1 make code, a break code
// (make code with bit 7 set), or the prefix 0xE0 before grey keys.
using KeyByteHandler = std::function<void(std::uint8_t byte)>;
// Called once per timer period, from a context that can interrupt the main
// loop (a thread of its own, or the virtual clock).
using TickHandler = void (*)();

// Opens the 320x200 display, cleared to black. Called by SetGraphicsMode.
void OpenDisplay();
// Closes the display; safe to call when it is not open. Called by SetTextMode.
void CloseDisplay();
// Sets all 256 colours: red, green, blue of each, 6-bit values 0..63.
void SetPalette(const std::uint8_t rgb[kPaletteBytes]);
// Returns at the start of the next refresh (never the one under way),
// pumping events while it waits; sleeps rather than spins.
void WaitRefresh();
// Shows a frame of kFrameBytes palette indices, row after row.
void Present(const std::uint8_t frame[kFrameBytes]);
// Copies the 256 colours last set (6-bit values), as the display shows them.
void GetPalette(std::uint8_t rgb[kPaletteBytes]);
// Copies the frame last presented, as the display shows it (black before
// the first).
void GetFrame(std::uint8_t frame[kFrameBytes]);
// Names the game: the window's title, and the game of a recorded session.
void SetTitle(std::string_view title);
// The languages the player prefers, best first, as the machine tells them:
// the environment's in the window (gettext's order); none headless, so
// that replays stay repeatable, and none in the browser, whose page passes
// its choice on the command line.
std::vector<std::string> PreferredLanguages();
// Names the language the game is played in (empty for its own files), for
// a recorded session.
void NoteLanguage(std::string_view code);

// Starts delivering keyboard bytes to the handler (nullptr stops it).
// Bytes reach the handler only from inside WaitRefresh and PumpEvents.
void SetKeyHandler(KeyByteHandler handler);
// Sets the game's keys that the keyboard's keys and the gamepads' buttons
// stand for, in place of the defaults, from the next key or button on. The
// window and the page have it; the headless backend's keys are set-1 bytes
// already.
void SetControls(const Controls& controls);
// Delivers pending events to the key handler and yields the processor for
// a moment. Every loop that waits for a key calls it on each pass.
void PumpEvents();

// Makes SIGINT and SIGTERM a request to quit: the handler only sets a flag,
// and the next pump (WaitRefresh, PumpEvents, PollQuit) throws
// QuitRequested. A signal ignored when the program started stays ignored.
void CatchStopSignals();
// For work that runs without waiting (a file's own endless loop): throws
// QuitRequested once the user has asked the program to end. Delivers no key
// bytes and does not move the virtual clock; cheap enough to call often, as
// the window backend looks at its events only every few milliseconds.
void PollQuit();

// Calls the handler `rate` times a second until StopTicks; a second call
// changes the rate and the handler.
void StartTicks(unsigned rate, TickHandler handler);
// Stops the calls; safe to call when they are not running.
void StopTicks();

// The frame loop takes the timer's count through here: count.exchange(0),
// or, when a session is played back, the number it took then. A recording
// notes it.
std::int32_t TakeTicks(std::atomic<std::int32_t>& count);
// Sets the count to 0, as after a conversation; a recording notes it.
void DropTicks(std::atomic<std::int32_t>& count);

// The maker's mode asks through here, once a frame after its ticks,
// whether the game's files are reloaded now: `due` names the files its
// watch found changed (empty: none). When a session is played back the
// session's answer for this frame is given instead; a recording notes
// each reload with the names.
std::string TakeReload(const std::string& due);

// Records the session from here on into the file, for engine-replay
// --play: the file is replaced when the first event is written, and a
// failure to write is a FatalError.
void RecordSession(const std::string& file);
// While a session is recorded or played, notes the game's files as they are
// at start-up: `list` names them (it is called only then), and each one's
// size and hash are taken. A recording holds them; a played session that
// holds its own says which of them differ now, as a line for standard error
// (empty when none do, when it was recorded without them, or when no
// session is open). Called before the first pump, so that nothing the game
// writes counts.
std::string NoteGameFiles(const std::function<std::vector<std::string>()>& list);
// Writes the end of the recorded session and closes its file (a failure is
// a FatalError); nothing when none is recorded. Shut-down calls it.
void EndSession();

// Sound: effects and one looped tune, mixed beside the frame loop, so that
// no call waits for the device. Files are named as the game names them and
// have been checked by the engine. Without a device the game is silent.

// Opens the sound device; called before the first sound of a run. Returns
// why there is none the first time it finds none, for the engine to say;
// the empty text when it opened, and on every later call.
std::string OpenSound();
// Stops all sound and closes the device; safe when it is not open.
void CloseSound();
// Plays the effect once, mixed with whatever plays.
void PlayEffect(std::string_view file);
// Starts the tune from its beginning, looped, in place of the one playing.
void StartTune(std::string_view file);
// Stops the tune; safe when none plays.
void StopTune();
// Silences all sound, or lets it be heard again; what plays goes on unheard.
void SetMuted(bool muted);

// The text console (platform/terminal, linked by every program that uses
// it): standard output for text, standard input for keys.

// Sets the colour of the text written after it: 0..15 as on a PC's text
// screen (1 blue, 2 green, 4 red, 7 light grey, 8..15 the bright ones).
// Only a terminal shows colours; other outputs get the plain text. Fails
// as ConsoleWrite does.
void ConsoleSetColour(std::uint8_t colour);
// Writes text as it stands (bytes, no conversion). Throws ConsoleClosed
// when standard output is closed, FatalError when a write fails otherwise.
void ConsoleWrite(std::string_view text);
// Reads one key without echo: from a terminal one keystroke at a time,
// otherwise the next byte of standard input. Returns -1 at the end of input.
int ConsoleReadKey();
// In a program that catches SIGINT and SIGTERM (CatchStopSignals), the
// console's waits (for a key, or for a stalled output to take the text)
// throw QuitRequested once one has come, the terminal put back as it was.

}  // namespace platform
