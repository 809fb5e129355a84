#include "platform/os/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/limits.h"
#include "platform/os/message_box.h"
#include "tests/support/message_box_script.h"

namespace {

TEST(MessagePaths, a_long_path_is_broken_after_its_slashes_and_a_long_name_where_the_line_is_full) {
  EXPECT_EQ(os::WrapPathForMessage("/home/a.chf", 48), "/home/a.chf");
  EXPECT_EQ(os::WrapPathForMessage("/aaaa/bbbb/cccc", 11), "/aaaa/bbbb/\ncccc");
  EXPECT_EQ(os::WrapPathForMessage("/" + std::string(12, 'x'), 6), "/\nxxxxxx\nxxxxxx");
  // A wide character takes two columns and is never split.
  EXPECT_EQ(os::WrapPathForMessage("/衣装/衣装衣装.drf", 8), "/衣装/\n衣装衣装\n.drf");
}

// The words, the reason below them (the words may end their own line), a
// blank line and the path wrapped; no reason, no line for it.
TEST(MessagePaths, a_failure_text_gives_the_words_the_reason_and_the_wrapped_path) {
  const std::string path = "/home/josé/" + std::string(60, 'd') + "/face.fc";
  const std::string wrapped = os::WrapPathForMessage(path, os::kMessagePathColumns);
  ASSERT_NE(wrapped, path);
  EXPECT_EQ(os::FailureMessageText("保存できませんでした", "ディスクの空きが足りません。", path),
            "保存できませんでした\nディスクの空きが足りません。\n\n" + wrapped);
  EXPECT_EQ(os::FailureMessageText("エディットデータのセーブに失敗しました\n", "書き込めませんでした。", path),
            "エディットデータのセーブに失敗しました\n書き込めませんでした。\n\n" + wrapped);
  EXPECT_EQ(os::FailureMessageText("ロード失敗", "", "/a.chf"), "ロード失敗\n\n/a.chf");
}

// A UTF-8 message keeps every letter of a name, one CP932 lacks as well.
TEST(MessageBox, a_utf8_message_shows_every_letter_of_a_name) {
  testsupport::MessageBoxScript script;
  os::ShowMessageBoxUtf8("[ /home/José/한글 ] の作成に失敗しました", "José", os::MB_OK);
  ASSERT_EQ(script.Count(), 1u);
  EXPECT_EQ(script.Last().TextUtf8(), "[ /home/José/한글 ] の作成に失敗しました");
  EXPECT_EQ(script.Last().TitleUtf8(), "José");
}

}  // namespace
