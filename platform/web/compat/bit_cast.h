// Included first in every source of the WebAssembly build: Emscripten's
// C++ library lacks std::bit_cast, which the compiler can do on its own.
#pragma once

#include <bit>

#ifndef __cpp_lib_bit_cast
namespace std {

// The bits of from as a To of the same size.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
