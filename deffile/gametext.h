// How the game's text files are written: in the bytes of the font's code
// page, as every game was before, or in UTF-8, which each reader turns into
// the page's bytes as it reads a file, before a line is cut at 255 bytes.
// The first map's "#map" block says which ("Encoding" and "CodePage"); a
// scan of its raw lines finds them before anything of the game is loaded,
// and the program keeps them for every text file it reads after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/fileio.h"

// The keys of the first map's "#map" block that say how text is written.
inline constexpr std::string_view kEncodingKey = "Encoding";  // "UTF-8", or bytes of the page
inline constexpr std::string_view kCodePageKey = "CodePage";  // one of codepage::kPages
inline constexpr std::string_view kUtf8Name = "UTF-8";

// How a game's text files are written.
struct TextSettings {
  bool utf8 = false;                      // the files are UTF-8
  int codePage = codepage::kDefaultPage;  // the order of the font's glyphs
  bool operator==(const TextSettings&) const = default;
};

// Where a raw scan found the settings and what they said, for deflint:
// the value of each as written (empty for none) and its line, from 1.
struct TextSettingLines {
  TextSettings settings;
  std::string encoding;
  std::size_t encodingLine = 0;  // 0: no such line
  std::string codePage;
  std::size_t codePageLine = 0;
};

// The settings of a map definition's text, read from its raw lines without
// carrying out any directive: the first "Encoding" and "CodePage" lines
// that stand directly in the first top-level "#map" block. "Encoding" is
// UTF-8 for the value "UTF-8" (quoted or not, in any letter case), and
// "CodePage" counts when it is one of codepage::kPages; anything else
// leaves the default.
TextSettingLines ScanTextSettings(std::string_view mapText);

// ScanTextSettings of the file; the defaults when it cannot be read (its
// load reports that).
TextSettings ReadTextSettings(const std::string& mapFile);

// The settings every text file of the game is read with from now on;
// TextSettings{} until set. The engine sets them at start-up, deflint for
// the game it checks.
void SetGameText(const TextSettings& settings);
const TextSettings& GameText();

// A text file of the game as its readers take it: its bytes, up to the
// limit (errors as for ReadFileBytes), turned from UTF-8 into the bytes of
// the game's code page when the game's text is UTF-8; the faults of that
// are appended to `faults` when given.
std::vector<std::uint8_t> ReadGameTextFile(const std::string& name, const ReadLimit& limit,
                                           FileOrigin origin = FileOrigin::kGame,
                                           std::vector<codepage::Fault>* faults = nullptr);
