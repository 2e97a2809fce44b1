#include "backends/host/printable_text.h"

#include <gtest/gtest.h>

namespace tavorin {
namespace {

TEST(PrintableText, ControlCharactersAndBrokenUtf8AreShownEscaped) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"--janela", "--janela"},
      {"opção-ü", "opção-ü"},  // whole UTF-8 characters stay
      {"字", "字"},
      {"\033[31mvermelho\033[0m", "\\x1b[31mvermelho\\x1b[0m"},
      {"\033]0;title\007", "\\x1b]0;title\\x07"},
      {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 control sequence introducer in UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},                                   // the same as one byte
      {"\xc3", "\\xc3"},                             // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"back\\slash", "back\\x5cslash"},             // so that every "\x" shown stands for a byte
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable_text(c.bytes), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace tavorin
