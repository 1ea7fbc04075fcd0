// The texts kept in the lines of a loaded definition file. Each cuts at its
// limit on every assignment, exactly as a ShortString of that limit does,
// but holds only the bytes of its text: a tree takes memory for what its
// lines say, not for the longest key, value and comment a line may have.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "common/fatal.h"

template <std::size_t N>
class CompactText {
  static_assert(N > 0 && N <= 255, "the length is kept in one byte");

 public:
  static constexpr std::size_t kCapacity = N;  // a longer text is cut here

  CompactText() = default;

  // Replaces the contents with the first N bytes of text, which may be a
  // part of this text itself. A text of the length held already reuses its
  // bytes; an empty one holds nothing. No memory is a fatal error.
  CompactText& operator=(std::string_view text) {
    std::size_t length = std::min(text.size(), N);
    if (length == size()) {
      if (length > 0) std::memmove(bytes_.get() + 1, text.data(), length);
      return *this;
    }
    std::unique_ptr<char[]> bytes;
    if (length > 0) {
      bytes.reset(new (std::nothrow) char[length + 1]);
      if (!bytes) ThrowOutOfMemory("definition file");
      bytes[0] = static_cast<char>(length);
      text.copy(bytes.get() + 1, length);
    }
    bytes_ = std::move(bytes);
    return *this;
  }

  std::size_t size() const { return bytes_ ? static_cast<unsigned char>(bytes_[0]) : 0; }
  bool empty() const { return !bytes_; }
  char operator[](std::size_t i) const { return bytes_[i + 1]; }
  std::string_view view() const {
    return bytes_ ? std::string_view(bytes_.get() + 1, size()) : std::string_view();
  }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

  friend bool operator==(const CompactText& a, std::string_view b) { return a.view() == b; }

 private:
  std::unique_ptr<char[]> bytes_;  // the length in one byte, then the text; none when empty
};
