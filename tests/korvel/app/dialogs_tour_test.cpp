// A tour of the dialogs of Korvel's main window: each reached as a user
// reaches it (its menu entry, a row's popup, a page's button), each control
// pressed as a user presses it, the dialog closed with its own buttons, and
// what was left looked for where it shows: the settings dialogs opened again
// after the settings were read anew from where the program keeps them, the
// timeline toolbar's boxes, the rows' items and pictures, the project page's
// fields, the automatic backup file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/render_settings.h"
#include "engine/scene/content_tables.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/question_box_dialog.h"
#include "korvel/app/render_settings_dialog.h"
#include "korvel/controls/fast_tap_button.h"
#include "korvel/scene/render_state.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/preview_start_settings.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/tabs/dance/dance_property_model.h"
#include "korvel/tabs/project/project_time_model.h"
#include "korvel/tabs_ui/dance/dance_property_dialog.h"
#include "korvel/tabs_ui/project/bpm_create_dialog.h"
#include "korvel/tabs_ui/project/project_time_block.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/timeline_settings.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline_ui/all_speed_change_dialog.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_settings_dialog.h"
#include "korvel/timeline_ui/timeline_toolbar.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "korvel/timeline_ui/undo_manage_dialog.h"
#include "platform/os/paths.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/popup_choice.h"
#include "tests/support/gui/typing.h"

namespace {

namespace ids = korvel::shell;
using DialogsTour = korvel::app::testing::KorvelWindowTour;

using korvel::app::testing::ActOnModal;
using korvel::app::testing::ClickButtonOfRole;

// Clicks the button of the dialog with the caption.
void ClickButtonCaptioned(QWidget& dialog, const char* caption) {
  if (QAbstractButton* button = korvel::app::testing::ButtonCaptioned(dialog, caption)) {
    QTest::mouseClick(button, Qt::LeftButton);
    return;
  }
  ADD_FAILURE() << "no button " << caption;
}

// Clicks into the field and types over its text.
void TypeOver(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  testsupport::TypeText(field, text);
}

using korvel::app::testing::XAtTick;

// Right-clicks the row's window at x and chooses the command from its popup;
// the modal dialog of type D the command opens is answered by act. False
// when the popup did not offer the command or no such dialog came.
template <typename D>
bool ChooseAndAnswer(QWidget& window, int x, int command, const std::function<void(D&)>& act) {
  bool offered = false;
  const bool answered = ActOnModal<D>(
      [&] {
        offered = testsupport::ChooseFromPopup(
            [&] { QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(x, 20)); }, command);
      },
      act);
  EXPECT_TRUE(offered) << command;
  return offered && answered;
}

// The effect panel's first row, with the panel's tab shown.
korvel::timeline::CCusCtrlTimeline& ShownEffectRow(korvel::timeline_ui::CTimelineViewDialog& timeline) {
  timeline.SelectTab(korvel::timeline::panel::kEffect);
  return *timeline.Model().GetTimelinePanel(korvel::timeline::panel::kEffect)->LineAt(0);
}

// The effect row shown with one effect item at its start, 240 ticks long;
// its window, or null when the row is not shown.
korvel::timeline_ui::TimelineRowWindow* ShownEffectRowWithOneItem(korvel::timeline_ui::CTimelineViewDialog& timeline,
                                                                 korvel::timeline::CCusCtrlTimeline& row) {
  row.ClearItems();
  row.AddItem(5, 0, 240, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
  QApplication::processEvents();
  return timeline.Rows().Find(&row);
}

// One edit of the row: 再生速度設定 › 200% chosen from the item's menu.
bool EditTheItemsSpeed(QWidget& window, korvel::timeline::CCusCtrlTimeline& row) {
  return testsupport::ChooseFromPopup(
      [&] { QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(XAtTick(window, row, 60), 20)); }, 32788);
}

// その他の設定 opened from its menu entry, the radio clicked and OK pressed;
// false when the dialog did not come.
bool ConfirmOtherSettingsRadio(QAction* entry, int radio) {
  return ActOnModal<korvel::timeline_ui::CTimelineSetingDialog>(
      [entry] { entry->trigger(); }, [radio](korvel::timeline_ui::CTimelineSetingDialog& d) {
        QTest::mouseClick(d.Radio(radio), Qt::LeftButton);
        ClickButtonOfRole(d, QDialogButtonBox::AcceptRole);
      });
}

// The program's start reads the render settings and the physics switch from
// the editor's key; this reads them anew, as the next start does.
void ReadRenderSettingsAsAtStart() {
  ResetRenderSettings();
  korvel::SetPhysicsOff(1);
  korvel::shell::ApplyPreviewStartSettings(korvel::shell::kEditorKeyPath);
}

// Each choice of プレビュー設定 pressed in the dialog and confirmed with OK is
// what the dialog shows when it is opened again after the settings were read
// anew from the editor's key; a choice left with キャンセル is not.
TEST_F(DialogsTour, EachPreviewSettingConfirmedIsStoredAndShownWhenTheMenuOpensItAgain) {
  using korvel::app::CSetingDialog;
  using korvel::shell::RenderSettingsChoice;
  namespace form = korvel::shell;
  QAction* entry = Main().MenuAction(ids::kCmdRenderSettings);
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char* control;
    std::function<void(CSetingDialog&)> press;
    QDialogButtonBox::ButtonRole close;
  };
  // Clicks the radio of the group that is not checked: "使用する" where the
  // group is off, "使用しない" where it is on.
  const auto other = [](int group) {
    return [group](CSetingDialog& d) {
      QTest::mouseClick(d.OnButton(group)->isChecked() ? d.OffButton(group) : d.OnButton(group), Qt::LeftButton);
    };
  };
  const Case cases[] = {
      {"グローエフェクト", other(form::kGroupGlow), QDialogButtonBox::AcceptRole},
      {"ソフトフィルタ", other(form::kGroupSoftFilter), QDialogButtonBox::AcceptRole},
      {"被写界深度", other(form::kGroupDepth), QDialogButtonBox::AcceptRole},
      {"セルフシャドウ", other(form::kGroupSelfShadow), QDialogButtonBox::AcceptRole},
      {"ソフトシャドウ", other(form::kGroupSoftShadow), QDialogButtonBox::AcceptRole},
      {"物理演算", other(form::kGroupPhysics), QDialogButtonBox::AcceptRole},
      {"FPS", other(form::kGroupFps), QDialogButtonBox::AcceptRole},
      {"アンチエイリアス x2(SSAA画質低)",
       [](CSetingDialog& d) {
         QComboBox* list = d.AntiAliasCombo();
         list->showPopup();
         QAbstractItemView* view = list->view();
         const int line = list->findText(QString::fromUtf8("x2(SSAA画質低)"));
         ASSERT_GE(line, 0);
         QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(line, 0)).center());
       },
       QDialogButtonBox::AcceptRole},
      {"グローエフェクト, cancelled", other(form::kGroupGlow), QDialogButtonBox::RejectRole},
      {"グローエフェクト again", other(form::kGroupGlow), QDialogButtonBox::AcceptRole},
  };
  RenderSettingsChoice expected;
  ASSERT_TRUE(ActOnModal<CSetingDialog>([entry] { entry->trigger(); },
                                        [&](CSetingDialog& d) { expected = d.Choice(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    RenderSettingsChoice left;
    ASSERT_TRUE(ActOnModal<CSetingDialog>([entry] { entry->trigger(); }, [&](CSetingDialog& d) {
      const RenderSettingsChoice before = d.Choice();
      c.press(d);
      left = d.Choice();
      EXPECT_NE(left, before) << "the press changed what the dialog shows";
      ClickButtonOfRole(d, c.close);
      EXPECT_FALSE(d.isVisible());
    }));
    if (c.close == QDialogButtonBox::AcceptRole) expected = left;
    ReadRenderSettingsAsAtStart();
    RenderSettingsChoice shown;
    ASSERT_TRUE(
        ActOnModal<CSetingDialog>([entry] { entry->trigger(); }, [&](CSetingDialog& d) { shown = d.Choice(); }));
    EXPECT_EQ(shown, expected);
  }
  ResetRenderSettings();
}

// What the other settings dialog shows: each radio's check by its id, each
// box of the snap list by its text.
std::map<std::string, bool> OtherSettingsShown(korvel::timeline_ui::CTimelineSetingDialog& d) {
  std::map<std::string, bool> shown;
  for (QRadioButton* r : d.findChildren<QRadioButton*>()) shown[r->objectName().toStdString()] = r->isChecked();
  QTreeWidgetItem* root = d.SnapTree()->topLevelItem(0);
  shown[root->text(0).toStdString()] = root->checkState(0) == Qt::Checked;
  for (int k = 0; k < root->childCount(); ++k)
    shown[root->child(k)->text(0).toStdString()] = root->child(k)->checkState(0) == Qt::Checked;
  return shown;
}

// Each choice of その他の設定 pressed in the dialog and confirmed with OK is
// what the dialog shows when it is opened again and what the options read
// anew from the editor's key give; the timeline toolbar's 拍吸い付き and
// プレビュー反映 boxes follow the dialog's. A choice left with キャンセル is
// not kept.
TEST_F(DialogsTour, EachOtherSettingConfirmedIsKeptAndTheTimelineToolbarFollows) {
  using korvel::timeline_ui::CTimelineSetingDialog;
  QAction* entry = Main().MenuAction(ids::kCmdOtherSettings);
  ASSERT_NE(entry, nullptr);
  korvel::timeline_ui::CTimelineViewDialog* timeline = &Timeline();
  korvel::timeline_ui::CTimelineComonDialog* toolbar = timeline->GetTimelineComonDialog();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();

  struct Case {
    const char* control;
    std::function<void(CTimelineSetingDialog&)> press;
    QDialogButtonBox::ButtonRole close;
  };
  const auto radio = [](int id) {
    return [id](CTimelineSetingDialog& d) { QTest::mouseClick(d.Radio(id), Qt::LeftButton); };
  };
  // Selects the snap list's row (the root, or its child k) with a click and
  // turns its box over with the space bar.
  const auto snapBox = [](int child) {
    return [child](CTimelineSetingDialog& d) {
      QTreeWidget* tree = d.SnapTree();
      QTreeWidgetItem* root = tree->topLevelItem(0);
      QTreeWidgetItem* item = child < 0 ? root : root->child(child);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
      ASSERT_EQ(tree->currentItem(), item);
      QTest::keyClick(tree->viewport(), Qt::Key_Space);
    };
  };
  const Case cases[] = {
      {"拍表示 追加表示", radio(1397), QDialogButtonBox::AcceptRole},
      {"拍表示 表示しない", radio(1162), QDialogButtonBox::AcceptRole},
      {"拍表示 拍のみ表示", radio(1161), QDialogButtonBox::AcceptRole},
      {"拍吸い付きを有効にする", snapBox(-1), QDialogButtonBox::AcceptRole},
      {"前方", snapBox(0), QDialogButtonBox::AcceptRole},
      {"後方", snapBox(1), QDialogButtonBox::AcceptRole},
      {"選択範囲", snapBox(2), QDialogButtonBox::AcceptRole},
      {"プレビュー反映 無効", radio(1164), QDialogButtonBox::AcceptRole},
      {"プレビュー反映 有効", radio(1163), QDialogButtonBox::AcceptRole},
      {"バックアップの作成 無効", radio(1166), QDialogButtonBox::AcceptRole},
      {"作業データの保存確認 無効", radio(1360), QDialogButtonBox::AcceptRole},
      {"作業データの保存確認 有効, cancelled", radio(1167), QDialogButtonBox::RejectRole},
      {"拍吸い付きを有効にする, cancelled", snapBox(-1), QDialogButtonBox::RejectRole},
  };
  std::map<std::string, bool> expected;
  ASSERT_TRUE(ActOnModal<CTimelineSetingDialog>([entry] { entry->trigger(); },
                                                [&](CTimelineSetingDialog& d) { expected = OtherSettingsShown(d); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::map<std::string, bool> left;
    ASSERT_TRUE(ActOnModal<CTimelineSetingDialog>([entry] { entry->trigger(); }, [&](CTimelineSetingDialog& d) {
      const std::map<std::string, bool> before = OtherSettingsShown(d);
      c.press(d);
      left = OtherSettingsShown(d);
      EXPECT_NE(left, before) << "the press changed what the dialog shows";
      ClickButtonOfRole(d, c.close);
      EXPECT_FALSE(d.isVisible());
    }));
    if (c.close == QDialogButtonBox::AcceptRole) expected = left;
    EXPECT_EQ(toolbar->SnapCheck()->isChecked(), expected["拍吸い付きを有効にする"]);
    EXPECT_EQ(toolbar->PreviewCheck()->isChecked(), expected["1163"]);
    const korvel::timeline::CEditData reread;
    const korvel::timeline::TimelineSettingsValues stored = korvel::timeline::ReadTimelineSettings(reread);
    const korvel::timeline::TimelineSettingsValues held = korvel::timeline::ReadTimelineSettings(data);
    EXPECT_EQ(stored.beatGuideMode, held.beatGuideMode);
    EXPECT_EQ(stored.snap, held.snap);
    EXPECT_EQ(stored.snapKinds, held.snapKinds);
    EXPECT_EQ(stored.preview, held.preview);
    EXPECT_EQ(stored.backup, held.backup);
    EXPECT_EQ(stored.saveConfirm, held.saveConfirm);
    std::map<std::string, bool> shown;
    ASSERT_TRUE(ActOnModal<CTimelineSetingDialog>([entry] { entry->trigger(); },
                                                  [&](CTimelineSetingDialog& d) { shown = OtherSettingsShown(d); }));
    EXPECT_EQ(shown, expected);
  }
}

// 倍率入力 of an effect item's menu and of the row's header menu: the rate
// typed into the speed dialog and confirmed with OK plays the item that much
// faster, and its length on the row is shorter by as much; キャンセル leaves
// the item as it was.
TEST_F(DialogsTour, TheRateTypedIntoTheSpeedDialogIsTheItemsSpeedAndLength) {
  using korvel::timeline_ui::CAllSpeedChangeDialog;
  korvel::timeline_ui::CTimelineViewDialog* timeline = &Timeline();
  struct Case {
    const char* entry;
    int command;
    bool overTheHeader;
    const char* typed;
    bool ok;
    float lengthFactor;
  };
  const Case cases[] = {
      {"再生速度設定 › 倍率入力, OK", 32790, false, "200", true, 0.5f},
      {"再生速度設定 › 倍率入力, キャンセル", 32790, false, "300", false, 1.0f},
      {"タイムラインの再生速度設定 › 倍率入力, OK", 33154, true, "50", true, 2.0f},
  };
  korvel::timeline::CCusCtrlTimeline& row = ShownEffectRow(*timeline);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    korvel::timeline_ui::TimelineRowWindow* window = ShownEffectRowWithOneItem(*timeline, row);
    ASSERT_NE(window, nullptr);
    const int x = c.overTheHeader ? korvel::timeline::kRowHeaderWidth / 2 : XAtTick(*window, row, 120);
    const double lengthBefore = korvel::timeline::ScaledDisplayLength(*row.TimelineItemAt(0));
    EXPECT_TRUE(ChooseAndAnswer<CAllSpeedChangeDialog>(*window, x, c.command, [&](CAllSpeedChangeDialog& d) {
      TypeOver(d.Edit(), QString::fromUtf8(c.typed));
      ClickButtonCaptioned(d, c.ok ? "OK" : "キャンセル");
      EXPECT_FALSE(d.isVisible());
    }));
    ASSERT_EQ(row.GetItemCount(), 1);
    EXPECT_FLOAT_EQ(row.TimelineItemAt(0)->m_Speed, c.lengthFactor);
    EXPECT_DOUBLE_EQ(korvel::timeline::ScaledDisplayLength(*row.TimelineItemAt(0)), lengthBefore * c.lengthFactor);
  }
}

// BPM 作成 on the project page: the tempo tapped in the dialog and taken with
// 反映 is the page's BPM and the project's tempo (held to the field's largest,
// 999, as taps a few milliseconds apart give more); キャンセル leaves the BPM
// as it was.
TEST_F(DialogsTour, TheTempoTappedInTheBpmDialogIsThePagesBpmWithApplyAndNotWithCancel) {
  using korvel::tabs_ui::CBpmCreateDialog;
  auto* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageProperty);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CPropertyTab* page = panel->GetPropertyTab();
  QLineEdit* bpm = page->TimeBlock()->Edit(korvel::tabs::TimeField::kBpm);
  QAbstractButton* create = korvel::app::testing::ButtonCaptioned(*page, "BPM 作成");
  ASSERT_NE(create, nullptr);
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "反映" : "キャンセル");
    const QString before = bpm->text();
    int tapped = 0;
    ASSERT_TRUE(ActOnModal<CBpmCreateDialog>([create] { QTest::mouseClick(create, Qt::LeftButton); },
                                             [&](CBpmCreateDialog& d) {
                                               for (int tap = 0; tap < 3; ++tap) {
                                                 // Each tap in a later millisecond than the one before.
                                                 QElapsedTimer clock;
                                                 clock.start();
                                                 ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= 3; }));
                                                 QTest::mousePress(d.TapButton(), Qt::LeftButton);
                                                 QTest::mouseRelease(d.TapButton(), Qt::LeftButton);
                                               }
                                               EXPECT_EQ(d.Field(1102)->text(), QStringLiteral("2")) << "two intervals";
                                               tapped = d.GetRoundedAverageBpm();
                                               QTest::mouseClick(d.findChild<QPushButton*>(apply ? "BpmButton1" : "BpmButton2"),
                                                                 Qt::LeftButton);
                                             }));
    ASSERT_GT(tapped, 0);
    EXPECT_EQ(bpm->text(), apply ? QString::number(std::min(tapped, 999)) : before);
    EXPECT_EQ(korvel::app::ProgramEditData().GetTempo(), bpm->text().toInt()) << "the project's tempo";
  }
}

// ペースト at a position where the pasted item would run into the next one
// asks the insert question in the main window; its buttons decide:
// 以降をずらす pastes and moves the next item back, 収縮させる pastes the item
// fitted to the gap and leaves the next one, キャンセル pastes nothing.
TEST_F(DialogsTour, TheInsertQuestionsButtonsDecideWhatAPasteIntoAGapDoes) {
  using korvel::app::CMsgBox;
  korvel::timeline_ui::CTimelineViewDialog* timeline = &Timeline();
  // Two installed effects of 240 ticks, as the content gives them.
  for (int number : {5, 6}) ASSERT_TRUE(SetEffectTableEntry(number, EffectTableEntry{0, 240, number}));
  korvel::timeline::CCusCtrlTimeline& row = ShownEffectRow(*timeline);
  struct Case {
    const char* button;
    std::function<QPushButton*(CMsgBox&)> of;
    int items;      // on the row afterwards
    int nextStart;  // where the item that was at 600 starts afterwards
    int pastedLength;
  };
  const Case cases[] = {
      {"以降をずらす", [](CMsgBox& b) { return b.FirstButton(); }, 3, 1020, 480},
      {"収縮させる", [](CMsgBox& b) { return b.ShrinkButton(); }, 3, 600, 60},
      {"キャンセル", [](CMsgBox& b) { return b.CancelButton(); }, 2, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    row.ClearItems();
    row.AddItem(5, 0, 240, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
    row.AddItem(6, 600, 240, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
    ASSERT_EQ(row.ItemLength(row.TimelineItemAt(0)), 480) << "stretched to the project's tempo";
    QApplication::processEvents();
    korvel::timeline_ui::TimelineRowWindow* window = timeline->Rows().Find(&row);
    ASSERT_NE(window, nullptr);
    const auto xAt = [&](int tick) { return XAtTick(*window, row, tick); };
    ASSERT_TRUE(testsupport::ChooseFromPopup(
        [&] { QTest::mouseClick(window, Qt::RightButton, {}, QPoint(xAt(120), 20)); }, 32853));  // コピー
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(xAt(540), 20));  // the gap: nothing selected
    QApplication::processEvents();
    ASSERT_TRUE(row.TimelineSelectedIndices().empty());
    std::string asked;
    ASSERT_TRUE(ChooseAndAnswer<CMsgBox>(*window, xAt(540), 32854, [&](CMsgBox& box) {  // ペースト
      for (QLabel* text : box.findChildren<QLabel*>()) asked += text->text().toStdString();
      QTest::mouseClick(c.of(box), Qt::LeftButton);
    }));
    EXPECT_NE(asked.find("挿入したアイテム以降が後へずれます。"), std::string::npos) << asked;
    ASSERT_EQ(row.GetItemCount(), c.items);
    EXPECT_EQ(row.TimelineItemAt(c.items - 1)->m_Start, c.nextStart);
    EXPECT_EQ(row.TimelineItemAt(c.items - 1)->m_ContentId, 6);
    if (c.items == 3) {
      EXPECT_EQ(row.TimelineItemAt(1)->m_ContentId, 5);
      EXPECT_EQ(row.TimelineItemAt(1)->m_Start, 540) << "pasted at the clicked position";
      EXPECT_EQ(row.ItemLength(row.TimelineItemAt(1)), c.pastedLength);
    }
  }
  row.ClearItems();
  ClearContentTables();
}

// プロパティ of a dance item's menu in the main window opens the dance item
// property dialog over the item: the end typed there and confirmed with OK
// stretches the item to it; キャンセル leaves the item as it was.
TEST_F(DialogsTour, TheEndTypedInTheDancePropertyDialogStretchesTheItemWithOkOnly) {
  using korvel::tabs_ui::CDancePropertyDialog;
  korvel::timeline_ui::CTimelineViewDialog* timeline = &Timeline();
  // An installed dance of 40 frames.
  DanceTableEntry dance{};
  dance.length = 160;
  dance.number = 7;
  ASSERT_TRUE(SetDanceTableEntry(7, dance, ""));
  timeline->SelectTab(korvel::timeline::panel::kCharacter1);
  korvel::timeline::CCusCtrlTimeline& row =
      *timeline->Model().GetTimelinePanel(korvel::timeline::panel::kCharacter1)->LineAt(0);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "キャンセル");
    row.ClearItems();
    row.AddItem(7, 0, 160, 0, 1.0f, nullptr, nullptr, 0, {}, 160);
    QApplication::processEvents();
    const int lengthBefore = row.ItemLength(row.TimelineItemAt(0));
    korvel::timeline_ui::TimelineRowWindow* window = timeline->Rows().Find(&row);
    ASSERT_NE(window, nullptr);
    std::string endShown;
    ASSERT_TRUE(ChooseAndAnswer<CDancePropertyDialog>(
        *window, XAtTick(*window, row, lengthBefore / 2), 33250, [&](CDancePropertyDialog& d) {
          QLineEdit* end = d.Field(korvel::tabs::kFieldEnd);
          endShown = end->text().toStdString();
          TypeOver(end, QString::number(std::stoi(endShown) * 2));
          ClickButtonCaptioned(d, ok ? "OK" : "キャンセル");
          EXPECT_FALSE(d.isVisible());
        }));
    ASSERT_EQ(row.GetItemCount(), 1);
    EXPECT_EQ(row.ItemLength(row.TimelineItemAt(0)), ok ? 2 * lengthBefore : lengthBefore) << "end shown " << endShown;
  }
  row.ClearItems();
  ClearContentTables();
}

// バックアップの作成 chosen in その他の設定: 無効, an edit of a row writes no
// automatic backup; 有効, the next edit writes one.
TEST_F(DialogsTour, TheBackupChoiceDecidesWhetherAnEditWritesTheAutomaticBackup) {
  QAction* entry = Main().MenuAction(ids::kCmdOtherSettings);
  ASSERT_NE(entry, nullptr);
  korvel::timeline::CCusCtrlTimeline& row = ShownEffectRow(Timeline());
  korvel::timeline_ui::TimelineRowWindow* window = ShownEffectRowWithOneItem(Timeline(), row);
  ASSERT_NE(window, nullptr);
  const std::filesystem::path backup = os::ToFileSystemPath(korvel::shell::BackupFilePath(0));
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "有効" : "無効");
    ASSERT_TRUE(ConfirmOtherSettingsRadio(entry, on ? 1165 : 1166));
    ASSERT_TRUE(EditTheItemsSpeed(*window, row));
    ASSERT_TRUE(korvel::app::ProgramEditData().WaitForBackups());
    EXPECT_EQ(std::filesystem::exists(backup), on);
  }
  row.ClearItems();
}

// 拍表示 chosen in その他の設定 is what the rows draw: 拍のみ表示, 追加表示 and
// 表示しない each paint an empty row differently, and the same choice again
// paints it as before.
TEST_F(DialogsTour, TheBeatDisplayChoiceIsWhatTheRowsDraw) {
  QAction* entry = Main().MenuAction(ids::kCmdOtherSettings);
  ASSERT_NE(entry, nullptr);
  korvel::timeline_ui::CTimelineViewDialog* timeline = &Timeline();
  korvel::timeline::CCusCtrlTimeline& row = ShownEffectRow(*timeline);
  korvel::timeline_ui::TimelineRowWindow* window = timeline->Rows().Find(&row);
  ASSERT_NE(window, nullptr);
  const auto drawnWith = [&](int radio) {
    EXPECT_TRUE(ConfirmOtherSettingsRadio(entry, radio));
    return window->grab().toImage();
  };
  const QImage beatsOnly = drawnWith(1161);
  const QImage beatsAdded = drawnWith(1397);
  const QImage none = drawnWith(1162);
  EXPECT_NE(beatsOnly, beatsAdded);
  EXPECT_NE(beatsOnly, none);
  EXPECT_NE(beatsAdded, none);
  EXPECT_EQ(drawnWith(1161), beatsOnly);
}

// The history list is made but never shown: the options menu offers no
// entry for it, and a row's edit adds its step to the list while the window
// stays hidden.
TEST_F(DialogsTour, TheHistoryListTakesAnEditsStepAndStaysHidden) {
  auto* history = Main().findChild<korvel::timeline_ui::CUndoManageDialog*>();
  ASSERT_NE(history, nullptr);
  QMenu* options = Main().Popup(2);
  ASSERT_TRUE(options->actions().contains(Main().MenuAction(ids::kCmdOtherSettings))) << "the options menu";
  emit options->aboutToShow();
  for (QAction* option : options->actions()) EXPECT_NE(option->text(), QString::fromUtf8("ヒストリー"));
  korvel::timeline::CCusCtrlTimeline& row = ShownEffectRow(Timeline());
  korvel::timeline_ui::TimelineRowWindow* window = ShownEffectRowWithOneItem(Timeline(), row);
  ASSERT_NE(window, nullptr);
  const int rowsBefore = history->List()->topLevelItemCount();
  ASSERT_TRUE(EditTheItemsSpeed(*window, row));
  EXPECT_EQ(history->List()->topLevelItemCount(), rowsBefore + 1);
  EXPECT_FALSE(history->isVisible());
  row.ClearItems();
}

}  // namespace
