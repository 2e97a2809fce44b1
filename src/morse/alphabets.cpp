/*
 * Holds the fixed table of Morse characters and derives from it the thirteen lesson alphabets and
 * the combined one. build_alphabets() walks the table in order and appends a code and its accepted
 * keys together, so both vectors of a pair share one index. Row order therefore carries meaning:
 * find_morse() takes code - 1 as the index, and the composite exercises take the first n combined
 * entries.
 */
#include "morse/alphabets.h"

#include "platform/cp850.h"

namespace tavorin {
namespace {

// Two entries depart from the international table on purpose and stay so: "-" is -...- and
// "à" is .-.-. The codes follow lesson order except that "," and "?" (lesson 11) come before
// "-" and "/" (lesson 10).
constexpr std::array<MorseCharacter, kMorseCharacters> kTable = {{
    {1, "A", ".-", "aA", "aA", 1},
    {2, "E", ".", "eE", "eE", 1},
    {3, "I", "..", "iI", "iI", 1},
    {4, "O", "---", "oO", "oO", 1},
    {5, "U", "..-", "uU", "uU", 1},
    {6, "T", "-", "tT", "tT", 1},
    {7, "M", "--", "mM", "mM", 1},
    {8, "B", "-...", "bB", "bB", 2},
    {9, "D", "-..", "dD", "dD", 2},
    {10, "V", "...-", "vV", "vV", 2},
    {11, "R", ".-.", "rR", "rR", 3},
    {12, "G", "--.", "gG", "gG", 3},
    {13, "N", "-.", "nN", "nN", 3},
    {14, "S", "...", "sS", "sS", 4},
    {15, "C", "-.-.", "cC", "cC", 4},
    {16, "P", ".--.", "pP", "pP", 4},
    {17, "J", ".---", "jJ", "jJ", 5},
    {18, "F", "..-.", "fF", "fF", 5},
    {19, "L", ".-..", "lL", "lL", 5},
    {20, "K", "-.-", "kK", "kK", 6},
    {21, "Q", "--.-", "qQ", "qQ", 6},
    {22, "X", "-..-", "xX", "xX", 6},
    {23, "H", "....", "hH", "hH", 7},
    {24, "Z", "--..", "zZ", "zZ", 7},
    {25, "Y", "-.--", "yY", "yY", 8},
    {26, "W", ".--", "wW", "wW", 8},
    {27, ".", ".-.-.-", ".", ".", 8},
    {28, "Ç"_cp, "-.-..", "çÇ"_cp, "çÇ"_cp, 9},
    {29, "É"_cp, "..-..", "éÉ"_cp, "éÉ"_cp, 9},
    {30, "à"_cp, ".-.-", "àÀ"_cp, "à"_cp, 9},
    {31, ",", "--..--", ",", ",", 11},
    {32, "?", "..--..", "?", "?", 11},
    {33, "-", "-...-", "-", "-", 10},
    {34, "/", "-..-.", "/", "/", 10},
    {35, "1", ".----", "1", "1", 12},
    {36, "2", "..---", "2", "2", 12},
    {37, "3", "...--", "3", "3", 12},
    {38, "4", "....-", "4", "4", 12},
    {39, "5", ".....", "5", "5", 12},
    {40, "6", "-....", "6", "6", 13},
    {41, "7", "--...", "7", "7", 13},
    {42, "8", "---..", "8", "8", 13},
    {43, "9", "----.", "9", "9", 13},
    {44, "0", "-----", "0", "0", 13},
}};

}  // namespace

const std::array<MorseCharacter, kMorseCharacters>& morse_table() {
  return kTable;
}

// Code 28 is read from index 27, so a row must stay at the place its code gives. The pointer leads
// into the constant table and stays valid for the whole run.
const MorseCharacter* find_morse(int code) {
  if (code < 1 || code > kMorseCharacters) {
    return nullptr;
  }
  return &kTable[static_cast<std::size_t>(code - 1)];
}

// The reference is to a member, so it lives as long as this object. A lesson outside 1-13 makes
// at() throw; 0 wraps to a huge index and is caught too.
const std::vector<int>& Alphabets::codes(int lesson) const {
  const std::array<const std::vector<int>*, kLessons> all = {
      &SOMM1, &SOMM2, &SOMM3,  &SOMM4,  &SOMM5,  &SOMM6, &SOMM7,
      &SOMM8, &SOMM9, &SOMM10, &SOMM11, &SOMM12, &SOMM13};
  return *all.at(static_cast<std::size_t>(lesson - 1));
}

// The list must keep the order used in codes(), or the keys of one lesson would be paired with the
// codes of another.
const std::vector<std::string>& Alphabets::keys(int lesson) const {
  const std::array<const std::vector<std::string>*, kLessons> all = {
      &SOMM1A, &SOMM2A, &SOMM3A,  &SOMM4A,  &SOMM5A,  &SOMM6A, &SOMM7A,
      &SOMM8A, &SOMM9A, &SOMM10A, &SOMM11A, &SOMM12A, &SOMM13A};
  return *all.at(static_cast<std::size_t>(lesson - 1));
}

Alphabets build_alphabets() {
  Alphabets a;
  const std::array<std::vector<int>*, kLessons> codes = {
      &a.SOMM1, &a.SOMM2, &a.SOMM3,  &a.SOMM4,  &a.SOMM5,  &a.SOMM6, &a.SOMM7,
      &a.SOMM8, &a.SOMM9, &a.SOMM10, &a.SOMM11, &a.SOMM12, &a.SOMM13};
  const std::array<std::vector<std::string>*, kLessons> keys = {
      &a.SOMM1A, &a.SOMM2A, &a.SOMM3A,  &a.SOMM4A,  &a.SOMM5A,  &a.SOMM6A, &a.SOMM7A,
      &a.SOMM8A, &a.SOMM9A, &a.SOMM10A, &a.SOMM11A, &a.SOMM12A, &a.SOMM13A};
  // Codes within a lesson are in code order, which is the teaching order.
  for (const MorseCharacter& c : kTable) {
    // The lesson, not the row's place, picks the vector: "," stands before "-" in the table, yet
    // goes to index 10 and "-" to index 9. The index is unchecked, so each row needs a lesson of
    // 1-13.
    const auto lesson = static_cast<std::size_t>(c.lesson - 1);
    codes[lesson]->push_back(c.code);
    keys[lesson]->push_back(std::string(c.lesson_keys));
  }
  // The combined alphabet takes its own key column, which differs for "à": the lesson accepts the
  // capital too, the combined one just the small letter.
  for (const MorseCharacter& c : kTable) {
    a.SOMM99.push_back(c.code);
    a.SOMM99A.push_back(std::string(c.combined_keys));
  }
  // Added last, at index 44, so that entry i still holds code i + 1 and a typed space is found as
  // 45.
  a.SOMM99.push_back(code::kWordSpace);
  a.SOMM99A.push_back(" ");
  return a;
}

// Only the first accepted key of an entry is compared, and for a letter that is the small one,
// hence the folding: 'Q' becomes 'q' and gives 21.
int lookup_combined(const Alphabets& alphabets, unsigned char typed) {
  const auto key =
      static_cast<unsigned char>((typed >= 'A' && typed <= 'Z') ? typed - 'A' + 'a' : typed);
  for (std::size_t i = 0; i < alphabets.SOMM99A.size(); ++i) {
    const std::string& accepted = alphabets.SOMM99A[i];
    // Both sides are compared as unsigned bytes, because "ç" is 135 in code page 850 and would be
    // negative where char is signed.
    if (!accepted.empty() && static_cast<unsigned char>(accepted[0]) == key) {
      return alphabets.SOMM99[i];
    }
  }
  return 0;
}

}  // namespace tavorin
