// Set-1 codes of SDL's scan codes.
#include "platform/sdl/keycodes.h"

namespace platform {
namespace {

constexpr std::uint8_t kPrefixGrey = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;
constexpr int kGrey = 0x100;  // bit of Set1Code's result for the 0xE0 prefix

// Set-1 make code of an SDL scan code; bit 8 set means the 0xE0 prefix.
int Set1Code(SDL_Scancode sc) {
  constexpr int E0 = kGrey;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static const std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[sc - SDL_SCANCODE_A];
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 0x02 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 0x3B + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return E0 | 0x1C;
    case SDL_SCANCODE_RCTRL: return E0 | 0x1D;
    case SDL_SCANCODE_KP_DIVIDE: return E0 | 0x35;
    case SDL_SCANCODE_RALT: return E0 | 0x38;
    case SDL_SCANCODE_HOME: return E0 | 0x47;
    case SDL_SCANCODE_UP: return E0 | 0x48;
    case SDL_SCANCODE_PAGEUP: return E0 | 0x49;
    case SDL_SCANCODE_LEFT: return E0 | 0x4B;
    case SDL_SCANCODE_RIGHT: return E0 | 0x4D;
    case SDL_SCANCODE_END: return E0 | 0x4F;
    case SDL_SCANCODE_DOWN: return E0 | 0x50;
    case SDL_SCANCODE_PAGEDOWN: return E0 | 0x51;
    case SDL_SCANCODE_INSERT: return E0 | 0x52;
    case SDL_SCANCODE_DELETE: return E0 | 0x53;
    default: return -1;
  }
}

}  // namespace

void AppendKeyBytes(SDL_Scancode key, bool released, std::vector<std::uint8_t>& bytes) {
  int code = Set1Code(key);
  if (code < 0) return;
  if (code & kGrey) bytes.push_back(kPrefixGrey);
  bytes.push_back(static_cast<std::uint8_t>((code & 0x7F) | (released ? kBreakBit : 0)));
}

}  // namespace platform
