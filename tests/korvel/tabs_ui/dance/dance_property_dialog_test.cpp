// The dance item property dialog on screen: which junction controls it offers
// for an item's neighbours, the check of a field as the user types and leaves
// it, and OK against Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "korvel/tabs_ui/dance/dance_property_dialog.h"

namespace korvel::tabs_ui {
namespace {

using timeline::DragItem;

// Places are given in frames and stored in ticks, four to the frame: Dance(40, 40) starts at tick
// 160 with 160 ticks of source. At speed 1 the item is as long as its source.
DragItem Dance(int startFrame, int lengthFrames) {
  DragItem item;
  item.m_Start = startFrame * 4;
  item.m_SourceLength = lengthFrames * 4;
  item.m_Speed = 1.0f;
  return item;
}

// Hands the field a focus-out event directly, so the check made on leaving it runs whether or not
// the window is active on the desktop.
void LoseFocus(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &out);
}

// A null neighbour means no junction on that side. OK writes through this setup into the item
// itself, so the item must live as long as the dialog uses it.
timeline::DanceItemSetup SetupOf(DragItem& item, DragItem* previous, DragItem* next) {
  timeline::TimeBase time;
  return timeline::DanceItemSetupFor(item, previous, next, time);
}

TEST(DancePropertyDialog, OnlyTheJunctionsWithANeighbourCanBeChanged) {
  DragItem previous = Dance(0, 40), item = Dance(40, 40), next = Dance(80, 40);
  struct Case {
    bool withPrevious, withNext;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    CDancePropertyDialog dialog;
    dialog.SetItem(SetupOf(item, c.withPrevious ? &previous : nullptr, c.withNext ? &next : nullptr), 160);
    dialog.show();
    EXPECT_EQ(dialog.Field(tabs::kFieldFrontPrev)->isEnabled(), c.withPrevious);
    EXPECT_EQ(dialog.Field(tabs::kFieldFrontThis)->isEnabled(), c.withPrevious);
    EXPECT_EQ(dialog.Group(tabs::kChoiceFrontKind)->button(0)->isEnabled(), c.withPrevious);
    EXPECT_EQ(dialog.Group(tabs::kChoiceFrontAxis)->button(5)->isEnabled(), c.withPrevious);
    EXPECT_EQ(dialog.Field(tabs::kFieldBackThis)->isEnabled(), c.withNext);
    EXPECT_EQ(dialog.Field(tabs::kFieldBackNext)->isEnabled(), c.withNext);
    EXPECT_EQ(dialog.Group(tabs::kChoiceBackKind)->button(5)->isEnabled(), c.withNext);
    EXPECT_TRUE(dialog.Field(tabs::kFieldStart)->isEnabled());
    EXPECT_TRUE(dialog.Field(tabs::kFieldTrimIn)->isEnabled());
    EXPECT_TRUE(dialog.Group(tabs::kChoiceLeftGrip)->button(3)->isEnabled());
    // A child widget counts as invisible until its window is shown, so this check means something
    // only after show().
    EXPECT_FALSE(dialog.Field(tabs::kFieldSpeed)->isVisible());
    EXPECT_EQ(dialog.BaseLengthLabel()->text(), QStringLiteral("基準値=40フレーム"));
  }
}

TEST(DancePropertyDialog, TypingIsCheckedLooselyAndLeavingTheFieldAgainstTheNeighbours) {
  DragItem item = Dance(40, 40), next = Dance(100, 40);
  CDancePropertyDialog dialog;
  dialog.SetItem(SetupOf(item, nullptr, &next), 160);
  dialog.show();
  QLineEdit* end = dialog.Field(tabs::kFieldEnd);
  end->selectAll();
  QTest::keyClicks(end, "90a");
  EXPECT_EQ(end->text(), QStringLiteral("90"));
  // From 40 to 90 is 50 frames; at 15 frames a beat that makes 3 whole beats.
  EXPECT_EQ(dialog.Field(tabs::kFieldBeats)->text(), QStringLiteral("3"));
  end->selectAll();
  QTest::keyClicks(end, "500");
  EXPECT_EQ(end->text(), QStringLiteral("500"));
  // The next dance starts at 100. Typing lets 500 stand, and leaving the field pulls the end back
  // to that start.
  LoseFocus(end);
  EXPECT_EQ(end->text(), QStringLiteral("100"));

  end->selectAll();
  QTest::keyClicks(end, "92");
  QTest::mouseClick(dialog.BeatsCheck(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(dialog.BeatsCheck()->isChecked());
  EXPECT_TRUE(end->isReadOnly());
  EXPECT_FALSE(dialog.Field(tabs::kFieldBeats)->isReadOnly());
  // Counting in beats cuts the length to whole beats: 92 - 40 = 52 frames holds 3 beats of 15, so
  // the end moves to 40 + 45 = 85.
  EXPECT_EQ(end->text(), QStringLiteral("85"));
}

TEST(DancePropertyDialog, OkWritesTheItemAndCancelWritesNothing) {
  for (const bool ok : {true, false}) {
    DragItem item = Dance(0, 40);
    CDancePropertyDialog dialog;
    dialog.SetItem(SetupOf(item, nullptr, nullptr), 160);
    dialog.show();
    // Clicked near the left edge, because the middle of a button wider than its caption can miss
    // the part that reacts.
    QTest::mouseClick(dialog.Group(tabs::kChoiceMirror)->button(0), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(dialog.Group(tabs::kChoiceRightGrip)->button(1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(dialog.Group(tabs::kChoiceMirror)->button(0)->isChecked());
    ASSERT_TRUE(dialog.Group(tabs::kChoiceRightGrip)->button(1)->isChecked());
    QLineEdit* end = dialog.Field(tabs::kFieldEnd);
    end->selectAll();
    QTest::keyClicks(end, "80");
    if (ok) {
      for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    } else {
      for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("キャンセル")) QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    // The item stores one more than the button's index: button 0 gives 1 here and button 1 gives 2
    // below, while 0 is the untouched value.
    EXPECT_EQ(item.m_Mirror, ok ? 1 : 0);
    EXPECT_EQ(item.m_RightHand, ok ? 2 : 0);
    // A 40-frame source stretched to end at 80 gives 80 / 40 = 2, so this value grows with the
    // item's length.
    EXPECT_FLOAT_EQ(item.m_Speed, ok ? 2.0f : 1.0f);
  }
}

}  // namespace
}  // namespace korvel::tabs_ui
