/*
 * Checks the translation of single SDL key presses into the program's key codes, and the
 * recognition of the full-screen shortcut. Both functions are given just a key symbol and a
 * modifier mask, so no window is opened and no event queued here.
 */
#include "backends/sdl_window/sdl_keys.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"

namespace tavorin {
namespace {

TEST(KeyForKeydown, EditingAndFunctionKeysGiveTheConsoleCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    // std::nullopt expects the press to give no key at all, which differs from a negative code: F2
    // must give -1, not nothing.
    std::optional<int> code;
  };
  // Some keys appear twice because the modifiers decide the result: keypad 8 gives nothing with
  // KMOD_NUM but kUp without it. Ctrl+C gives 3, yet Ctrl+A gives nothing, so Ctrl with a letter
  // is no general rule.
  const Case cases[] = {
      {SDLK_UP, KMOD_NONE, key::kUp},
      {SDLK_DOWN, KMOD_NONE, key::kDown},
      {SDLK_LEFT, KMOD_NONE, key::kLeft},
      {SDLK_RIGHT, KMOD_NONE, key::kRight},
      {SDLK_HOME, KMOD_NONE, key::kHome},
      {SDLK_END, KMOD_NONE, key::kEnd},
      {SDLK_PAGEUP, KMOD_NONE, key::kPgUp},
      {SDLK_PAGEDOWN, KMOD_NONE, key::kPgDn},
      {SDLK_RETURN, KMOD_NONE, key::kEnter},
      {SDLK_KP_ENTER, KMOD_NUM, key::kEnter},
      {SDLK_ESCAPE, KMOD_NONE, key::kEsc},
      {SDLK_F1, KMOD_NONE, key::kF1},
      {SDLK_BACKSPACE, KMOD_NONE, 8},
      {SDLK_DELETE, KMOD_NONE, 7},
      {SDLK_INSERT, KMOD_NONE, key::kInsert},
      {SDLK_TAB, KMOD_NONE, key::kTab},
      {SDLK_c, KMOD_LCTRL, 3},
      {SDLK_c, KMOD_RCTRL, 3},
      // Keys that type text come as text, not here.
      {SDLK_c, KMOD_NONE, std::nullopt},
      {SDLK_a, KMOD_LSHIFT, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_1, KMOD_NONE, std::nullopt},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},
      // Keys the program has no code for.
      {SDLK_F2, KMOD_NONE, -1},
      {SDLK_F11, KMOD_NONE, -40},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDLK_a, KMOD_LCTRL, std::nullopt},
      // The keypad without Num Lock moves.
      {SDLK_KP_8, KMOD_NONE, key::kUp},
      {SDLK_KP_2, KMOD_NONE, key::kDown},
      {SDLK_KP_7, KMOD_NONE, key::kHome},
      {SDLK_KP_3, KMOD_NONE, key::kPgDn},
      {SDLK_KP_PERIOD, KMOD_NONE, key::kDelete},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_for_keydown(c.key, c.modifiers), c.code)
        << SDL_GetKeyName(c.key) << " with modifiers 0x" << std::hex << c.modifiers;
  }
}

// Both halves of the shortcut are needed: Enter without Alt and Alt with F1 must each be refused.
TEST(FullscreenToggle, IsAltEnterOnly) {
  EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(is_fullscreen_toggle(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(is_fullscreen_toggle(SDLK_F1, KMOD_LALT));
}

}  // namespace
}  // namespace tavorin
