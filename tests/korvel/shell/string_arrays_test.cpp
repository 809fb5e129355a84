#include "korvel/shell/string_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/cp932.h"

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& input) {
  CSortStringArray array;
  for (const auto& s : input) array.Add(s);
  array.Sort();
  return array.Strings();
}

TEST(SortStringArray, SortsWithoutCaseAndKeepsCaseEqualNamesInTheirOrder) {
  const struct {
    std::vector<std::string> input;
    std::vector<std::string> expected;
  } cases[] = {
      {{"b", "A", "a"}, {"A", "a", "b"}},
      {{"a", "A", "b"}, {"a", "A", "b"}},
      {{"dance10", "Dance02", "DANCE01"}, {"DANCE01", "Dance02", "dance10"}},
      // A prefix sorts before the longer name; '_' (0x5F) sorts before letters
      // because letters compare as lower case.
      {{"ab", "a"}, {"a", "ab"}},
      {{"ab", "a_"}, {"a_", "ab"}},
      {{}, {}},
      {{"only"}, {"only"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sorted(c.input), c.expected);
}

TEST(SortStringArray, NeverFoldsTheTrailByteOfADoubleByteCharacter) {
  // "コ" is 0x83 0x52 (trail 'R') and "タ" 0x83 0x5E (trail '^'). Folding the
  // trail 'R' to 'r' (0x72) would put "コ" after "タ".
  const std::string ko = os::Utf8ToCp932("コ");
  const std::string ta = os::Utf8ToCp932("タ");
  ASSERT_EQ(ko, std::string("\x83\x52"));
  EXPECT_EQ(Sorted({ta, ko}), (std::vector<std::string>{ko, ta}));
  EXPECT_LT(korvel::shell::CompareNoCaseCp932(ko, ta), 0);
  // The same two bytes as ASCII text do fold.
  EXPECT_EQ(korvel::shell::CompareNoCaseCp932("\x41R", "\x41r"), 0);
}

TEST(CusStringArray, AddsANameOnceComparingWithCase) {
  CCusStringArray array;
  EXPECT_EQ(array.AddUnique("data/mot/a.anm"), 0);
  EXPECT_EQ(array.AddUnique("data/mot/b.anm"), 1);
  EXPECT_EQ(array.AddUnique("data/mot/a.anm"), -1);
  EXPECT_EQ(array.AddUnique("data/mot/A.anm"), 2);
  EXPECT_EQ(array.GetSize(), 3);
}

TEST(CusStringArray, ANullNameAddsNothingAndAnswersZero) {
  CCusStringArray array;
  EXPECT_EQ(array.AddUnique(nullptr), 0);
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_EQ(array.GetAt(0), "");
}

}  // namespace
