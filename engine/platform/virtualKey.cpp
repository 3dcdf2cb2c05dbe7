/*
 * Converts an SDL keycode into a numeric key code. Runs of consecutive keys (letters, digits, F1
 * to F12, keypad 1 to 9) map by their offset from a base. A few single keys map through a fixed
 * switch, and every other key gives 0.
 */
#include "engine/platform/virtualKey.h"

#include <SDL.h>

namespace engine::platform {

std::uint32_t VirtualKeyFromSdl(std::int32_t keycode) {
    // This relies on SDL giving consecutive codes to each of these runs; for example, SDLK_c gives
    // 0x41 + 2 = 0x43.
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        return 0x41 + static_cast<std::uint32_t>(keycode - SDLK_a);
    }
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return 0x30 + static_cast<std::uint32_t>(keycode - SDLK_0);
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return 0x70 + static_cast<std::uint32_t>(keycode - SDLK_F1);
    }
    // Keypad 0 is not in this run because SDL places its code after keypad 9, so it gets its own
    // case below.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        return 0x61 + static_cast<std::uint32_t>(keycode - SDLK_KP_1);
    }
    switch (keycode) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    // Left and right variants fold into one code, so callers cannot tell the two sides apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    case SDLK_PAUSE:
        return 0x13;
    case SDLK_CAPSLOCK:
        return 0x14;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_PRINTSCREEN:
        return 0x2C;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_KP_0:
        return 0x60;
    case SDLK_KP_MULTIPLY:
        return 0x6A;
    case SDLK_KP_PLUS:
        return 0x6B;
    case SDLK_KP_MINUS:
        return 0x6D;
    case SDLK_KP_PERIOD:
        return 0x6E;
    case SDLK_KP_DIVIDE:
        return 0x6F;
    default:
        break;
    }
    // A result of 0 means the key has no mapping.
    return 0;
}

} // namespace engine::platform
