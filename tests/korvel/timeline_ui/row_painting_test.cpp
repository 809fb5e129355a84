// A row's window painting its off-screen image: dance rows with blends,
// badges and the range, camera rows scrolled with fade bands, a disabled
// effect row with a missing content and beat guides, face and lip rows. Each
// painted image is held against a golden image that a reference path draws
// from the positions worked out by hand: lines, rectangles, pictures and
// patches pixel by pixel; only text and the missing-content cross go through
// QPainter. The images are written next to the test as PNG files.
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <functional>

#include "korvel/catalog/content_catalog.h"
#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_overlays.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "korvel/timeline_ui/row_painter.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "platform/gfx/image.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "tests/korvel/timeline/rows/labelled_catalog.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

using namespace korvel::timeline;
namespace res = korvel::res;
namespace fs = std::filesystem;

constexpr int kClientWidth = 440;
constexpr int kImageWidth = kClientWidth + 24;
constexpr int kImageHeight = 43;
constexpr QRgb kBackground = 0xFFF0F0F0;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGrey = 0xFFA0A0A0;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFF0F000;
constexpr QRgb kLabel = 0xFF404040;
constexpr int kHeaderPicture = 93100;

class PaintHost : public RowHost {
 public:
  const ContentCatalog* Catalog() const override { return &catalog; }
  int ProjectTempo() const override { return tempo; }
  int BeatGuideMode() const override { return mode; }
  int BeatsPerBar() const override { return beatsPerBar; }
  int CurrentPosition() const override { return position; }

  ContentCatalog catalog = korvel::timeline::fixtures::LabelledCatalog();
  int tempo = 120;
  int mode = 0;
  int beatsPerBar = 1;
  int position = 0;
};

// [SECTION] the reference path

class Reference {
 public:
  explicit Reference(const QFont& font) : m_font(font), m_image(kImageWidth, kImageHeight, QImage::Format_RGB32) {
    m_image.fill(kBackground);
  }
  const QImage& Image() const { return m_image; }

  void Rect(int x, int y, int w, int h, QRgb c) {
    for (int yy = std::max(y, 0); yy < std::min(y + h, kImageHeight); ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + w, kImageWidth); ++xx) m_image.setPixel(xx, yy, c);
  }
  void StripLines() {
    Rect(0, 0, kImageWidth, 1, kBlack);
    Rect(0, 41, kImageWidth, 1, kBlack);
  }
  void Line(int x, int top, QRgb c) { Rect(x, top, 1, 50 - top, c); }
  void Blend(int x, int w, QRgb c) {
    for (int yy = 0; yy < kImageHeight; ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + w, kImageWidth); ++xx) {
        const QRgb d = m_image.pixel(xx, yy);
        const auto mix = [](int s, int t) { return (s * 128 + t * 127 + 127) / 255; };
        m_image.setPixel(xx, yy, qRgb(mix(qRed(c), qRed(d)), mix(qGreen(c), qGreen(d)), mix(qBlue(c), qBlue(d))));
      }
  }
  // Part of a picture, stretched over dw columns (its columns there are alike).
  void Picture(int id, int dx, int dy, int dw, int h, int sx = 0, int sw = -1) {
    const QImage picture =
        ui::LoadKeyedBitmap(id, res::kTimelinePictureKey).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull()) << id;
    if (sw < 0) sw = dw;
    for (int y = 0; y < h && y < picture.height(); ++y)
      for (int d = 0; d < dw; ++d) {
        const int x = dx + d, yy = dy + y;
        const QRgb p = picture.pixel(sx + d * sw / dw, y);
        if (qAlpha(p) == 255 && x >= 0 && x < kImageWidth && yy >= 0 && yy < kImageHeight) m_image.setPixel(x, yy, p);
      }
  }
  // An item body: the left edge (none when leftWidth is 0), the stretched
  // middle and the right edge.
  void Body(int id, int top, int height, int edge, int source, int leftX, int leftWidth, int middleX, int middleWidth,
            int rightX) {
    if (leftWidth > 0) Picture(id, leftX, top, leftWidth, height, 0);
    Picture(id, rightX, top, edge, height, source - edge);
    if (middleWidth > 0) Picture(id, middleX, top, middleWidth, height, edge, source - 2 * edge);
  }
  void Number(int x, int y, const QString& text, QRgb c) {
    QPainter p(&m_image);
    p.setFont(m_font);
    p.setPen(QColor::fromRgb(c));
    const QFontMetrics m(m_font);
    p.drawText(QPoint(x - m.horizontalAdvance(text) / 2, y + m.ascent()), text);
  }
  void Label(int left, int right, int bottom, const QString& text, QRgb c) {
    QPainter p(&m_image);
    const QFontMetrics m(m_font);
    const QRect r(QPoint(left, bottom - m.ascent() - 4), QPoint(right - 1, bottom - 1));
    p.setFont(m_font);
    p.setPen(QColor::fromRgb(c));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m.elidedText(text, Qt::ElideRight, r.width()));
  }
  void Cross(int x0, int x1, int x2, int top, int bottom) {
    QPainter p(&m_image);
    p.setPen(QPen(QColor::fromRgb(kRed), 2));
    p.drawLine(x0, top, x1, bottom);
    p.drawLine(x2, bottom, x1, top);
  }

 private:
  QFont m_font;
  QImage m_image;
};

gfx::Image ToGfx(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  gfx::Image out(rgb.width(), rgb.height());
  const size_t rowBytes = static_cast<size_t>(rgb.width()) * 4;
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(out.bgra.data() + y * rowBytes, rgb.constScanLine(y), rowBytes);
  return out;
}

// [SECTION] the rows

class RowPainting : public ::testing::Test {
 protected:
  RowPainting() {
    res::RegisterKorvelBitmaps();
    ui::RegisterBitmap(kHeaderPicture, [] {
      QImage image(162, 43, QImage::Format_RGB32);
      image.fill(QColor(90, 120, 200));
      return image;
    });
  }

  void Row(int kind) { m_row.SetIdentity(kind, 0, 0); }
  // Opens the row's window over a drawing window 440 pixels wide and paints
  // the row image with the end mark.
  void Open(double scale, int scroll, int endMark) {
    m_row.SetScale(scale);
    m_row.SetScrollPos(scroll);
    m_window = std::make_unique<TimelineRowWindow>(m_row);
    m_window->SetItemPictures(&m_pictures);
    m_window->resize(162 + kClientWidth + 16, kImageHeight);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_EQ(m_window->View()->width(), kClientWidth);
    m_window->RenderRowImage(endMark);
  }

  DragItem* Item(int kind, int contentId, int start, int length, uint32_t flags = 0, int state = 0) {
    DragItem* item = m_row.InsertNewItemAt(m_row.GetItemCount());
    item->m_Kind = kind;
    item->m_ContentId = contentId;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = length;
    item->m_Flags = flags;
    item->m_Selected = state == 2;
    item->m_Hover = state == 1;
    return item;
  }

  // The painted image against the reference, both written as PNG files.
  void ExpectMatches(const Reference& reference, const char* name) {
    const QImage painted = m_window->RowImage();
    ASSERT_EQ(painted.size(), QSize(kImageWidth, kImageHeight));
    painted.save(QString::fromStdString((fs::current_path() / (std::string(name) + ".png")).string()));
    reference.Image().save(QString::fromStdString((fs::current_path() / (std::string(name) + "_golden.png")).string()));
    const testsupport::ImageDiff d = testsupport::CompareImages(ToGfx(reference.Image()), ToGfx(painted), 2, true);
    EXPECT_EQ(d.differingPixels, 0u) << name << ": first at " << d.firstX << "," << d.firstY << " expected "
                                     << testsupport::ColourText(d.expected) << " painted "
                                     << testsupport::ColourText(d.actual);
  }

  // The frame numbers every `every` frames from `from` to `to`, `step` pixels
  // apart from x0.
  void Numbers(Reference& r, int from, int to, int every, int x0, int step, int greyAfter = 1 << 30) {
    for (int i = from; i <= to; i += every)
      r.Number(x0 + (i - from) * step, 20, QString::number(i), i > greyAfter ? kGrey : kBlack);
  }

  testsupport::TempHome m_home;
  CEditData m_edit;
  ItemPictures m_pictures{m_edit};
  TimeBase m_time;
  PaintHost m_host;
  CCusCtrlTimeline m_row{m_time, m_host};
  std::unique_ptr<TimelineRowWindow> m_window;
};

TEST_F(RowPainting, ADanceRowShowsItsItemsBlendZoneRangeAndPosition) {
  using namespace item_flags;
  Row(kKindDance);
  DragItem* a = Item(kKindDance, 5, 0, 60, kBlendOut, 2);
  a->m_BlendStyle = 0x14;  // waist, fully fixed, type 1
  a->m_Mirror = 1;
  Item(kKindDance, 5, 80, 80, kBlendIn | kContentMissing);
  Item(kKindDance, 5, 180, 100, 0, 1)->m_LeftHand = 1;
  m_row.SetRange(20, 40, true);
  m_host.position = 100;
  ASSERT_EQ(m_row.ItemLength(a), 60);
  Open(5, 0, 400);  // 8 pixels a frame; the end at frame 40

  Reference r(m_window->SmallFont());
  r.StripLines();
  // The grid is planned over the client width + 120: 70 frames here.
  for (int i = 0; i < 70; ++i) r.Line(8 * i, 30, i >= 40 ? kGrey : kBlack);
  Numbers(r, 0, 70, 5, 0, 8, 40);
  // The selected item with its thumbnail, label and mirror badge.
  r.Body(res::kDanceItemBitmaps[10], 3, 35, 6, 106, 0, 6, 6, 108, 114);
  r.Picture(res::kDanceItemBitmaps[14], 43, 5, 35, 35);
  r.Label(6, 108, 38, "Jump", kLabel);
  r.Picture(1005, 22, 5, 38, 13);
  // The item whose content is missing.
  r.Body(res::kDanceItemBitmaps[0], 3, 35, 6, 106, 160, 6, 166, 148, 314);
  r.Picture(res::kDanceItemBitmaps[4], 223, 5, 35, 35);
  r.Cross(160, 320, 160, 3, 38);
  r.Label(166, 308, 38, "Jump[No Data]", kRed);
  // The hovered item running past the window, with its left-hand grip.
  r.Body(res::kDanceItemBitmaps[5], 3, 35, 6, 106, 360, 6, 366, 188, 554);
  r.Picture(res::kDanceItemBitmaps[9], 443, 5, 35, 35);
  r.Label(366, 548, 38, "Jump", kLabel);
  r.Picture(1048, 422, 22, 38, 13);
  // The blend zone from tick 60 to 80: waist blue, the fixed mark, type 1.
  r.Blend(120, 40, kBlue);
  r.Picture(601, 120, 20, 20, 20);
  r.Picture(686, 120, 0, 20, 20);
  r.Blend(40, 40, kYellow);
  r.Rect(200, 0, 1, 43, kRed);
  ExpectMatches(r, "dance_row");
}

TEST_F(RowPainting, AScrolledCameraRowClipsItsItemsAndShowsItsFadeBands) {
  using namespace item_flags;
  Row(kKindCamera);
  // The engine's camera table holds no length for camera 7: it lasts 60 ticks.
  DragItem* crane = Item(kKindCamera, 7, 40, 40, kCameraPanel | kFixAxisX | kLookAtCharacter2 | kRelativeDistance);
  crane->m_LookAtPart = 0;
  DragItem* orbit = Item(kKindCamera, 10003, 156, 0);
  orbit->m_Name = "cams\\orbit.cmr";
  orbit->m_TrimIn = 4;
  orbit->m_SourceLength = 64;
  m_row.SetLinkPoints({{90, 150, 1}, {250, 270, 1}});
  ASSERT_EQ(m_row.ItemLength(crane), 100);
  ASSERT_EQ(m_row.ItemLength(orbit), 60);
  Open(5, 50, 10000);  // scrolled by 200 pixels

  Reference r(m_window->SmallFont());
  r.StripLines();
  for (int x = 0; x < kImageWidth; x += 8) r.Line(x, 30, kBlack);
  Numbers(r, 25, 90, 5, 0, 8);
  // Scrolled 120 pixels past its start: no left edge, the middle from 0.
  r.Body(res::kCameraItemBitmaps[0], 3, 35, 6, 155, 0, 0, 0, 74, 74);
  r.Label(-114, 68, 38, "Crane", kLabel);
  r.Picture(557, 36, 21, 38, 13);
  r.Picture(545, 36, 7, 38, 13);
  // A custom camera, trimmed in: its own file's title.
  r.Body(res::kCameraItemBitmaps[1], 3, 35, 6, 155, 120, 6, 126, 108, 234);
  r.Label(126, 228, 38, "orbit", kLabel);
  r.Blend(0, 100, kGreen);
  r.Blend(300, 40, kGreen);
  ExpectMatches(r, "camera_row");
}

TEST_F(RowPainting, ADisabledRowIsVeiledAndItsHeaderCrossedUntilItIsEnabledAgain) {
  Row(kKindEffect);
  m_host.mode = 1;  // beats only
  m_host.tempo = 600;
  m_host.beatsPerBar = 4;
  m_host.position = 20;
  Item(kKindEffect, 42, 0, 6)->m_Name = "fx\\lost.x";
  Item(kKindEffect, 2, 8, 30, 0, 2);
  m_row.SetDisabled(true);
  Open(1, 0, 10000);
  m_window->SetHeaderBitmap(kHeaderPicture);

  Reference r(m_window->SmallFont());
  r.StripLines();
  for (int beat = 1; beat <= 3; ++beat) {  // a beat every 3 frames, no frame lines
    r.Line(120 * beat, 30, kBlack);
    r.Number(120 * beat, 20, QString::number(beat), kBlack);
  }
  r.Line(480, 20, kBlack);  // beat 4 starts bar 1, right of the window
  r.Number(480, 5, "1", kBlack);
  r.Body(res::kEffectItemBitmaps[0], 9, 24, 5, 104, 0, 5, 5, 50, 55);
  r.Cross(0, 60, 0, 9, 33);
  r.Label(5, 50, 33, "lost[No Data]", kRed);
  r.Body(res::kEffectItemBitmaps[4], 9, 24, 5, 104, 80, 5, 85, 290, 375);
  r.Label(85, 370, 33, "Sparkle", kLabel);
  r.Blend(0, kClientWidth, kRed);
  r.Rect(200, 0, 1, 43, kRed);
  ExpectMatches(r, "disabled_row");

  // The header shows its picture with a red cross from corner to corner.
  QImage header = m_window->HeaderPicture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  // Both diagonals, at a quarter of the width, are red within a pixel.
  const auto redNear = [&header](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      if (header.pixel(x, y + dy) == kRed) return true;
    return false;
  };
  EXPECT_EQ(header.pixel(0, 0), kRed);
  EXPECT_TRUE(redNear(40, 40 * 42 / 161));
  EXPECT_TRUE(redNear(40, 42 - 40 * 42 / 161));
  EXPECT_EQ(header.pixel(81, 5), qRgb(90, 120, 200));

  m_row.SetDisabled(false);
  m_window->RenderAndRedraw();
  header = m_window->HeaderPicture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(header.pixel(0, 0), qRgb(90, 120, 200));
  EXPECT_EQ(header.pixel(81, 21), qRgb(90, 120, 200));
  EXPECT_NE(m_window->RowImage().pixel(300, 20), r.Image().pixel(300, 20)) << "the veil is gone";
}

TEST_F(RowPainting, AFaceRowShowsThumbnailsAndBadgesByWidthOverAddedBeatLines) {
  using namespace item_flags;
  Row(kKindFace);
  m_host.mode = 2;  // beats added to the frame lines
  m_host.beatsPerBar = 2;
  Item(kKindFace, 3, 0, 40, kLookIntoCamera | kBlink);
  Item(kKindFace, 3, 48, 6, kLookIntoCamera, 1);
  Item(kKindFace, 3, 60, 2, kLookIntoCamera, 2);
  Open(2, 0, 10000);  // 20 pixels a frame, 5 a tick

  Reference r(m_window->SmallFont());
  r.StripLines();
  for (int x = 0; x < kImageWidth; x += 20) r.Line(x, 30, kBlack);
  r.Line(300, 30, kGreen);  // beat 1 at frame 15
  Numbers(r, 0, 28, 2, 0, 20);
  r.Body(res::kFaceItemBitmaps[0], 4, 35, 6, 108, 0, 6, 6, 188, 194);
  r.Picture(res::kFaceItemBitmaps[1], 84, 6, 32, 35);
  r.Label(6, 188, 39, "Smile", kLabel);
  r.Picture(542, 156, 23, 38, 13);
  r.Picture(563, 156, 9, 38, 13);
  // 30 pixels: no room for the thumbnail, a narrow badge.
  r.Body(res::kFaceItemBitmaps[2], 4, 35, 6, 108, 240, 6, 246, 18, 264);
  r.Label(246, 258, 39, "Smile", kLabel);
  r.Picture(613, 257, 23, 13, 13);
  // 10 pixels: a 1-pixel slice of the tiny badge.
  r.Body(res::kFaceItemBitmaps[4], 4, 35, 6, 108, 300, 6, 0, 0, 304);
  r.Picture(605, 302, 23, 1, 13);
  r.Rect(0, 0, 1, 43, kRed);
  ExpectMatches(r, "face_row");
}

TEST_F(RowPainting, ALipRowShowsItsContentsPictureAndMouthBadges) {
  using namespace item_flags;
  Row(kKindLip);
  DragItem* fixed = Item(kKindLip, 4, 0, 24, kFixedMouth);
  fixed->m_MouthSize = 0.5f;
  Item(kKindLip, 1, 40, 4, 0, 2);
  Open(2, 0, 10000);

  Reference r(m_window->SmallFont());
  r.StripLines();
  for (int x = 0; x < kImageWidth; x += 20) r.Line(x, 30, kBlack);
  Numbers(r, 0, 28, 2, 0, 20);
  // The second lip content's pictures (group 0 + 3 x 1), no label.
  r.Body(res::kLipItemBitmaps[6], 9, 24, 6, 103, 0, 6, 6, 108, 114);
  r.Picture(res::kLipItemBitmaps[7], 48, 11, 24, 37);
  r.Picture(581, 78, 14, 38, 13);
  r.Body(res::kLipItemBitmaps[4], 9, 24, 6, 103, 200, 6, 206, 8, 214);
  r.Picture(665, 201, 14, 13, 13);
  r.Rect(0, 0, 1, 43, kRed);
  ExpectMatches(r, "lip_row");
}

TEST(RowPictures, EveryBadgeAndBlendMarkerHasItsSizeAndALookPerState) {
  res::RegisterKorvelBitmaps();
  struct Triple {
    std::array<int, 3> ids;
    int width;
  };
  std::vector<Triple> triples;
  const auto add = [&triples](const int* ids, int width) { triples.push_back({{ids[0], ids[1], ids[2]}, width}); };
  const auto addRun = [&triples](int first, int width) { triples.push_back({{first, first + 1, first + 2}, width}); };
  for (const int* wide : {res::kBmpGazeWide, res::kBmpBlinkWide, res::kBmpRelativeWide, res::kBmpWaveWide,
                          res::kBmpMirror[0], res::kBmpReverse[0]})
    add(wide, 38);
  for (const int* narrow : {res::kBmpGazeNarrow, res::kBmpGazeTiny, res::kBmpBlinkNarrow, res::kBmpBlinkTiny,
                            res::kBmpRelativeNarrow, res::kBmpMouthTiny, res::kBmpWaveNarrow, res::kBmpGripNarrowest,
                            res::kBmpMirror[1], res::kBmpMirror[2], res::kBmpReverse[1], res::kBmpReverse[2]})
    add(narrow, 13);
  for (int c = 0; c < 3; ++c) {
    for (int part = 0; part < res::kLookAtParts; ++part) {
      addRun(part == 0 ? res::kBmpLookAtFaceWide[c] : res::kBmpLookAtPartWide[c] + 3 * (part - 1), 38);
      addRun(part == 0 ? res::kBmpLookAtFaceNarrow[c] : res::kBmpLookAtPartNarrow[c] + 3 * (part - 1), 13);
    }
  }
  for (int t = 0; t < res::kMouthSizeSteps; ++t) {
    addRun(res::kBmpMouthSizeWide + 3 * t, 38);
    addRun(res::kBmpMouthSizeNarrow + 3 * t, 13);
  }
  for (int type = 0; type < 3; ++type) {
    for (int c = 0; c < 2; ++c) {
      const int width = c == 0 ? 38 : 13;
      triples.push_back(
          {{res::kBmpLeftGrip[c][0][type], res::kBmpLeftGrip[c][1][type], res::kBmpLeftGrip[c][2][type]}, width});
      triples.push_back(
          {{res::kBmpRightGrip[c][0][type], res::kBmpRightGrip[c][1][type], res::kBmpRightGrip[c][2][type]}, width});
    }
  }
  for (const Triple& t : triples) {
    QImage states[3];
    for (int s = 0; s < 3; ++s) {
      ASSERT_TRUE(ui::HasBitmap(t.ids[s])) << t.ids[s];
      states[s] = ui::LoadBitmapResource(t.ids[s]);
      EXPECT_EQ(states[s].size(), QSize(t.width, 13)) << t.ids[s];
    }
    EXPECT_NE(states[0], states[1]) << t.ids[0];
    EXPECT_NE(states[1], states[2]) << t.ids[1];
  }
  // The axis locks and the blend markers.
  for (const auto& axis : res::kBmpAxisLock) {
    EXPECT_EQ(ui::LoadBitmapResource(axis[0]).size(), QSize(11, 9));
    EXPECT_NE(ui::LoadBitmapResource(axis[0]), ui::LoadBitmapResource(axis[1]));
  }
  EXPECT_EQ(ui::LoadBitmapResource(res::kBmpBlendSliver).size(), QSize(1, 13));
  EXPECT_EQ(ui::LoadBitmapResource(res::kBmpBlendFixedLarge).size(), QSize(20, 20));
  EXPECT_EQ(ui::LoadBitmapResource(res::kBmpBlendFixedSmall).size(), QSize(10, 10));
  for (int type = 0; type < res::kBlendTypes; ++type) {
    EXPECT_EQ(ui::LoadBitmapResource(res::kBmpBlendTypeLarge[type]).size(), QSize(20, 20));
    EXPECT_EQ(ui::LoadBitmapResource(res::kBmpBlendTypeSmall[type]).size(), QSize(10, 10));
    if (type > 0) {
      EXPECT_NE(ui::LoadBitmapResource(res::kBmpBlendTypeLarge[type]),
                ui::LoadBitmapResource(res::kBmpBlendTypeLarge[type - 1]));
    }
  }
}

// Zoomed out, boxes without a label are copied from the pictures' box cache:
// at every zoom and scroll, rows of every kind with items in every state,
// missing or not, close together or overlapping, paint the very pixels that
// drawing each box from its pieces paints.
TEST_F(RowPainting, BoxesCopiedFromTheCachePaintWhatTheirPiecesPaintAtEveryZoom) {
  ItemPaintTools copied{&m_pictures, QFont(), true};
  ItemPaintTools drawn = copied;
  drawn.reuseBoxes = false;
  QImage withCache(kImageWidth, kImageHeight, QImage::Format_RGB32);
  QImage withPieces(kImageWidth, kImageHeight, QImage::Format_RGB32);
  for (const int kind : {kKindDance, kKindFace, kKindLip, kKindEffect, kKindCamera}) {
    CCusCtrlTimeline row{m_time, m_host};
    row.SetIdentity(kind, 0, 0);
    for (int i = 0; i < 120; ++i) {
      DragItem* item = row.InsertNewItemAt(i);
      item->m_Kind = kind;
      item->m_ContentId = i % 5 == 0 ? -1 : 5;  // every fifth item's content missing
      item->m_Start = i * 37 - (i % 4 == 0 ? 20 : 0);
      item->m_Speed = 1.0f;
      item->m_LengthAdjust = 12 + i % 7 * 9;
      item->m_Flags = (i % 3 == 0 ? item_flags::kBlendOut : 0) | (i % 11 == 0 ? item_flags::kContentMissing : 0);
      item->m_Selected = i % 6 == 0;
      item->m_Hover = i % 6 == 1;
      item->m_Mirror = i % 2;
    }
    for (double scale : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
      for (int scroll : {0, 13, 250}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " scale " << scale << " scroll " << scroll);
        row.SetScale(scale);
        row.SetScrollPos(scroll);
        PaintRowImage(withCache, copied, row, kClientWidth);
        PaintRowImage(withPieces, drawn, row, kClientWidth);
        const testsupport::ImageDiff d = testsupport::CompareImages(ToGfx(withPieces), ToGfx(withCache));
        ASSERT_EQ(d.differingPixels, 0u) << "first at " << d.firstX << "," << d.firstY << " drawn "
                                         << testsupport::ColourText(d.expected) << " copied "
                                         << testsupport::ColourText(d.actual);
      }
    }
  }
  EXPECT_GT(m_pictures.Boxes().Size(), 0u) << "the zoomed-out rows copied their boxes";
}

TEST_F(RowPainting, EveryZoomAndScrollPaintsThePositionLineWhereTheMappingPutsIt) {
  Row(kKindDance);
  Item(kKindDance, 5, 0, 400, item_flags::kBlendOut);
  Item(kKindDance, 5, 420, 400, item_flags::kBlendIn);
  m_host.mode = 2;
  m_host.position = 600;
  Open(1, 0, 3000);
  for (double scale : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
    for (int scroll : {0, 37, 400}) {
      m_row.SetScale(scale);
      m_row.SetScrollPos(scroll);  // repaints through the window
      const int x = TicksToViewX(RowViewOf(m_row, kClientWidth), 600, true);
      if (x < 0 || x >= kClientWidth) continue;
      EXPECT_EQ(m_window->RowImage().pixel(x, 42), kRed) << scale << " " << scroll;
    }
  }
}

}  // namespace
}  // namespace korvel::timeline_ui
