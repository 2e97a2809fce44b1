// Writes code page 850 as the program shows it, from the program's own table, for what reads
// the program's screen bytes from outside C++ (the browser tests):
//
//   code_page_table OUT.json
//
// OUT.json is {"codePage": 850, "toUnicode": [...]}: the Unicode code point each of the 256
// bytes shows, byte 0 first.

#include <cstdio>
#include <fstream>

#include "platform/cp850.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: code_page_table OUT.json\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "{\"codePage\": 850, \"toUnicode\": [";
  for (std::size_t byte = 0; byte < tavorin::kCp850ToUnicode.size(); ++byte) {
    out << (byte == 0        ? ""
            : byte % 16 == 0 ? ",\n  "
                             : ", ")
        << static_cast<unsigned long>(tavorin::kCp850ToUnicode[byte]);
  }
  out << "]}\n";
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
