#include "training/big_letters.h"

namespace tavorin {

// The big letters are not drawn yet.
void DISPLAY_(ProgramState&, std::string_view) {}
void BANNER_(ProgramState&, int, int, std::string_view, std::string_view, std::string_view) {}

}  // namespace tavorin
