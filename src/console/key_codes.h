#pragma once
// Key codes as the console services report them. Printable keys give their code page 850
// byte (32-255); the keys below take the control codes of the PC keyboard run-time.

namespace tavorin::key {

inline constexpr int kNone = 0;
inline constexpr int kHome = 1;
inline constexpr int kPgDn = 3;  // also Ctrl-C: the break key does not end the program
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

constexpr bool is_printable(int code) {
  return code >= 32 && code <= 255;
}

}  // namespace tavorin::key
