/*
 * Puts a script in the place of the user, so that boxes raised through os::ShowMessageBox are
 * recorded and answered without anyone at the screen.
 */
#include "platform/os/message_box.h"

#include <gtest/gtest.h>

#include "tests/support/message_box_script.h"

namespace {

TEST(MessageBox, script_records_requests_and_returns_scripted_answers) {
  testsupport::MessageBoxScript script;
  script.Answer(os::IDNO);
  EXPECT_EQ(os::ShowMessageBox("\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9", "Save", os::MB_YESNO | os::MB_ICONQUESTION),
            os::IDNO);
  // With the queue empty the first button of the set is the answer.
  EXPECT_EQ(os::ShowMessageBox("x", "t", os::MB_OKCANCEL), os::IDOK);
  EXPECT_EQ(os::ShowMessageBox("x", "t", os::MB_YESNOCANCEL), os::IDYES);
  ASSERT_EQ(script.Count(), 3u);
  auto first = script.Requests()[0];
  // The CP932 bytes passed above come back as UTF-8.
  EXPECT_EQ(first.TextUtf8(), "保存しますか");
  EXPECT_EQ(first.titleCp932, "Save");
  EXPECT_EQ(first.flags, os::MB_YESNO | os::MB_ICONQUESTION);
}

TEST(MessageBox, script_restores_the_previous_handler) {
  int outerCalls = 0;
  os::SetMessageBoxHandler([&](std::string_view, std::string_view, unsigned) {
    ++outerCalls;
    return os::IDCANCEL;
  });
  {
    testsupport::MessageBoxScript script;
    os::ShowMessageBox("a", "b", os::MB_OK);
  }
  // The script answered the inner box, so this is the outer handler's first call.
  EXPECT_EQ(os::ShowMessageBox("a", "b", os::MB_OK), os::IDCANCEL);
  EXPECT_EQ(outerCalls, 1);
  // The handler refers to outerCalls, so it must be gone before this test returns.
  os::SetMessageBoxHandler(nullptr);
}

}  // namespace
