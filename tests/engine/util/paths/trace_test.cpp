/*
 * Checks that EngineTrace produces no output while DebugLog sends the same text to stdout and to
 * the debug sink.
 */
#include "engine/util/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/trace.h"

namespace {

TEST(Diagnostics, engine_trace_is_silent_and_debug_log_reaches_the_debug_output) {
  std::string captured;
  os::SetDebugOutputSink([&](std::string_view text) { captured.append(text); });
  EXPECT_EQ(EngineTrace("REG:[%s:%s:%d:%d]", "k", "v", 1, 4), 0);
  EXPECT_TRUE(captured.empty());
  testing::internal::CaptureStdout();
  // The result counts bytes, not characters: in UTF-8 each of the two kanji takes three.
  EXPECT_EQ(DebugLog("HAL%s %d\n", "失敗", 7), static_cast<int>(std::string("HAL失敗 7\n").size()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "HAL失敗 7\n");
  EXPECT_EQ(captured, "HAL失敗 7\n");
  // Longer text is cut to the buffer.
  captured.clear();
  testing::internal::CaptureStdout();
  std::string longText(3000, 'a');
  EXPECT_EQ(DebugLog("%s", longText.c_str()), 2047);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(captured.size(), 2047u);
  // The sink holds a reference to the local string, so it must go before that string does.
  os::SetDebugOutputSink(nullptr);
}

}  // namespace
