// The code pages' characters looked up, and UTF-8 decoded and turned into
// a page's bytes.
#include "common/codepage.h"

#include <algorithm>
#include <cstdio>

namespace codepage {
namespace {

constexpr std::size_t kHalf = 128;  // codes in a half of a page
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const HalfPage& UpperHalf(int page) {
  switch (page) {
    case 850: return kUpperHalf850;
    case 852: return kUpperHalf852;
    case 866: return kUpperHalf866;
    default: return kUpperHalf437;
  }
}

// The second byte of a sequence that a lead byte allows: most leads take
// any continuation byte, and those below keep out overlong forms (E0, F0),
// surrogates (ED) and values past U+10FFFF (F4).
struct Lead {
  std::size_t length;  // bytes of the whole sequence; 0 for a byte that leads none
  std::uint8_t secondLow, secondHigh;
};

Lead LeadOf(std::uint8_t byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte < 0xC2) return {0, 0, 0};  // a continuation byte, or an overlong lead
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

bool IsPage(int page) { return std::find(kPages.begin(), kPages.end(), page) != kPages.end(); }

char32_t CharacterOf(int page, std::uint8_t code) {
  return code < kHalf ? kLowerHalf[code] : UpperHalf(page)[code - kHalf];
}

Decoded DecodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  auto lead = static_cast<std::uint8_t>(text[0]);
  Lead form = LeadOf(lead);
  if (form.length == 0) return {0, 1, false};
  if (form.length == 1) return {lead, 1, true};
  char32_t character = lead & (0x7F >> form.length);
  for (std::size_t i = 1; i < form.length; ++i) {
    if (i == text.size()) return {0, i, false, true};
    auto next = static_cast<std::uint8_t>(text[i]);
    std::uint8_t low = i == 1 ? form.secondLow : 0x80;
    std::uint8_t high = i == 1 ? form.secondHigh : 0xBF;
    if (next < low || next > high) return {0, i, false};
    character = character << 6 | (next & 0x3F);
  }
  return {character, form.length, true};
}

std::string EncodeUtf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
  }
  int more = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  for (int i = more - 1; i >= 0; --i) text += static_cast<char>(0x80 | (c >> (6 * i) & 0x3F));
  return text;
}

std::string Describe(const Fault& fault, int page) {
  if (fault.malformed) return "malformed UTF-8 (byte 0x" + Hex(fault.byte, 2) + ")";
  return "the character \"" + EncodeUtf8(fault.character) + "\" (U+" + Hex(fault.character, 4) +
         ") is not in code page " + std::to_string(page);
}

Encoder::Encoder(int page) : page_(page) {
  for (std::size_t code = 0; code < kHalf; ++code) {
    codes_.emplace_back(static_cast<char32_t>(code), static_cast<std::uint8_t>(code));
  }
  for (std::size_t code = 1; code < 2 * kHalf; ++code) {
    char32_t shown = CharacterOf(page, static_cast<std::uint8_t>(code));
    if (shown != code) codes_.emplace_back(shown, static_cast<std::uint8_t>(code));
  }
  // A character the page has twice (the pilcrow and the section sign are
  // among the symbols of codes 20 and 21 and also in the upper half of
  // 850 and 852) becomes the page's own code, the higher one.
  std::sort(codes_.begin(), codes_.end());
  auto last = std::unique(codes_.rbegin(), codes_.rend(),
                          [](const auto& a, const auto& b) { return a.first == b.first; });
  codes_.erase(codes_.begin(), last.base());
}

int Encoder::CodeOf(char32_t character) const {
  auto found =
      std::lower_bound(codes_.begin(), codes_.end(), std::pair(character, std::uint8_t{0}));
  return found != codes_.end() && found->first == character ? found->second : -1;
}

std::string Encoder::Encode(std::string_view text, std::vector<Fault>* faults) const {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t line = 1, column = 1;
  while (!text.empty()) {
    Decoded next = DecodeUtf8(text);
    int code = next.valid ? CodeOf(next.character) : -1;
    bytes += code < 0 ? kMissing : static_cast<char>(code);
    if (code < 0 && faults) {
      faults->push_back(
          {line, column, !next.valid, next.character, static_cast<std::uint8_t>(text[0])});
    }
    ++column;
    if (next.character == '\n' && next.valid) {
      ++line;
      column = 1;
    }
    text.remove_prefix(next.length);
  }
  return bytes;
}

}  // namespace codepage
