/*
 * Checks how parse_key_script turns a script into key codes: plain characters become code page 850
 * bytes, names in angle brackets become keys, and `<lt>` gives a literal `<`. Failure is nullopt
 * plus a message in `error`.
 */
#include "render_screen/key_script.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"

namespace tavorin {
namespace {

TEST(KeyScript, TextTypesItselfAndNamesStandForKeys) {
  std::string error;
  const auto keys = parse_key_script("<Enter>08<down><PgDn>ã <lt><F1><Esc><bs>", error);
  ASSERT_TRUE(keys.has_value()) << error;
  EXPECT_EQ(*keys, (std::vector<int>{key::kEnter, '0', '8', key::kDown, key::kPgDn, 0xC6, ' ', '<',
                                     key::kF1, key::kEsc, key::kBackspace}));
  // An empty script is valid: an empty list, not nullopt.
  EXPECT_EQ(parse_key_script("", error), std::vector<int>{});
}

TEST(KeyScript, SaysWhatItDoesNotUnderstand) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"<Enter><Foo>", "unknown key <Foo>"},
      {"ab<Enter", "unclosed '<' at offset 2"},
      {"a€", "no key types \"€\""},
      {"\t", "no key types \"\t\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, error).has_value()) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
}  // namespace tavorin
