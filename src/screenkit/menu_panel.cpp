#include "screenkit/menu_panel.h"

namespace tavorin {

// Pads with blanks up to the width; a text longer than that is cut.
std::string panel_message(std::string_view text, std::size_t width) {
  std::string message(text);
  message.resize(width, ' ');
  return message;
}

std::string panel_esc_hint() {
  return std::string("Pressione a tecla ESC para terminar o TREINAMENTO!!!") + std::string(15, ' ');
}

}  // namespace tavorin
