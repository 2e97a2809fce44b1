#include "textpractice/text_practice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "program/program_state.h"
#include "support/headless/clocked_tone_sink.h"
#include "support/headless/headless_display.h"
#include "support/headless/scripted_keys.h"
#include "support/headless/virtual_clock.h"
#include "support/morse_listener.h"
#include "support/screen_view.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;
using testing::heard_codes;
using testing::View;

// Records the screen as each tone begins, so a test can see what showed while it sounded.
class WatchingToneSink final : public ToneSink {
 public:
  WatchingToneSink(Clock& clock, const HeadlessDisplay& display)
      : recorder(clock, /*record=*/true), display_(display) {}

  void play(int pitch_hz, int duration_ticks) override {
    if (pitch_hz >= 20) {
      screens_at_tones.emplace_back(display_.cells(), display_.cursor());
    }
    recorder.play(pitch_hz, duration_ticks);
  }

  ClockedToneSink recorder;
  std::vector<testing::View> screens_at_tones;  // one per audible tone

 private:
  const HeadlessDisplay& display_;
};

// The screen a text practice runs on, with a student who types each key a fifth of a second
// after the program starts waiting for it, and notes what the screen showed at that moment.
struct Rig {
  Rig() {
    console.set_message_row(23, true);
    console.set_menu_wrap(true);
    console.set_color("w+/b,r+/b");
    console.write_at(0, 0, "the main screen");
    keys.set_responder([this]() -> std::optional<ScriptedKey> {
      if (script.empty()) {
        return std::nullopt;
      }
      screens.emplace_back(display.cells(), display.cursor());
      const int key = script.front();
      script.pop_front();
      return ScriptedKey{key, clock.now() + 200ms};
    });
  }

  void type(std::string_view bytes) {
    for (const char c : bytes) {
      script.push_back(static_cast<unsigned char>(c));
    }
  }
  void press(int key) { script.push_back(key); }

  // Runs text practice to its end and says whether every scripted key was used.
  void run() {
    const ScreenImage before = console.save_screen();
    ASSERT_NO_THROW(text_practice(state));
    EXPECT_TRUE(script.empty()) << script.size() << " keys left";
    EXPECT_EQ(console.save_screen(), before) << "the screen of the call is not back";
    EXPECT_EQ(console.last_key(), key::kEsc);
  }

  std::vector<int> heard() const { return heard_codes(tones.recorder.tones()); }

  VirtualClock clock;
  HeadlessDisplay display;
  ScriptedKeys keys{clock};
  WatchingToneSink tones{clock, display};
  Console console{display, keys, clock, tones};
  ProgramState state{console};

  std::deque<int> script;
  std::vector<testing::View> screens;  // screens[i]: what showed when key i was asked for
};

int code_of(char typed) {
  const Alphabets alphabets = build_alphabets();
  return lookup_combined(alphabets, static_cast<unsigned char>(typed));
}

std::vector<int> codes_of(std::string_view text) {
  std::vector<int> codes;
  for (const char c : text) {
    codes.push_back(code_of(c));
  }
  return codes;
}

TEST(TextPractice, MenuAsTheStudentSeesIt) {
  Rig rig;
  rig.press(key::kEsc);
  rig.run();
  ASSERT_EQ(rig.screens.size(), 1u);
  const View& menu = rig.screens[0];
  const std::vector<std::string> expected = {
      "  ┌──────────────────────────────────┐",
      "  │  Digitação tipo 1                │",
      "  └──────────────────────────────────┘",
      "  ┌──────────────────────────────────┐",
      "  │  Digitação tipo 2                │",
      "  └──────────────────────────────────┘",
      "  ┌──────────────────────────────────┐",
      "  │  ATENÇÃO - Digite em  MINUSCULAS │",
      "  │  Letras  MAIUSCULAS e letras não │  ┌───────────────────────────────────┐",
      "  │  constantes das  aulas,  causará │  │          LETRAS VÁLIDAS           │",
      "  │  ERRO no programa e será preciso │  │ a b c d e f g h i j k l m n o p q │",
      "  │  re-executar o mesmo - TNX KILDO │  │ r s t u v w x y z - / ç é à , ?   │",
      "  └──────────────────────────────────┘  └───────────────────────────────────┘",
  };
  for (int row = 9; row <= 21; ++row) {
    EXPECT_EQ(menu.text(row, 0, 76).substr(0, expected[row - 9].size()), expected[row - 9])
        << "row " << row;
  }
  EXPECT_EQ(menu.text(23, 3, 17), "Para iniciantes");
  EXPECT_EQ(menu.attr(10, 5), 0x1C);   // the bar, r+/b
  EXPECT_EQ(menu.attr(13, 5), 0x1F);   // w+/b
  EXPECT_EQ(menu.attr(9, 2), 0x19);    // frames lit top-left ...
  EXPECT_EQ(menu.attr(11, 37), 0x10);  // ... shaded bottom-right
}

TEST(TextPractice, TypeOneShowsEachCharacterJustBeforeItSounds) {
  Rig rig;
  rig.press(key::kEnter);  // type 1
  rig.type("sos");
  rig.press(key::kEnter);
  rig.press(key::kEsc);  // the menu comes back at once
  rig.run();
  EXPECT_EQ(rig.heard(), codes_of("sos"));

  // The entry window, its field in r+/b, while the text was typed.
  const View& entering = rig.screens[2];
  EXPECT_EQ(entering.text(10, 24, 56), "Digite o texto p/ ser transmitido");
  EXPECT_EQ(entering.text(12, 5, 5), "s");
  EXPECT_EQ(entering.attr(12, 5), 0x1C);
  EXPECT_EQ(entering.attr(12, 74), 0x1C);

  // S is three tones, O three: at each character's first tone row 17 shows it as the last one.
  const std::vector<View>& at = rig.tones.screens_at_tones;
  ASSERT_EQ(at.size(), 9u);
  EXPECT_EQ(at[0].text(17, 5, 9), " s   ");
  EXPECT_EQ(at[3].text(17, 5, 9), " so  ");
  EXPECT_EQ(at[6].text(17, 5, 9), " sos ");
  EXPECT_EQ(at[0].attr(17, 6), 0x4F);  // w+/r
  EXPECT_EQ(at[0].text(15, 31, 48), "Este é o seu texto");
  EXPECT_EQ(at[0].text(23, 2, 53), "Pressione a tecla ESC para terminar o TREINAMENTO!!!");
  EXPECT_EQ(at[0].text(12, 5, 7), "sos");  // the entry window stays above

  // Right after the last character the type menu is back, without the text.
  const View& menu_again = rig.screens.back();
  EXPECT_EQ(menu_again.rows[17].find("sos"), std::string::npos);
  EXPECT_EQ(menu_again.text(10, 5, 20), "Digitação tipo 1");
  EXPECT_EQ(menu_again.attr(10, 5), 0x1C);
}

TEST(TextPractice, CapitalsSendLikeSmallLetters) {
  std::vector<std::vector<ToneRecord>> sent;
  for (const std::string_view text : {"sos", "SOS", "SoS"}) {
    Rig rig;
    rig.press(key::kEnter);
    rig.type(text);
    rig.press(key::kEnter);
    rig.press(key::kEsc);
    rig.run();
    sent.push_back(rig.tones.recorder.tones());
  }
  EXPECT_EQ(sent[0], sent[1]);
  EXPECT_EQ(sent[0], sent[2]);
}

TEST(TextPractice, BlanksInsideSendWordGapsAndTrailingBlanksNothing) {
  Rig rig;
  rig.press(key::kEnter);
  rig.type("e t  a   ");
  rig.press(key::kEnter);
  rig.press(key::kEsc);
  rig.run();
  EXPECT_EQ(rig.heard(), (std::vector<int>{2, 45, 6, 45, 45, 1}));
  // The last sound is A's character gap: 13 ticks of silence at speed 08.
  const ToneRecord& last = rig.tones.recorder.tones().back();
  EXPECT_FALSE(last.audible());
  EXPECT_EQ(last.duration_ticks, 13);
}

TEST(TextPractice, SeventyCharactersFillRowSeventeen) {
  const std::string text =
      "abcdefghijklmnopqrstuvwxyz0123456789.,?-/"
      "\x87\x82\x85"  // ç é à
      " the quick brown fox jumps";
  ASSERT_EQ(text.size(), 70u);
  Rig rig;
  rig.press(key::kEnter);
  rig.type(text);  // the 70th character leaves the field
  rig.press(key::kEsc);
  rig.run();
  EXPECT_EQ(rig.heard(), codes_of(text));
  const View& last = rig.tones.screens_at_tones.back();
  EXPECT_EQ(last.bytes(17, 6, 75), text);
  EXPECT_EQ(last.text(17, 5, 5), " ");
  EXPECT_EQ(last.text(17, 76, 76), " ");
}

TEST(TextPractice, TypeTwoSendsHiddenThenShowsTheText) {
  Rig rig;
  rig.press(key::kDown);
  rig.press(key::kEnter);  // type 2
  rig.type("paris");
  rig.press(key::kEnter);
  rig.press('x');          // starts the sending
  rig.press(key::kEnter);  // closes the comparison: back to the menu
  rig.press(key::kEsc);
  rig.run();
  EXPECT_EQ(rig.heard(), codes_of("paris"));

  ASSERT_EQ(rig.screens.size(), 11u);
  const View& ready = rig.screens[8];
  EXPECT_EQ(ready.text(15, 18, 62), "Tecle qualquer tecla p/ iniciar a transmissão");
  EXPECT_EQ(ready.rows[12].find("paris"), std::string::npos);  // the entry window is gone

  for (const View& sounding : rig.tones.screens_at_tones) {
    for (int row = 0; row < kScreenRows; ++row) {
      ASSERT_EQ(sounding.rows[row].find("paris"), std::string::npos) << "row " << row;
    }
  }
  EXPECT_EQ(rig.tones.screens_at_tones[0].text(15, 33, 50), "Este é o seu texto");

  const View& compare = rig.screens[9];
  EXPECT_EQ(compare.text(18, 27, 52), "Compare com o que escreveu");
  EXPECT_EQ(compare.text(19, 5, 11), " paris ");
  EXPECT_EQ(compare.attr(19, 6), 0x4F);
  EXPECT_EQ(compare.text(15, 33, 50), "Este é o seu texto");

  // The menu comes back with the bar on type 2.
  const View& menu_again = rig.screens[10];
  EXPECT_EQ(menu_again.attr(13, 5), 0x1C);
  EXPECT_EQ(menu_again.attr(10, 5), 0x1F);
  EXPECT_EQ(menu_again.text(23, 3, 21), "Para não iniciantes");
}

TEST(TextPractice, EscClosingTheComparisonEndsTextPractice) {
  Rig rig;
  rig.press(key::kDown);
  rig.press(key::kEnter);
  rig.type("73");
  rig.press(key::kEnter);
  rig.press(' ');
  rig.press(key::kEsc);
  rig.run();
  EXPECT_EQ(rig.heard(), codes_of("73"));
}

TEST(TextPractice, EscInTheFieldSendsNothing) {
  {
    SCOPED_TRACE("type 1: nothing sent, and text practice ends");
    Rig rig;
    rig.press(key::kEnter);
    rig.type("abc");
    rig.press(key::kEsc);
    rig.run();
    EXPECT_TRUE(rig.tones.recorder.tones().empty());
  }
  {
    SCOPED_TRACE("type 2: both windows still come, the comparison line empty");
    Rig rig;
    rig.press(key::kDown);
    rig.press(key::kEnter);
    rig.type("abc");
    rig.press(key::kEsc);
    rig.press('x');
    rig.press(key::kEnter);
    rig.press(key::kEsc);  // the menu again
    rig.run();
    EXPECT_TRUE(rig.tones.recorder.tones().empty());
    ASSERT_EQ(rig.screens.size(), 9u);
    EXPECT_EQ(rig.screens[6].text(15, 18, 62), "Tecle qualquer tecla p/ iniciar a transmissão");
    EXPECT_EQ(rig.screens[7].text(19, 5, 76), std::string(72, ' '));
  }
}

TEST(TextPractice, EmptyTextSendsNothingAndTheMenuComesBack) {
  Rig rig;
  rig.press(key::kEnter);
  rig.type("   ");
  rig.press(key::kEnter);
  rig.press(key::kEnter);  // type 1 again
  rig.press(key::kEnter);  // with nothing typed at all
  rig.press(key::kEsc);
  rig.run();
  EXPECT_TRUE(rig.tones.recorder.tones().empty());
}

TEST(TextPractice, FieldRefusesWhatCannotBeSent) {
  Rig rig;
  rig.press(key::kEnter);
  // ! ~ ã and a tab do nothing; Ç É À go in as ç é à; capitals stay as typed.
  rig.type("a!~\xC6\t\x80\x90\xB7Zb");
  rig.press(key::kEnter);
  rig.press(key::kEsc);
  rig.run();
  EXPECT_EQ(rig.heard(), (std::vector<int>{1, 28, 29, 30, 24, 8}));
  const View& sounding = rig.tones.screens_at_tones.back();
  EXPECT_EQ(sounding.text(12, 5, 11), "açéàZb ");
  EXPECT_EQ(sounding.text(17, 6, 11), "açéàZb");
}

TEST(TextPractice, SendsAtTheChosenSpeed) {
  Rig rig;
  rig.state.morse.VELO = "12";
  rig.state.morse.PON = "0.7";
  rig.state.morse.TRA = "4.5";
  rig.press(key::kEnter);
  rig.type("t e");
  rig.press(key::kEnter);
  rig.press(key::kEsc);
  rig.run();
  std::vector<int> durations;
  for (const ToneRecord& tone : rig.tones.recorder.tones()) {
    durations.push_back(tone.duration_ticks);
  }
  // T: a 4-tick dash and the 10-tick character gap; the blank's 10-tick word gap; E.
  EXPECT_EQ(durations, (std::vector<int>{4, 10, 10, 1, 10}));
}

}  // namespace
}  // namespace tavorin
