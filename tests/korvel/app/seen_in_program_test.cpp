// What a user sees in Korvel's running window over the sample content, with
// the program's own preview device: controls pressed as a user presses them
// and their effect looked for in the picture they should change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The engine's headers come before Qt's, whose "slots" keyword they use as a name.
#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/os/cp932.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "engine/scene/debug_text.h"
#include "korvel/app/render_settings_dialog.h"
#include "korvel/controls/static_graph.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/render_settings_form.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline_ui/preview_window.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::EffectYellowPixels;

class SeenInProgramTour : public korvel::app::testing::KorvelWindowTour {
 public:
  SeenInProgramTour() : KorvelWindowTour(WithPreviewDevice{}) {}

  QImage Picture() { return Main().View()->PreviewView()->CurrentFrame(); }
  static int Position() { return korvel::app::ProgramEditorWindows().GetCurrentPosition(); }

  // Opens the sample project through the file menu's open entry and its file
  // dialog, as a user does, and waits for its first picture; the boxes the
  // open showed.
  std::vector<std::string> OpenSampleProject(const char* file) {
    const size_t before = boxes.Count();
    korvel::app::testing::AnswerFileDialogWith((testsupport::SampleDataPath() / "database" / file).string());
    Main().MenuAction(korvel::shell::kCmdOpenProject)->trigger();
    EXPECT_TRUE(Main().windowTitle().startsWith(QString::fromUtf8(file))) << Main().windowTitle().toStdString();
    EXPECT_TRUE(IdleUntil([this] { return !Picture().isNull(); }));
    std::vector<std::string> shown;
    const std::vector<testsupport::MessageBoxRequest> all = boxes.Requests();
    for (size_t i = before; i < all.size(); ++i) shown.push_back(all[i].TextUtf8());
    return shown;
  }

};

// The share of the picture drawn over the preview's clear colour (black).
double DrawnShare(const QImage& picture) {
  if (picture.isNull()) return 0;
  int drawn = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      drawn += c.red() + c.green() + c.blue() > 24;
    }
  return double(drawn) / (double(picture.width()) * picture.height());
}

d3dx::Vector3 FramePosition(int character, const char* frame) {
  float v[3] = {};
  GetInstanceFrameWorldPosition(v, korvel::CharacterBodySlot(character), frame);
  return {v[0], v[1], v[2]};
}

// A press on the first cell of the effect page starts its live picture in
// the cell, and the picture shows the effect playing over the stage, not the
// stage and the dancer alone.
TEST_F(SeenInProgramTour, APressedEffectCellPlaysItsEffectInItsLivePicture) {
  korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEffect);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CEffectTab* page = panel->GetEffectTab();
  ASSERT_NE(page, nullptr);
  CStaticGraph* cell = page->Cell(0);
  ASSERT_TRUE(cell && cell->isVisible());
  const QPoint point = cell->geometry().center();
  QTest::mousePress(page, Qt::LeftButton, {}, point);
  QTest::mouseRelease(page, Qt::LeftButton, {}, point);
  ASSERT_EQ(page->GetSelectedCell(), 0);

  ui::FrameView* live = nullptr;
  for (auto* view : page->findChildren<ui::FrameView*>())
    if (view->isVisible()) live = view;
  ASSERT_NE(live, nullptr) << "the live picture lies over the pressed cell";
  EXPECT_EQ(live->geometry(), cell->geometry());
  const auto shown = [&] { return !live->CurrentFrame().isNull() && EffectYellowPixels(live->CurrentFrame()) > 30; };
  EXPECT_TRUE(IdleUntil(shown)) << "yellow pixels: "
                                << (live->CurrentFrame().isNull() ? -1 : EffectYellowPixels(live->CurrentFrame()));
}

// The white pixels of the picture's frame-rate corner, the 180 x 20 pixels
// at (50, 10) where the rate is written.
int WhitePixelsAtTheRate(const QImage& picture) {
  int n = 0;
  for (int y = 10; y < 30 && y < picture.height(); ++y)
    for (int x = 50; x < 230 && x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++n;
    }
  return n;
}

// プレビュー設定's FPS 表示する, chosen and confirmed with OK, writes
// "FPS n" into the top left of the preview's picture, still and while it
// plays; 表示しない takes it away again.
TEST_F(SeenInProgramTour, TheFrameRateChosenInThePreviewSettingsShowsInThePicture) {
  ui::FrameView& view = *Main().View()->PreviewView();
  ASSERT_TRUE(IdleUntil([&] { return !view.CurrentFrame().isNull(); }));
  const int before = WhitePixelsAtTheRate(view.CurrentFrame());
  QAction* entry = Main().MenuAction(korvel::shell::kCmdRenderSettings);
  ASSERT_NE(entry, nullptr);
  const auto choose = [entry](bool shown) {
    return korvel::app::testing::ActOnModal<korvel::app::CSetingDialog>(
        [entry] { entry->trigger(); },
        [shown](korvel::app::CSetingDialog& d) {
          QTest::mouseClick(shown ? d.OnButton(korvel::shell::kGroupFps) : d.OffButton(korvel::shell::kGroupFps),
                            Qt::LeftButton);
          korvel::app::testing::ClickButtonOfRole(d, QDialogButtonBox::AcceptRole);
        });
  };
  ASSERT_TRUE(choose(true));
  const auto written = [&] { return WhitePixelsAtTheRate(view.CurrentFrame()) > before + 20; };
  EXPECT_TRUE(IdleUntil(written)) << "white pixels: " << WhitePixelsAtTheRate(view.CurrentFrame()) << ", before "
                                  << before;
  const DebugLine* line = GetDebugLine(5);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->used && std::string(line->text).rfind("FPS ", 0) == 0) << line->text;

  auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_NE(preview, nullptr);
  const auto& play = korvel::timeline::kPreviewButtonRects[korvel::timeline::kZonePlayPause];
  const QPoint playAt(play.x + play.width / 2, play.y + play.height / 2);
  QTest::mouseClick(preview, Qt::LeftButton, {}, playAt);
  ASSERT_TRUE(preview->IsPlaying());
  const QImage still = view.CurrentFrame();
  EXPECT_TRUE(IdleUntil([&] { return view.CurrentFrame() != still && written(); })) << "not while playing";
  QTest::mouseClick(preview, Qt::LeftButton, {}, playAt);

  ASSERT_TRUE(choose(false));
  EXPECT_TRUE(IdleUntil([&] { return WhitePixelsAtTheRate(view.CurrentFrame()) <= before; }));
}

// Both sample projects opened from the file menu, each on its own stage with
// its own cameras, one after the other and back: through the middle of each
// of their camera items the preview shows the stage (most of the picture is
// drawn over the black it clears to), never a black picture.
TEST_F(SeenInProgramTour, EveryCameraItemOfBothSampleProjectsShowsTheStage) {
  for (const char* file : {"sample_01.edf", "sample_02.edf", "sample_01.edf"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> boxes = OpenSampleProject(file);
    EXPECT_TRUE(boxes.empty()) << testsupport::Joined(boxes);
    korvel::timeline::CCusCtrlTimeline* row = TimelinePanelOf(korvel::timeline::panel::kCamera).LineAt(0);
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->GetItemCount(), 4);
    const korvel::timeline::CEditData& project = korvel::app::ProgramEditData();
    for (int i = 0; i < row->GetItemCount(); ++i) {
      const korvel::timeline::DragItem* item = row->TimelineItemAt(i);
      SCOPED_TRACE("camera item " + std::to_string(i) + ", camera " + std::to_string(item->m_ContentId));
      // The items follow one another: the middle of one lies halfway to the next.
      const int from = korvel::timeline::PlainStart(*item);
      const int to = i + 1 < row->GetItemCount() ? korvel::timeline::PlainStart(*row->TimelineItemAt(i + 1))
                                                  : project.GetStartTime() + project.GetLength();
      const QImage before = Picture();
      ASSERT_TRUE(SeekTo((from + to) / 2));
      // The seek's picture, not the one before it.
      IdleUntil([&] { return Picture() != before; });
      const QImage seen = Picture();
      EXPECT_GT(DrawnShare(seen), 0.4) << "at tick " << Position();
    }
  }
}

// The first sample project's three preset dancers as the preview shows them:
// each stands in the build its character record holds, B taller than A and C
// shorter, and each is drawn in its own skin, B and C not in A's.
TEST_F(SeenInProgramTour, TheSampleDancersStandInTheirOwnBuildsAndSkins) {
  OpenSampleProject("sample_01.edf");
  ASSERT_TRUE(SeekTo(0));
  std::map<std::string, int> slotOf;  // preset name (UTF-8) -> character slot
  for (int c = 0; c < 3; ++c) slotOf[os::Cp932ToUtf8(korvel::app::ProgramEditData().GetCharacterFile(c, 0))] = c;
  const char* names[] = {"サンプルダンサーA", "サンプルダンサーB", "サンプルダンサーC"};
  for (const char* name : names) ASSERT_EQ(slotOf.count(name), 1u) << name;
  const int a = slotOf[names[0]], b = slotOf[names[1]], c = slotOf[names[2]];

  // Each keeps its own sliders: height 78 and width 40 for B, 28 and 64 for C.
  EXPECT_EQ(GetSliderValue(b, 1), 78);
  EXPECT_EQ(GetSliderValue(b, 14), 40);
  EXPECT_EQ(GetSliderValue(c, 1), 28);
  EXPECT_EQ(GetSliderValue(c, 14), 64);

  // Standing heights at the start, crown over the lower toe.
  const auto height = [](int character) {
    return FramePosition(character, "DanceBiped_HeadEnd").y -
           std::min(FramePosition(character, "DanceBiped_LeftToe").y, FramePosition(character, "DanceBiped_RightToe").y);
  };
  const float ha = height(a), hb = height(b), hc = height(c);
  ASSERT_GT(ha, 10.0f);
  EXPECT_GT(hb / ha, 1.08f) << "B stands taller: " << hb << " beside " << ha;
  EXPECT_LT(hc / ha, 0.94f) << "C stands shorter: " << hc << " beside " << ha;

  // The skin materials of each body as the last frame drew them: the
  // record's skin colour and its shade.
  struct Skin {
    float r = -1, g = -1, b = -1;
    int shade[3] = {-1, -1, -1};
  };
  const auto skinOf = [](int character) {
    Skin s;
    const CSkinMeshInstance* body = GetMeshInstance(korvel::CharacterBodySlot(character));
    const MeshMaterialBlock* block = body ? GetMeshMaterialBlock(body->MeshSlot) : nullptr;
    for (int i = 0; block && i < block->EntryCount(); ++i) {
      const MaterialEntry& e = block->entries[i];
      if (!(e.ByteAt(mtl::kSkinFlags) & 1) || !e.ByteAt(mtl::kColourLink)) continue;
      s = {e.FloatAt(mtl::kTexColourAdjust), e.FloatAt(mtl::kTexColourAdjust + 4), e.FloatAt(mtl::kTexColourAdjust + 8),
           {e.ByteAt(mtl::kToonAdjust), e.ByteAt(mtl::kToonAdjust + 1), e.ByteAt(mtl::kToonAdjust + 2)}};
      break;
    }
    return s;
  };
  Skin skins[3];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const int character = slotOf[names[k]];
    skins[k] = skinOf(character);
    const CharacterRecord* record = GetCharacterSlot(character);
    ASSERT_GE(skins[k].r, 0.0f) << "the body has a skin material";
    EXPECT_FLOAT_EQ(skins[k].g, record->FloatAt(chr::kSkinColour + 4));
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(skins[k].shade[ch], record->ByteAt(chr::kSkinToneBytes + ch)) << ch;
  }
  for (int k : {1, 2}) {
    SCOPED_TRACE(names[k]);
    EXPECT_GT(std::abs(skins[k].g - skins[0].g) + std::abs(skins[k].b - skins[0].b), 0.04f) << "its own skin colour";
    EXPECT_GT(std::abs(skins[k].shade[1] - skins[0].shade[1]) + std::abs(skins[k].shade[2] - skins[0].shade[2]), 10)
        << "its own shade";
  }
}

}  // namespace
