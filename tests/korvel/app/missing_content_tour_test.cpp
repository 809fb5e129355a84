// A tour of the timeline window's edits over items whose content is not
// installed: a project that names an effect the catalogue lacks is saved,
// opened again from the file menu (Korvel warns and keeps the item), and the
// item's menu entries are pressed on it as on an installed one; the rows'
// items are looked at afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/app/question_box_dialog.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline_ui/all_speed_change_dialog.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/popup_choice.h"

namespace {

namespace ids = korvel::shell;
namespace cmd = korvel::timeline::item_command;
using korvel::timeline::CCusCtrlTimeline;
using korvel::timeline::item_flags::kContentMissing;

constexpr int kMissingEffect = 5;    // not in the catalogue
constexpr int kInstalledEffect = 6;  // 240 ticks long

class MissingContentTour : public korvel::app::testing::KorvelWindowTour {
 protected:
  MissingContentTour() { EXPECT_TRUE(SetEffectTableEntry(kInstalledEffect, EffectTableEntry{0, 240, kInstalledEffect})); }
  ~MissingContentTour() override { ClearContentTables(); }

  // The effect panel's first row, shown.
  CCusCtrlTimeline& EffectRow() {
    Timeline().SelectTab(korvel::timeline::panel::kEffect);
    return *TimelinePanelOf(korvel::timeline::panel::kEffect).LineAt(0);
  }

  // The effect row saved with the items (content, start) under a name, a
  // new project made, and the file opened again from its recent-file entry,
  // as a user reopens a project; the boxes the open showed.
  std::vector<std::string> ReopenedWithEffects(const std::vector<std::pair<int, int>>& items) {
    CCusCtrlTimeline& row = EffectRow();
    row.ClearItems();
    for (const auto& [content, start] : items) row.AddItem(content, start, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
    const std::string name = "missing" + std::to_string(++saved) + ".edf";  // a new file each time
    const std::string path = (home.Path() / name).string();
    korvel::app::testing::AnswerFileDialogWith(path);
    Main().MenuAction(ids::kCmdSaveProjectAs)->trigger();
    EXPECT_TRUE(std::filesystem::exists(path));
    Press(Main().MenuAction(ids::kCmdNewProject));
    EXPECT_EQ(EffectRow().GetItemCount(), 0);
    QMenu* recent = korvel::app::testing::FileSubmenu(Main(), "最近使用したファイルを開く");
    if (recent && !recent->actions().isEmpty()) {
      EXPECT_EQ(recent->actions()[0]->text().toStdString(), name);
      return Press(recent->actions()[0]).boxes;
    }
    ADD_FAILURE() << "no recent file entry";
    return {};
  }

  // The row's window once the events are through; null when not shown.
  korvel::timeline_ui::TimelineRowWindow* ShownWindowOf(CCusCtrlTimeline& row) {
    QApplication::processEvents();
    return Timeline().Rows().Find(&row);
  }

 private:
  int saved = 0;
};

using korvel::app::testing::XAtTick;

bool OpenedWithTheEffectWarning(const std::vector<std::string>& boxes) {
  for (const std::string& box : boxes)
    if (box.rfind("持っていないエフェクトがあります。", 0) == 0) return true;
  return false;
}

// 再生速度設定 › 25 %, 50 %, 200 % and 倍率入力 (a rate typed and confirmed
// with OK) of an item's menu, and the row header's 200 %, change the length of an item whose effect is not installed
// as they change that of an installed one: both lengths follow the speed.
TEST_F(MissingContentTour, ASpeedChangeScalesTheLengthOfAnItemWhoseEffectIsNotInstalled) {
  struct Case {
    const char* entry;
    int command;
    bool overTheHeader;
    double lengthFactor;
    const char* typed;  // into the speed dialog, or null where none comes
  };
  const Case cases[] = {
      {"再生速度設定 › 25%", cmd::kSpeed25, false, 4.0, nullptr},
      {"再生速度設定 › 50%", cmd::kSpeed50, false, 2.0, nullptr},
      {"再生速度設定 › 200%", cmd::kSpeed200, false, 0.5, nullptr},
      {"再生速度設定 › 倍率入力 400, OK", cmd::kSpeedInput, false, 0.25, "400"},
      {"タイムラインの再生速度設定 › 200%", cmd::kRowSpeed200, true, 0.5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    for (const int content : {kInstalledEffect, kMissingEffect}) {
      SCOPED_TRACE(content == kMissingEffect ? "not installed" : "installed");
      const std::vector<std::string> boxes = ReopenedWithEffects({{content, 480}});
      EXPECT_EQ(OpenedWithTheEffectWarning(boxes), content == kMissingEffect) << testsupport::Joined(boxes);
      CCusCtrlTimeline& row = EffectRow();
      ASSERT_EQ(row.GetItemCount(), 1);
      EXPECT_EQ((row.TimelineItemAt(0)->m_Flags & kContentMissing) != 0, content == kMissingEffect);
      const int lengthBefore = row.ItemLength(row.TimelineItemAt(0));
      ASSERT_EQ(lengthBefore, 240);
      korvel::timeline_ui::TimelineRowWindow* rowWindow = ShownWindowOf(row);
      ASSERT_NE(rowWindow, nullptr);
      korvel::timeline_ui::TimelineRowWindow& window = *rowWindow;
      const int x = c.overTheHeader ? korvel::timeline::kRowHeaderWidth / 2 : XAtTick(window, row, 480 + 120);
      bool typed = false;
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<korvel::timeline_ui::CAllSpeedChangeDialog*>(QApplication::activeModalWidget());
        if (!dialog || typed) return;
        typed = true;
        QTest::mouseClick(dialog->Edit(), Qt::LeftButton);
        dialog->Edit()->selectAll();
        QTest::keyClicks(dialog->Edit(), QString::fromUtf8(c.typed));
        if (QAbstractButton* ok = korvel::app::testing::ButtonCaptioned(*dialog, "OK"))
          QTest::mouseClick(ok, Qt::LeftButton);
      });
      if (c.typed) answer.start(5);
      ASSERT_TRUE(testsupport::ChooseFromPopup(
          [&] { QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(x, 20)); }, c.command));
      answer.stop();
      EXPECT_EQ(typed, c.typed != nullptr);
      ASSERT_EQ(row.GetItemCount(), 1);
      const korvel::timeline::DragItem& item = *row.TimelineItemAt(0);
      EXPECT_EQ(row.ItemLength(&item), static_cast<int>(lengthBefore * c.lengthFactor));
      EXPECT_EQ(item.m_ContentId, content) << "the item keeps its effect";
      EXPECT_EQ(item.m_SourceLength, 240);
    }
  }
}

// ペースト of an item whose effect is not installed into a gap too short
// for it asks the insert question; 以降をずらす pastes the item with its
// length and speed and moves the next item back by as much as the gap
// lacks, once; 収縮させる fits the item to the gap and leaves the next one.
// An installed effect's item gives the same rows.
TEST_F(MissingContentTour, APasteIntoAShortGapPlacesAnItemWhoseEffectIsNotInstalledAsAnInstalledOne) {
  using korvel::app::CMsgBox;
  using Rows = std::vector<std::pair<int, int>>;  // (start, length) of each item
  struct Case {
    const char* button;
    QPushButton* (CMsgBox::*of)() const;
    // 480 + 240 runs 120 ticks into the item at 600, which moves to 720 or
    // the pasted item shrinks to the 120 ticks; the item at 1200 stays.
    Rows expected;
  };
  const Case cases[] = {
      {"以降をずらす", &CMsgBox::FirstButton, {{0, 240}, {480, 240}, {720, 240}, {1200, 240}}},
      {"収縮させる", &CMsgBox::ShrinkButton, {{0, 240}, {480, 120}, {600, 240}, {1200, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (const int content : {kInstalledEffect, kMissingEffect}) {
      SCOPED_TRACE(content == kMissingEffect ? "not installed" : "installed");
      ReopenedWithEffects({{content, 0}, {content, 600}, {kInstalledEffect, 1200}});
      CCusCtrlTimeline& row = EffectRow();
      ASSERT_EQ(row.GetItemCount(), 3);
      const uint32_t copiedFlags = row.TimelineItemAt(0)->m_Flags;
      korvel::timeline_ui::TimelineRowWindow* rowWindow = ShownWindowOf(row);
      ASSERT_NE(rowWindow, nullptr);
      korvel::timeline_ui::TimelineRowWindow& window = *rowWindow;
      const auto xAt = [&](int tick) { return XAtTick(window, row, tick); };
      ASSERT_TRUE(testsupport::ChooseFromPopup(
          [&] { QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(xAt(120), 20)); }, ids::kRowCmdCopy));
      QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(xAt(480), 20));  // the gap: nothing selected
      QApplication::processEvents();
      ASSERT_TRUE(row.TimelineSelectedIndices().empty());
      bool asked = false;
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget());
        if (!box || asked) return;
        asked = true;
        QTest::mouseClick((box->*c.of)(), Qt::LeftButton);
      });
      answer.start(5);
      ASSERT_TRUE(testsupport::ChooseFromPopup(
          [&] { QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(xAt(480), 20)); }, ids::kRowCmdPaste));
      answer.stop();
      EXPECT_TRUE(asked);
      Rows shown;
      for (int i = 0; i < row.GetItemCount(); ++i)
        shown.emplace_back(row.TimelineItemAt(i)->m_Start, row.ItemLength(row.TimelineItemAt(i)));
      EXPECT_EQ(shown, c.expected);
      ASSERT_EQ(row.GetItemCount(), 4);
      const korvel::timeline::DragItem& pasted = *row.TimelineItemAt(1);
      EXPECT_EQ(pasted.m_ContentId, content);
      EXPECT_EQ(pasted.m_Flags & kContentMissing, copiedFlags & kContentMissing);
      if (c.of == &CMsgBox::FirstButton) {
        EXPECT_FLOAT_EQ(pasted.m_Speed, 1.0f) << "the pasted item keeps its speed";
      }
    }
  }
}

}  // namespace
