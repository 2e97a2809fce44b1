#pragma once
// The menu panels in the left half of the main screen (the main menu, a lesson's menu, the
// text practice's menu): button frames over columns 2-37 with their prompts from column 5,
// and the message row below, where the lit prompt's message and the Esc hint show.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavorin {

inline constexpr int kPanelItemLeft = 2;
inline constexpr int kPanelItemRight = 37;
inline constexpr int kPanelPromptColumn = 5;
inline constexpr int kPanelMessageRow = 23;

// The light-bar menu centres its messages on the message row, so every message of a panel is
// padded to the same `width`: each then starts on the same column and blanks what a longer one
// left. The panels of the main screen use 75 (from column 2).
inline constexpr std::size_t kPanelMessageWidth = 75;
std::string panel_message(std::string_view text, std::size_t width = kPanelMessageWidth);

// "Pressione a tecla ESC para terminar o TREINAMENTO!!!" and the blanks that clear the rest of
// a panel message, for writing on the message row from column 2.
std::string panel_esc_hint();

}  // namespace tavorin
