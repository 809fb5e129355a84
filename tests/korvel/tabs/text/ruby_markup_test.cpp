// The ruby markup scan over CP932 bytes: the messages and counts of good and
// malformed groups, double-byte characters that look like markup, and a text
// that ends inside a double-byte character.
#include "korvel/tabs/text/ruby_markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/os/cp932.h"

namespace korvel::tabs {
namespace {

struct MarkupCase {
  const char* typedUtf8;
  bool ok;
  const char* message;  // the scan's message, or the page's refusal after a clean scan
  int characters;       // -1: not checked
};

// What the page shows for a typed text in insert mode: the scan's message,
// else the refusal.
std::string Outcome(const RubyMarkupScan& scan, bool batch) {
  return scan.ok ? RubyTextRefusal(scan, batch) : scan.message;
}

TEST(RubyMarkup, EachGroupShapeGivesItsMessageOrPasses) {
  const std::vector<MarkupCase> cases = {
      {"[漢字,かんじ]", true, "", 10},
      {"abc]", false, " '[' カッコの前に ']'カッコがあります", -1},
      {"a,b", false, " '[' カッコの前に ','(カンマ) があります", -1},
      {"[a,b] c,d", false, "2個目の '[' カッコの前に ','(カンマ) があります", -1},
      {"[ab]", false, "1個目の ']' カッコの前に ','(カンマ) がありません", -1},
      {"[]", false, "1個目の ']' カッコの前に ','(カンマ) がありません", -1},
      {"[,]", false, "1個目のルビ記述に\n ルビを当てる文字列とルビの文字列がありません", -1},
      {"[,b]", false, "1個目のルビ記述に\n ルビを当てる文字列がありません", -1},
      {"[a,]", false, "1個目のルビ記述に\n ルビの文字列がありません", -1},
      {"x[a,b][c,]", false, "2個目のルビ記述に\n ルビの文字列がありません", -1},
      {"[a[b,c]", false, " ']' カッコの前に '['カッコがあります", -1},
      {"[a,b", true, "'['カッコと']'カッコの数が違います", 2},
      {"[a,b,c]", true, "", 3},
      {"", true, "文字が入力されていません", 0},
      {"[夜,よる]の歌 [a,b]", true, "", 2 + 4 + 5 + 2},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.typedUtf8);
    const RubyMarkupScan scan = CheckRubyMarkup(os::Utf8ToCp932(c.typedUtf8));
    EXPECT_EQ(scan.ok, c.ok);
    EXPECT_EQ(Outcome(scan, false), c.message);
    if (c.characters >= 0) {
      EXPECT_EQ(scan.characters, c.characters);
    }
  }
  // Batch change takes an empty text; an open group stays refused.
  EXPECT_EQ(Outcome(CheckRubyMarkup(""), true), "");
  EXPECT_EQ(Outcome(CheckRubyMarkup("[a,b"), true), "'['カッコと']'カッコの数が違います");
}

TEST(RubyMarkup, DoubleByteCharactersWithBracketOrCommaTrailBytesAreText) {
  // Trail bytes equal to '[' (0x5B), ']' (0x5D) and ',' (0x2C).
  const std::string longVowel = "\x81\x5B";  // the long vowel mark
  const std::string trailClose = "\x83\x5D";  // a katakana
  const std::string trailComma = "\x82\x2C";  // no character, still two bytes
  for (const std::string& text : {longVowel, trailClose, trailComma, longVowel + trailClose + "a"}) {
    const RubyMarkupScan scan = CheckRubyMarkup(text);
    EXPECT_TRUE(scan.ok) << scan.message;
    EXPECT_EQ(scan.opened, 0);
    EXPECT_EQ(scan.characters, static_cast<int>(text.size()));
  }
  // Inside a group they count toward the base and the reading.
  const RubyMarkupScan group = CheckRubyMarkup("[" + longVowel + "," + trailClose + "]");
  EXPECT_TRUE(group.ok) << group.message;
  EXPECT_EQ(group.closed, 1);
  EXPECT_EQ(group.characters, 4);
}

TEST(RubyMarkup, ALeadByteAtTheEndOrBeforeAZeroEndsTheScan) {
  // The view ends right after the lead byte: nothing past it is read (the
  // sanitizer build catches a read of the byte after).
  const std::string owned = "ab\x82";
  const std::string_view exact(owned.data(), owned.size());
  const RubyMarkupScan scan = CheckRubyMarkup(exact);
  EXPECT_TRUE(scan.ok);
  EXPECT_EQ(scan.characters, 4);
  // A zero byte ends the text: what follows is not scanned.
  const std::string withZero("a\0]", 3);
  EXPECT_TRUE(CheckRubyMarkup(withZero).ok);
  // In a group, the open group is what the page refuses.
  EXPECT_EQ(Outcome(CheckRubyMarkup("[a,\x82"), false), "'['カッコと']'カッコの数が違います");
}

TEST(RubyMarkup, TextWithoutMarkupPassesWithEveryByteCounted) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> letter('A', 'z');
  std::uniform_int_distribution<int> kana(0x9F, 0xF1);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int n = round % 40;
    for (int i = 0; i < n; ++i) {
      if (pick(random) == 0) {
        text += static_cast<char>(0x82);  // hiragana
        text += static_cast<char>(kana(random));
      } else {
        char c = static_cast<char>(letter(random));
        if (c == '[' || c == ']' || c == ',') c = 'q';
        text += c;
      }
    }
    const RubyMarkupScan scan = CheckRubyMarkup(text);
    ASSERT_TRUE(scan.ok) << scan.message;
    EXPECT_EQ(scan.characters, static_cast<int>(text.size()));
  }
}

}  // namespace
}  // namespace korvel::tabs
