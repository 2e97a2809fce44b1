#pragma once
// What a command run through the shell writes on its standard output, read to its end.

#include <cstdio>
#include <memory>
#include <string>

namespace tavorin::testing {

inline std::string command_output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) {
    return out;
  }
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
    out.append(buffer, got);
  }
  return out;
}

}  // namespace tavorin::testing
