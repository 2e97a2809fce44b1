#pragma once
// The window's keyboard turned into the console's key codes (console/key_codes.h). A key press
// gives either a key event (the editing and function keys) or text (everything that types a
// character, accented letters and dead-key compositions included), never both.

#include <SDL.h>

#include <optional>

namespace tavorin {

// The code of a pressed key that types no text, or nothing for keys that do (their character
// arrives as text) and for keys the program has no code for. Ctrl-C gives 3. With Num Lock
// off the keypad moves the cursor.
std::optional<int> key_for_keydown(SDL_Keycode key, Uint16 modifiers);

// Alt+Enter: switches between a window and the full screen rather than typing Enter.
bool is_fullscreen_toggle(SDL_Keycode key, Uint16 modifiers);

}  // namespace tavorin
