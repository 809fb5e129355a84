// The render settings in the real program over the sample project: for each
// row of a table of anti-alias kinds and sizes with depth of field, the soft
// filter, glow and shadows, the preview's picture after OK in プレビュー設定
// (from other settings) is the one Korvel draws when it starts with that row,
// and it is drawn whole, to its edges, as the picture without anti-aliasing
// shows the scene. One start a row: the start is what each row is held to.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/util/registry.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/shell_limits.h"
#include "tests/korvel/app/preview_reset_fixture.h"

namespace {

using korvel::app::testing::ChooseInGroup;
using korvel::app::testing::ClickOk;
using korvel::app::testing::GroupTitled;

// One anti-alias line of the dialog with what the settings store for it.
struct AntiAlias {
  const char* line;  // the combo's text
  int on, type, factor;
};
constexpr AntiAlias kNone{"無し", 0, 0, 1};
constexpr AntiAlias kSsaaHigh2{"x2(SSAA画質高)", 1, 0, 2};
constexpr AntiAlias kSsaaHigh4{"x4(SSAA画質高)", 1, 0, 4};
constexpr AntiAlias kSsaaLow2{"x2(SSAA画質低)", 1, 1, 2};
constexpr AntiAlias kSsaaLow4{"x4(SSAA画質低)", 1, 1, 4};
constexpr AntiAlias kMsaa2{"x2(MSAA)", 1, 2, 1};
constexpr AntiAlias kMsaa4{"x4(MSAA)", 1, 3, 1};

struct Row {
  const char* name;
  AntiAlias antiAlias;
  bool depth, softFilter, glow, shadows;  // shadows: self shadow and soft shadow
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Every effect the other way and another anti-alias kind: what OK comes from.
Row Opposite(const Row& r) {
  return {"", r.antiAlias.on ? kNone : kSsaaLow4, !r.depth, !r.softFilter, !r.glow, !r.shadows};
}

// The row as a previous run's OK stored it.
void StoreRow(const Row& r) {
  const char* key = korvel::shell::kEditorKeyPath;
  WriteRegDword(key, "HDR", r.glow);
  WriteRegDword(key, "Shadow", r.shadows);
  WriteRegDword(key, "SoftShadow", r.shadows);
  WriteRegDword(key, "Depth", r.depth);
  WriteRegDword(key, "SoftFilter", r.softFilter);
  WriteRegDword(key, "AntiAlias", r.antiAlias.on);
  WriteRegDword(key, "AntiAliasType", r.antiAlias.type);
  WriteRegDword(key, "AntiAliasX", r.antiAlias.factor);
  WriteRegDword(key, "AntiAliasY", r.antiAlias.factor);
  WriteRegDword(key, "Physics", 1);
}

// The position the pictures are taken at: the dancers on the stage before
// its screen, the sample's caption over them.
constexpr int kPosition = 1920;

// How far two pictures of one size are apart: the largest mean difference
// of the channels over any tile of a grid of 8 x 4 tiles.
double WorstTileDifference(const QImage& a, const QImage& b) {
  constexpr int kColumns = 8, kRows = 4;
  double worst = 0;
  for (int ty = 0; ty < kRows; ++ty)
    for (int tx = 0; tx < kColumns; ++tx) {
      const int x0 = a.width() * tx / kColumns, x1 = a.width() * (tx + 1) / kColumns;
      const int y0 = a.height() * ty / kRows, y1 = a.height() * (ty + 1) / kRows;
      double sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
          sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
      worst = std::max(worst, sum / (3.0 * (x1 - x0) * (y1 - y0)));
    }
  return worst;
}

// The pixels that differ between two pictures of one size.
int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

class RenderSettingsTable : public korvel::app::testing::PreviewInUseTour, public ::testing::WithParamInterface<Row> {
 public:
  RenderSettingsTable() : PreviewInUseTour([] { StoreRow(GetParam()); }) {}

  // プレビュー設定 with the row chosen in it, as a user chooses, and OK; the
  // picture it leaves. False when the device offers no such anti-alias line.
  bool ConfirmRow(const Row& r, QImage* picture) {
    bool offered = false;
    const auto choose = [&](QDialog& dialog) {
      QGroupBox* aa = GroupTitled(dialog, "アンチエイリアス");
      QComboBox* lines = aa ? aa->findChild<QComboBox*>() : nullptr;
      const int index = lines ? lines->findText(QString::fromUtf8(r.antiAlias.line)) : -1;
      offered = index >= 0;
      if (!offered) {
        dialog.reject();
        return;
      }
      lines->setCurrentIndex(index);
      ChooseInGroup(dialog, "グローエフェクト", r.glow);
      ChooseInGroup(dialog, "ソフトフィルタ", r.softFilter);
      ChooseInGroup(dialog, "被写界深度", r.depth);
      ChooseInGroup(dialog, "セルフシャドウ", r.shadows);
      ChooseInGroup(dialog, "ソフトシャドウ", r.shadows);
      ClickOk(dialog);
    };
    const bool opened =
        WithModal<QDialog>([this] { Main().MenuAction(korvel::shell::kCmdRenderSettings)->trigger(); }, choose);
    EXPECT_TRUE(opened) << "the dialog did not open";
    *picture = Picture();
    return offered;
  }
};

TEST_P(RenderSettingsTable, ThePictureAfterOkIsTheOneAStartWithTheSettingsDraws) {
  const Row& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  MoveTo(kPosition);
  const QImage started = Picture();
  ASSERT_EQ(started.size(), QSize(720, 406));

  QImage other, confirmed;
  if (!ConfirmRow(Opposite(row), &other) || !ConfirmRow(row, &confirmed))
    GTEST_SKIP() << "the device offers no " << row.antiAlias.line;
  EXPECT_NE(other, started) << "the other settings changed nothing";
  EXPECT_EQ(DifferingPixels(confirmed, started), 0) << "after OK the picture is not the start's";

  // Whole to the edges: with anti-aliasing every part of the picture shows
  // what the picture without it shows there.
  if (row.antiAlias.on) {
    Row plain = row;
    plain.antiAlias = kNone;
    QImage unsmoothed;
    ASSERT_TRUE(ConfirmRow(plain, &unsmoothed));
    EXPECT_LT(WorstTileDifference(started, unsmoothed), 12.0) << "a part of the picture is not drawn";
  }
}

const Row kRows[] = {
    {"NothingOn", kNone, false, false, false, false},
    {"EverythingOn", kNone, true, true, true, true},
    {"DepthOfField", kNone, true, false, false, false},
    {"SoftFilter", kNone, false, true, false, false},
    {"Glow", kNone, false, false, true, false},
    {"Shadows", kNone, false, false, false, true},
    {"SsaaHigh2DepthAndSoftFilter", kSsaaHigh2, true, true, false, false},
    {"SsaaHigh4DepthAndSoftFilter", kSsaaHigh4, true, true, false, false},
    {"SsaaHigh2EverythingOn", kSsaaHigh2, true, true, true, true},
    {"SsaaHigh4EverythingOn", kSsaaHigh4, true, true, true, true},
    {"SsaaLow2EverythingOn", kSsaaLow2, true, true, true, true},
    {"SsaaLow4EverythingOn", kSsaaLow4, true, true, true, true},
    {"Msaa2EverythingOn", kMsaa2, true, true, true, true},
    // Mesa's software rasteriser, which CI draws on, offers multisampling up
    // to x4 only, so the table stops there: a row the device cannot offer
    // would only ever skip.
    {"Msaa4EverythingOn", kMsaa4, true, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, RenderSettingsTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
