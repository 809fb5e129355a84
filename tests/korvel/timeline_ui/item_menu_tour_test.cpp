// A tour of the timeline rows' context menus in the real timeline window: for
// each entry of a table, one item of the row's kind is put on its row, the row
// is right-clicked over the item, the entry is chosen from the popup as a user
// does (its submenus opened with the keyboard, the entry taken with Return),
// and the item or the row then shows the entry's effect.
#include "korvel/timeline_ui/timeline_view_dialog.h"

#include "korvel/timeline_ui/timeline_editor_windows.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/all_speed_change_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/package/package_list.h"
#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/items/drag_item_attachments.h"
#include "korvel/timeline/items/item_spans.h"
#include "korvel/timeline/panels/fade_layout.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "tests/support/gui/modal_watch.h"
#include "tests/support/gui/popup_choice.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

namespace panel = timeline::panel;
namespace flags = timeline::item_flags;

// The row of the tour: a panel and a row of it (the face and lip rows are
// rows 1 and 2 of character 1's panel).
struct RowAt {
  int panelIndex;
  int rowIndex;
};
constexpr RowAt kDanceRow{panel::kCharacter1, 0}, kFaceRow{panel::kCharacter1, 1}, kLipRow{panel::kCharacter1, 2},
    kEffectRow{panel::kEffect, 0}, kCameraRow{panel::kCamera, 0}, kEventRow{panel::kEvent, 0},
    kTextRow{panel::kText, 0};

// The real timeline window over a new project, one for each entry.
class TourWindow {
 public:
  TourWindow() {
    res::RegisterKorvelBitmaps();
    m_dialog = std::make_unique<CTimelineViewDialog>(m_edit, nullptr, korvel::shell::kEditorKeyPath);
    m_dialog->resize(1257, 280);
    m_dialog->show();
    QApplication::processEvents();
  }

  // The row shown in its tab, with one item of its kind at tick 0, 240
  // ticks long, made as a drop makes it; null when the panel has no such row.
  timeline::CCusCtrlTimeline* RowWithOneItem(RowAt at) {
    m_dialog->SelectTab(at.panelIndex);
    timeline::CCusCtrlTimeline* row = m_dialog->Model().GetTimelinePanel(at.panelIndex)->GetLine(at.rowIndex);
    if (!row) return nullptr;
    AddItem(*row, 0);
    return row;
  }
  // One more item of the row's kind, 240 ticks long, at the start, after
  // the row's items.
  // A custom camera (content number kCustomCameraBase and on) is as long as
  // it was made; a catalogue camera as long as its content.
  void AddItem(timeline::CCusCtrlTimeline& row, int start, int content = 1) {
    timeline::DragItem* item = row.InsertNewItemAt(row.GetItemCount());
    item->m_Kind = row.GetKind();
    item->m_ContentId = content;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_SourceLength = 240;
    item->m_Tempo = m_edit.GetTempo();
    if (item->m_Kind == timeline::kKindText) {
      // A text item carries its text and its length as the text page makes them.
      item->m_Text = std::make_unique<timeline::DragItemTextData>();
      item->m_Text->m_String = "text";
      item->m_Text->m_DisplayLength = 240;
    }
    QApplication::processEvents();
  }
  // A sweep with the left button along the row from one tick to another, as
  // a user marks a range: the items it reaches are selected.
  void Sweep(timeline::CCusCtrlTimeline& row, int fromTick, int toTick) {
    TimelineRowWindow* window = m_dialog->Rows().Find(&row);
    ASSERT_NE(window, nullptr);
    const QPoint from(OverTheItem(row, fromTick), 20), to(OverTheItem(row, toTick), 20);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QApplication::processEvents();
    QTest::mouseMove(window, to);
    QApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }

  // Right-clicks the row at x and chooses the command from its popup as a
  // user does; false when the popup never offered it enabled.
  bool Choose(timeline::CCusCtrlTimeline& row, int x, int command) {
    TimelineRowWindow* window = m_dialog->Rows().Find(&row);
    if (!window) return false;
    return testsupport::ChooseFromPopup([&] { QTest::mouseClick(window, Qt::RightButton, {}, QPoint(x, 20)); }, command);
  }
  // A point of the row window at a tick (by default over the item's middle).
  int OverTheItem(timeline::CCusCtrlTimeline& row, int tick = 120) {
    TimelineRowWindow* window = m_dialog->Rows().Find(&row);
    int x = timeline::kRowHeaderWidth + 1;
    while (window && x < window->width() && row.TimeAtX(x) < tick) ++x;
    return x;
  }

  testsupport::TempHome m_home;
  timeline::CEditData m_edit;
  std::unique_ptr<CTimelineViewDialog> m_dialog;
};

// The generated sample content mounted and its catalogue installed into the
// content tables, as the program does when it starts: the entries that read
// a dance's motion files or a camera's kind find them. Made after the
// window, whose home the catalogue reads the user content from.
class SampleContent {
 public:
  SampleContent() {
    EXPECT_EQ(MountPackageFiles(FindPackageCandidateFiles()), S_OK);
    LoadContentCatalog(m_catalog);
    ClearContentTables();
    InstallCatalog(m_catalog);
  }
  ~SampleContent() {
    ClearContentTables();
    UnmountPackages();
  }
  SampleContent(const SampleContent&) = delete;
  SampleContent& operator=(const SampleContent&) = delete;

  const ContentCatalog& Catalog() const { return m_catalog; }

 private:
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
};

// One entry chosen over a fresh item (or, header, over the row's header):
// whether the popup offers it, and what the item or the rows show after.
struct ItemMenuCase {
  const char* entry;
  RowAt at;
  bool header;
  int command;
  bool offered;
  std::function<void(TourWindow&, timeline::CCusCtrlTimeline&)> effect;
};

const timeline::DragItem& Only(timeline::CCusCtrlTimeline& row) {
  EXPECT_EQ(row.GetItemCount(), 1);
  return *row.TimelineItemAt(0);
}

// The effect of 削除 and 切り取り: the row's one item is gone.
void ExpectNoItem(TourWindow&, timeline::CCusCtrlTimeline& row) { EXPECT_EQ(row.GetItemCount(), 0); }

// The effect of コピー: pasted with nothing selected, the copy goes after
// the item at the current position (over a selection it would ask to
// overwrite it).
void ExpectPastedAfterTheItem(TourWindow& t, timeline::CCusCtrlTimeline& r) {
  const int empty = t.OverTheItem(r, 600);
  QTest::mouseClick(t.m_dialog->Rows().Find(&r), Qt::LeftButton, {}, QPoint(empty, 20));
  QApplication::processEvents();
  ASSERT_TRUE(r.TimelineSelectedIndices().empty());
  EXPECT_TRUE(t.Choose(r, empty, 32854));
  ASSERT_EQ(r.GetItemCount(), 2);
  const timeline::DragItem& copy = *r.TimelineItemAt(1);
  const timeline::DragItem& source = *r.TimelineItemAt(0);
  EXPECT_GE(copy.m_Start, 240);
  if (r.GetKind() == timeline::kKindText || r.GetKind() == timeline::kKindEvent) {
    // Texts and events are numbered one by one: the copy takes a number of
    // its own, and a text its text.
    EXPECT_NE(copy.m_ContentId, source.m_ContentId);
    if (r.GetKind() == timeline::kKindText) {
      ASSERT_TRUE(copy.m_Text);
      EXPECT_EQ(copy.m_Text->m_String, source.m_Text->m_String);
    }
  } else {
    EXPECT_EQ(copy.m_ContentId, source.m_ContentId);
  }
}

const ItemMenuCase kItemMenuCases[] = {
    {"逆再生 › する", kDanceRow, false, 33210, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_Reverse, 1); }},
    {"手の握り方 › 左手 › TYPE1", kDanceRow, false, 33223, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_LeftHand, 1); }},
    {"手の握り方 › 右手 › TYPE3", kDanceRow, false, 33229, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_RightHand, 3); }},
    // A play speed of 25 % stretches the content four times.
    {"再生速度設定 › 25%", kDanceRow, false, 32829, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 4.0f); }},
    {"再生速度設定 › 50%", kDanceRow, false, 32786, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 2.0f); }},
    {"削除", kDanceRow, false, 32840, true, ExpectNoItem},
    {"瞬き › する", kFaceRow, false, 32884, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_NE(Only(r).m_Flags & flags::kBlink, 0u); }},
    {"カメラ目線 › する", kFaceRow, false, 32885, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_NE(Only(r).m_Flags & flags::kLookIntoCamera, 0u); }},
    {"口の大きさ › 50％", kLipRow, false, 32993, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_MouthSize, 0.5f); }},
    {"口の大きさ › 0％", kLipRow, false, 32998, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_MouthSize, 0.0f); }},
    {"再生速度設定 › 200% (effect)", kEffectRow, false, 32788, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 0.5f); }},
    {"再生速度設定 › 200% (event)", kEventRow, false, 32788, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 0.5f); }},
    // Without a loaded character 1 its look-at popup is greyed, and without a
    // look-at the axis locks are; the relative distance needs a look-at too
    // and leaves a camera without one as it was.
    {"注視点 › キャラ 1 › 顔", kCameraRow, false, 33108, false, {}},
    {"視点の軸固定 › X固定", kCameraRow, false, 33028, false, {}},
    {"視点 › キャラと相対距離をとる", kCameraRow, false, 32967, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_Flags & flags::kRelativeDistance, 0u); }},
    {"再生速度設定 › 長さを初期値にする", kEffectRow, false, 32786, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       ASSERT_FLOAT_EQ(Only(r).m_Speed, 2.0f);  // 50 % first
       EXPECT_TRUE(t.Choose(r, t.OverTheItem(r), 33161));
       EXPECT_FLOAT_EQ(Only(r).m_Speed, 1.0f);
     }},
    {"コピー, then ペースト with nothing selected", kEffectRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"コピー, then ペースト with nothing selected (dance)", kDanceRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"コピー, then ペースト with nothing selected (face)", kFaceRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"コピー, then ペースト with nothing selected (lip)", kLipRow, false, 32853, true, ExpectPastedAfterTheItem},
    // A lone item without a mirrored motion file offers neither mirror
    // entry, and without a neighbour there is no junction to blend.
    {"左右反転 › する", kDanceRow, false, 33208, false,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_Mirror, 0); }},
    {"左右反転 › しない", kDanceRow, false, 33209, false, {}},
    {"補間 › 中間速い › 左足 [完全固定]", kDanceRow, false, 33071, false,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_BlendStyle, 0); }},
    {"補間 › しない", kDanceRow, false, 32784, false, {}},
    // Without a marked range there is nothing to trim to.
    {"トリミング (no range marked)", kDanceRow, false, 33175, false,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_EQ(Only(r).m_Start, 0); }},
    {"再生速度設定 › 200% (face)", kFaceRow, false, 32788, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 0.5f); }},
    {"瞬き › する, then しない", kFaceRow, false, 32884, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       EXPECT_TRUE(t.Choose(r, t.OverTheItem(r), 32881));
       EXPECT_EQ(Only(r).m_Flags & flags::kBlink, 0u);
     }},
    {"カメラ目線 › する, then しない", kFaceRow, false, 32885, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       EXPECT_TRUE(t.Choose(r, t.OverTheItem(r), 32883));
       EXPECT_EQ(Only(r).m_Flags & flags::kLookIntoCamera, 0u);
     }},
    {"削除 (face)", kFaceRow, false, 32840, true, ExpectNoItem},
    {"口の大きさ › 100％", kLipRow, false, 32986, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) {
       EXPECT_FLOAT_EQ(Only(r).m_MouthSize, 1.0f);
       EXPECT_NE(Only(r).m_Flags & flags::kFixedMouth, 0u);
     }},
    {"口の大きさ › 0％, then Wave", kLipRow, false, 32998, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       EXPECT_TRUE(t.Choose(r, t.OverTheItem(r), 32985));
       EXPECT_EQ(Only(r).m_Flags & flags::kFixedMouth, 0u);
     }},
    {"再生速度設定 › 25% (lip)", kLipRow, false, 32829, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 4.0f); }},
    {"削除 (lip)", kLipRow, false, 32840, true, ExpectNoItem},
    {"切り取り (dance)", kDanceRow, false, 33237, true, ExpectNoItem},
    {"切り取り (face)", kFaceRow, false, 33237, true, ExpectNoItem},
    {"切り取り (lip)", kLipRow, false, 33237, true, ExpectNoItem},
    {"切り取り (event)", kEventRow, false, 33237, true, ExpectNoItem},
    {"切り取り (camera)", kCameraRow, false, 33237, true, ExpectNoItem},
    {"削除 (effect)", kEffectRow, false, 32840, true, ExpectNoItem},
    {"切り取り (effect)", kEffectRow, false, 33237, true, ExpectNoItem},
    {"削除 (event)", kEventRow, false, 32840, true, ExpectNoItem},
    {"再生速度設定 › 50% (event)", kEventRow, false, 32786, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 2.0f); }},
    {"再生速度設定 › 50% (camera)", kCameraRow, false, 32786, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 2.0f); }},
    {"視点の軸固定 › 固定しない", kCameraRow, false, 33027, false, {}},
    {"削除 (camera)", kCameraRow, false, 32840, true, ExpectNoItem},
    {"タイムラインの再生速度設定 › 25%", kEffectRow, true, 32921, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 4.0f); }},
    {"タイムラインの再生速度設定 › 50%", kEffectRow, true, 32922, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 2.0f); }},
    // The only row of its panel is never deleted.
    {"タイムライン › 削除 (the panel's only row)", kEffectRow, true, 32785, false,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().Effect().GetLineCount(), 1); }},
    {"タイムライン › 追加 › エフェクト", kCameraRow, true, 32868, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().Effect().GetLineCount(), 2); }},
    {"タイムライン › 追加 › テキスト", kEffectRow, true, 32871, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().GetTimelinePanel(panel::kText)->GetLineCount(), 2); }},
    {"タイムライン › 追加 › イベント", kEffectRow, true, 33231, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().GetTimelinePanel(panel::kEvent)->GetLineCount(), 2); }},
    {"Favorites › 追加, then 削除", kEffectRow, true, 32842, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       ASSERT_TRUE(r.IsFavorite());
       EXPECT_TRUE(t.Choose(r, 10, 32844));
       EXPECT_FALSE(r.IsFavorite());
     }},
    {"すべて選択 (row header)", kEffectRow, true, 33033, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_NE(Only(r).m_Selected, 0); }},
    {"タイムライン › 削除 of an added row", kEffectRow, true, 32837, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) {
       timeline::CCusCtrlTimeline* added = t.m_dialog->Model().Effect().GetLine(1);
       ASSERT_NE(added, nullptr);
       QApplication::processEvents();
       EXPECT_TRUE(t.Choose(*added, 10, 32785));
       EXPECT_EQ(t.m_dialog->Model().Effect().GetLineCount(), 1);
     }},
    {"タイムライン › 無効, then 無効 again", kEffectRow, true, 33036, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline& r) {
       EXPECT_TRUE(t.Choose(r, 10, 33036));
       EXPECT_FALSE(r.IsDisabled());
     }},
    // The row's own speed entries change every item of the row.
    {"タイムラインの再生速度設定 › 200%", kEffectRow, true, 32924, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_FLOAT_EQ(Only(r).m_Speed, 0.5f); }},
    {"タイムライン › 無効", kEffectRow, true, 33036, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_TRUE(r.IsDisabled()); }},
    {"Favorites › 追加", kEffectRow, true, 32842, true,
     [](TourWindow&, timeline::CCusCtrlTimeline& r) { EXPECT_TRUE(r.IsFavorite()); }},
    {"タイムライン › この種類のタイムラインを追加", kEffectRow, true, 32837, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().Effect().GetLineCount(), 2); }},
    {"タイムライン › 追加 › カメラ", kEffectRow, true, 32870, true,
     [](TourWindow& t, timeline::CCusCtrlTimeline&) { EXPECT_EQ(t.m_dialog->Model().Camera().GetLineCount(), 2); }},
    {"コピー, then ペースト with nothing selected (camera)", kCameraRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"コピー, then ペースト with nothing selected (text)", kTextRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"コピー, then ペースト with nothing selected (event)", kEventRow, false, 32853, true, ExpectPastedAfterTheItem},
    {"切り取り (text)", kTextRow, false, 33237, true, ExpectNoItem},
};

TEST(ItemMenuTour, EachEntryChosenFromARowsMenuShowsItsEffectOnTheItemOrTheRow) {
  for (const ItemMenuCase& c : kItemMenuCases) {
    SCOPED_TRACE(c.entry);
    TourWindow fresh;
    timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(c.at);
    ASSERT_NE(row, nullptr);
    // Over the item's middle: a camera item is as long as its content,
    // which may be shorter than the 240 ticks it was made with.
    const int x = c.header ? 10 : fresh.OverTheItem(*row, row->ItemLength(row->TimelineItemAt(0)) / 2);
    EXPECT_EQ(fresh.Choose(*row, x, c.command), c.offered);
    if (c.effect) c.effect(fresh, *row);
  }
}

// Over the second of two dance items in a row, 補間 offers its curves: the
// one chosen blends the second item in and is kept on the first, and
// しない then takes the blend away again.
TEST(ItemMenuTour, TheBlendCurveChosenOverADanceItemWithANeighbourBlendsItIn) {
  TourWindow fresh;
  timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(kDanceRow);
  ASSERT_NE(row, nullptr);
  fresh.AddItem(*row, 240);
  ASSERT_EQ(row->GetItemCount(), 2);
  // 標準 › 左足 [完全固定]: the curve kind 1.
  EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row, 360), 33077));
  const timeline::DragItem& first = *row->TimelineItemAt(0);
  const timeline::DragItem& next = *row->TimelineItemAt(1);
  EXPECT_NE(next.m_Flags & flags::kBlendIn, 0u);
  EXPECT_NE(first.m_Flags & flags::kBlendOut, 0u);
  EXPECT_EQ(first.m_BlendStyle >> 4, 1);
  EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row, 360), 32784));
  EXPECT_EQ(row->TimelineItemAt(1)->m_Flags & flags::kBlendIn, 0u);
  EXPECT_EQ(row->TimelineItemAt(0)->m_Flags & flags::kBlendOut, 0u);
}

// Over the second of two dance items, each of 補間's thirty entries (five
// curves, each for the left foot, the right foot or the waist, held fixed
// or not) gives the junction its curve and axis, chosen one after another
// over the same junction.
TEST(ItemMenuTour, EachBlendCurveAndAxisChosenIsTheJunctionsBlend) {
  struct Curve {
    const char* name;
    int type;
    int commands[6];  // as the popup lists them: 左足, 右足, 腰 [完全固定], then 左足, 右足, 腰
  };
  const Curve curves[] = {
      {"標準", 1, {33077, 33078, 33079, 33080, 33081, 33082}},
      {"等速", 2, {33083, 33084, 33085, 33086, 33087, 33088}},
      {"初速速い", 3, {33089, 33090, 33091, 33092, 33093, 33094}},
      {"初速遅い", 4, {33095, 33096, 33097, 33098, 33099, 33100}},
      {"中間速い", 0, {33071, 33073, 33072, 33074, 33075, 33076}},
  };
  // The axis a junction keeps: 1 the left foot, 2 the right foot, 0 the waist.
  constexpr int kAxis[6] = {1, 2, 0, 1, 2, 0};
  TourWindow fresh;
  timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(kDanceRow);
  ASSERT_NE(row, nullptr);
  fresh.AddItem(*row, 240);
  for (const Curve& curve : curves) {
    for (int column = 0; column < 6; ++column) {
      SCOPED_TRACE(std::string(curve.name) + " " + std::to_string(column));
      EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row, 360), curve.commands[column]));
      ASSERT_EQ(row->GetItemCount(), 2);
      const timeline::DragItem& first = *row->TimelineItemAt(0);
      EXPECT_NE(first.m_Flags & flags::kBlendOut, 0u);
      EXPECT_NE(row->TimelineItemAt(1)->m_Flags & flags::kBlendIn, 0u);
      EXPECT_EQ(first.m_BlendStyle >> 4, curve.type);
      EXPECT_EQ(first.m_BlendStyle & 0x3, kAxis[column]);
      EXPECT_EQ((first.m_BlendStyle & 0x4) != 0, column < 3) << "held fixed";
    }
  }
}

// 再生速度設定 on each kind's item: each speed scales the item's stretch of
// its content as it stands (25 % four times, 50 % twice, 200 % half), and
// 長さを初期値にする gives it back its own length; the text and event
// popups have no such entry.
TEST(ItemMenuTour, TheSpeedEntriesScaleEachKindsItemAndTheLengthEntryResetsIt) {
  const std::pair<const char*, RowAt> rows[] = {{"dance", kDanceRow}, {"face", kFaceRow},     {"lip", kLipRow},
                                                {"effect", kEffectRow}, {"camera", kCameraRow}, {"text", kTextRow},
                                                {"event", kEventRow}};
  const struct {
    const char* entry;
    int command;
    float stretch;
  } speeds[] = {{"25%", 32829, 4.0f}, {"50%", 32786, 8.0f}, {"200%", 32788, 4.0f}};
  for (const auto& [kind, at] : rows) {
    SCOPED_TRACE(kind);
    TourWindow fresh;
    timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(at);
    ASSERT_NE(row, nullptr);
    // Over the item's middle: a camera item is as long as its content.
    const auto middle = [&] { return fresh.OverTheItem(*row, row->ItemLength(row->TimelineItemAt(0)) / 2); };
    for (const auto& speed : speeds) {
      SCOPED_TRACE(speed.entry);
      EXPECT_TRUE(fresh.Choose(*row, middle(), speed.command));
      EXPECT_FLOAT_EQ(Only(*row).m_Speed, speed.stretch);
    }
    const bool resettable = at.panelIndex != panel::kText && at.panelIndex != panel::kEvent;
    EXPECT_EQ(fresh.Choose(*row, middle(), 33161), resettable);
    EXPECT_FLOAT_EQ(Only(*row).m_Speed, resettable ? 1.0f : 4.0f);
  }
}

// 逆再生 and 手の握り方 over one dance item, chosen one after another: the
// item plays backwards and forwards again, and each hand takes each grip.
TEST(ItemMenuTour, TheReverseAndGripEntriesSetTheDanceItem) {
  TourWindow fresh;
  timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(kDanceRow);
  ASSERT_NE(row, nullptr);
  const struct {
    const char* entry;
    int command;
    int reverse, left, right;
  } steps[] = {
      {"逆再生 › する", 33210, 1, 0, 0},         {"逆再生 › しない", 33212, 0, 0, 0},
      {"左手 › TYPE2", 33224, 0, 2, 0},          {"左手 › TYPE3", 33225, 0, 3, 0},
      {"右手 › TYPE1", 33227, 0, 3, 1},          {"右手 › TYPE2", 33228, 0, 3, 2},
      {"左手 › 通常", 33226, 0, 0, 2},           {"右手 › 通常", 33230, 0, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry);
    EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row), step.command));
    EXPECT_EQ(Only(*row).m_Reverse, step.reverse);
    EXPECT_EQ(Only(*row).m_LeftHand, step.left);
    EXPECT_EQ(Only(*row).m_RightHand, step.right);
  }
}

// 選択範囲 over the middle one of three items (at 0, 300 and 600) of each
// kind's row, which selects it and puts the current position under the
// pointer: 全選択 selects every item, 前方選択 adds the items that start
// before the position and 後方選択 those that start after it.
TEST(ItemMenuTour, TheSelectionEntriesSelectAroundTheCurrentPosition) {
  struct Case {
    const char* entry;
    int command;
    std::vector<bool> selected;
  };
  const Case cases[] = {
      {"選択範囲 › 全選択", 33033, {true, true, true}},
      {"選択範囲 › 前方選択", 33246, {true, true, false}},
      {"選択範囲 › 後方選択", 33248, {false, true, true}},
  };
  const std::pair<const char*, RowAt> rows[] = {{"dance", kDanceRow}, {"face", kFaceRow},     {"lip", kLipRow},
                                                {"effect", kEffectRow}, {"event", kEventRow}, {"camera", kCameraRow},
                                                {"text", kTextRow}};
  for (const auto& [kind, at] : rows) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.entry) + " on a " + kind + " row");
      TourWindow fresh;
      timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(at);
      ASSERT_NE(row, nullptr);
      for (int start : {300, 600}) fresh.AddItem(*row, start);
      ASSERT_EQ(row->GetItemCount(), 3);
      const timeline::DragItem* middle = row->TimelineItemAt(1);
      const int over = middle->m_Start + row->ItemLength(middle) / 2;
      EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row, over), c.command));
      ASSERT_EQ(row->GetItemCount(), 3);
      std::vector<bool> selected;
      for (int i = 0; i < 3; ++i) selected.push_back(row->TimelineItemAt(i)->m_Selected != 0);
      EXPECT_EQ(selected, c.selected);
    }
  }
}

// トリミング over a range swept along the row: over one selected item the
// single entry cuts off the part of the item inside the range (its head when
// the range starts before it, else its tail); over two items the range
// straddles, 右, 左 and 両方 cut the right one's head back to the range's
// end, the left one's tail back to its start, or both.
TEST(ItemMenuTour, TrimmingOverASweptRangeCutsTheItemsBackToIt) {
  struct Span {
    int start;
    int end;
  };
  struct Case {
    const char* entry;
    RowAt at;
    std::vector<int> starts;  // the items of the row
    Span sweep;
    int command;
    // The trimmed spans: each item's start and end after the command, in
    // terms of the range's ends (-1 start, -2 end) or unchanged (-3).
    std::vector<Span> expected;
  };
  constexpr int kRangeStart = -1, kRangeEnd = -2, kSame = -3;
  const Case cases[] = {
      {"トリミング: the tail of a dance item", kDanceRow, {0}, {120, 360}, 33175, {{kSame, kRangeStart}}},
      {"トリミング: the head of a dance item", kDanceRow, {240}, {120, 360}, 33175, {{kRangeEnd, kSame}}},
      {"トリミング › 右", kDanceRow, {0, 240}, {120, 360}, 33180, {{kSame, kSame}, {kRangeEnd, kSame}}},
      {"トリミング › 左", kDanceRow, {0, 240}, {120, 360}, 33181, {{kSame, kRangeStart}, {kSame, kSame}}},
      {"トリミング › 両方", kDanceRow, {0, 240}, {120, 360}, 33182, {{kSame, kRangeStart}, {kRangeEnd, kSame}}},
      {"トリミング: the tail of a camera item", kCameraRow, {0}, {120, 360}, 33175, {{kSame, kRangeStart}}},
      {"トリミング › 両方 (camera)", kCameraRow, {0, 240}, {120, 360}, 33182, {{kSame, kRangeStart}, {kRangeEnd, kSame}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TourWindow fresh;
    fresh.m_dialog->SelectTab(c.at.panelIndex);
    timeline::CCusCtrlTimeline* row = fresh.m_dialog->Model().GetTimelinePanel(c.at.panelIndex)->GetLine(c.at.rowIndex);
    ASSERT_NE(row, nullptr);
    const int content = c.at.panelIndex == panel::kCamera ? timeline::kCustomCameraBase : 1;
    for (int start : c.starts) fresh.AddItem(*row, start, content);
    std::vector<Span> before;
    for (int i = 0; i < row->GetItemCount(); ++i) {
      const timeline::DragItem& item = *row->TimelineItemAt(i);
      before.push_back({timeline::TrimmedStart(item), timeline::TrimmedEnd(item)});
    }
    ASSERT_EQ(before.back().end, c.starts.back() + 240) << "the items are as long as they were made";
    fresh.Sweep(*row, c.sweep.start, c.sweep.end);
    ASSERT_TRUE(row->HasMarkedRange());
    ASSERT_EQ(row->TimelineSelectedIndices().size(), c.starts.size()) << "the sweep selected what it reached";
    const int rangeStart = row->GetClickTime(), rangeEnd = row->GetReleaseTime();
    ASSERT_LT(rangeStart, rangeEnd);
    // Right-clicked inside the range, which keeps the range and the selection.
    EXPECT_TRUE(fresh.Choose(*row, fresh.OverTheItem(*row, (rangeStart + rangeEnd) / 2), c.command));
    ASSERT_EQ(row->GetItemCount(), int(c.expected.size()));
    for (int i = 0; i < row->GetItemCount(); ++i) {
      SCOPED_TRACE(i);
      const timeline::DragItem& item = *row->TimelineItemAt(i);
      const auto want = [&](int code, int same) {
        return code == kRangeStart ? rangeStart : code == kRangeEnd ? rangeEnd : same;
      };
      EXPECT_EQ(timeline::TrimmedStart(item), want(c.expected[i].start, before[i].start));
      EXPECT_EQ(timeline::TrimmedEnd(item), want(c.expected[i].end, before[i].end));
    }
  }
}

// A camera item's フェード › する over two cameras of a row, both selected
// by a range swept across their junction, links them by a fade; しない
// chosen over the fade's band takes it away again.
TEST(ItemMenuTour, TheFadeChosenOverTwoSweptCamerasLinksThemAndNoFadeUnlinks) {
  TourWindow fresh;
  fresh.m_dialog->SelectTab(panel::kCamera);
  timeline::CCusCtrlTimeline& row = *fresh.m_dialog->Model().Camera().GetLine(0);
  for (int start : {0, 300}) fresh.AddItem(row, start, timeline::kCustomCameraBase);
  fresh.Sweep(row, 200, 360);
  ASSERT_EQ(row.TimelineSelectedIndices().size(), 2u);
  EXPECT_TRUE(fresh.Choose(row, fresh.OverTheItem(row, 220), 32834));  // する
  const timeline::FadeLink& link = row.TimelineItemAt(1)->m_FadeLinks[timeline::kFadeInLink];
  EXPECT_EQ(link.fadeType, 1);
  EXPECT_EQ(link.pTarget, row.TimelineItemAt(0));
  ASSERT_FALSE(row.GetLinkPoints().empty());

  const timeline::LinkPoint band = row.GetLinkPoints().front();
  EXPECT_TRUE(fresh.Choose(row, fresh.OverTheItem(row, (band.start + band.end) / 2), 32835));  // しない
  EXPECT_EQ(link.fadeType, 0);
  EXPECT_TRUE(row.GetLinkPoints().empty());
}

// The entries that open a window of their own: the window comes (closed
// again at once, which leaves the item as it was).
TEST(ItemMenuTour, TheEntriesWithADialogOpenItOverTheRow) {
  struct Case {
    const char* entry;
    RowAt at;
    int command;
    const char* window;
  };
  const Case cases[] = {
      {"再生速度設定 › 倍率入力", kEffectRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"タイムラインの再生速度設定 › 倍率入力", kEffectRow, 33154,
       "korvel::timeline_ui::CAllSpeedChangeDialog: タイムラインの再生速度設定"},
      {"再生速度設定 › 倍率入力 (text)", kTextRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"再生速度設定 › 倍率入力 (dance)", kDanceRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"再生速度設定 › 倍率入力 (face)", kFaceRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"再生速度設定 › 倍率入力 (lip)", kLipRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"再生速度設定 › 倍率入力 (camera)", kCameraRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
      {"再生速度設定 › 倍率入力 (event)", kEventRow, 32790, "korvel::timeline_ui::CAllSpeedChangeDialog: 再生速度設定"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TourWindow fresh;
    timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(c.at);
    ASSERT_NE(row, nullptr);
    const int x = c.command == 33154 ? 10 : fresh.OverTheItem(*row, row->ItemLength(row->TimelineItemAt(0)) / 2);
    bool offered = false;
    const std::vector<std::string> seen =
        testsupport::ModalWindowsOfPress([&] { offered = fresh.Choose(*row, x, c.command); });
    EXPECT_TRUE(offered);
    testsupport::ExpectOneStartingWith(seen, c.window);
    EXPECT_FLOAT_EQ(row->TimelineItemAt(0)->m_Speed, 1.0f);
  }
}

// The speed dialogs answered as a user answers them (a percentage typed,
// then OK): 再生速度設定 › 倍率入力 scales the item's stretch, タイムラインの
// 再生速度設定 › 倍率入力 every item of the row, and キャンセル leaves them.
TEST(ItemMenuTour, TheSpeedDialogsTypedAnswerScalesTheItemOrTheRow) {
  struct Case {
    const char* entry;
    bool header;
    int command;
    const char* typed;  // null: キャンセル
    float stretch;      // of both items after
  };
  const Case cases[] = {
      {"再生速度設定 › 倍率入力 200", false, 32790, "200", 0.5f},
      {"タイムラインの再生速度設定 › 倍率入力 400", true, 33154, "400", 0.25f},
      {"タイムラインの再生速度設定 › 倍率入力 キャンセル", true, 33154, nullptr, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TourWindow fresh;
    timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(kEffectRow);
    ASSERT_NE(row, nullptr);
    fresh.AddItem(*row, 600);
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<CAllSpeedChangeDialog*>(QApplication::activeModalWidget());
      if (!dialog || answered) return;
      answered = true;
      QPushButton* button = dialog->findChildren<QPushButton*>().at(c.typed ? 0 : 1);  // OK, キャンセル
      if (c.typed) {
        dialog->Edit()->selectAll();
        QTest::keyClicks(dialog->Edit(), QString::fromUtf8(c.typed));
      }
      QTest::mouseClick(button, Qt::LeftButton);
    });
    answer.start(10);
    EXPECT_TRUE(fresh.Choose(*row, c.header ? 10 : fresh.OverTheItem(*row), c.command));
    answer.stop();
    EXPECT_TRUE(answered);
    ASSERT_EQ(row->GetItemCount(), 2);
    // The item entry scales the item under the pointer; the row's entry both.
    EXPECT_FLOAT_EQ(row->TimelineItemAt(0)->m_Speed, c.stretch);
    EXPECT_FLOAT_EQ(row->TimelineItemAt(1)->m_Speed, c.header ? c.stretch : 1.0f);
  }
}

// A camera item's "フェード" popup offers "する" and "しない" only: the eleven
// fade kinds are never shown on a row, and choosing one by its command from
// the popup is not possible.
TEST(ItemMenuTour, TheCameraFadePopupShowsNoFadeKinds) {
  TourWindow fresh;
  timeline::CCusCtrlTimeline* row = fresh.RowWithOneItem(kCameraRow);
  ASSERT_NE(row, nullptr);
  QStringList fadeEntries;
  QTimer looker;
  QObject::connect(&looker, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->menu() && a->text() == QString::fromUtf8("フェード"))
        for (QAction* entry : a->menu()->actions())
          if (!entry->isSeparator()) fadeEntries << entry->text();
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
  });
  looker.start(10);
  QTest::mouseClick(fresh.m_dialog->Rows().Find(row), Qt::RightButton, {}, QPoint(fresh.OverTheItem(*row), 20));
  looker.stop();
  EXPECT_EQ(fadeEntries, (QStringList{QString::fromUtf8("する"), QString::fromUtf8("しない")}));
  for (int kind : {33273, 33259, 33270, 33272}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(fresh.Choose(*row, fresh.OverTheItem(*row), kind));
  }
  EXPECT_EQ(row->TimelineItemAt(0)->m_FadeLinks[0].fadeType, 0);
  EXPECT_EQ(row->TimelineItemAt(0)->m_FadeLinks[1].fadeType, 0);
}


// A sample dance has its mirrored motion beside its own: over its item
// 左右反転 offers する, which mirrors the item, and しない, which takes the
// mirror away again.
TEST(ItemMenuTour, TheMirrorEntriesOfADanceWithAMirroredMotionMirrorItAndBack) {
  TourWindow fresh;
  SampleContent content;
  ASSERT_FALSE(content.Catalog().danceItems.empty());
  const int dance = content.Catalog().danceItems.front().head.number;
  ASSERT_FALSE(GetDanceMotionPath(dance).empty());
  fresh.m_dialog->SelectTab(kDanceRow.panelIndex);
  timeline::CCusCtrlTimeline& row = *fresh.m_dialog->Model().GetTimelinePanel(kDanceRow.panelIndex)->GetLine(0);
  fresh.AddItem(row, 0, dance);
  EXPECT_TRUE(fresh.Choose(row, fresh.OverTheItem(row), 33208));  // する
  EXPECT_EQ(Only(row).m_Mirror, 1);
  EXPECT_TRUE(fresh.Choose(row, fresh.OverTheItem(row), 33209));  // しない
  EXPECT_EQ(Only(row).m_Mirror, 0);
}

// With character 1 in the project (its in-use mark, which a load sets and the
// menu reads) and a sample camera that moves its own target: 注視点 › キャラ 1
// offers the six body parts, each making the camera look at that part, while
// キャラ 2, not loaded, stays greyed; with a look-at 視点 › キャラと相対距離をとる
// keeps the distance and 通常 lets it go, 視点の軸固定 X/Y/Z lock each axis and
// 固定しない frees them; 注視点 › 通常 takes the look-at away, and the axis
// locks are greyed again.
TEST(ItemMenuTour, TheLookAtEntriesFollowALoadedCharacterAndTheViewEntriesNeedALookAt) {
  TourWindow fresh;
  SampleContent content;
  int camera = -1;
  for (const CameraRecord& record : content.Catalog().cameras) {
    const CameraBlock* block = GetCameraTableEntry(record.block.number);
    if (block && block->targetMode != kCameraCharacterFrame) {
      camera = record.block.number;
      break;
    }
  }
  ASSERT_GE(camera, 0) << "a sample camera with a target of its own";
  fresh.m_edit.SetHeaderValue(0, 1);
  fresh.m_dialog->SelectTab(panel::kCamera);
  timeline::CCusCtrlTimeline& row = *fresh.m_dialog->Model().Camera().GetLine(0);
  fresh.AddItem(row, 0, camera);
  const int x = fresh.OverTheItem(row, row.ItemLength(row.TimelineItemAt(0)) / 2);
  const auto choose = [&](int command) { return fresh.Choose(row, x, command); };
  const timeline::DragItem& item = Only(row);

  EXPECT_FALSE(choose(33028)) << "視点の軸固定 is greyed without a look-at";
  EXPECT_FALSE(choose(33115)) << "キャラ 2 › 顔 is greyed while character 2 is not loaded";
  EXPECT_EQ(item.m_Flags & flags::kLookAtMask, 0u);
  const char* const parts[] = {"顔", "胸", "腰", "左手", "右手", "足元"};
  for (int part = 0; part < 6; ++part) {
    SCOPED_TRACE(parts[part]);
    EXPECT_TRUE(choose(33108 + part));
    EXPECT_EQ(item.m_Flags & flags::kLookAtMask, flags::kLookAtCharacter1);
    EXPECT_EQ(item.m_LookAtPart, part);
  }

  EXPECT_TRUE(choose(32967));  // キャラと相対距離をとる
  EXPECT_NE(item.m_Flags & flags::kRelativeDistance, 0u);
  EXPECT_TRUE(choose(32965));  // 視点 › 通常
  EXPECT_EQ(item.m_Flags & flags::kRelativeDistance, 0u);

  const std::pair<int, uint32_t> axes[] = {
      {33028, flags::kFixAxisX}, {33029, flags::kFixAxisY}, {33030, flags::kFixAxisZ}};
  uint32_t locked = 0;
  for (const auto& [command, bit] : axes) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(choose(command));
    locked |= bit;
    EXPECT_EQ(item.m_Flags & (flags::kFixAxisX | flags::kFixAxisY | flags::kFixAxisZ), locked);
  }
  EXPECT_TRUE(choose(33027));  // 固定しない
  EXPECT_EQ(item.m_Flags & (flags::kFixAxisX | flags::kFixAxisY | flags::kFixAxisZ), 0u);

  EXPECT_TRUE(choose(32968));  // 注視点 › 通常
  EXPECT_EQ(item.m_Flags & flags::kLookAtMask, 0u);
  EXPECT_FALSE(choose(33029)) << "視点の軸固定 is greyed again";
}

}  // namespace
}  // namespace korvel::timeline_ui
