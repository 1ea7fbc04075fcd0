// Reads the game's palette source.
#include "game/artc/palette.h"

#include <charconv>
#include <vector>

#include "common/gamefiles.h"
#include "game/artc/srctext.h"

namespace {

// Turns palette text into 256 RGB triples and a map from names to indices. ParsePalette splits the
// text into lines and words and hands each line that has words to ReadColourLine, which checks it
// and fills the palette; the first faulty line ends the reading with an exception. SixBitPalette
// converts a finished palette for the previews.
constexpr int kHexColourDigits = 6;

// "#RRGGBB" as three bytes, or false when the word is not of that form.
bool ParseHexColour(std::string_view word, std::uint8_t out[3]) {
  if (word.size() != 1 + kHexColourDigits || word[0] != '#') return false;
  for (int i = 0; i < 3; ++i) {
    const char* first = word.data() + 1 + 2 * i;
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
    // Parsing stops at the first character that is no hex digit, so "1g" would yield 1; the
    // pointer test refuses such half-read pairs.
    if (ec != std::errc() || ptr != first + 2) return false;
    out[i] = static_cast<std::uint8_t>(value);
  }
  return true;
}

// One "colour INDEX NAME #RRGGBB" line into the palette; `given` marks the
// indices already used.
void ReadColourLine(const std::vector<std::string_view>& words, ArtPalette& palette,
                    std::vector<bool>& given, const std::string& file, std::size_t line) {
  if (words.size() != 4 || words[0] != "colour") {
    ThrowSourceError(file, line, "expected: colour INDEX NAME #RRGGBB");
  }
  std::optional<int> index = ParseWholeNumber(words[1]);
  if (!index || *index < 0 || *index >= kPaletteColours) {
    ThrowSourceError(file, line, "colour index must be 0 to 255");
  }
  if (given[*index])
    ThrowSourceError(file, line, "colour " + std::to_string(*index) + " given twice");
  std::string name(words[2]);
  // Art keys take a colour by name or by number, so a name like "12" could mean two colours.
  if (ParseWholeNumber(name)) ThrowSourceError(file, line, "a colour name must not be a number");
  if (!palette.names.emplace(name, static_cast<std::uint8_t>(*index)).second) {
    ThrowSourceError(file, line, "colour name '" + name + "' given twice");
  }
  // Colour 5 fills bytes 15 to 17. A bad word may leave some of them written, but the throw
  // discards the whole palette.
  if (!ParseHexColour(words[3], &palette.rgb[3 * *index])) {
    ThrowSourceError(file, line, "colour must be written #RRGGBB");
  }
  given[*index] = true;
}

}  // namespace

ArtPalette ParsePalette(std::string_view text, const std::string& file) {
  ArtPalette palette;
  std::vector<bool> given(kPaletteColours, false);
  std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The "#RRGGBB" word survives the comment rule because it is neither the line's first word nor
    // a lone "#".
    std::vector<std::string_view> words = SplitWords(lines[i]);
    if (!words.empty()) ReadColourLine(words, palette, given, file, i + 1);
  }
  return palette;
}

std::array<std::uint8_t, kPaletteBytes> SixBitPalette(const ArtPalette& palette) {
  std::array<std::uint8_t, kPaletteBytes> six{};
  for (int i = 0; i < kPaletteBytes; ++i) six[i] = SixBitColour(palette.rgb[i]);
  return six;
}
