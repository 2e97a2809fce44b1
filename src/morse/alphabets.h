#pragma once
// The tutor's character set: 44 Morse characters named by character codes 1-44, the word
// space 45 and the two gap codes, the thirteen lesson alphabets and the combined alphabet.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tavorin {

namespace code {
inline constexpr int kWordSpace = 45;
inline constexpr int kElementGap = 50;
inline constexpr int kCharacterGap = 52;
// The letter X, whose last dash has a length of its own (sender.h).
inline constexpr int kLetterX = 22;
}  // namespace code

inline constexpr int kMorseCharacters = 44;
inline constexpr int kLessons = 13;

struct MorseCharacter {
  int code;
  std::string_view shown;          // what training displays (code page 850 bytes)
  std::string_view pattern;        // "." dot, "-" dash
  std::string_view lesson_keys;    // accepted keys in the lesson alphabet
  std::string_view combined_keys;  // accepted keys in the combined alphabet
  int lesson;
};

// The character table, indexed by code - 1.
const std::array<MorseCharacter, kMorseCharacters>& morse_table();

// The character of a code 1-44, or nullptr for any other code.
const MorseCharacter* find_morse(int code);

// The lesson alphabets (codes and accepted keys, in teaching order, index from 0 here) and
// the combined alphabet of 45 entries. Built once at start-up.
struct Alphabets {
  std::vector<int> SOMM1, SOMM2, SOMM3, SOMM4, SOMM5, SOMM6, SOMM7, SOMM8, SOMM9, SOMM10, SOMM11,
      SOMM12, SOMM13;
  std::vector<std::string> SOMM1A, SOMM2A, SOMM3A, SOMM4A, SOMM5A, SOMM6A, SOMM7A, SOMM8A, SOMM9A,
      SOMM10A, SOMM11A, SOMM12A, SOMM13A;
  std::vector<int> SOMM99;
  std::vector<std::string> SOMM99A;

  // Lesson n (1-13).
  const std::vector<int>& codes(int lesson) const;
  const std::vector<std::string>& keys(int lesson) const;
};

Alphabets build_alphabets();

// Text practice's lookup: the code of a typed character, through the combined alphabet (the
// letters A-Z folded to lower case first), or 0 when the character has none.
int lookup_combined(const Alphabets& alphabets, unsigned char typed);

}  // namespace tavorin
