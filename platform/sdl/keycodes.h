// The bytes a PC keyboard controller delivers for SDL's scan codes (set 1).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Appends the bytes of the key going down (make code) or up (break code,
// bit 7 set), with 0xE0 first for the grey keys; nothing for a key the
// engine's keyboard does not have.
void AppendKeyBytes(SDL_Scancode key, bool released, std::vector<std::uint8_t>& bytes);

}  // namespace platform
