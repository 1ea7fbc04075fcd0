// The 64-bit FNV-1a hash, for telling files and frames apart (not against
// someone who makes two alike on purpose).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Fnv1a {
 public:
  void Add(std::uint8_t byte) {
    value_ ^= byte;
    value_ *= 1099511628211ull;
  }
  void Add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Add(bytes[i]);
  }
  std::uint64_t Value() const { return value_; }
  // The value as 16 hex digits.
  std::string Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    std::uint64_t v = value_;
    for (int i = 15; i >= 0; --i, v >>= 4) text[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return text;
  }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};
