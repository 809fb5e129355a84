#pragma once
// The three strips above the timeline panels, one class: the ruler
// (CTimelineRulerDialog: ticks, frame or second labels), the tempo strip
// (CTimelineTempoDialog: bar numbers) and the waveform strip
// (CTimelineWaveDialog: the music's envelope). Each has its 162-pixel header
// picture and, right of it, a blue drawing area with its content and the red
// position mark; a click into the drawing area moves the current position.
// What they draw is planned headless (strip_plans.h).
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/panels/strip_plans.h"

namespace korvel::timeline_ui {

class TimelineStripWindow : public QWidget {
 public:
  enum class Kind { kRuler, kTempo, kWave };

  // The controller (the position, the project) must outlive the strip;
  // itemBoxOwned marks the item box's ruler and tempo strip.
  TimelineStripWindow(Kind kind, bool itemBoxOwned, timeline::TimelineController& controller,
                      QWidget* parent = nullptr);

  Kind GetKind() const { return m_kind; }
  // The end mark, and the view sized to the window (after every layout).
  void CreateView(int value);
  void SetScale(double s);
  void SetScrollPos(int pos);
  void SetLengthMark(int v) { m_state.lengthMark = v; }
  void SetEndMark(int v) { m_state.endMark = v; }
  int SetPosition(int t) { return m_state.SetPosition(t); }
  int GetPosition() const { return m_state.positionMark; }
  // The ruler's header: the frame picture for the finer zoom steps.
  void SetZoomBitmap(bool fine);
  const timeline::StripState& State() const { return m_state; }

  // [SECTION] the waveform's envelope (owned by the strip)
  void SetWaveData(std::vector<uint8_t> points) { m_wave = std::move(points); update(); }
  void FreeWaveData() { m_wave.clear(); update(); }
  // The envelope and its length, only while the project has a music path.
  const uint8_t* GetWaveData() const;
  int GetWaveCount() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int TicksPerFrame() const { return m_controller.EditData().GetTimeBase().TicksPerFrame(); }

  Kind m_kind;
  bool m_itemBoxOwned;
  timeline::TimelineController& m_controller;
  QLabel* m_header = nullptr;
  timeline::StripState m_state;
  std::vector<uint8_t> m_wave;
};

// The strips as the controller drives them: every call goes to the ruler,
// the tempo and the waveform strip that exist (null ones are skipped).
class TimelineStripSet : public timeline::TimelineStripsPort {
 public:
  void SetStrips(TimelineStripWindow* ruler, TimelineStripWindow* tempo, TimelineStripWindow* wave);
  // Called after every scroll change, so that the slider widget follows.
  void SetScrollListener(std::function<void()> listener) { m_onScroll = std::move(listener); }

  void SetScale(double scale) override;
  void SetEndMark(int end) override;
  void SetLengthMark(int start) override;
  void SetScrollPos(int scroll) override;
  void SetZoomBitmap(bool frames) override;
  void RefreshPositionMark() override;

 private:
  std::vector<TimelineStripWindow*> Strips() const;

  TimelineStripWindow* m_ruler = nullptr;
  TimelineStripWindow* m_tempo = nullptr;
  TimelineStripWindow* m_wave = nullptr;
  std::function<void()> m_onScroll;
};

}  // namespace korvel::timeline_ui
