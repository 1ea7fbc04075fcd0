// The bytes a PC keyboard controller delivers (set 1) for a key named by
// its USB usage on the keyboard page: the numbers that SDL's scan codes are
// and that the browser's KeyboardEvent.code names stand for.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Appends the bytes of the key going down (make code) or up (break code,
// bit 7 set), with 0xE0 first for the grey keys; nothing for a key the
// engine's keyboard does not have.
void AppendUsageBytes(std::uint16_t usage, bool released, std::vector<std::uint8_t>& bytes);

}  // namespace platform
