#include "backends/web/web_screen_text.h"

#include <emscripten.h>

#include <string>

#include "platform/cp850.h"

// The rows joined by line feeds, the screen's line, the count of announcements and the last
// one, all UTF-8.
EM_JS(void, page_describe, (const char* rows, const char* line, int said, const char* announced), {
  Module.page.describe(UTF8ToString(rows), UTF8ToString(line), said, UTF8ToString(announced));
});

namespace tavorin {

void publish_screen_text(const CellGrid& cells, const ScreenText& text, bool picture) {
  std::string rows;
  if (!picture) {
    for (const std::string& row : readable_rows(cells, text)) {
      rows += row;
      rows += '\n';
    }
  }
  page_describe(rows.c_str(), cp850_to_utf8(text.line).c_str(), static_cast<int>(text.said),
                cp850_to_utf8(text.announcement).c_str());
}

}  // namespace tavorin
