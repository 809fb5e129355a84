// A tour of the timeline window's controls in the real main window: a panel
// chosen by a click on its tab and a row by a click on it, then the main
// window's keys typed and the toolbar's buttons clicked as a user does, and
// what the user then sees checked: the rows of the panel, the items of the
// row, the favourites tab, the buttons greyed while they have nothing to act on.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/registry.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/text/text_tab.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_settings_dialog.h"
#include "korvel/timeline_ui/timeline_toolbar.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/cp932.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/popup_choice.h"

namespace {

using korvel::app::testing::Seen;
namespace ids = korvel::shell;
namespace panel = korvel::timeline::panel;
using korvel::timeline::CCusCtrlTimeline;
using korvel::timeline_ui::CTimelineViewDialog;
using korvel::timeline_ui::TimelineRowWindow;

class TimelineTour : public korvel::app::testing::KorvelWindowTour {
 protected:
  CTimelineViewDialog& Timeline() { return *Main().findChild<CTimelineViewDialog*>(); }
  korvel::timeline::TimelineModel& Model() { return Timeline().Model(); }

  // The panel's tab clicked, as a user chooses it.
  void ClickTab(int tab) {
    CCusCtrlTab* tabs = Timeline().TabStrip();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QApplication::processEvents();
    ASSERT_EQ(Timeline().GetCurrentTab(), tab);
  }
  TimelineRowWindow* WindowOf(CCusCtrlTimeline& row) {
    for (auto* candidate : Timeline().findChildren<TimelineRowWindow*>())
      if (&candidate->Row() == &row && candidate->isVisible()) return candidate;
    return nullptr;
  }
  // A click on the row at a tick, by default its empty start.
  void ClickRow(CCusCtrlTimeline& row, int tick = -1) {
    TimelineRowWindow* window = WindowOf(row);
    ASSERT_NE(window, nullptr);
    int x = 3;
    if (tick >= 0) {
      x = 0;
      while (x < window->View()->width() && row.TimeAtX(x + TimelineRowWindow::kHeaderWidth) < tick) ++x;
    }
    QTest::mouseClick(window->View(), Qt::LeftButton, {}, QPoint(x, 20));
    QApplication::processEvents();
  }
  // A drag with the mouse along the row from one tick to another.
  void DragOnRow(CCusCtrlTimeline& row, int fromTick, int toTick) {
    TimelineRowWindow* window = WindowOf(row);
    ASSERT_NE(window, nullptr);
    const auto at = [&](int tick) {
      int x = 0;
      while (x < window->View()->width() && row.TimeAtX(x + TimelineRowWindow::kHeaderWidth) < tick) ++x;
      return QPoint(x, 20);
    };
    QTest::mousePress(window->View(), Qt::LeftButton, {}, at(fromTick));
    QApplication::processEvents();
    QTest::mouseMove(window->View(), at(toTick));
    QApplication::processEvents();
    QTest::mouseRelease(window->View(), Qt::LeftButton, {}, at(toTick));
    QApplication::processEvents();
  }
  // The x of the row's window (its header included) over a tick of the row.
  int WindowXOver(CCusCtrlTimeline& row, int tick) {
    TimelineRowWindow* window = WindowOf(row);
    int x = TimelineRowWindow::kHeaderWidth + 1;
    while (window && x < window->width() && row.TimeAtX(x) < tick) ++x;
    return x;
  }
  static constexpr int kOnTheHeader = 10;
  // Right-clicks the row's window at x (kOnTheHeader: its header) and chooses
  // the command from the popup as a user does; false when the popup never
  // offered it enabled.
  bool ChooseOnRow(CCusCtrlTimeline& row, int x, int command) {
    TimelineRowWindow* window = WindowOf(row);
    return window && testsupport::ChooseFromPopup(
                         [&] { QTest::mouseClick(window, Qt::RightButton, {}, QPoint(x, 20)); }, command);
  }
  // A key typed on the main window; the rows' posted commands run after it.
  void Type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&Main(), key, modifiers);
    QApplication::processEvents();
  }
};

// The effect panel's first row pressed, then the edit menu's row keys typed:
// Ctrl+Shift+I adds a row, Ctrl+Shift+D takes the pressed row away but never
// the last one (the edit menu's two entries alike, greyed where they cannot), Ctrl+Shift+C and Ctrl+Shift+V copy a row's items onto another
// row, Ctrl+F and Ctrl+Shift+F put the row into the favourites tab and take it
// out again.
TEST_F(TimelineTour, TheRowKeysActOnThePressedRowOfTheEffectPanel) {
  ClickTab(panel::kEffect);
  korvel::timeline::TimelinePanel& effects = *Model().GetTimelinePanel(panel::kEffect);
  ASSERT_EQ(effects.GetLineCount(), 1);
  ClickRow(*effects.LineAt(0));
  ASSERT_EQ(effects.GetSelectedLine(), 0);

  Type(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(effects.GetLineCount(), 2);
  Type(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(effects.GetLineCount(), 1);
  ClickRow(*effects.LineAt(0));
  Type(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(effects.GetLineCount(), 1) << "the panel keeps its last row";
  // The edit menu's entries do the same, and greyed where the panel cannot.
  const auto entry = [this](int command) {
    emit Main().Popup(1)->aboutToShow();  // opened anew
    return Main().MenuAction(command);
  };
  EXPECT_FALSE(entry(ids::kCmdDeleteTimeline)->isEnabled());
  ASSERT_TRUE(entry(ids::kCmdAddTimeline)->isEnabled());
  entry(ids::kCmdAddTimeline)->trigger();
  ASSERT_EQ(effects.GetLineCount(), 2);
  ClickRow(*effects.LineAt(1));
  ASSERT_TRUE(entry(ids::kCmdDeleteTimeline)->isEnabled());
  entry(ids::kCmdDeleteTimeline)->trigger();
  EXPECT_EQ(effects.GetLineCount(), 1);
  ClickRow(*effects.LineAt(0));

  // Two items on the first row are copied as a row and pasted on a second row.
  CCusCtrlTimeline& first = *effects.LineAt(0);
  first.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  first.AddItem(5, 1200, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  ClickRow(first);
  Type(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  Type(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(effects.GetLineCount(), 2);
  CCusCtrlTimeline& second = *effects.LineAt(1);
  ClickRow(second);
  ASSERT_EQ(effects.GetSelectedLine(), 1);
  const Seen pasted = Press([&] { Type(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); });
  ASSERT_EQ(second.GetItemCount(), 2) << testsupport::Joined(pasted.boxes);
  EXPECT_EQ(second.TimelineItemAt(0)->m_Start, 480);
  EXPECT_EQ(second.TimelineItemAt(1)->m_Start, 1200);
  EXPECT_EQ(first.GetItemCount(), 2) << "the copied row keeps its items";

  // The pressed row goes into the favourites tab and out again.
  Type(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(second.IsFavorite());
  EXPECT_FALSE(first.IsFavorite());
  Type(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(second.IsFavorite());
}

// The toolbar's edit buttons are greyed as the edit menu's entries are, and
// clicked they do what the entries do: コピー then 貼り付け puts the pressed
// item again at the position, 一段階戻る takes the pasted one away and
// 一段階進む brings it back, 切り取り takes the pressed item away.
TEST_F(TimelineTour, TheToolbarsEditButtonsFollowTheMenuAndActOnThePressedRow) {
  ClickTab(panel::kEffect);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kEffect)->LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  const auto enabled = [this](int command) {
    Main().Frame().UpdateToolbarStates();  // as the idle pump does
    return Main().ToolbarAction(command)->isEnabled();
  };
  for (int command : {ids::kCmdCut, ids::kCmdCopy, ids::kCmdPaste, ids::kCmdUndo, ids::kCmdRedo}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(enabled(command));
  }

  ClickRow(row, 600);  // on the item
  ASSERT_TRUE(row.TimelineItemAt(0)->m_Selected);
  ASSERT_TRUE(enabled(ids::kCmdCopy));
  Main().ToolbarAction(ids::kCmdCopy)->trigger();
  ASSERT_TRUE(enabled(ids::kCmdPaste));
  // A click beside the item lets it go (a paste would write over a selected
  // item, after a question).
  ClickRow(row);
  ASSERT_FALSE(row.TimelineItemAt(0)->m_Selected);
  Timeline().Controller().SetCurrentPosition(2400);
  const Seen pasted = Press([this] {
    Main().ToolbarAction(ids::kCmdPaste)->trigger();
    QApplication::processEvents();
  });
  EXPECT_TRUE(pasted.boxes.empty()) << testsupport::Joined(pasted.boxes);
  ASSERT_EQ(row.GetItemCount(), 2);
  EXPECT_EQ(row.TimelineItemAt(1)->m_Start, 2400);

  ASSERT_TRUE(enabled(ids::kCmdUndo));
  Main().ToolbarAction(ids::kCmdUndo)->trigger();
  EXPECT_EQ(row.GetItemCount(), 1);
  ASSERT_TRUE(enabled(ids::kCmdRedo));
  Main().ToolbarAction(ids::kCmdRedo)->trigger();
  ASSERT_EQ(row.GetItemCount(), 2);

  ClickRow(row, 2500);  // on the pasted item
  ASSERT_TRUE(enabled(ids::kCmdCut));
  Main().ToolbarAction(ids::kCmdCut)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 480);
  EXPECT_FALSE(enabled(ids::kCmdCopy)) << "nothing is selected after the cut";
}

// "!" has no handler and Alt+N is not bound in the dance editor: typed on
// the window, neither opens anything nor changes the window or the project.
TEST_F(TimelineTour, TheUnhandledKeysChangeNothing) {
  const QString title = Main().windowTitle();
  for (auto [key, modifiers] : {std::pair{Qt::Key_Exclam, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                std::pair{Qt::Key_N, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
    SCOPED_TRACE(key);
    const Seen seen = Press([&] { Type(key, modifiers); });
    EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.dialogs);
    EXPECT_FALSE(Main().isMinimized());
    EXPECT_EQ(Main().windowTitle(), title);
  }
}

// 拍吸い付き and プレビュー反映 clicked: the options the rows and the preview
// follow change with the box and are kept for the next start.
TEST_F(TimelineTour, TheToolbarsTwoBoxesSetTheirOptionsAndKeepThem) {
  korvel::timeline_ui::CTimelineComonDialog* toolbar = Timeline().GetTimelineComonDialog();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  struct Box {
    QCheckBox* box;
    const char* value;
    std::function<bool()> option;
  };
  const Box boxes[] = {
      {toolbar->SnapCheck(), "StickTempo", [&] { return data.GetStickTempo() != 0; }},
      {toolbar->PreviewCheck(), "Preview", [&] { return data.IsPreviewEnabled() != 0; }},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.value);
    const bool was = b.box->isChecked();
    ASSERT_EQ(b.option(), was);
    QTest::mouseClick(b.box, Qt::LeftButton);
    EXPECT_EQ(b.box->isChecked(), !was);
    EXPECT_EQ(b.option(), !was);
    uint32_t stored = 99;
    ASSERT_EQ(ReadRegDword(korvel::shell::kEditorKeyPath, b.value, &stored), kRegValueCopied);
    EXPECT_EQ(stored != 0, !was);
  }
}

// 拍吸い付き clicked on, with the start snap the other settings dialog
// chooses: an item dragged along its row starts on a beat (60 ticks at the new
// project's tempo 120); clicked off, it starts on the frame the drag reached.
TEST_F(TimelineTour, WithTheSnapBoxOnADraggedItemStartsOnABeat) {
  korvel::app::ProgramEditData().SetBeatSnapKind(0, 1);
  ClickTab(panel::kEffect);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kEffect)->LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  QCheckBox* snap = Timeline().GetTimelineComonDialog()->SnapCheck();
  if (snap->isChecked()) QTest::mouseClick(snap, Qt::LeftButton);  // as a user finds it
  ASSERT_FALSE(snap->isChecked());

  ClickRow(row, 600);
  DragOnRow(row, 600, 730);
  const int plain = row.TimelineItemAt(0)->m_Start;
  EXPECT_GT(plain, 480);
  EXPECT_NE(plain % 60, 0) << "without the snap the drag ends between beats";

  QTest::mouseClick(snap, Qt::LeftButton);
  ASSERT_TRUE(snap->isChecked());
  DragOnRow(row, plain + 100, plain + 230);
  const int snapped = row.TimelineItemAt(0)->m_Start;
  EXPECT_GT(snapped, plain);
  EXPECT_EQ(snapped % 60, 0) << snapped;
}

// A text made on the text page as a user makes it (typed, then the page's
// button) is the text row's item with its text. From the item's menu
// テキストの挿入 brings the text page back for a new text at the position,
// and 削除 takes the item away.
TEST_F(TimelineTour, ATextMadeOnTheTextPageAnswersItsItemMenu) {
  namespace text = korvel::tabs_ui::text_ctl;
  const auto showPage = [this](int page) { return korvel::app::testing::ShowSidePanelPage(Main(), page); };
  korvel::tabs_ui::CPropertyDialog* panel = showPage(korvel::tabs::kPageText);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CTextTab& page = *panel->GetTextTab();
  const auto type = [&page](int id, const char* typed) {
    QLineEdit* edit = page.Edit(id);
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : QString::fromUtf8(typed)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit, &press);
    }
  };
  type(text::kEditText, "夜の歌");
  type(text::kEditStart, "15");  // frame 15: tick 60
  QTest::mouseClick(page.Button(text::kButtonAction), Qt::LeftButton);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kText)->LineAt(0);
  ASSERT_EQ(row.GetItemCount(), 1);
  ASSERT_TRUE(row.TimelineItemAt(0)->m_Text);
  EXPECT_EQ(row.TimelineItemAt(0)->m_Text->m_String, os::Utf8ToCp932("夜の歌"));
  ASSERT_EQ(row.TimelineItemAt(0)->m_Start, 60);

  ClickTab(panel::kText);
  ASSERT_NE(showPage(korvel::tabs::kPageProperty), nullptr);
  ASSERT_NE(WindowOf(row), nullptr);
  const int x = WindowXOver(row, 100);  // over the item
  const auto choose = [&](int command) { return ChooseOnRow(row, x, command); };
  ASSERT_TRUE(choose(32827));  // テキストの挿入
  EXPECT_EQ(panel->GetCurrentTab(), korvel::tabs::kPageText);
  // The press set the position: the new text starts there, not where the
  // pressed item starts.
  ASSERT_NE(Timeline().Controller().GetCurrentPosition() / 4, 15);
  EXPECT_EQ(page.Edit(text::kEditStart)->text().toStdString(),
            std::to_string(Timeline().Controller().GetCurrentPosition() / 4));
  EXPECT_EQ(row.GetItemCount(), 1) << "the page waits for the new text";
  // The right click selected the item and loaded it into the page; the
  // command leaves that change mode, so that the page's button makes a new
  // text instead of moving the loaded one to the position.
  EXPECT_EQ(page.Button(text::kButtonAction)->text(), QString::fromUtf8("挿入"));
  EXPECT_TRUE(page.Edit(text::kEditText)->text().isEmpty());
  EXPECT_EQ(page.Page().GetEditedSerial(), -1);

  // 再生速度設定: each speed scales the item's stretch of its content as it
  // stands, so the speeds chosen one after another compose.
  const struct {
    const char* entry;
    int command;
    float stretch;
  } speeds[] = {{"200%", 32788, 0.5f}, {"25%", 32829, 2.0f}, {"50%", 32786, 4.0f}};
  for (const auto& speed : speeds) {
    SCOPED_TRACE(speed.entry);
    ASSERT_TRUE(choose(speed.command));
    EXPECT_FLOAT_EQ(row.TimelineItemAt(0)->m_Speed, speed.stretch);
  }
  ASSERT_TRUE(choose(32840));  // 削除
  EXPECT_EQ(row.GetItemCount(), 0);
}

// A row copied from its header's menu (コピー) and pasted from the header
// menu of a second row of its kind (ペースト) gives that row the items, once
// the question whether to overwrite the row is answered.
TEST_F(TimelineTour, ARowCopiedFromItsHeaderMenuIsPastedOnAnotherRow) {
  ClickTab(panel::kEffect);
  korvel::timeline::TimelinePanel& effects = *Model().GetTimelinePanel(panel::kEffect);
  CCusCtrlTimeline& first = *effects.LineAt(0);
  first.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  const auto chooseOnHeader = [&](CCusCtrlTimeline& row, int command) {
    return ChooseOnRow(row, kOnTheHeader, command);
  };
  ASSERT_TRUE(chooseOnHeader(first, 32848));  // コピー
  ASSERT_TRUE(chooseOnHeader(first, 32837));  // この種類のタイムラインを追加
  QApplication::processEvents();
  ASSERT_EQ(effects.GetLineCount(), 2);
  CCusCtrlTimeline& second = *effects.LineAt(1);
  ASSERT_EQ(second.GetItemCount(), 0);
  bool chosen = false;
  const Seen pasted = Press([&] { chosen = chooseOnHeader(second, 32850); });  // ペースト
  EXPECT_TRUE(chosen);
  EXPECT_EQ(pasted.boxes.size(), 1u);
  ASSERT_EQ(second.GetItemCount(), 1) << testsupport::Joined(pasted.boxes);
  EXPECT_EQ(second.TimelineItemAt(0)->m_Start, 480);
  EXPECT_EQ(first.GetItemCount(), 1) << "the copied row keeps its items";
}

// A dance item right-clicked in the 全て tab, where character 1's rows are
// listed, offers プロパティ: chosen, the program's property dialog comes up
// over the item, and closed at once it leaves the item as it was.
TEST_F(TimelineTour, ADanceItemsPropertyEntryOpensTheProgramsPropertyDialog) {
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kCharacter1)->LineAt(0);
  row.AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 480);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  ClickTab(panel::kAll);
  ASSERT_NE(WindowOf(row), nullptr) << "the dance row is listed in the 全て tab";
  bool chosen = false;
  const Seen seen =
      Press([&] { chosen = ChooseOnRow(row, WindowXOver(row, 240), korvel::timeline::item_command::kProperty); });
  EXPECT_TRUE(chosen);
  testsupport::ExpectOneStartingWith(seen.dialogs, "korvel::tabs_ui::CDancePropertyDialog: プロパティ");
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 0);
  EXPECT_FLOAT_EQ(row.TimelineItemAt(0)->m_Speed, 1.0f);
}

// プレビュー反映 clicked off: an edit (an item cut with the toolbar's button)
// leaves the lists the preview plays as they were, so the preview is not
// posed anew; clicked on again, the lists are brought up to the rows at once.
TEST_F(TimelineTour, WithPreviewReflectionOffAnEditLeavesThePreviewsListsAndOnBringsThemUpToDate) {
  ClickTab(panel::kEffect);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kEffect)->LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  QCheckBox* preview = Timeline().GetTimelineComonDialog()->PreviewCheck();
  if (!preview->isChecked()) QTest::mouseClick(preview, Qt::LeftButton);  // as a user finds it
  ASSERT_TRUE(preview->isChecked());
  ASSERT_NE(korvel::app::ProgramSceneRuntime(), nullptr);
  const auto effectsPlayed = [] {
    return korvel::app::ProgramSceneRuntime()->Tables().List(korvel::timeline::kEffectList).size();
  };
  const auto click = [this](int command) {
    Main().Frame().UpdateToolbarStates();  // as the idle pump does
    ASSERT_TRUE(Main().ToolbarAction(command)->isEnabled()) << command;
    Main().ToolbarAction(command)->trigger();
    QApplication::processEvents();
  };
  // With the box on, a paste (an edit recorded as a step) reaches the lists.
  ClickRow(row, 600);
  click(ids::kCmdCopy);
  ClickRow(row);
  Timeline().Controller().SetCurrentPosition(2400);
  Press([&] { click(ids::kCmdPaste); });
  ASSERT_EQ(row.GetItemCount(), 2);
  EXPECT_EQ(effectsPlayed(), 2u);

  QTest::mouseClick(preview, Qt::LeftButton);
  ASSERT_FALSE(preview->isChecked());
  ClickRow(row, 2500);
  click(ids::kCmdCut);
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(effectsPlayed(), 2u) << "the preview still plays what it played";

  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_TRUE(preview->isChecked());
  EXPECT_EQ(effectsPlayed(), 1u) << "the preview plays the rows again";
  EXPECT_EQ(Timeline().Controller().TracksDirty(), 0);
}

// プレビュー反映 switched off and on again in その他の設定: an edit made
// meanwhile (an item cut with the toolbar's button) reaches the lists the
// preview plays once the dialog's OK turns the option on, as the toolbar's
// box does.
TEST_F(TimelineTour, PreviewReflectionTurnedOnInOtherSettingsBringsThePreviewsListsUpToDate) {
  ClickTab(panel::kEffect);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kEffect)->LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  ASSERT_NE(korvel::app::ProgramSceneRuntime(), nullptr);
  ASSERT_TRUE(korvel::app::ProgramSceneRuntime()->BuildPlayTracks());  // as the load builds them
  const auto effectsPlayed = [] {
    return korvel::app::ProgramSceneRuntime()->Tables().List(korvel::timeline::kEffectList).size();
  };
  ASSERT_EQ(effectsPlayed(), 1u);
  QAction* settings = Main().MenuAction(ids::kCmdOtherSettings);
  ASSERT_NE(settings, nullptr);
  const auto choosePreview = [settings](int radio) {
    return korvel::app::testing::ActOnModal<korvel::timeline_ui::CTimelineSetingDialog>(
        [settings] { settings->trigger(); }, [radio](korvel::timeline_ui::CTimelineSetingDialog& d) {
          QTest::mouseClick(d.Radio(radio), Qt::LeftButton);
          korvel::app::testing::ClickButtonOfRole(d, QDialogButtonBox::AcceptRole);
        });
  };
  QCheckBox* preview = Timeline().GetTimelineComonDialog()->PreviewCheck();
  ASSERT_TRUE(choosePreview(1164));  // 反映しない
  ASSERT_FALSE(preview->isChecked());

  ClickRow(row, 600);
  Main().Frame().UpdateToolbarStates();  // as the idle pump does
  ASSERT_TRUE(Main().ToolbarAction(ids::kCmdCut)->isEnabled());
  Main().ToolbarAction(ids::kCmdCut)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(row.GetItemCount(), 0);
  EXPECT_EQ(effectsPlayed(), 1u) << "the preview still plays what it played";

  ASSERT_TRUE(choosePreview(1163));  // 反映する
  EXPECT_TRUE(preview->isChecked());
  EXPECT_EQ(effectsPlayed(), 0u) << "the preview plays the rows again";
  EXPECT_EQ(Timeline().Controller().TracksDirty(), 0);
}

// The zoom combo stepped with the keyboard and its slider clicked as a user
// does: each shows the other's choice, and the rows are drawn at the
// new scale (another tick lies under the same pixel), and back again.
TEST_F(TimelineTour, TheZoomComboAndItsSliderRescaleTheRowsAndFollowEachOther) {
  ClickTab(panel::kEffect);
  CCusCtrlTimeline& row = *Model().GetTimelinePanel(panel::kEffect)->LineAt(0);
  korvel::timeline_ui::CTimelineComonDialog* toolbar = Timeline().GetTimelineComonDialog();
  QComboBox* combo = toolbar->ZoomCombo();
  QSlider* slider = toolbar->ZoomSlider();
  const auto tickUnder = [&] { return row.TimeAtX(TimelineRowWindow::kHeaderWidth + 400); };
  const int first = combo->currentIndex();
  ASSERT_EQ(slider->value(), first);
  const int before = tickUnder();
  const bool down = first + 1 < combo->count();
  const int next = down ? first + 1 : first - 1;

  QTest::mouseClick(combo, Qt::LeftButton);  // takes the focus (and opens the list)
  while (QWidget* open = QApplication::activePopupWidget()) open->close();
  combo->setFocus();
  QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
  QApplication::processEvents();  // the zoom is applied after the event
  EXPECT_EQ(combo->currentIndex(), next);
  EXPECT_EQ(slider->value(), next) << "the slider follows the combo";
  const int zoomed = tickUnder();
  EXPECT_NE(zoomed, before) << "the rows are drawn at another scale";

  // A click on the groove beside the handle steps the slider back by one.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(down ? 1 : slider->width() - 2, slider->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(slider->value(), first);
  EXPECT_EQ(combo->currentIndex(), first) << "the combo follows the slider";
  EXPECT_EQ(tickUnder(), before);
}

// Each zoom chosen in the combo, stepped with the keyboard as a user does,
// sets how many of the playback thread's loop turns pass between two reports
// of a playing run's position: the frame zooms their value / 10, the second
// zooms 120.
TEST_F(TimelineTour, EachZoomSetsHowOftenAPlayingRunReportsItsPosition) {
  korvel::timeline::TimelineSceneRuntime* runtime = korvel::app::ProgramSceneRuntime();
  ASSERT_NE(runtime, nullptr);
  QComboBox* combo = Timeline().GetTimelineComonDialog()->ZoomCombo();
  ASSERT_EQ(combo->count(), 10);
  const int periods[10] = {1, 2, 5, 10, 15, 30, 120, 120, 120, 120};
  QTest::mouseClick(combo, Qt::LeftButton);  // takes the focus (and opens the list)
  while (QWidget* open = QApplication::activePopupWidget()) open->close();
  combo->setFocus();
  for (int i = combo->currentIndex(); i > 0; --i) QTest::keyClick(combo, Qt::Key_Up);
  QApplication::processEvents();  // the zoom is applied after the event
  for (int i = 0; i < combo->count(); ++i) {
    SCOPED_TRACE(combo->itemText(i).toStdString());
    if (i > 0) {
      QTest::keyClick(combo, Qt::Key_Down);
      QApplication::processEvents();
    }
    ASSERT_EQ(combo->currentIndex(), i);
    EXPECT_EQ(runtime->PlayState().refreshPeriod.load(), periods[i]);
  }
}

// In the 全て tab, where every row is listed: an entry chosen from an item's
// menu changes the item as one step, and the toolbar's 一段階戻る takes it
// back, item and row as they were (a command that changed the item without
// recording its step could not be taken back).
TEST_F(TimelineTour, EachItemMenuEntryIsOneStepThatTheUndoButtonTakesBack) {
  struct Case {
    const char* entry;
    int panelIndex;
    int rowIndex;
    int command;
  };
  const Case cases[] = {
      {"逆再生 › する (dance)", panel::kCharacter1, 0, 33210},
      {"手の握り方 › 左手 › TYPE2 (dance)", panel::kCharacter1, 0, 33224},
      {"再生速度設定 › 25% (dance)", panel::kCharacter1, 0, 32829},
      {"瞬き › する (face)", panel::kCharacter1, 1, 32884},
      {"カメラ目線 › する (face)", panel::kCharacter1, 1, 32885},
      {"口の大きさ › 50％ (lip)", panel::kCharacter1, 2, 32993},
      {"再生速度設定 › 200% (effect)", panel::kEffect, 0, 32788},
      {"再生速度設定 › 50% (camera)", panel::kCamera, 0, 32786},
      {"再生速度設定 › 200% (event)", panel::kEvent, 0, 32788},
      {"削除 (effect)", panel::kEffect, 0, 32840},
      {"切り取り (face)", panel::kCharacter1, 1, 33237},
  };
  // What the row shows of its items.
  struct Shown {
    int count;
    uint32_t flags;
    float speed;
    int reverse, leftHand;
    float mouth;
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [](const CCusCtrlTimeline& row) {
    const korvel::timeline::DragItem* item = row.TimelineItemAt(0);
    if (!item) return Shown{row.GetItemCount(), 0, 0, 0, 0, 0};
    // The selection is the user's, not the item's: it is left out.
    return Shown{row.GetItemCount(), item->m_Flags,    item->m_Speed,
                 item->m_Reverse,    item->m_LeftHand, item->m_MouthSize};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CCusCtrlTimeline& row = *Model().GetTimelinePanel(c.panelIndex)->LineAt(c.rowIndex);
    row.ClearItems();
    row.AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 480);
    korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
    ClickTab(panel::kAll);
    ASSERT_NE(WindowOf(row), nullptr) << "the row is listed in the 全て tab";
    const Shown before = shown(row);
    ASSERT_TRUE(ChooseOnRow(row, WindowXOver(row, row.ItemLength(row.TimelineItemAt(0)) / 2), c.command));
    ASSERT_NE(shown(row), before) << "the entry changed the item";
    Main().Frame().UpdateToolbarStates();  // as the idle pump does
    ASSERT_TRUE(Main().ToolbarAction(ids::kCmdUndo)->isEnabled());
    Main().ToolbarAction(ids::kCmdUndo)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown(row), before) << "the undo button took the step back";
  }
}

// In the 全て tab, and in the お気に入り tab once the face row is a favourite
// there, the cut and selection entries chosen over a face item act on the
// face row the user right-clicked, not on the row its own panel last had
// selected (the dance row): 切り取り takes the face item away and leaves the
// dance item, 前方選択 and 後方選択 over the middle of three face items add
// the items before or after the position.
TEST_F(TimelineTour, InTheOverviewTabsTheCutAndSelectionEntriesActOnTheRowRightClicked) {
  struct Case {
    const char* entry;
    int command;
    std::vector<int> faceItemsLeft;  // their starts
    std::vector<bool> selected;      // of the face items left
  };
  const Case cases[] = {
      {"切り取り", 33237, {0, 1200}, {false, false}},
      {"選択範囲 › 前方選択", 33246, {0, 600, 1200}, {true, true, false}},
      {"選択範囲 › 後方選択", 33248, {0, 600, 1200}, {false, true, true}},
  };
  korvel::timeline::TimelinePanel& character = *Model().GetTimelinePanel(panel::kCharacter1);
  CCusCtrlTimeline& dance = *character.LineAt(0);
  CCusCtrlTimeline& face = *character.LineAt(1);
  ClickTab(panel::kAll);
  ASSERT_TRUE(ChooseOnRow(face, kOnTheHeader, 32842));  // Favorites › 追加
  ASSERT_TRUE(face.IsFavorite());
  for (int tab : {panel::kAll, panel::kFavorites}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.entry) + (tab == panel::kAll ? " in 全て" : " in お気に入り"));
      dance.ClearItems();
      face.ClearItems();
      dance.AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 480);
      for (int start : {0, 600, 1200}) face.AddItem(1, start, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
      korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
      ClickTab(tab);
      ASSERT_NE(WindowOf(face), nullptr);
      ASSERT_TRUE(ChooseOnRow(face, WindowXOver(face, 720), c.command));  // over the middle face item
      std::vector<int> starts;
      std::vector<bool> selected;
      for (int i = 0; i < face.GetItemCount(); ++i) {
        starts.push_back(face.TimelineItemAt(i)->m_Start);
        selected.push_back(face.TimelineItemAt(i)->m_Selected != 0);
      }
      EXPECT_EQ(starts, c.faceItemsLeft);
      EXPECT_EQ(selected, c.selected);
      EXPECT_EQ(dance.GetItemCount(), 1) << "the dance row keeps its item";
      EXPECT_FALSE(dance.TimelineItemAt(0)->m_Selected);
    }
  }
}

// In the 全て tab a row's header menu answers for the row right-clicked
// there: コピー is offered and copies the row, and ペースト on a second row of
// its kind gives that row the items once the overwrite question is answered.
TEST_F(TimelineTour, InTheAllTabARowsHeaderCopyAndPasteActOnTheRowsRightClicked) {
  korvel::timeline::TimelinePanel& effects = *Model().GetTimelinePanel(panel::kEffect);
  effects.AddLines(1);
  ASSERT_EQ(effects.GetLineCount(), 2);
  CCusCtrlTimeline& first = *effects.LineAt(0);
  CCusCtrlTimeline& second = *effects.LineAt(1);
  first.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  ClickTab(panel::kAll);
  const auto chooseOnHeader = [&](CCusCtrlTimeline& row, int command) {
    return ChooseOnRow(row, kOnTheHeader, command);
  };
  ASSERT_TRUE(chooseOnHeader(first, 32848));  // コピー
  bool chosen = false;
  const Seen pasted = Press([&] { chosen = chooseOnHeader(second, 32850); });  // ペースト
  EXPECT_TRUE(chosen);
  ASSERT_EQ(second.GetItemCount(), 1) << testsupport::Joined(pasted.boxes);
  EXPECT_EQ(second.TimelineItemAt(0)->m_Start, 480);
  EXPECT_EQ(first.GetItemCount(), 1);
}

// In the 全て tab the other header entries act on the effect row right-clicked
// there, as they do in the row's own tab.
TEST_F(TimelineTour, InTheAllTabTheHeaderEntriesActOnTheRowRightClicked) {
  struct Case {
    const char* entry;
    int command;
    std::function<void(korvel::timeline::TimelinePanel&, CCusCtrlTimeline&)> effect;
  };
  const Case cases[] = {
      {"この種類のタイムラインを追加", 32837,
       [](korvel::timeline::TimelinePanel& effects, CCusCtrlTimeline&) { EXPECT_EQ(effects.GetLineCount(), 2); }},
      {"タイムライン › 無効", 33036, [](korvel::timeline::TimelinePanel&, CCusCtrlTimeline& row) {
         EXPECT_TRUE(row.IsDisabled());
       }},
      {"Favorites › 追加", 32842,
       [](korvel::timeline::TimelinePanel&, CCusCtrlTimeline& row) { EXPECT_TRUE(row.IsFavorite()); }},
      {"すべて選択", 33033, [](korvel::timeline::TimelinePanel&, CCusCtrlTimeline& row) {
         ASSERT_EQ(row.GetItemCount(), 2);
         EXPECT_TRUE(row.TimelineItemAt(0)->m_Selected && row.TimelineItemAt(1)->m_Selected);
       }},
      {"タイムラインの再生速度設定 › 25%", 32921, [](korvel::timeline::TimelinePanel&, CCusCtrlTimeline& row) {
         ASSERT_EQ(row.GetItemCount(), 2);
         EXPECT_FLOAT_EQ(row.TimelineItemAt(0)->m_Speed, 4.0f);
         EXPECT_FLOAT_EQ(row.TimelineItemAt(1)->m_Speed, 4.0f);
       }},
  };
  korvel::timeline::TimelinePanel& effects = *Model().GetTimelinePanel(panel::kEffect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CCusCtrlTimeline& row = *effects.LineAt(0);
    row.ClearItems();
    row.SetDisabled(false);
    row.SetFavorite(false);
    row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
    row.AddItem(5, 1200, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
    korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
    ClickTab(panel::kAll);
    ASSERT_TRUE(ChooseOnRow(row, kOnTheHeader, c.command));
    QApplication::processEvents();
    c.effect(effects, row);
    // 削除 of the row added, from its own header in the 全て tab.
    if (effects.GetLineCount() == 2) {
      EXPECT_TRUE(ChooseOnRow(*effects.LineAt(1), kOnTheHeader, 32785));
      QApplication::processEvents();
      EXPECT_EQ(effects.GetLineCount(), 1);
    }
  }
}

}  // namespace
