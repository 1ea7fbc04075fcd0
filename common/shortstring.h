// Fixed-capacity byte strings: every assignment and append cuts at the
// capacity, so a stored text can never grow past its field's length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class ShortString {
  static_assert(N > 0 && N <= 255, "a short string holds at most 255 bytes");

 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  ShortString(const char* text) { assign(std::string_view(text)); }
  ShortString(std::string_view text) { assign(text); }
  ShortString(const std::string& text) { assign(std::string_view(text)); }
  template <std::size_t M>
  ShortString(const ShortString<M>& other) {
    assign(other.view());
  }

  // Replaces the contents with the first N bytes of text.
  void assign(std::string_view text) {
    len_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    text.copy(data_, len_);
  }
  // Appends as much of text as still fits.
  void append(std::string_view text) {
    std::size_t room = N - len_;
    std::size_t n = std::min(text.size(), room);
    text.copy(data_ + len_, n);
    len_ = static_cast<std::uint8_t>(len_ + n);
  }
  void push_back(char c) {
    if (len_ < N) data_[len_++] = c;
  }
  // Keeps the first n bytes (no effect when n is not shorter).
  void truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }
  void clear() { len_ = 0; }

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return data_; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  std::string_view view() const { return std::string_view(data_, len_); }
  std::string str() const { return std::string(data_, len_); }
  operator std::string_view() const { return view(); }

  ShortString& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  ShortString& operator+=(char c) {
    push_back(c);
    return *this;
  }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::uint8_t len_ = 0;
  char data_[N];
};

template <std::size_t N>
ShortString<N> operator+(ShortString<N> a, std::string_view b) {
  a.append(b);
  return a;
}

using Str255 = ShortString<255>;
