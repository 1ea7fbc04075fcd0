// The scan of the first map for how text is written, and text files read
// by that.
#include "deffile/gametext.h"

#include <algorithm>

#include "common/fatal.h"
#include "common/textlines.h"
#include "deffile/defline.h"
#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kMapOpener = "#map";

TextSettings gameText;  // the program's, for every text file read

// The value of a setting line, trimmed and unquoted.
std::string SettingValue(std::string_view raw) { return StripQuotes(Trim(raw).view()).str(); }

bool IsUtf8Name(std::string_view value) {
  return std::equal(value.begin(), value.end(), kUtf8Name.begin(), kUtf8Name.end(),
                    [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
}

// One raw line cut as the tree reader cuts it: its key, and the value with
// the comment taken off.
struct RawLine {
  Str255 key;
  Str255 value;
};

RawLine CutLine(std::string_view raw) {
  Str255 text(raw);
  StripIndent(text, kDefTabWidth);
  SplitComment(text);
  RawLine line;
  line.key = NextToken(text);
  line.value = text;
  return line;
}

// Takes one setting line of the "#map" block into the result.
void TakeSetting(const RawLine& line, std::size_t number, TextSettingLines& found) {
  if (line.key == kEncodingKey && found.encodingLine == 0) {
    found.encoding = SettingValue(line.value.view());
    found.encodingLine = number;
    found.settings.utf8 = IsUtf8Name(found.encoding);
  } else if (line.key == kCodePageKey && found.codePageLine == 0) {
    found.codePage = SettingValue(line.value.view());
    found.codePageLine = number;
    std::int32_t page = 0;
    if (TryStrToInt(found.codePage, page) && codepage::IsPage(page)) found.settings.codePage = page;
  }
}

}  // namespace

TextSettingLines ScanTextSettings(std::string_view mapText) {
  if (mapText.starts_with(kByteOrderMark)) mapText.remove_prefix(kByteOrderMark.size());
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  TextSettingLines found;
  int depth = 0;  // blocks open inside "#map", "#map" itself counted; 0 before it
  std::size_t number = 0;
  for (std::string_view raw : SplitLines(mapText)) {
    ++number;
    RawLine line = CutLine(raw);
    LineClass lineClass = ClassifyLine(line.key.view(), kinds).lineClass;
    if (depth == 0) {
      if (line.key == kMapOpener) depth = 1;
      continue;
    }
    if (depth == 1) TakeSetting(line, number, found);
    if (lineClass == BlockOpen) ++depth;
    if (lineClass == BlockClose && --depth == 0) break;
  }
  return found;
}

TextSettings ReadTextSettings(const std::string& mapFile) {
  try {
    std::vector<std::uint8_t> bytes = ReadFileBytes(mapFile, kDefFileLimit);
    return ScanTextSettings({reinterpret_cast<const char*>(bytes.data()), bytes.size()}).settings;
  } catch (const FatalError&) {
    return {};
  }
}

void SetGameText(const TextSettings& settings) { gameText = settings; }

const TextSettings& GameText() { return gameText; }

std::vector<std::uint8_t> ReadGameTextFile(const std::string& name, const ReadLimit& limit,
                                           FileOrigin origin,
                                           std::vector<codepage::Fault>* faults) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(name, limit, origin);
  if (!gameText.utf8) return bytes;
  std::string text =
      codepage::Encoder(gameText.codePage)
          .Encode({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, faults);
  return {text.begin(), text.end()};
}
