/*
 * Sorts key presses into those that become a key code and those left to arrive as text, keeping no
 * state between calls. SdlWindow::handle() pushes the code it gets; an empty result pushes
 * nothing, and the character, if there is one, comes with a later SDL_TEXTINPUT.
 */
#include "backends/sdl_window/sdl_keys.h"

#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {
namespace {

std::optional<int> keypad_navigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return key::kHome;
    case SDLK_KP_8:
      return key::kUp;
    case SDLK_KP_9:
      return key::kPgUp;
    case SDLK_KP_4:
      return key::kLeft;
    case SDLK_KP_6:
      return key::kRight;
    case SDLK_KP_1:
      return key::kEnd;
    case SDLK_KP_2:
      return key::kDown;
    case SDLK_KP_3:
      return key::kPgDn;
    case SDLK_KP_0:
      return key::kInsert;
    case SDLK_KP_PERIOD:
      return key::kDelete;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> key_for_keydown(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_CTRL) && key == SDLK_c) {
    return key::kCtrlC;
  }
  // With Num Lock on, the keypad's digits and period match no case further down either, so they
  // give nothing here; a code as well as their text would enter them twice.
  if (!(modifiers & KMOD_NUM)) {
    if (const std::optional<int> code = keypad_navigation(key)) {
      return code;
    }
  }
  switch (key) {
    case SDLK_HOME:
      return key::kHome;
    case SDLK_END:
      return key::kEnd;
    case SDLK_PAGEUP:
      return key::kPgUp;
    case SDLK_PAGEDOWN:
      return key::kPgDn;
    case SDLK_UP:
      return key::kUp;
    case SDLK_DOWN:
      return key::kDown;
    case SDLK_LEFT:
      return key::kLeft;
    case SDLK_RIGHT:
      return key::kRight;
    case SDLK_INSERT:
      return key::kInsert;
    case SDLK_DELETE:
      return key::kDelete;
    case SDLK_BACKSPACE:
      return key::kBackspace;
    case SDLK_TAB:
      return key::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key::kEnter;
    case SDLK_ESCAPE:
      return key::kEsc;
    case SDLK_F1:
      return key::kF1;
    default:
      // SDL numbers the function keys in a row.
      if (key >= SDLK_F2 && key <= SDLK_F12) {
        // SDLK_F5 lies four past SDLK_F1, so it gives function_key(5).
        return key::function_key(static_cast<int>(key - SDLK_F1) + 1);
      }
      return std::nullopt;
  }
}

// KMOD_ALT matches either Alt key. key_for_keydown() ignores Alt and would give kEnter for the
// same press, so callers must ask this first.
bool is_fullscreen_toggle(SDL_Keycode key, Uint16 modifiers) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

}  // namespace tavorin
