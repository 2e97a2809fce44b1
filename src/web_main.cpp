// The web page's entry, beside main.cpp: the page is display, keyboard and clock, the page's
// AudioContext the sound, and the program runs on them as on any other backend. The splash picture
// is a file the page fetched into the program's file system before starting it.

#include <string>
#include <vector>

#include "backends/web/web_page.h"
#include "backends/web/web_progress_store.h"
#include "backends/web/web_tone_sink.h"
#include "console/console.h"
#include "platform/cp850.h"
#include "program/program_state.h"
#include "shell/tavorin.h"
#include "splash/splash_screen.h"

int main() {
  using namespace tavorin;
  static WebPage page;
  static WebToneSink tones(page.clock());
  static Console console(page, page, page.clock(), tones);
  static ProgramState state(console);
  static WebProgressStore progress;
  static WebCalendar calendar;
  if (!WebToneSink::audio_exists()) {
    state.start_notices = {utf8_to_cp850("Sem som: este navegador não toca áudio.")};
  }
  if (!progress.available()) {
    state.start_notices.push_back(
        utf8_to_cp850("Sem registro de progresso: este navegador não guarda dados."));
  }
  state.progress = &progress;
  state.calendar = &calendar;
  detect_video_adapter(state);
  try {
    TAVORIN(state);
  } catch (const QuitProgram&) {
    page.end();
  }
  return 0;
}
