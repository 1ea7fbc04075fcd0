// Set-1 codes of the keys by their USB usage.
#include "platform/keys/set1.h"

namespace platform {
namespace {

// Turns the USB usage of a key into the one or two set-1 bytes for its press or release.
// AppendUsageBytes gets a single number from Set1Code, in which the low bits are the make code and
// a bit above the byte asks for the prefix, and splits it into bytes at the end of the caller's
// vector. No state is kept between calls.
constexpr std::uint8_t kPrefixGrey = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;
constexpr int kGrey = 0x100;  // bit of Set1Code's result for the 0xE0 prefix

// USB usages of the keyboard page (the runs A..Z, 1..0 and F1..F10 are
// consecutive).
enum Usage : std::uint16_t {
  kA = 0x04,
  kZ = 0x1D,
  k1 = 0x1E,
  k0 = 0x27,
  kReturn = 0x28,
  kEscape = 0x29,
  kBackspace = 0x2A,
  kTab = 0x2B,
  kSpace = 0x2C,
  kMinus = 0x2D,
  kEquals = 0x2E,
  kLeftBracket = 0x2F,
  kRightBracket = 0x30,
  kBackslash = 0x31,
  kSemicolon = 0x33,
  kApostrophe = 0x34,
  kGrave = 0x35,
  kComma = 0x36,
  kPeriod = 0x37,
  kSlash = 0x38,
  kCapsLock = 0x39,
  kF1 = 0x3A,
  kF10 = 0x43,
  kF12 = 0x45,
  kInsert = 0x49,
  kHome = 0x4A,
  kPageUp = 0x4B,
  kDelete = 0x4C,
  kEnd = 0x4D,
  kPageDown = 0x4E,
  kRight = 0x4F,
  kLeft = 0x50,
  kDown = 0x51,
  kUp = 0x52,
  kPadDivide = 0x54,
  kPadMultiply = 0x55,
  kPadMinus = 0x56,
  kPadPlus = 0x57,
  kPadEnter = 0x58,
  // The names below take consecutive values from here, up to 0x62 for kPad0 and 0x63 for
  // kPadPeriod, so their order must not change.
  kPad1 = 0x59,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPad0,
  kPadPeriod,
  kLeftCtrl = 0xE0,
  kLeftShift = 0xE1,
  kLeftAlt = 0xE2,
  kRightCtrl = 0xE4,
  kRightShift = 0xE5,
  kRightAlt = 0xE6,
};

// Set-1 make code of a usage; bit 8 set means the 0xE0 prefix.
int Set1Code(std::uint16_t usage) {
  constexpr int E0 = kGrey;
  if (usage >= kA && usage <= kZ) {
    // Indexed by distance from A, since the codes do not follow the alphabet: usage 0x10 is index
    // 12 and gives 0x32, the engine's kKeyM.
    static const std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[usage - kA];
  }
  // The digit 0 comes after 9 in both numberings, so k0 gives 0x02 + 9 = 0x0B.
  if (usage >= k1 && usage <= k0) return 0x02 + (usage - k1);
  if (usage >= kF1 && usage <= kF10) return 0x3B + (usage - kF1);
  switch (usage) {
    case kEscape: return 0x01;
    case kMinus: return 0x0C;
    case kEquals: return 0x0D;
    case kBackspace: return 0x0E;
    case kTab: return 0x0F;
    case kLeftBracket: return 0x1A;
    case kRightBracket: return 0x1B;
    case kReturn: return 0x1C;
    case kLeftCtrl: return 0x1D;
    case kSemicolon: return 0x27;
    case kApostrophe: return 0x28;
    case kGrave: return 0x29;
    case kLeftShift: return 0x2A;
    case kBackslash: return 0x2B;
    case kComma: return 0x33;
    case kPeriod: return 0x34;
    case kSlash: return 0x35;
    case kRightShift: return 0x36;
    case kPadMultiply: return 0x37;
    case kLeftAlt: return 0x38;
    case kSpace: return 0x39;
    case kCapsLock: return 0x3A;
    case kPad7: return 0x47;
    case kPad8: return 0x48;
    case kPad9: return 0x49;
    case kPadMinus: return 0x4A;
    case kPad4: return 0x4B;
    case kPad5: return 0x4C;
    case kPad6: return 0x4D;
    case kPadPlus: return 0x4E;
    case kPad1: return 0x4F;
    case kPad2: return 0x50;
    case kPad3: return 0x51;
    case kPad0: return 0x52;
    case kPadPeriod: return 0x53;
    case kF12: return 0x58;
    // These share their low byte with a key above and differ only by the prefix: 0x1C is also
    // kReturn, and 0x48 is both kUp and kPad8.
    case kPadEnter: return E0 | 0x1C;
    case kRightCtrl: return E0 | 0x1D;
    case kPadDivide: return E0 | 0x35;
    case kRightAlt: return E0 | 0x38;
    case kHome: return E0 | 0x47;
    case kUp: return E0 | 0x48;
    case kPageUp: return E0 | 0x49;
    case kLeft: return E0 | 0x4B;
    case kRight: return E0 | 0x4D;
    case kEnd: return E0 | 0x4F;
    case kDown: return E0 | 0x50;
    case kPageDown: return E0 | 0x51;
    case kInsert: return E0 | 0x52;
    case kDelete: return E0 | 0x53;
    // Negative, so it cannot be mistaken for a code with or without the prefix bit.
    default: return -1;
  }
}

}  // namespace

void AppendUsageBytes(std::uint16_t usage, bool released, std::vector<std::uint8_t>& bytes) {
  int code = Set1Code(usage);
  // Must come before the prefix test: -1 has every bit set and would otherwise append 0xE0 and a
  // code.
  if (code < 0) return;
  if (code & kGrey) bytes.push_back(kPrefixGrey);
  // The mask drops the prefix bit, leaving room for the break bit. Releasing kUp, code 0x148,
  // appends 0xE0 and then 0xC8.
  bytes.push_back(static_cast<std::uint8_t>((code & 0x7F) | (released ? kBreakBit : 0)));
}

}  // namespace platform
