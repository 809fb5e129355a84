// The "その他の設定" dialog: the controls show the options, OK writes them
// back and rebuilds the tracks only when the live preview comes on, Cancel
// keeps everything, the snap tree's boxes stand alone, and the description
// follows the mouse from group to group and empties between them.
#include "korvel/timeline_ui/timeline_settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

// m_home is declared before m_edit so that the temporary home is in place when the options object
// is constructed and outlasts it.
class TimelineSettingsDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog on the shared m_edit, so a test sets the options it wants shown before
  // calling this. The rebuild callback only counts. Showing the dialog and processing events
  // settles the layout, which the mouse test needs for the groups' positions.
  std::unique_ptr<CTimelineSetingDialog> Open() {
    auto dialog = std::make_unique<CTimelineSetingDialog>(m_edit, kKey, [this] { ++m_rebuilds; });
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }
  QTreeWidgetItem* Root(CTimelineSetingDialog& d) { return d.SnapTree()->topLevelItem(0); }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  timeline::CEditData m_edit;
  int m_rebuilds = 0;
};

TEST_F(TimelineSettingsDialogTest, TheControlsShowTheOptionsAndAnUnknownBeatGuideShowsNone) {
  // 7 matches none of the guide choices, so the dialog has to fall back to radio 1162.
  m_edit.SetBeatGuideMode(7);
  m_edit.SetStickTempo(1);
  m_edit.SetBeatSnapKind(1, 1);
  m_edit.SetBackupOption(0);
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("その他の設定"));
  EXPECT_TRUE(d->Radio(1162)->isChecked());
  EXPECT_EQ(d->Radio(1162)->text(), QString::fromUtf8("表示しない"));
  EXPECT_TRUE(d->Radio(1163)->isChecked());
  EXPECT_TRUE(d->Radio(1166)->isChecked());
  EXPECT_TRUE(d->Radio(1167)->isChecked());
  QTreeWidgetItem* root = Root(*d);
  EXPECT_EQ(root->text(0), QString::fromUtf8("拍吸い付きを有効にする"));
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 3);
  // Only kind 1 was switched on, so only the middle child is checked. The root is fully checked,
  // not partially, because it shows SetStickTempo(1) and is not worked out from its children.
  const Qt::CheckState expected[3] = {Qt::Unchecked, Qt::Checked, Qt::Unchecked};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(root->child(k)->checkState(0), expected[k]) << k;
  EXPECT_EQ(root->checkState(0), Qt::Checked);
}

TEST_F(TimelineSettingsDialogTest, OkWritesTheControlsAndRebuildsOnlyWhenPreviewComesOn) {
  struct Case {
    bool before;
    int radio;
    int rebuilds;
  };
  // Of the three cases only off to on (1163) rebuilds; on to off and on to on must leave the count
  // at 0.
  for (const Case c : {Case{false, 1163, 1}, Case{true, 1164, 0}, Case{true, 1163, 0}}) {
    // The count is cleared for each case, but m_edit carries over: from the second pass on, the
    // dialog opens with the guide mode and snap kind the previous OK wrote.
    m_rebuilds = 0;
    m_edit.SetPreviewOption(c.before ? 1 : 0);
    auto d = Open();
    d->Radio(1397)->setChecked(true);
    d->Radio(1165)->setChecked(true);
    d->Radio(c.radio)->setChecked(true);
    Root(*d)->child(2)->setCheckState(0, Qt::Checked);
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(m_rebuilds, c.rebuilds) << c.before << " " << c.radio;
    EXPECT_EQ(m_edit.IsPreviewEnabled(), c.radio == 1163 ? 1 : 0);
    EXPECT_EQ(m_edit.GetBeatGuideMode(), 2);
    EXPECT_EQ(m_edit.GetBeatSnapKind(2), 1);
  }
  // A second options object reads what was stored in the temporary home; checking m_edit alone
  // would only show the values in memory.
  timeline::CEditData reread;
  EXPECT_EQ(reread.GetBeatGuideMode(), 2) << "OK stores the options";
}

TEST_F(TimelineSettingsDialogTest, CancelLeavesTheOptionsAsTheyWere) {
  m_edit.SetPreviewOption(0);
  auto d = Open();
  // Preview goes from off to on, the very change that rebuilds on OK, so a count of 0 shows that
  // Cancel skips the rebuild too.
  d->Radio(1163)->setChecked(true);
  d->Radio(1161)->setChecked(true);
  d->reject();
  EXPECT_EQ(m_edit.IsPreviewEnabled(), 0);
  EXPECT_EQ(m_edit.GetBeatGuideMode(), 0);
  EXPECT_EQ(m_rebuilds, 0);
}

// The root stands for the tempo snap and the children for the snap kinds, each stored separately.
// A tree with automatic tristate would pass the root's uncheck down and OK would then write 0 for
// all three kinds.
TEST_F(TimelineSettingsDialogTest, UncheckingTheSnapRootLeavesItsTargetsChecked) {
  m_edit.SetStickTempo(1);
  for (int k = 0; k < 3; ++k) m_edit.SetBeatSnapKind(k, 1);
  auto d = Open();
  Root(*d)->setCheckState(0, Qt::Unchecked);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Root(*d)->child(k)->checkState(0), Qt::Checked) << k;
  d->accept();
  EXPECT_EQ(m_edit.GetStickTempo(), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m_edit.GetBeatSnapKind(k), 1) << k;
}

TEST_F(TimelineSettingsDialogTest, TheDescriptionFollowsTheMouseAndEmptiesBetweenTheGroups) {
  auto d = Open();
  QLabel* text = d->Description();
  for (int g = 0; g < timeline::kSettingsGroupCount; ++g) {
    QGroupBox* box = d->Group(g);
    // Each move goes to the dialog at x 2, level with the middle of the group, so the height alone
    // has to pick the description.
    QTest::mouseMove(d.get(), QPoint(2, box->geometry().center().y()));
    QApplication::processEvents();
    EXPECT_EQ(text->text(), QString::fromUtf8(timeline::SettingsGroupDescription(g))) << g;
  }
  // The midpoint of the gap, rounded up: a bottom of 99 and a top of 110 give 105. The two
  // assertions need at least one free pixel row, since touching groups (99 and 100) would give
  // 100, which is inside the second group.
  const int between = (d->Group(0)->geometry().bottom() + d->Group(1)->geometry().top() + 1) / 2;
  ASSERT_LT(d->Group(0)->geometry().bottom(), between);
  ASSERT_GT(d->Group(1)->geometry().top(), between);
  d->DescribeAt(between);
  EXPECT_TRUE(text->text().isEmpty());
  // Coming back into the same group shows its text again.
  d->DescribeAt(d->Group(1)->geometry().center().y());
  EXPECT_EQ(text->text(), QString::fromUtf8(timeline::SettingsGroupDescription(1)));
}

}  // namespace
}  // namespace korvel::timeline_ui
