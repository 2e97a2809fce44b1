// What the recorded answers are made to say, worked by hand from the rules in README: the
// calendar text, the CSV both ways, the runs, shares, medians, confusions and the advice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/answer_labels.h"
#include "platform/key_codes.h"
#include "progress/progress_report.h"

namespace tavorin {
namespace {

RecordedAnswer answer(int exercise, int question, std::string character, std::string key,
                      Judgement result, std::optional<int> reaction = std::nullopt,
                      std::int64_t when_ms = 1'766'660'400'000) {
  // Speed and pitch are not set here, so they keep the RecordedAnswer defaults, which show up as 8
  // and 1000 in the CSV test. A test that needs others sets them on the result.
  RecordedAnswer a;
  // Each question falls one second after the one before: question 1 at the default start is
  // 08:00:01 at -03:00, question 4 is 08:00:04.
  a.when = WallTime{when_ms + question * 1000, -180};
  a.exercise = exercise;
  a.question = question;
  a.character = std::move(character);
  a.key = std::move(key);
  a.result = result;
  a.reaction_ms = reaction;
  return a;
}

// `right` right answers then `wrong` wrong ones for one character, as one run.
void add_run(std::vector<RecordedAnswer>& answers, int exercise, const std::string& character,
             int right, int wrong, std::int64_t when_ms = 1'766'660'400'000) {
  // Numbering starts at 1 in each call, and that restart is what makes the report see a new run,
  // so two calls in a row give two runs. With both counts at 0 nothing is added.
  for (int q = 1; q <= right + wrong; ++q) {
    const bool ok = q <= right;
    answers.push_back(answer(exercise, q, character, ok ? character : "#",
                             ok ? Judgement::kRight : Judgement::kWrong, 300, when_ms));
  }
}

// The reference points into `report`, which must outlive it. A missing character is reported as a
// failure without stopping the test, so the first entry is returned just to have something valid
// to refer to.
const CharacterProgress& character_of(const ProgressReport& report, const std::string& c) {
  for (const CharacterProgress& character : report.characters) {
    if (character.character == c) {
      return character;
    }
  }
  ADD_FAILURE() << c;
  return report.characters.front();
}

TEST(ProgressReport, CalendarTextBothWays) {
  struct Case {
    WallTime when;
    const char* text;
  };
  // The cases cover an offset that moves the date back a day, the leap day of a year divisible by
  // 400, an offset that is not a whole hour, and a time before 1970: -1 ms has to round down into
  // the previous day as 23:59:59.999, not towards zero.
  const Case cases[] = {
      {{0, 0}, "1970-01-01T00:00:00.000+00:00"},
      {{0, -180}, "1969-12-31T21:00:00.000-03:00"},
      {{1'766'660'400'000, -180}, "2025-12-25T08:00:00.000-03:00"},
      {{951'782'400'123, 330}, "2000-02-29T05:30:00.123+05:30"},
      {{-1, 0}, "1969-12-31T23:59:59.999+00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(iso_time(c.when), c.text);
    EXPECT_EQ(parse_iso_time(c.text), c.when) << c.text;
  }
  // `Z` is read as offset 0 and the fraction may be left out. The instant equals 08:00 at -03:00,
  // but the offset is kept as written, so the two WallTime values differ.
  EXPECT_EQ(parse_iso_time("2025-12-25T11:00:00Z"), (WallTime{1'766'660'400'000, 0}));
  // In order: no text, a blank instead of `T`, month 13, no offset at all, and a decimal point
  // with no digits after it.
  for (const char* bad : {"", "2025-12-25 08:00:00-03:00", "2025-13-25T08:00:00Z",
                          "2025-12-25T08:00:00", "2025-12-25T08:00:00.-03:00"}) {
    EXPECT_EQ(parse_iso_time(bad), std::nullopt) << bad;
  }
}

TEST(ProgressReport, CsvQuotesWhatItMustAndReadsBack) {
  // Each row has its own difficulty: a comma forces quotes, a quote is doubled inside quotes, and
  // an ignored answer has both an empty key and an empty reaction, which must read back as no
  // value, not as 0.
  std::vector<RecordedAnswer> answers = {
      answer(1111, 1, ",", ",", Judgement::kRight, -12),
      answer(1111, 2, "?", "\"", Judgement::kWrong, 40),
      answer(99, 3, "à", "", Judgement::kIgnored),
      answer(5, 4, "j", "<Enter>", Judgement::kWrong, 2999),
  };
  // Speed and pitch differ from the defaults in this row alone, which shows that both columns are
  // taken from the answer.
  answers[0].speed_wpm = 12;
  answers[0].pitch_hz = 1900;
  const std::string csv = answers_csv(answers);
  EXPECT_EQ(csv,
            "quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,tonalidade\r\n"
            "2025-12-25T08:00:01.000-03:00,1111,1,\",\",\",\",certo,-12,12,1900\r\n"
            "2025-12-25T08:00:02.000-03:00,1111,2,?,\"\"\"\",errado,40,8,1000\r\n"
            "2025-12-25T08:00:03.000-03:00,99,3,à,,ignorada,,8,1000\r\n"
            "2025-12-25T08:00:04.000-03:00,5,4,j,<Enter>,errado,2999,8,1000\r\n");
  EXPECT_EQ(parse_answers_csv(csv), answers);
  // A spreadsheet's byte order mark and bare line ends read the same.
  std::string lf = "\xEF\xBB\xBF";
  // No field holds a carriage return, so dropping them all changes the line ends and nothing else.
  for (const char c : csv) {
    if (c != '\r') {
      lf += c;
    }
  }
  EXPECT_EQ(parse_answers_csv(lf), answers);
  // In order: no header, a header with columns lacking, a result word that is not known, and a
  // quote that is never closed. One bad row refuses the whole text; no partial list comes back.
  for (const char* bad :
       {"", "quando,exercicio\r\n",
        "quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,"
        "tonalidade\r\n2025-12-25T08:00:01.000-03:00,1,1,a,a,talvez,1,8,1000\r\n",
        "quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,"
        "tonalidade\r\n2025-12-25T08:00:01.000-03:00,1,1,\"a,a,certo,1,8,1000\r\n"}) {
    EXPECT_EQ(parse_answers_csv(bad), std::nullopt) << bad;
  }
}

TEST(ProgressReport, AnswersGroupIntoTheExercisesTheyCameFrom) {
  std::vector<RecordedAnswer> answers;
  add_run(answers, 2, "b", 3, 1);   // 75 %
  add_run(answers, 2, "b", 1, 1);   // 50 %: numbering starts again, a second run
  add_run(answers, 22, "d", 4, 0);  // lesson 2's composite: 100 %
  add_run(answers, 3, "r", 1, 2);   // 33 %
  // Four runs with 4 + 2 + 4 + 3 = 13 answers. `lessons` is indexed from 0, so lesson 2 is at
  // index 1; exercise 22 counts towards it, which makes three runs there, the last of them at 100
  // %.
  const ProgressReport report = make_report(answers);
  EXPECT_EQ(report.exercises, 4);
  EXPECT_EQ(report.answers, 13);
  const LessonProgress& two = report.lessons[1];
  EXPECT_EQ(two.exercises, 3);
  EXPECT_EQ(two.last_percent, 100);
  EXPECT_EQ(two.best_percent, 100);
  EXPECT_EQ(report.lessons[2].last_percent, 33);
  EXPECT_EQ(report.lessons[0].exercises, 0);
  EXPECT_EQ(exercise_lesson(1313), 13);
  EXPECT_EQ(exercise_lesson(1010), 10);
  // 0 means that the number belongs to no lesson.
  EXPECT_EQ(exercise_lesson(14), 0);
}

TEST(ProgressReport, CharactersInLessonOrderWithShareBandsAndMedians) {
  std::vector<RecordedAnswer> answers;
  add_run(answers, 1, "a", 9, 1);    // 90 %: good
  add_run(answers, 1, "e", 26, 3);   // 89.66 %: fair, though it rounds to 90
  add_run(answers, 1, "i", 7, 3);    // 70 %: fair
  add_run(answers, 1, "o", 69, 31);  // 69 %: poor
  // Four right answers and one ignored: the ignored one counts among the five answers but has no
  // reaction time to give to the median.
  answers.push_back(answer(1, 1, "t", "t", Judgement::kRight, -80));
  answers.push_back(answer(1, 2, "t", "t", Judgement::kRight, 400));
  answers.push_back(answer(1, 3, "t", "", Judgement::kIgnored));
  answers.push_back(answer(1, 4, "t", "t", Judgement::kRight, 100));
  answers.push_back(answer(1, 5, "t", "t", Judgement::kRight, 250));
  answers.push_back(answer(1, 1, "m", "m", Judgement::kRight, 120));
  answers.push_back(answer(1, 2, "m", "n", Judgement::kWrong, 5));  // wrong: not in the median
  answers.push_back(answer(1, 3, "m", "m", Judgement::kRight, 131));
  for (int q = 1; q <= 3; ++q) {
    answers.push_back(answer(2, q, "b", "b", Judgement::kRight, q == 3 ? 3 : -9));
  }
  const ProgressReport report = make_report(answers);

  // The report lists characters that were never asked too, so the whole order can be checked from
  // these few answers.
  std::string order;
  for (const CharacterProgress& c : report.characters) {
    order += c.character;
  }
  EXPECT_EQ(order, "aeioutmbdvrgnscpjflkqxhzyw.çéà-/,?1234567890");
  EXPECT_EQ(share_band(character_of(report, "a")), ShareBand::kGood);
  // The band is taken from the exact share, 26 of 29, and not from the rounded percentage shown to
  // the student. Using percent() for the band would turn this one into kGood.
  EXPECT_EQ(share_band(character_of(report, "e")), ShareBand::kFair);
  EXPECT_EQ(character_of(report, "e").percent(), 90);
  EXPECT_EQ(share_band(character_of(report, "i")), ShareBand::kFair);
  EXPECT_EQ(share_band(character_of(report, "o")), ShareBand::kPoor);
  EXPECT_EQ(share_band(character_of(report, "u")), ShareBand::kNone);
  EXPECT_EQ(character_of(report, "t").answers, 5);
  // The lower median, to 10 ms: of -80 100 250 400 the 100; of 120 131 the 120; of -9 -9 3
  // the bucket of -10 ... -1.
  EXPECT_EQ(character_of(report, "t").median_reaction_ms, 100);
  EXPECT_EQ(character_of(report, "m").median_reaction_ms, 120);
  // The sorted times are -9, -9, 3 and the middle one is -9. Its bucket is named by its lower end,
  // -10, so the division has to round down; rounding towards zero would give 0.
  EXPECT_EQ(character_of(report, "b").median_reaction_ms, -10);
  EXPECT_EQ(character_of(report, "u").median_reaction_ms, std::nullopt);
}

TEST(ProgressReport, ConfusionsMostFrequentFirstThenInLessonOrder) {
  std::vector<RecordedAnswer> answers;
  // Numbering goes on from the size of the list, so all the answers form a single run.
  const auto wrong = [&](const char* sent, const char* typed, int times) {
    for (int i = 0; i < times; ++i) {
      answers.push_back(
          answer(22, static_cast<int>(answers.size()) + 1, sent, typed, Judgement::kWrong, 200));
    }
  };
  wrong("d", "b", 2);
  wrong("b", "d", 5);
  wrong("a", "n", 2);
  wrong("v", "", 1);  // never wrong without a key; kept, shown as "?"
  answers.push_back(answer(22, static_cast<int>(answers.size()) + 1, "m", "", Judgement::kIgnored));
  const ProgressReport report = make_report(answers);
  // The ignored "m" is no confusion, which leaves four pairs. "an" and "db" both occur twice; "a"
  // comes before "d" in lesson order and so goes first, although "db" was added earlier.
  ASSERT_EQ(report.confusions.size(), 4u);
  EXPECT_EQ(report.confusions[0].sent + report.confusions[0].typed, "bd");
  EXPECT_EQ(report.confusions[0].times, 5);
  EXPECT_EQ(report.confusions[1].sent + report.confusions[1].typed, "an");
  EXPECT_EQ(report.confusions[2].sent + report.confusions[2].typed, "db");
  EXPECT_NE(report_text(report).find("b → d  5×"), std::string::npos) << report_text(report);
}

TEST(ProgressReport, TheAdviceFollowsTheRuleOfTwentyAnswersAtNinetyPercent) {
  const std::string lesson_one = "aeioutm";
  struct Case {
    const char* name;
    int right_of_last_twenty;  // for "m"; the other letters of lesson 1 have 20 of 20
    int extra_m_before;        // older answers of "m", all wrong
    int m_answers_short;       // answers of "m" taken away
    int advised;
    const char* missing;
  };
  // The advised lesson is the first with a letter not yet learnt, and `missing` names those
  // letters. Once "m" passes, lesson 1 is done and the advice moves to lesson 2, whose letters
  // have no answers at all: "bdv".
  const Case cases[] = {
      {"all learnt", 20, 0, 0, 2, "bdv"},
      {"18 of the last 20 is 90 %", 18, 0, 0, 2, "bdv"},
      {"17 of 20 is not", 17, 0, 0, 1, "m"},
      {"older misses fall out of the last 20", 20, 15, 0, 2, "bdv"},
      {"19 answers are not enough", 20, 0, 1, 1, "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecordedAnswer> answers;
    for (const char letter : lesson_one) {
      const std::string s(1, letter);
      if (letter != 'm') {
        add_run(answers, 1, s, 20, 0);
        continue;
      }
      // The older misses go in first. Both runs carry the same start time, so "older" rests on the
      // order in the vector: with 15 misses and then 20 right answers, the last 20 are all right,
      // though the share over all 35 is only 57 %.
      add_run(answers, 1, s, 0, c.extra_m_before);
      // Taking one answer away leaves 19 right and none wrong: a share of 100 %, but too few
      // answers to count as learnt.
      add_run(answers, 1, s, c.right_of_last_twenty - c.m_answers_short,
              20 - c.right_of_last_twenty);
    }
    const ProgressReport report = make_report(answers);
    EXPECT_EQ(report.advised_lesson, c.advised);
    std::string missing;
    for (const std::string& s : report.not_learnt) {
      missing += s;
    }
    EXPECT_EQ(missing, c.missing);
  }
  // With no answers at all the sentence ends after the lesson, without a list of letters.
  EXPECT_EQ(advice_text(make_report(ProgressSummary{})), "Estude a 1ª aula.");
}

// Every line of `--progresso` fits 80 columns, counted in characters, not bytes.
TEST(ProgressReport, TheTextReportFitsEightyColumns) {
  std::vector<RecordedAnswer> answers;
  int question = 0;
  // Each of the 44 characters is answered with the same seven (codes 1, 8, 15 and so on to 43),
  // which gives many confusions, and the reaction of 99999 ms makes that column wide.
  for (int code = 1; code <= 44; ++code) {
    for (int other = 1; other <= 44; other += 7) {
      answers.push_back(answer(1313, ++question, character_label(code), character_label(other),
                               other == code ? Judgement::kRight : Judgement::kWrong, 99999));
    }
  }
  const std::string text = report_text(make_report(answers));
  std::size_t columns = 0;
  for (const char c : text) {
    if (c == '\n') {
      EXPECT_LE(columns, 80u);
      columns = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++columns;
    }
  }
  // `ç` takes two bytes but one column, so ten blanks must follow it as they follow `a`; padding
  // by bytes would leave nine.
  EXPECT_NE(text.find("\nç          "), std::string::npos) << text;
}

}  // namespace
}  // namespace tavorin
