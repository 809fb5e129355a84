/*
 * Turns an element number into a point, a point and a press kind into Qt mouse or wheel events,
 * and reads the effect back from the widget's frames. New frames are recognised by a changed
 * cacheKey of CurrentFrame, and effects by counting pixels that differ from an earlier frame. A
 * caller therefore takes its reference frame before it presses.
 */
#include "tests/editors/frame/screen_presses.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include <gtest/gtest.h>

#include "editors/edit_screen/edit_screen.h"
#include "editors/frame/screen_widget.h"

namespace editortest {

namespace {

constexpr int kFrameBoundMs = 10000;
constexpr int kEffectBoundMs = 5000;

// sendEvent delivers the event before it returns. A delta of 120 is one notch of a common wheel.
void SendWheel(QWidget* widget, QPoint at, int delta) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

QPoint ScreenPresses::Centre(int element) {
  const EditScreen::ElementRect r = EditScreen::GetElementRect(element);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

QPoint ScreenPresses::PointOf(int element, Spot spot) {
  const EditScreen::ElementRect r = EditScreen::GetElementRect(element);
  switch (spot) {
    case Spot::kLeftEnd: return {r.x + 3, r.y + r.h / 2};
    case Spot::kBottom: return {r.x + r.w / 2, r.y + r.h - 30};
    case Spot::kCentre: break;
  }
  return Centre(element);
}

void ScreenPresses::Hover(QPoint at) { QTest::mouseMove(m_screen, at); }

// The parameter type is qualified because inside the class the bare name Press finds this method.
// kHold needs a callable heldUntil, since the empty default throws when called.
void ScreenPresses::Press(QPoint at, editortest::Press press, const std::function<bool()>& heldUntil) {
  Hover(at);
  switch (press) {
    case Press::kClick: QTest::mouseClick(m_screen, Qt::LeftButton, {}, at); break;
    case Press::kRightClick: QTest::mouseClick(m_screen, Qt::RightButton, {}, at); break;
    case Press::kMiddleClick: QTest::mouseClick(m_screen, Qt::MiddleButton, {}, at); break;
    case Press::kWheelUp: SendWheel(m_screen, at, 120); break;
    case Press::kWheelDown: SendWheel(m_screen, at, -120); break;
    case Press::kDragRight:
    case Press::kDragLeft:
    case Press::kDragDown:
    case Press::kRightDrag: {
      const Qt::MouseButton button = press == Press::kRightDrag ? Qt::RightButton : Qt::LeftButton;
      const QPoint to = at + (press == Press::kDragRight  ? QPoint(60, 0)
                              : press == Press::kDragLeft ? QPoint(-60, 0)
                              : press == Press::kDragDown ? QPoint(0, 60)
                                                          : QPoint(60, 30));
      QTest::mousePress(m_screen, button, {}, at);
      // Six moves make the widget see a path instead of a jump: a right drag of (60, 30) passes
      // (10, 5), (20, 10) and so on up to the full offset.
      for (int step = 1; step <= 6; ++step) {
        const QPoint p = at + (to - at) * step / 6;
        QMouseEvent move(QEvent::MouseMove, p, m_screen->mapToGlobal(p), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(m_screen, &move);
      }
      QTest::mouseRelease(m_screen, button, {}, to);
      break;
    }
    case Press::kHold:
      QTest::mousePress(m_screen, Qt::LeftButton, {}, at);
      // A timeout is a non-fatal failure, so the release below still happens and no button stays
      // down for later presses.
      EXPECT_TRUE(QTest::qWaitFor(heldUntil, kEffectBoundMs))  << "a press held at " << at.x() << ", " << at.y();
      QTest::mouseRelease(m_screen, Qt::LeftButton, {}, at);
      break;
  }
}

// The key and count live behind shared pointers, so copies of the returned function go on with the
// same count. It captures the widget and not this object, so the widget alone must outlive it.
std::function<bool()> ScreenPresses::TwoFramesDrawn() const {
  auto key = std::make_shared<qint64>(m_screen->CurrentFrame().cacheKey());
  auto fresh = std::make_shared<int>(0);
  return [screen = m_screen, key, fresh] {
    if (screen->CurrentFrame().cacheKey() != *key) {
      *key = screen->CurrentFrame().cacheKey();
      ++*fresh;
    }
    return *fresh >= 2;
  };
}

// Pending events are delivered before the first key is read, so frames drawn meanwhile do not
// count.
QImage ScreenPresses::FrameAfterEvents() {
  QApplication::processEvents();
  qint64 key = m_screen->CurrentFrame().cacheKey();
  int fresh = 0;
  const bool drawn = QTest::qWaitFor(
      [&] {
        if (m_screen->CurrentFrame().cacheKey() != key) {
          key = m_screen->CurrentFrame().cacheKey();
          ++fresh;
        }
        return fresh >= 2;
      },
      kFrameBoundMs);
  EXPECT_TRUE(drawn) << "the window drew no frame after the last event";
  return m_screen->CurrentFrame();
}

// On a timeout the last count is returned without a failure; the caller compares it with least.
int ScreenPresses::WaitForChange(const QImage& before, const QRect& area, int least) {
  int seen = 0;
  (void)QTest::qWaitFor(
      [&] {
        seen = DifferingPixels(before, m_screen->CurrentFrame(), area);
        return seen >= least;
      },
      kEffectBoundMs);
  return seen;
}

// Frames of different sizes count as differing in the whole area. Otherwise the area is clipped to
// the frame, so no row or column outside it is read. Rows are read as 32-bit pixels.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area) {
  if (a.size() != b.size()) return area.width() * area.height();
  const QRect r = area.intersected(a.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    // The mask drops the alpha byte, so just a change of colour counts.
    for (int x = r.left(); x <= r.right(); ++x) n += (pa[x] & 0xffffffu) != (pb[x] & 0xffffffu);
  }
  return n;
}

}  // namespace editortest
