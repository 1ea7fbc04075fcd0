// The engine's own words: every text the engine itself shows in the
// message window, and the words of the web page around it, each under a
// key named after what it says. They are English until the game's
// MESSAGES.TXT gives them in its own words, one line "KEY = text" each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/fileio.h"

// The file that gives the engine's words in the game's own, and the most
// of it that is read: a few hundred bytes say every word.
inline constexpr const char* kMessagesFile = "MESSAGES.TXT";
inline constexpr ReadLimit kMessagesFileLimit{std::size_t{1} << 20, "a messages file"};

// Stands in a word's text for the name of the file it tells of. The page's
// words also have {key}, a key of its Controls dialog, and {slot}, the save
// that a file offered to the page became.
inline constexpr std::string_view kFilePlaceholder = "{file}";

// Each word, in the order of kWords.
enum class Word : std::uint8_t {
  GameSaved,
  GameLoaded,
  NoSavedGame,
  GameNotSaved,
  SaveUnreadable,
  SaveDamaged,
  SaveOlder,
  SaveNewer,
  SaveForOtherMaps,
  SoundOff,
  SoundOn,
  ScreenshotTaken,
  ScreenshotNotWritten,
  ScreenshotNamesTaken,
  PageLoading,
  PageFullScreen,
  PageDownloadSaves,
  PageLoadSaves,
  PageNoSaves,
  PageNotASave,
  PageSavesLoaded,
  PageEnded,
  PageStopped,
  PagePlayAgain,
  PageControls,
  PageControlsHint,
  PageSetKey,
  PageSetKeyFor,
  PageCancel,
  PagePressKey,
  PageCancelKey,
  PageRemoveKey,
  PageDefaults,
  PageClose,
  PageStillLoading,
  PageNotLoaded,
  PageSavesLoadedAs,
  PageSavesNotKept,
  PageSavesNotRead,
  PageMayClear,
  PageControlsNotKept,
  PageNoFullScreen,
};

// A word's key and its English text.
struct WordText {
  Word word;
  std::string_view key;
  std::string_view english;
};

inline constexpr WordText kWords[] = {
    {Word::GameSaved, "GameSaved", "Game saved."},
    {Word::GameLoaded, "GameLoaded", "Game loaded."},
    {Word::NoSavedGame, "NoSavedGame", "No saved game."},
    {Word::GameNotSaved, "GameNotSaved", "The game could not be saved."},
    {Word::SaveUnreadable, "SaveUnreadable", "The save cannot be read."},
    {Word::SaveDamaged, "SaveDamaged", "The save is damaged."},
    {Word::SaveOlder, "SaveOlder", "The save is of an older version."},
    {Word::SaveNewer, "SaveNewer", "The save is of a newer version."},
    {Word::SaveForOtherMaps, "SaveForOtherMaps", "The save is for other maps."},
    {Word::SoundOff, "SoundOff", "Sound off."},
    {Word::SoundOn, "SoundOn", "Sound on."},
    {Word::ScreenshotTaken, "ScreenshotTaken", "Screenshot saved: {file}"},
    {Word::ScreenshotNotWritten, "ScreenshotNotWritten", "No screenshot: cannot write {file}"},
    {Word::ScreenshotNamesTaken, "ScreenshotNamesTaken", "No screenshot: all 9999 names taken"},
    {Word::PageLoading, "PageLoading", "Loading"},
    {Word::PageFullScreen, "PageFullScreen", "Full screen"},
    {Word::PageDownloadSaves, "PageDownloadSaves", "Download saved games"},
    {Word::PageLoadSaves, "PageLoadSaves", "Load saved games"},
    {Word::PageNoSaves, "PageNoSaves", "No saved games yet."},
    {Word::PageNotASave, "PageNotASave", "{file} is not a saved game (SAVE0.SAV to SAVE9.SAV)."},
    {Word::PageSavesLoaded, "PageSavesLoaded", "Loaded {file}."},
    {Word::PageEnded, "PageEnded", "The game has ended."},
    {Word::PageStopped, "PageStopped", "The game stopped with an error."},
    {Word::PagePlayAgain, "PagePlayAgain", "Play again"},
    {Word::PageControls, "PageControls", "Controls"},
    {Word::PageControlsHint, "PageControlsHint",
     "Set key, then press the keyboard key that is to give the game's key."},
    {Word::PageSetKey, "PageSetKey", "Set key"},
    {Word::PageSetKeyFor, "PageSetKeyFor", "Set key for {key}"},
    {Word::PageCancel, "PageCancel", "Cancel"},
    {Word::PagePressKey, "PagePressKey", "press a key..."},
    {Word::PageCancelKey, "PageCancelKey", "Cancel {key}"},
    {Word::PageRemoveKey, "PageRemoveKey", "Remove {key}"},
    {Word::PageDefaults, "PageDefaults", "Defaults"},
    {Word::PageClose, "PageClose", "Close"},
    {Word::PageStillLoading, "PageStillLoading", "The game is still loading."},
    {Word::PageNotLoaded, "PageNotLoaded", "{file} was not loaded:"},
    {Word::PageSavesLoadedAs, "PageSavesLoadedAs", "Loaded {file} as {slot}."},
    {Word::PageSavesNotKept, "PageSavesNotKept", "The saved games could not be kept:"},
    {Word::PageSavesNotRead, "PageSavesNotRead", "The saved games could not be read:"},
    {Word::PageMayClear, "PageMayClear",
     "This browser may clear saved games when space runs short: download them to keep them."},
    {Word::PageControlsNotKept, "PageControlsNotKept", "The controls could not be kept:"},
    {Word::PageNoFullScreen, "PageNoFullScreen", "No full screen:"},
};
inline constexpr std::size_t kWordCount = std::size(kWords);

// The word's English text.
constexpr std::string_view EnglishText(Word word) {
  return kWords[static_cast<std::size_t>(word)].english;
}

// The word of a key; none for a key that names no word.
std::optional<Word> FindWord(std::string_view key);

// One line of MESSAGES.TXT as read: blank lines and lines starting with
// "//" say nothing; any other line is "KEY = text", the key and the text
// trimmed of blanks. A line without "=" gives an empty key.
struct MessageLine {
  bool says = false;  // false for a blank or comment line
  std::string_view key;
  std::string_view text;
};
MessageLine ReadMessageLine(std::string_view line);

// The words a game shows: English, or its own where its MESSAGES.TXT
// gives them.
class Words {
 public:
  Words();

  // Takes the words that the text (MESSAGES.TXT, in the bytes of the game's
  // code page) gives; a later line of a key replaces an earlier one, and
  // lines of no known key are passed over (deflint names them).
  void Read(std::string_view text);

  // The word's text.
  const std::string& Text(Word word) const { return texts_[static_cast<std::size_t>(word)]; }
  // The word's text with each {file} replaced by the name.
  std::string Text(Word word, std::string_view file) const;

 private:
  std::array<std::string, kWordCount> texts_;
};
