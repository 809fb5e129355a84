/*
 * Paints the ruler, tempo and waveform strips and turns a press in their drawing area into a new
 * current position. Each strip holds a StripState with scroll, scale and marks; the Plan functions
 * work out from it what to draw, and paintEvent puts the result on screen. TimelineStripSet passes
 * the controller's calls on to the strips, so a strip draws from the values it was last given. The
 * position alone is fetched from the controller on each paint.
 */
#include "korvel/timeline_ui/timeline_strip_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "korvel/resources/bitmap_ids.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/font_map.h"

namespace korvel::timeline_ui {

namespace {

constexpr int kHeaderWidth = 162;
const QColor kBackground(0, 0, 255);
const QColor kRulerInk(0, 255, 0);
const QColor kTempoInk(180, 255, 180);
const QColor kGrey(160, 160, 160);
const QColor kMark(255, 0, 0);

int HeaderBitmap(TimelineStripWindow::Kind kind) {
  switch (kind) {
    case TimelineStripWindow::Kind::kRuler: return res::kBmpRulerHeaderFine;
    case TimelineStripWindow::Kind::kTempo: return res::kBmpTempoHeader;
    case TimelineStripWindow::Kind::kWave: return res::kBmpWaveHeader;
  }
  // Reached only by a value outside the enum; the three kinds return above.
  return 0;
}

}  // namespace

TimelineStripWindow::TimelineStripWindow(Kind kind, bool itemBoxOwned, timeline::TimelineController& controller,
                                         QWidget* parent)
    : QWidget(parent), m_kind(kind), m_itemBoxOwned(itemBoxOwned), m_controller(controller) {
  // Qt no longer clears the background with this set, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_header = new QLabel(this);
  m_header->setGeometry(0, 0, kHeaderWidth, res::kStripHeaderHeight);
  m_header->setPixmap(QPixmap::fromImage(ui::LoadBitmapResource(HeaderBitmap(kind))));
  // The header label lies over the strip; letting the mouse through keeps presses on it arriving
  // at the strip's mousePressEvent.
  m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TimelineStripWindow::CreateView(int value) {
  m_state.endMark = value;
  // A window narrower than the header gets width 0 instead of a negative one: 1000 pixels leave
  // 838, 100 pixels leave 0.
  m_state.viewWidth = std::max(width() - kHeaderWidth, 0);
  update();
}

void TimelineStripWindow::SetScale(double s) {
  m_state.SetScale(s);
  update();
}

void TimelineStripWindow::SetScrollPos(int pos) {
  m_state.scroll = pos;
  update();
}

void TimelineStripWindow::SetZoomBitmap(bool fine) {
  // Only the ruler has two header pictures, so the other kinds ignore the call.
  if (m_kind != Kind::kRuler) return;
  m_header->setPixmap(
      QPixmap::fromImage(ui::LoadBitmapResource(fine ? res::kBmpRulerHeaderFine : res::kBmpRulerHeaderCoarse)));
}

// Null without a music path or without samples. The pointer leads into m_wave and is good only
// until the next SetWaveData or FreeWaveData.
const uint8_t* TimelineStripWindow::GetWaveData() const {
  return m_controller.EditData().GetBgmPath().empty() || m_wave.empty() ? nullptr : m_wave.data();
}

int TimelineStripWindow::GetWaveCount() const {
  return m_controller.EditData().GetBgmPath().empty() ? 0 : static_cast<int>(m_wave.size());
}

void TimelineStripWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_state.viewWidth = std::max(width() - kHeaderWidth, 0);
}

void TimelineStripWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  // The clip is set before the shift and so is in window coordinates. After the shift, x 0 stands
  // for window x 162.
  p.setClipRect(QRect(kHeaderWidth, 0, std::max(width() - kHeaderWidth, 0), height()));
  p.translate(kHeaderWidth, 0);
  const timeline::CEditData& edit = m_controller.EditData();
  const int tpf = TicksPerFrame();
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -10));
  const auto drawLabels = [&p](const std::vector<timeline::StripLabel>& labels, const QColor& ink, int y) {
    for (const timeline::StripLabel& label : labels) {
      if (label.text.empty()) continue;
      p.setPen(label.grey ? kGrey : ink);
      // The 60-pixel box is centred on the label's x: a label at 100 gets the box from 70 and its
      // text is centred on 100.
      p.drawText(QRect(label.x - 30, y, 60, 14), Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(label.text));
    }
  };
  switch (m_kind) {
    case Kind::kRuler: {
      p.setPen(kRulerInk);
      // The ticks are planned in source coordinates, so the scroll offset is taken off here; the
      // labels are drawn at the x they come with.
      const int shift = timeline::StripSourceX(m_state);
      for (int x : timeline::PlanRulerTicks(m_state)) p.drawLine(x - shift, 17, x - shift, 21);
      drawLabels(timeline::PlanRulerLabels(m_state, tpf, edit.GetTimeBase().Fps(), edit.GetLength()), kRulerInk, 4);
      break;
    }
    case Kind::kTempo:
      drawLabels(timeline::PlanTempoLabels(m_state, tpf, edit.GetTempo(), edit.GetBeatsPerBar(), edit.GetLength()),
                 kTempoInk, 0);
      break;
    case Kind::kWave: {
      timeline::WaveInput input;
      input.samples = m_wave.empty() ? nullptr : m_wave.data();
      input.count = static_cast<int>(m_wave.size());
      input.hasMusic = !edit.GetBgmPath().empty();
      input.musicStartTicks = edit.GetBgmStartTime();
      input.musicLengthSeconds = edit.GetBgmLengthSeconds();
      input.waveScale = edit.GetWaveScale();
      input.ticksPerFrame = tpf;
      input.fps = edit.GetTimeBase().Fps();
      QPainterPath line;
      for (const timeline::WavePoint& point : timeline::PlanWaveform(m_state, input)) {
        // A point without draw starts a new stretch of the line, which leaves a gap instead of
        // joining it to the point before.
        if (point.draw) {
          line.lineTo(point.x, point.y);
        } else {
          line.moveTo(point.x, point.y);
        }
      }
      p.setPen(kRulerInk);
      p.drawPath(line);
      break;
    }
  }
  // The position mark follows the current position, kept at the end mark.
  m_state.SetPosition(m_controller.GetCurrentPosition());
  const int x = timeline::StripTimeToPixel(tpf, m_state.scroll, m_state.scale, m_state.positionMark);
  p.setPen(kMark);
  p.drawLine(x, 0, x, 21);
}

void TimelineStripWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  event->accept();
  // The item box's ruler and tempo strip leave a running preview alone in the steps below; a
  // waveform strip never does, whatever its owner flag says.
  const bool timelineStrip = !m_itemBoxOwned || m_kind == Kind::kWave;
  // The right button is handled before the area checks, so it also works on the header. It ends
  // the previews without moving the position.
  if (event->button() == Qt::RightButton) {
    if (m_kind == Kind::kWave) return;
    m_controller.RestoreCharactersForEventPreview();
    m_controller.RestoreLivePreview();
    if (timelineStrip) m_controller.RefreshCurrentPosition();
    return;
  }
  // The header is not part of the time axis: the first x that counts is 163.
  if (event->button() != Qt::LeftButton || point.x() <= kHeaderWidth) return;
  // The top and bottom pixel rows don't move the position. In a strip 22 pixels high, y 1 to 20
  // do.
  if (point.y() <= 0 || point.y() >= height() - 1) {
    if (timelineStrip && m_controller.IsPreviewPlaying()) m_controller.RefreshCurrentPosition();
    return;
  }
  // A live preview that playback switched on for its run goes off before the
  // position moves.
  m_controller.RestoreLivePreview();
  if (timelineStrip && m_controller.IsPreviewPlaying()) m_controller.RefreshCurrentPosition();
  const int t = timeline::StripPixelToTime(TicksPerFrame(), m_state.scroll, m_state.scale, point.x());
  // A placement the event page previews gives way to the project's before the
  // scene is posed at the clicked time.
  m_controller.RestoreCharactersForEventPreview();
  if (m_kind == Kind::kWave) {
    m_controller.SetCurrentPositionValue(t);
  } else {
    SetPosition(t);
    // The product with the beat length is cut to a whole number before it is stored.
    m_controller.StoreAuxValue(static_cast<int>(m_controller.EditData().GetBeatLength() * t));
  }
  // The current position is clamped to the project end there.
  m_controller.SetCurrentPosition(t);
  update();
}

void TimelineStripSet::SetStrips(TimelineStripWindow* ruler, TimelineStripWindow* tempo, TimelineStripWindow* wave) {
  m_ruler = ruler;
  m_tempo = tempo;
  m_wave = wave;
}

// Collects the strips that exist, in the order ruler, tempo, waveform, so callers need no null
// checks.
std::vector<TimelineStripWindow*> TimelineStripSet::Strips() const {
  std::vector<TimelineStripWindow*> strips;
  for (TimelineStripWindow* s : {m_ruler, m_tempo, m_wave})
    if (s) strips.push_back(s);
  return strips;
}

void TimelineStripSet::SetScale(double scale) {
  for (TimelineStripWindow* s : Strips()) s->SetScale(scale);
}

void TimelineStripSet::SetEndMark(int end) {
  for (TimelineStripWindow* s : Strips()) s->SetEndMark(end);
}

void TimelineStripSet::SetLengthMark(int start) {
  if (m_ruler) m_ruler->SetLengthMark(start);
}

void TimelineStripSet::SetScrollPos(int scroll) {
  for (TimelineStripWindow* s : Strips()) s->SetScrollPos(scroll);
  // The listener runs after every strip has the new scroll, so it never sees strips that disagree.
  if (m_onScroll) m_onScroll();
}

void TimelineStripSet::SetZoomBitmap(bool frames) {
  if (m_ruler) m_ruler->SetZoomBitmap(frames);
}

// A repaint is enough, because paintEvent fetches the current position itself.
void TimelineStripSet::RefreshPositionMark() {
  for (TimelineStripWindow* s : Strips()) s->update();
}

}  // namespace korvel::timeline_ui
