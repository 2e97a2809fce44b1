/*
 * Checks the Morse character table against a second copy of the code and checks the alphabets
 * built from it. The first tests walk morse_table() directly and fix its numbering, its patterns
 * and the keys each entry accepts. The later ones call build_alphabets() afresh and compare its
 * per-lesson and combined arrays with the table through find_morse(), so a slip in either side
 * shows as a mismatch. The last test goes the other way, from a typed byte back to a code.
 */
#include "morse/alphabets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/cp850.h"

namespace tavorin {
namespace {

// International Morse, written out here independently of the tutor's table.
const std::map<std::string, std::string>& international_morse() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // accented keys go through _cp because the table shows its characters as code page 850 bytes,
  // not as UTF-8.
  static const std::map<std::string, std::string> table = {
      {"A", ".-"},
      {"B", "-..."},
      {"C", "-.-."},
      {"D", "-.."},
      {"E", "."},
      {"F", "..-."},
      {"G", "--."},
      {"H", "...."},
      {"I", ".."},
      {"J", ".---"},
      {"K", "-.-"},
      {"L", ".-.."},
      {"M", "--"},
      {"N", "-."},
      {"O", "---"},
      {"P", ".--."},
      {"Q", "--.-"},
      {"R", ".-."},
      {"S", "..."},
      {"T", "-"},
      {"U", "..-"},
      {"V", "...-"},
      {"W", ".--"},
      {"X", "-..-"},
      {"Y", "-.--"},
      {"Z", "--.."},
      {"0", "-----"},
      {"1", ".----"},
      {"2", "..---"},
      {"3", "...--"},
      {"4", "....-"},
      {"5", "....."},
      {"6", "-...."},
      {"7", "--..."},
      {"8", "---.."},
      {"9", "----."},
      {".", ".-.-.-"},
      {",", "--..--"},
      {"?", "..--.."},
      {"/", "-..-."},
      {"-", "-....-"},
      {std::string("Ç"_cp), "-.-.."},
      {std::string("É"_cp), "..-.."},
      {std::string("à"_cp), ".--.-"},
  };
  return table;
}

// The two places where the tutor teaches its own pattern.
const std::map<int, std::string> kDepartures = {{33, "-...-"}, {30, ".-.-"}};

// The map is keyed by std::string and its lookups do not take a string_view, so the table's views
// are copied here first.
std::string text(std::string_view view) {
  return std::string(view);
}

TEST(MorseTable, EveryPatternIsInternationalMorseSaveTheTwoDepartures) {
  const auto& international = international_morse();
  std::set<std::string> patterns;
  for (const MorseCharacter& c : morse_table()) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    // Has to be an ASSERT: the at() calls below would throw for a character the map lacks.
    ASSERT_TRUE(international.count(text(c.shown))) << "no such character in Morse";
    if (const auto departure = kDepartures.find(c.code); departure != kDepartures.end()) {
      EXPECT_EQ(c.pattern, departure->second);
      // Keeps kDepartures honest: an entry that matched the international pattern would be no
      // departure. Code 33, for instance, has three dots between its dashes where the
      // international hyphen has four.
      EXPECT_NE(c.pattern, international.at(text(c.shown)));
    } else {
      EXPECT_EQ(c.pattern, international.at(text(c.shown)));
    }
    // Every pattern names one character only, so a student can always tell them apart.
    EXPECT_TRUE(patterns.insert(text(c.pattern)).second) << c.pattern << " twice";
  }
}

// Codes count from 1 while the table counts from 0, so entry i has code i + 1. The address
// comparison shows that find_morse() hands out the table's own entry, not an equal copy.
TEST(MorseTable, CodesFollowTheTableAndNothingElseIsACharacter) {
  const auto& table = morse_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].code, static_cast<int>(i) + 1);
    EXPECT_EQ(find_morse(static_cast<int>(i) + 1), &table[i]);
  }
  // Code 45 stands for the word space in the combined alphabet but has no table entry, so callers
  // of find_morse() must expect a null pointer for it.
  for (const int code : {-1, 0, 45, 46, 50, 52, 1000}) {
    EXPECT_EQ(find_morse(code), nullptr) << code;
  }
  // Lesson order, except that lesson 11 (", ?") has the codes before lesson 10 ("- /").
  EXPECT_EQ(text(table[30].shown), ",");
  EXPECT_EQ(text(table[32].shown), "-");
  EXPECT_EQ(text(table[43].shown), "0");
}

TEST(MorseTable, AcceptedKeysAreBothCasesOfALetterOrTheCharacterItself) {
  for (const MorseCharacter& c : morse_table()) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    // Read as an unsigned byte, Ç is 0x80 and lies above 'Z', so accented characters skip the
    // letter branch.
    const auto shown = static_cast<unsigned char>(c.shown[0]);
    if (shown >= 'A' && shown <= 'Z') {
      // The order counts, since whole strings are compared: lower case first, so A accepts "aA".
      const std::string both = {static_cast<char>(shown - 'A' + 'a'), c.shown[0]};
      EXPECT_EQ(c.lesson_keys, both);
    } else if (c.code < 28 || c.code > 30) {
      EXPECT_EQ(c.lesson_keys, c.shown);
    }
    // Code 30 is the one entry whose two key sets may differ; the next test pins both down.
    if (c.code != 30) {
      EXPECT_EQ(c.combined_keys, c.lesson_keys);
    }
  }
  EXPECT_EQ(morse_table()[27].lesson_keys, "\x87\x80");  // ç Ç
  EXPECT_EQ(morse_table()[28].lesson_keys, "\x82\x90");  // é É
}

// Code 30 is the third character of lesson 9 and entry 29 of the combined arrays. The lesson
// accepts either case of it, the combined alphabet the lower case alone.
TEST(MorseTable, CodeThirtyHasTwoKeySets) {
  const Alphabets a = build_alphabets();
  EXPECT_EQ(a.SOMM9A[2], "\x85\xB7");  // "à" and the upper-case À of code page 850
  EXPECT_EQ(a.SOMM99A[29], "\x85");
}

TEST(LessonAlphabets, EachLessonTeachesItsCharactersInCodeOrder) {
  const Alphabets a = build_alphabets();
  const std::map<int, std::vector<int>> expected = {
      {1, {1, 2, 3, 4, 5, 6, 7}}, {2, {8, 9, 10}},   {3, {11, 12, 13}}, {4, {14, 15, 16}},
      {5, {17, 18, 19}},          {6, {20, 21, 22}}, {7, {23, 24}},     {8, {25, 26, 27}},
      {9, {28, 29, 30}},          {10, {33, 34}},    {11, {31, 32}},    {12, {35, 36, 37, 38, 39}},
      {13, {40, 41, 42, 43, 44}},
  };
  for (const auto& [lesson, codes] : expected) {
    SCOPED_TRACE("lesson " + std::to_string(lesson));
    EXPECT_EQ(a.codes(lesson), codes);
    // Stops the test before the loop below could index past a shorter key array.
    ASSERT_EQ(a.keys(lesson).size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
      EXPECT_EQ(a.keys(lesson)[i], find_morse(codes[i])->lesson_keys);
      // Checks the reverse direction too: the lesson number stored in the entry must agree with
      // the lesson that lists it.
      EXPECT_EQ(find_morse(codes[i])->lesson, lesson);
    }
  }
  // The accessors name the same arrays as the program-wide names.
  EXPECT_EQ(&a.codes(1), &a.SOMM1);
  EXPECT_EQ(&a.codes(13), &a.SOMM13);
  EXPECT_EQ(&a.keys(10), &a.SOMM10A);
}

TEST(CombinedAlphabet, IsEveryCodeInOrderThenTheWordSpace) {
  const Alphabets a = build_alphabets();
  // 44 table entries plus the word space. The sizes are asserted because the checks below index up
  // to 44.
  ASSERT_EQ(a.SOMM99.size(), 45u);
  ASSERT_EQ(a.SOMM99A.size(), 45u);
  for (int i = 1; i <= 44; ++i) {
    EXPECT_EQ(a.SOMM99[static_cast<std::size_t>(i - 1)], i);
    EXPECT_EQ(a.SOMM99A[static_cast<std::size_t>(i - 1)], find_morse(i)->combined_keys) << i;
  }
  EXPECT_EQ(a.SOMM99[44], 45);
  EXPECT_EQ(a.SOMM99A[44], " ");
  // A composite draw from codes 1-32 holds "," and "?" but not "-" and "/".
  const std::vector<std::string> first32(a.SOMM99A.begin(), a.SOMM99A.begin() + 32);
  EXPECT_NE(std::find(first32.begin(), first32.end(), ","), first32.end());
  EXPECT_NE(std::find(first32.begin(), first32.end(), "?"), first32.end());
  EXPECT_EQ(std::find(first32.begin(), first32.end(), "-"), first32.end());
  EXPECT_EQ(std::find(first32.begin(), first32.end(), "/"), first32.end());
}

TEST(CombinedAlphabet, TypedCharactersFindTheirCodes) {
  const Alphabets a = build_alphabets();
  struct Case {
    unsigned char typed;
    int code;
  };
  // Code 0 means that the byte matches nothing. Byte 0x80 gives 0 although it is the second key of
  // entry 28, so being somewhere in an entry's keys is not enough to be found; ASCII letters are
  // found in both cases.
  const Case cases[] = {
      {'A', 1},   {'a', 1},  {'Z', 24}, {'z', 24}, {',', 31}, {'?', 32},  {'-', 33},
      {'/', 34},  {'0', 44}, {'9', 43}, {'.', 27}, {' ', 45}, {0x87, 28},  // ç
      {0x80, 0},                                                           // Ç is not folded
      {0x82, 29}, {0x90, 0},                                               // é, É
      {0x85, 30}, {0xB7, 0},                                               // à, À
      {'#', 0},   {0, 0},    {0xFF, 0},
  };
  for (const Case& c : cases) {
    // Converted to int so that a failure prints the byte's number instead of a raw character.
    EXPECT_EQ(lookup_combined(a, c.typed), c.code) << "typed byte " << int{c.typed};
  }
  // The first key of every character's entry finds that character.
  for (const MorseCharacter& c : morse_table()) {
    EXPECT_EQ(lookup_combined(a, static_cast<unsigned char>(c.combined_keys[0])), c.code);
  }
}

}  // namespace
}  // namespace tavorin
