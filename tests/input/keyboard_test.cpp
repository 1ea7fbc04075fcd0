// The keyboard handler on the byte streams a keyboard controller delivers.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "platform/headless/headless.h"

namespace {

struct ByteCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  // The complete set: a held key missing from this list fails the case just as a listed one that
  // is not held.
  std::vector<int> held;  // the keys held afterwards
};

// A case as test output shows it: by what it does, never its raw bytes.
void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.what; }

// The case's words as a test name: letters and digits, '_' for the rest.
std::string CaseName(const testing::TestParamInfo<ByteCase>& info) {
  std::string name = info.param.what;
  // The cast matters because isalnum is undefined for negative char values. Texts that differ only
  // in punctuation would give the same name, and GoogleTest wants each name once.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class KeyboardBytes : public testing::TestWithParam<ByteCase> {};

TEST_P(KeyboardBytes, LeaveExactlyTheseKeysHeld) {
  // KeyState is global and keeps what the previous case left held.
  KeyState.fill(0);
  for (std::uint8_t b : GetParam().bytes) KeyboardHandler(b);
  // Goes through every code, so a byte that sets or clears the wrong key is caught too.
  for (int code = 0; code < kKeyCount; ++code) {
    bool expected = false;
    for (int h : GetParam().held) expected |= (h == code);
    EXPECT_EQ(KeyState[code], expected ? 1 : 0) << GetParam().what << ", key " << code;
  }
}

// A byte with the top bit set releases the key in its low seven bits: 0xC8 is 0x48 | 0x80 and
// releases 72. The prefixes follow the same rule, 0xE0 releasing 96 and 0xE1 releasing 97, which
// is why the grey keys act as their plain twins and the last two cases lose a key.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyboardBytes,
    testing::Values(ByteCase{"make Up", {0x48}, {72}},
                    ByteCase{"make Up with repeats", {0x48, 0x48, 0x48}, {72}},
                    ByteCase{"make and break Up", {0x48, 0xC8}, {}},
                    ByteCase{"grey Up pressed", {0xE0, 0x48}, {72}},
                    ByteCase{"grey Up pressed and released", {0xE0, 0x48, 0xE0, 0xC8}, {}},
                    ByteCase{"right Ctrl acts as Ctrl", {0xE0, 0x1D}, {29}},
                    ByteCase{"two keys, one released", {0x39, 0x01, 0xB9}, {1}},
                    ByteCase{"break of a key never pressed", {0x9C}, {}},
                    ByteCase{"prefix 0xE0 releases key 96", {0x60, 0x61, 0xE0}, {97}},
                    ByteCase{"prefix 0xE1 releases key 97", {0x60, 0x61, 0xE1}, {96}}),
    CaseName);

// The first flag is set by hand before the install, to show that the install clears it.
TEST(Keyboard, InstallClearsFlagsAndBytesArriveThroughThePump) {
  platform::headless::Reset();
  KeyState[kKeyUp] = 1;
  InstallKeyboard();
  EXPECT_EQ(KeyState[kKeyUp], 0) << "a key held during install reads as not held";
  platform::headless::ScheduleKeyByte(0, kKeySpace);
  platform::PumpEvents();
  EXPECT_EQ(KeyState[kKeySpace], 1);
  RemoveKeyboard();
  // The release byte falls due within the ten pumps, but no handler is left to take it.
  platform::headless::ScheduleKeyByte(5, kKeySpace | 0x80);
  for (int i = 0; i < 10; ++i) platform::PumpEvents();
  EXPECT_EQ(KeyState[kKeySpace], 1) << "after removal the flags keep their last values";
}

}  // namespace
