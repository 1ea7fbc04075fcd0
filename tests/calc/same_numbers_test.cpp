// calc and calc_portable (the portable extended type in place of the
// processor's) over the same long file of random statements: every
// operator, built-in function and number text, with literals of every
// magnitude, must give the same output byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "tests/temp_folder.h"

namespace {

class Statements {
 public:
  explicit Statements(std::uint64_t seed) : random_(seed) {}

  // One statement: an operation on two numbers, a function of one, or a
  // number text with a width and decimals.
  std::string Next() {
    static const char* const kOperators[] = {"+", "-", "*", "/", "%"};
    static const char* const kFunctions[] = {"Sqrt",  "Sqr",  "Exp",      "Round",
                                             "Trunc", "Frac", "ToIntStr", "ToStr"};
    switch (random_() % 4) {
      case 0:
      case 1: return Number() + " " + kOperators[random_() % 5] + " " + Number();
      case 2: return std::string(kFunctions[random_() % 8]) + "(" + Number() + ")";
      default:
        return "ToStr(" + Number() + ", " + std::to_string(random_() % 30) + ", " +
               std::to_string(static_cast<int>(random_() % 20) - 3) + ")";
    }
  }

 private:
  // A literal: a whole number, digits with a fraction, a full-precision
  // double, or one with an exponent anywhere in a double's range.
  std::string Number() {
    std::string sign = random_() % 4 == 0 ? "-" : "";
    char text[64];
    switch (random_() % 5) {
      case 0: return sign + std::to_string(random_() % 100000);
      case 1: return sign + std::to_string(random_() % 1000) + "." + Digits(1 + random_() % 25);
      case 2:
        std::snprintf(text, sizeof text, "%.17g",
                      std::uniform_real_distribution<double>(-1e6, 1e6)(random_));
        return sign + "(" + text + ")";
      case 3:
        return sign + Digits(1 + random_() % 3) + "." + Digits(random_() % 18) + "e" +
               Exponent(330);
      default: return sign + "0." + Digits(1 + random_() % 20) + "e" + Exponent(40);
    }
  }

  std::string Digits(std::uint64_t count) {
    std::string digits;
    for (std::uint64_t i = 0; i < count; ++i) digits += static_cast<char>('0' + random_() % 10);
    return digits;
  }

  std::string Exponent(int most) {
    return std::to_string(static_cast<int>(random_() % static_cast<std::uint64_t>(2 * most + 1)) -
                          most);
  }

  std::mt19937_64 random_;
};

std::string Output(const std::string& program, const TempFolder& dir, const std::string& name) {
  std::string command = program + " < " + (dir / "in") + " > " + (dir / name);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return dir.Read(name);
}

TEST(Calc, ThePortableExtendedTypeWritesTheSameNumbers) {
  constexpr int kLines = 200000;
  Statements statements(2024);
  std::string input;
  for (int i = 0; i < kLines; ++i) input += statements.Next() + "\n";
  TempFolder dir("same_numbers");
  dir.Write("in", input);
  std::istringstream native(Output(std::string(BUILD_ROOT) + "/calc/calc", dir, "native"));
  std::istringstream portable(Output(PORTABLE_CALC, dir, "portable"));
  std::istringstream lines(input);
  std::string line, a, b;
  int compared = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::getline(native, a) && std::getline(portable, b))
        << "output ends before " << line;
    ASSERT_EQ(a, b) << line;
    ++compared;
  }
  EXPECT_EQ(compared, kLines);
}

}  // namespace
