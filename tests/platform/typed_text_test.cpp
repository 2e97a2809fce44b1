#include "platform/typed_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavorin {
namespace {

TEST(KeysForTypedText, TypedCharactersBecomeCodePage850Bytes) {
  struct Case {
    const char* utf8;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"Z", {'Z'}},
      {" ", {' '}},
      {"ã", {0xC6}},
      {"Ã", {0xC7}},
      {"ç", {0x87}},
      {"Ç", {0x80}},
      {"é", {0x82}},
      {"Ê", {0xD2}},
      {"õ", {0xE4}},
      {"aé1", {'a', 0x82, '1'}},  // an input method may deliver several at once
      {"€", {}},                  // not in code page 850
      {"日", {}},
      {"a€b", {'a', 'b'}},
      {"\t", {}},
      {"\x7F", {}},
      {"\xC3", {}},      // truncated sequence
      {"\xFFx", {'x'}},  // a stray byte is skipped, what follows is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys_for_typed_text(c.utf8), c.keys) << '"' << c.utf8 << '"';
  }
}

}  // namespace
}  // namespace tavorin
