#pragma once
// Key codes as the console services report them. Printable keys give their code page 850
// byte (32-255); the keys below take the control codes of the PC keyboard run-time, and the
// function keys other than F1 negative codes.

namespace tavorin::key {

inline constexpr int kNone = 0;
inline constexpr int kHome = 1;
inline constexpr int kPgDn = 3;
// Ctrl-C types the PgDn code, as on the PC: the break key does not end the program.
inline constexpr int kCtrlC = kPgDn;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kDelete = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kInsert = 22;
inline constexpr int kDown = 24;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 28;

// F2-F10 take -1 to -9, F11 and F12 -40 and -41, as in the PC keyboard run-time: no menu or
// field takes them, and an exercise judges them by their low byte like any other key (wrong).
constexpr int function_key(int number) {
  if (number >= 2 && number <= 10) {
    return 1 - number;
  }
  return number == 11 ? -40 : (number == 12 ? -41 : kNone);
}

constexpr bool is_printable(int code) {
  return code >= 32 && code <= 255;
}

}  // namespace tavorin::key
