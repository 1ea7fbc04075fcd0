// Set-1 codes of SDL's scan codes, which are the keys' USB usages.
#include "platform/sdl/keycodes.h"

#include "platform/keys/set1.h"

namespace platform {

static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RIGHT == 0x4F && SDL_SCANCODE_LCTRL == 0xE0,
              "SDL's scan codes are the USB usages of the keyboard page");

void AppendKeyBytes(SDL_Scancode key, bool released, std::vector<std::uint8_t>& bytes) {
  AppendUsageBytes(static_cast<std::uint16_t>(key), released, bytes);
}

}  // namespace platform
