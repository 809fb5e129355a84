/*
 * Maps a lyric syllable to a mouth shape through an ordered rule table, where each rule matches by
 * a Latin letter or by a list of kana. The kana are converted once to CP932, so syllables are
 * compared byte for byte. The last result is kept in globals without a lock, so calls must come in
 * lyric order for "-" to continue the right syllable.
 */
#include "korvel/media/kana_mouth_shape.h"

#include <array>
#include <string>
#include <vector>

#include "platform/os/cp932.h"

namespace {

struct ShapeRule {
  MouthShape shape;
  char letter;
  const char* kanaUtf8;  // space-separated
};

// In the order they are tried; the first that matches wins.
constexpr ShapeRule kRules[] = {
    {kMouthA, 'a',
     "あ か さ た な は ま や ら わ が ざ だ ば ぱ きゃ つぁ ふぁ ぎゃ ふゃ ヴぁ しゃ じゃ ちゃ ぢゃ にゃ ひゃ びゃ ぴゃ "
     "みゃ りゃ うぁ ぁ ゃ"},
    {kMouthI, 'i',
     "い き し ち に ひ み ゐ り ぎ じ ぢ び ぴ きぃ つぃ てぃ ヴぃ ぎぃ ふぃ しぃ じぃ ちぃ ぢぃ にぃ ひぃ びぃ ぴぃ "
     "みぃ りぃ うぃ ぃ"},
    {kMouthU, 'u',
     "う く す つ ぬ ふ む ゆ る ぐ ず づ ぶ ぷ きゅ ぎゅ ふゅ ヴ しゅ じゅ ちゅ ぢゅ にゅ ひゅ びゅ ぴゅ みゅ りゅ "
     "うぅ ぅ ゅ"},
    {kMouthE, 'e',
     "え け せ て ね へ め ゑ れ げ ぜ で べ ぺ てゃ きぇ つぇ てぇ ふぇ ぎぇ ヴぇ しぇ じぇ ちぇ ぢぇ にぇ ひぇ びぇ "
     "ぴぇ みぇ りぇ うぇ ぇ"},
    {kMouthO, 'o',
     "お こ そ と の ほ も よ ろ を ご ぞ ど ぼ ぽ とぅ きょ つぉ てょ ふぉ ふょ ヴぉ ぎょ しょ じょ ちょ ぢょ にょ "
     "ひょ びょ ぴょ みょ りょ うぉ ぉ ょ"},
    {kMouthN, 'n', "ん"},
};
constexpr size_t kRuleCount = sizeof(kRules) / sizeof(kRules[0]);

using KanaLists = std::array<std::vector<std::string>, kRuleCount>;

// Built on the first call and kept for the rest of the run; the index is the same as in kRules.
const KanaLists& Lists() {
  static const KanaLists lists = [] {
    KanaLists out;
    for (size_t r = 0; r < kRuleCount; ++r) {
      std::string_view all = kRules[r].kanaUtf8;
      while (!all.empty()) {
        size_t space = all.find(' ');
        std::string_view kana = all.substr(0, space);
        if (!kana.empty()) out[r].push_back(os::Utf8ToCp932(kana));
        all = space == std::string_view::npos ? std::string_view() : all.substr(space + 1);
      }
    }
    return out;
  }();
  return lists;
}

// A trail byte can equal an ASCII letter: "ヂ" is 83 61 in CP932, and 61 is also "a". Stepping over
// whole characters avoids that false match.
bool HasLetter(std::string_view text, char letter) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (os::IsCp932LeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;  // skip the trail byte
    } else if (text[i] == letter) {
      return true;
    }
  }
  return false;
}

// The previous syllable, for "-".
MouthShape g_lastShape = kMouthA;
float g_lastLevel = 0.0f;

}  // namespace

int KanaToMouthShape(std::string_view syllable, float* level) {
  if (syllable == "-") {
    if (level) *level = g_lastLevel;
    return g_lastShape;
  }
  MouthShape shape = kMouthA;
  const KanaLists& lists = Lists();
  for (size_t r = 0; r < kRuleCount; ++r) {
    // Rule order decides mixed text: "kan" contains both "a" and "n" but stops at the first rule
    // and gives kMouthA, while "n" alone gets as far as the last.
    bool match = HasLetter(syllable, kRules[r].letter);
    for (size_t k = 0; !match && k < lists[r].size(); ++k) match = syllable == lists[r][k];
    if (match) {
      shape = kRules[r].shape;
      break;
    }
  }
  g_lastShape = shape;
  g_lastLevel = 1.0f;
  if (level) *level = 1.0f;
  return shape;
}
