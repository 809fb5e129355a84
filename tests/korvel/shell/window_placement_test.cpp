/*
 * Tests how the main window's stored edges and its maximised flag turn into a placement at
 * start-up. Store and Stored write and read the same registry key the code under test uses, so a
 * test sets up values, reads the placement and then looks at what the read itself wrote back. A
 * complete set of edges asks for a move; a missing edge is filled from the current window, which
 * then stays where it is. Each test, and each row of a table, has its own temporary home, so no
 * value carries over.
 */
#include "korvel/shell/window_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/util/registry.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::shell::ReadMainWindowPlacement;
using korvel::shell::WindowRect;

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

// An empty result means the value could not be read, which keeps a missing value apart from a
// stored 0.
std::optional<int> Stored(const char* name) {
  uint32_t v = 0;
  if (ReadRegDword(kKey, name, &v) != kRegValueCopied) return std::nullopt;
  return static_cast<int>(v);
}

// A negative number survives the unsigned store: -5 is written as 0xFFFFFFFB and cast back to -5.
// A failed ASSERT leaves just this helper, and the calling test runs on.
void Store(const char* name, int value) { ASSERT_EQ(WriteRegDword(kKey, name, static_cast<uint32_t>(value)), 1); }

TEST(MainWindowPlacement, EachEdgeOutOfRangeFallsBackToItsOwnDefault) {
  const WindowRect current{10, 20, 810, 620};
  // w and h are the right and bottom edges. From 0 to 100000 an edge is kept, both ends included;
  // 100001 as the right edge becomes 1376 while the other three stay.
  const struct {
    int x, y, w, h;
    WindowRect expected;
  } cases[] = {
      {-5, 150, 1200, 900, {88, 150, 1200, 900}},
      {100, -1, 1200, 900, {100, 116, 1200, 900}},
      {100, 150, 100001, 900, {100, 150, 1376, 900}},
      {100, 150, 1200, 200000, {100, 150, 1200, 1072}},
      {0, 0, 100000, 100000, {0, 0, 100000, 100000}},
  };
  for (const auto& c : cases) {
    testsupport::TempHome home;
    Store("MainWndX", c.x);
    Store("MainWndY", c.y);
    Store("MainWndW", c.w);
    Store("MainWndH", c.h);
    const auto placement = ReadMainWindowPlacement(kKey, current);
    EXPECT_TRUE(placement.move);
    EXPECT_EQ(placement.rect, c.expected) << c.x << " " << c.y << " " << c.w << " " << c.h;
  }
}

TEST(MainWindowPlacement, AMissingBottomEdgeIsWrittenFromTheWindowAndTheWindowStays) {
  testsupport::TempHome home;
  Store("MainWndX", 100);
  Store("MainWndY", 150);
  Store("MainWndW", 1200);
  const auto placement = ReadMainWindowPlacement(kKey, WindowRect{10, 20, 810, 620});
  EXPECT_FALSE(placement.move);
  // Only the missing edge is filled in, with the current bottom of 620; the stored left edge keeps
  // its 100.
  EXPECT_EQ(Stored("MainWndH"), 620);
  EXPECT_EQ(Stored("MainWndX"), 100);
}

TEST(MainWindowPlacement, AFirstRunWritesTheCurrentRectangleAndMovesNothing) {
  testsupport::TempHome home;
  const auto placement = ReadMainWindowPlacement(kKey, WindowRect{10, 20, 810, 620});
  EXPECT_FALSE(placement.move);
  EXPECT_EQ(Stored("MainWndX"), 10);
  EXPECT_EQ(Stored("MainWndY"), 20);
  EXPECT_EQ(Stored("MainWndW"), 810);
  EXPECT_EQ(Stored("MainWndH"), 620);
}

TEST(MainWindowPlacement, AnEmptyOrInvertedRectangleGivesTheDefaultWindow) {
  // Each edge is in range by itself, but 500 lies right of 100, and a top of 900 equals the
  // bottom. The whole default is used then, not just the edge at odds.
  for (const WindowRect stored : {WindowRect{500, 150, 100, 900}, WindowRect{100, 900, 1200, 900}}) {
    testsupport::TempHome home;
    Store("MainWndX", stored.left);
    Store("MainWndY", stored.top);
    Store("MainWndW", stored.right);
    Store("MainWndH", stored.bottom);
    const auto placement = ReadMainWindowPlacement(kKey, WindowRect{10, 20, 810, 620});
    EXPECT_TRUE(placement.move);
    EXPECT_EQ(placement.rect, (WindowRect{88, 116, 1376, 1072}));
  }
}

TEST(MainWindowPlacement, TheMaximisedFlagIsReadAndWrittenAsZeroWhenMissing) {
  testsupport::TempHome home;
  EXPECT_FALSE(korvel::shell::ReadMainWindowMaximized(kKey));
  // The read stored the 0 itself, so the value exists from then on.
  EXPECT_EQ(Stored("MainWndMax"), 0);
  Store("MainWndMax", 1);
  EXPECT_TRUE(korvel::shell::ReadMainWindowMaximized(kKey));
  Store("MainWndMax", 2);  // only 1 means maximised
  EXPECT_FALSE(korvel::shell::ReadMainWindowMaximized(kKey));
}

}  // namespace
