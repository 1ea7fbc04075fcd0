// Code pages: the character that each of the font's 256 glyphs shows in
// the code pages a game may be written for, and UTF-8 text turned into the
// bytes of one of them, a byte per character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codepage {

// The characters of 128 codes of a page, the first code first.
using HalfPage = std::array<char32_t, 128>;

// The tables: codes 0 to 127, which every page shares (ASCII, with the
// symbols the PC shows for codes 1 to 31 and 127), and the upper half of
// each page.
extern const HalfPage kLowerHalf;
extern const HalfPage kUpperHalf437, kUpperHalf850, kUpperHalf852, kUpperHalf866;

constexpr int kDefaultPage = 437;  // the PC's own, in which every game was written before
// The pages a game may name: 437, 850 (Western Europe), 852 (Central
// Europe) and 866 (Cyrillic).
inline constexpr std::array<int, 4> kPages = {437, 850, 852, 866};

// Whether the number names one of kPages.
bool IsPage(int page);

// The character that the code shows in the page, one of kPages; code 0
// shows none and gives 0.
char32_t CharacterOf(int page, std::uint8_t code);

// The byte a character becomes where the page lacks it, or where the
// UTF-8 is malformed.
constexpr char kMissing = '?';

// The first character of UTF-8 text: its value and the bytes it takes. A
// malformed sequence (a byte that starts none, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short) takes its lead
// byte and the continuation bytes that could still belong to it, at least
// one byte, and has `valid` false. Empty text gives length 0.
struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;
  bool valid = false;
  bool cut = false;  // malformed only because the text ended inside the sequence
};
Decoded DecodeUtf8(std::string_view text);

// The character in UTF-8.
std::string EncodeUtf8(char32_t character);

// A character of UTF-8 text that a page cannot give: one the page lacks,
// or a malformed byte sequence.
struct Fault {
  std::size_t line = 0;    // from 1
  std::size_t column = 0;  // from 1, counted in characters as an editor shows them
  bool malformed = false;  // a byte sequence that is no UTF-8
  char32_t character = 0;  // the character the page lacks
  std::uint8_t byte = 0;   // the first byte of a malformed sequence
};

// What is wrong, without the place: `the character "ł" (U+0142) is not in
// code page 437` or `malformed UTF-8 (byte 0xC3)`.
std::string Describe(const Fault& fault, int page);

// Turns UTF-8 into the bytes of a page.
class Encoder {
 public:
  // An encoder for the page, one of kPages.
  explicit Encoder(int page);

  // The text in the page's bytes, line ends kept: each character becomes
  // the code that shows it (ASCII stays as it is), and each character the
  // page lacks and each malformed sequence becomes kMissing and, when
  // `faults` is given, a fault appended there. A byte order mark that
  // starts the text is dropped.
  std::string Encode(std::string_view text, std::vector<Fault>* faults = nullptr) const;

  int page() const { return page_; }

 private:
  // The code of a character; none (-1) when the page lacks it.
  int CodeOf(char32_t character) const;

  int page_;
  std::vector<std::pair<char32_t, std::uint8_t>> codes_;  // sorted by character
};

}  // namespace codepage
