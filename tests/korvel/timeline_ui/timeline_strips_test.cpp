// The ruler, tempo and waveform strips of the timeline window, grabbed and
// compared with pictures the test paints itself from the strips' drawing
// rules (header picture, blue area, green ticks every 4 pixels, labels
// centred on their frames, the red position mark), and clicks on the ruler
// and the waveform moving the current position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <functional>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline_ui/timeline_strip_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/font_map.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

constexpr int kHeader = 162;
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
const QColor kPaleGreen(180, 255, 180);
const QColor kGrey(160, 160, 160);
const QColor kRed(255, 0, 0);

class TimelineStripsTest : public ::testing::Test {
 protected:
  TimelineStripsTest() {
    res::RegisterKorvelBitmaps();
    m_edit.SetBeatsPerBar(1);
    m_dialog = std::make_unique<CTimelineViewDialog>(m_edit, nullptr, korvel::shell::kEditorKeyPath);
    m_dialog->resize(1600, 280);
    m_dialog->show();
    QApplication::processEvents();
  }
  timeline::TimelineController& Controller() { return m_dialog->Controller(); }
  void Zoom(int index) {
    Controller().OnZoomSelected(index);
    QApplication::processEvents();
  }

  // The reference picture: the strip's header picture, the blue drawing
  // area, then whatever draw adds in drawing-area coordinates, then the red
  // mark at pixel mark of the area.
  static QImage Reference(const TimelineStripWindow& strip, int headerBitmap, int mark,
                          const std::function<void(QPainter&)>& draw) {
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), kBlue);
    p.drawImage(0, 0, ui::LoadBitmapResource(headerBitmap));
    p.setClipRect(QRect(kHeader, 0, strip.width() - kHeader, strip.height()));
    p.translate(kHeader, 0);
    p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -10));
    draw(p);
    p.setPen(kRed);
    p.drawLine(mark, 0, mark, 21);
    return image;
  }
  static void Label(QPainter& p, int x, int y, int value, const QColor& ink) {
    p.setPen(ink);
    p.drawText(QRect(x - 30, y, 60, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(value));
  }
  static int DifferingPixels(QWidget& strip, const QImage& reference) {
    const QImage shown = strip.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shown.size() != reference.size()) return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
    return differing;
  }

  testsupport::TempHome m_home;
  timeline::CEditData m_edit;
  std::unique_ptr<CTimelineViewDialog> m_dialog;
};

TEST_F(TimelineStripsTest, TheRulerLabelsFramesAtTheirPixelsWithTicksEveryFourPixelsAndTheMark) {
  struct Case {
    int zoomIndex;
    int framesPerLabel;
    int pixelsPerFrame;
    int markTicks;
  };
  for (const Case c : {Case{0, 1, 40, 40}, Case{2, 5, 8, 200}}) {
    m_edit.SetLength(4 * 60);  // the last frame is 60: later labels are grey
    Zoom(c.zoomIndex);
    Controller().SetCurrentPosition(c.markTicks);
    QApplication::processEvents();
    TimelineStripWindow& ruler = *m_dialog->GetTimelineRuler();
    ASSERT_EQ(ruler.State().scroll, 0) << "the mark near the start needs no scrolling";
    const int area = ruler.width() - kHeader;
    const QImage reference =
        Reference(ruler, res::kBmpRulerHeaderFine, c.markTicks / 4 * c.pixelsPerFrame, [&](QPainter& p) {
          p.setPen(kGreen);
          for (int x = 0; x < area + 120; x += 4) p.drawLine(x, 17, x, 21);
          for (int frame = 0; (frame / c.framesPerLabel - 1) * 40 < area + 120; frame += c.framesPerLabel)
            Label(p, frame * c.pixelsPerFrame, 4, frame, frame > 60 ? kGrey : kGreen);
        });
    EXPECT_EQ(DifferingPixels(ruler, reference), 0) << "zoom " << c.zoomIndex;
  }
}

TEST_F(TimelineStripsTest, TheTempoStripNumbersTheBarStartsAfterFrameZero) {
  Zoom(0);
  TimelineStripWindow& tempo = *m_dialog->TempoWidget();
  // Tempo 120 at 30 frames per second: a beat, and with one beat per bar a
  // bar, every 15 frames (600 pixels).
  ASSERT_EQ(m_edit.GetTempo(), 120);
  const QImage reference = Reference(tempo, res::kBmpTempoHeader, 0, [&](QPainter& p) {
    for (int bar = 1; (bar - 1) * 600 < tempo.width(); ++bar) Label(p, bar * 600, 0, bar, kPaleGreen);
  });
  EXPECT_EQ(DifferingPixels(tempo, reference), 0);
}

TEST_F(TimelineStripsTest, TheWaveformStripDrawsTheEnvelopeOnlyWithMusic) {
  Zoom(0);
  TimelineStripWindow& wave = *m_dialog->WaveWidget();
  const QImage empty = Reference(wave, res::kBmpWaveHeader, 0, [](QPainter&) {});
  wave.SetWaveData(std::vector<uint8_t>(1000, 128));
  QApplication::processEvents();
  EXPECT_EQ(DifferingPixels(wave, empty), 0) << "no music path: nothing but the mark";
  EXPECT_EQ(wave.GetWaveCount(), 0);

  // Ten seconds of music at half level: a flat line 10 pixels down.
  m_edit.SetBgmPath("music.wav");
  m_edit.SetBgmLength(10);
  wave.update();
  QApplication::processEvents();
  const QImage flat = Reference(wave, res::kBmpWaveHeader, 0, [&](QPainter& p) {
    p.setPen(kGreen);
    p.drawLine(0, 10, wave.width(), 10);
  });
  EXPECT_EQ(DifferingPixels(wave, flat), 0);
  EXPECT_EQ(wave.GetWaveCount(), 1000);

  // Starting three seconds in moves the envelope 3600 pixels right, past the view.
  m_edit.SetBgmStartTime(360);
  wave.update();
  QApplication::processEvents();
  EXPECT_EQ(DifferingPixels(wave, empty), 0);
}

TEST_F(TimelineStripsTest, AClickIntoTheRulerOrTheWaveformMovesTheCurrentPosition) {
  Zoom(0);
  TimelineStripWindow* ruler = m_dialog->GetTimelineRuler();
  struct Case {
    TimelineStripWindow* strip;
    QPoint at;
    int position;
  };
  // At scale 1 a pixel is a tenth of a frame of 4 ticks.
  for (const Case c : {Case{ruler, QPoint(kHeader + 400, 10), 40}, Case{ruler, QPoint(100, 10), 40},
                       Case{ruler, QPoint(kHeader + 800, 0), 40}, Case{m_dialog->WaveWidget(), QPoint(kHeader + 200, 10), 20},
                       Case{m_dialog->TempoWidget(), QPoint(kHeader + 1000, 10), 100}}) {
    QTest::mouseClick(c.strip, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(Controller().GetCurrentPosition(), c.position) << c.at.x() << "," << c.at.y();
  }
  EXPECT_EQ(ruler->GetPosition(), 100) << "every strip's mark follows";
}

// A press into any strip's drawing area gives the event page's previewed
// placement back before the position moves; a right press does the same on
// the ruler and the tempo strip, and the waveform strip's right press does
// nothing.
TEST_F(TimelineStripsTest, APressIntoAStripRestoresTheCharactersFirst) {
  Zoom(0);
  int restores = 0;
  Controller().SetEventPreviewRestore([&] { ++restores; });
  struct Case {
    QWidget* strip;
    Qt::MouseButton button;
    QPoint at;
    int restores;
  };
  const Case cases[] = {{m_dialog->GetTimelineRuler(), Qt::LeftButton, QPoint(kHeader + 400, 10), 1},
                        {m_dialog->GetTimelineRuler(), Qt::LeftButton, QPoint(100, 10), 0},
                        {m_dialog->GetTimelineRuler(), Qt::RightButton, QPoint(kHeader + 400, 10), 1},
                        {m_dialog->TempoWidget(), Qt::LeftButton, QPoint(kHeader + 400, 10), 1},
                        {m_dialog->TempoWidget(), Qt::RightButton, QPoint(kHeader + 400, 10), 1},
                        {m_dialog->WaveWidget(), Qt::LeftButton, QPoint(kHeader + 400, 10), 1},
                        {m_dialog->WaveWidget(), Qt::RightButton, QPoint(kHeader + 400, 10), 0}};
  for (const Case& c : cases) {
    restores = 0;
    QTest::mouseClick(c.strip, c.button, {}, c.at);
    EXPECT_EQ(restores, c.restores) << c.strip->objectName().toStdString() << " " << c.button << " " << c.at.x();
  }
}

}  // namespace
}  // namespace korvel::timeline_ui
