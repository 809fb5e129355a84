/*
 * Turns mouse, key and slider input in the preview window into calls on one shared set of
 * PreviewHooks. CPreviewDialog owns the hooks and its seek bar keeps a reference to them, so hooks
 * filled in after construction reach both. Each hook is tested before it is called, so an unset
 * one is passed over. The dialog paints its buttons itself and finds them under the pointer
 * through the zones that LayOut computes. The seek bar follows the position on a timer, and flags
 * keep its own updates apart from the user's moves.
 */
#include "korvel/timeline_ui/preview_window.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "korvel/resources/preview_button_ids.h"

namespace korvel::timeline_ui {
namespace {

using timeline::kPreviewButtonRects;
using timeline::kPreviewButtonZones;

constexpr QColor kSeekBarBackground{0x41, 0x41, 0x41};

// One of the four arrow keys while the preview camera is on: it steers
// nothing in the window then.
bool IsArrowWhileCameraOn(const PreviewHooks& hooks, int key) {
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  // An unset hook counts as the camera being off.
  return arrow && hooks.isPreviewCameraOn && hooks.isPreviewCameraOn();
}

void SetImages(CCusCtrlBmpButton& button, const int* ids, int zone) {
  // The pictures take their size from the fixed table, not from m_zones, so LayOut can move the
  // buttons without loading them again.
  const auto& r = kPreviewButtonRects[zone];
  button.SetBitmapIds(ids, 3, r.width, r.height);
}

}  // namespace

// [SECTION] seek bar

CPreviewTimelineDialog::CPreviewTimelineDialog(PreviewHooks& hooks, QWidget* parent)
    : QWidget(parent), m_hooks(hooks) {
  setObjectName(QStringLiteral("PreviewSeekBar"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSeekBarBackground);
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  setFixedSize(617, 26);

  m_time = new QLabel(this);
  m_time->setObjectName(QStringLiteral("PreviewTime"));
  m_time->setGeometry(12, 5, 100, 16);
  m_seek = new QSlider(Qt::Horizontal, this);
  m_seek->setObjectName(QStringLiteral("PreviewSeek"));
  m_seek->setGeometry(112, 3, 376, 20);
  m_seek->setRange(0, timeline::kSeekRangeMax);
  m_seek->setPageStep(timeline::kSeekPageSize);
  m_mute = new CCusCtrlBmpButton(this);
  m_mute->setObjectName(QStringLiteral("PreviewMute"));
  m_mute->SetBitmapIds(res::kPreviewMuteImages, 2, res::kPreviewMuteWidth, res::kPreviewMuteHeight);
  m_mute->setGeometry(496, 5, 19, 16);
  m_volume = new QSlider(Qt::Horizontal, this);
  m_volume->setObjectName(QStringLiteral("PreviewVolume"));
  m_volume->setGeometry(517, 5, 97, 16);
  m_volume->setRange(0, timeline::kVolumeRangeMax);
  m_volume->setPageStep(timeline::kVolumePageSize);
  // Set before valueChanged is connected, so the starting value reaches neither applyVolume nor
  // storeVolume.
  m_volume->setValue(timeline::kVolumeRangeMax);

  // actionTriggered comes only from user actions, so the setValue in Refresh starts no seek. It is
  // sent before the slider takes its new value, which is why the seek waits for the event loop
  // through a zero timer.
  connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
    JumpToPress(m_seek, action);
    m_seekPending = true;
    QTimer::singleShot(0, this, [this] { OnSeekAction(); });
  });
  // No delay is needed here: valueChanged follows by itself once the new place is taken.
  connect(m_volume, &QSlider::actionTriggered, this, [this](int action) { JumpToPress(m_volume, action); });
  connect(m_volume, &QSlider::valueChanged, this, &CPreviewTimelineDialog::OnVolumeChanged);
  connect(m_mute, &QAbstractButton::clicked, this, &CPreviewTimelineDialog::ToggleMute);
  // The filter sits on the bar and on its controls, so the keys work whichever of them has the
  // focus.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_seek), static_cast<QWidget*>(m_mute),
                     static_cast<QWidget*>(m_volume)})
    w->installEventFilter(this);
  m_timer = new QTimer(this);
  connect(m_timer, &QTimer::timeout, this, &CPreviewTimelineDialog::Refresh);
  m_timer->start(timeline::kSeekRefreshMilliseconds);
  // When CPreviewDialog builds the bar its hooks are still empty, so this first call shows
  // position 0 of length 0.
  Refresh();
}

QString CPreviewTimelineDialog::TimeText() const { return m_time->text(); }

bool CPreviewTimelineDialog::eventFilter(QObject* watched, QEvent* event) {
  // A press on a trackbar's groove pages toward the pointer while it is held;
  // each of those page steps lands on the pressed point (JumpToPress).
  if (event->type() == QEvent::MouseButtonPress && (watched == m_seek || watched == m_volume))
    m_pressX = static_cast<QMouseEvent*>(event)->position().toPoint().x();
  if (event->type() == QEvent::MouseButtonRelease && (watched == m_seek || watched == m_volume)) m_pressX = -1;
  // The main window's shortcuts include Home, End and the side arrows; in
  // the seek bar they are the bar's own: the seek trackbar's keys step by a
  // tick, the volume trackbar's move the volume.
  if (event->type() == QEvent::ShortcutOverride && KeepsKey(static_cast<QKeyEvent*>(event)->key())) {
    // Once ShortcutOverride is accepted, Qt delivers the key as an ordinary KeyPress, which the
    // test below passes to HandleKey.
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key())) return true;
  return QWidget::eventFilter(watched, event);
}

bool CPreviewTimelineDialog::KeepsKey(int key) const {
  if (IsArrowWhileCameraOn(m_hooks, key)) return true;
  return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Choice: the arrows are consumed once they stepped the position, so the
// seek trackbar does not move a line as well; the thumb follows the position.
bool CPreviewTimelineDialog::HandleKey(int key) {
  // While the preview camera is on no arrow moves a control of the window.
  if (IsArrowWhileCameraOn(m_hooks, key)) return true;
  // This comes after the camera test, so the arrows are swallowed here too while the camera is on.
  // Otherwise false leaves the key to the volume trackbar.
  if (m_volume->hasFocus()) return false;
  switch (key) {
    case Qt::Key_Home:
      if (m_hooks.command) m_hooks.command(timeline::kZoneToStart);
      return true;
    case Qt::Key_End:
      if (m_hooks.command) m_hooks.command(timeline::kZoneToEnd);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int position = m_hooks.currentPosition ? m_hooks.currentPosition() : 0;
      const int length = m_hooks.projectEnd ? m_hooks.projectEnd() : 0;
      const int delta = key == Qt::Key_Left ? -1 : 1;
      // With length 100, Left does nothing at 0 and Right does nothing at 100; the key is consumed
      // all the same, so the trackbar does not move instead.
      if ((delta < 0 && position > 0) || (delta > 0 && position < length)) {
        if (m_hooks.stepPosition) m_hooks.stepPosition(delta);
        Refresh();
      }
      return true;
    }
    default:
      return false;
  }
}

void CPreviewTimelineDialog::Refresh() {
  const int end = m_hooks.projectEnd ? m_hooks.projectEnd() : 0;
  // std::clamp needs an upper bound that is not below the lower one, hence the max with 0. With an
  // end of 100, a position of 120 shows as 100.
  const int position = m_hooks.currentPosition ? std::clamp(m_hooks.currentPosition(), 0, std::max(0, end)) : 0;
  m_time->setText(QString::fromStdString(timeline::FormatPreviewTime(position, end)));
  m_refreshing = true;
  // While the user holds the thumb or a seek is queued, only the time text follows the position.
  if (!m_seek->isSliderDown() && !m_seekPending)
    m_seek->setValue(timeline::SeekThumbFromPosition(end, timeline::kSeekRangeMax, position));
  m_refreshing = false;
  ShowMuteState(m_muted);
}

// Runs after the slider has taken its new value, so a page click and a drag
// both seek to the thumb's place.
void CPreviewTimelineDialog::OnSeekAction() {
  // Cleared first, so that the Refresh below may move the thumb to the position the seek really
  // led to.
  m_seekPending = false;
  const int end = m_hooks.projectEnd ? m_hooks.projectEnd() : 0;
  const int position = timeline::SeekPositionFromThumb(end, timeline::kSeekRangeMax, m_seek->value());
  if (m_hooks.seek) m_hooks.seek(position);
  Refresh();
}

void CPreviewTimelineDialog::JumpToPress(QSlider* slider, int action) {
  // Only page steps are redirected; a drag or a single step keeps its normal move.
  if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
  if (m_pressX < 0) return;  // a page key, not a click
  // Set within the action's own signal, the position replaces the page step.
  slider->setSliderPosition(timeline::TrackbarValueAtClick(slider->maximum(), m_pressX, slider->width()));
}

void CPreviewTimelineDialog::OnVolumeChanged(int volume) {
  // The flag marks a value set by the program, which must not be stored as if the user had chosen
  // it.
  if (m_refreshing) return;
  if (m_hooks.applyVolume) m_hooks.applyVolume(volume);
  if (m_hooks.storeVolume) m_hooks.storeVolume(volume);
}

// Changes the flag and the display only; a caller that wants the sound to follow applies the
// volume itself, as ShowProjectSound does.
void CPreviewTimelineDialog::SetMute(bool muted) {
  m_muted = muted;
  ShowMuteState(muted);
}

void CPreviewTimelineDialog::ToggleMute() {
  if (m_muted) {
    // Muting applies 0 without storing it, so a project volume of 70 is still 70 here and comes
    // back on unmuting. The trackbar's value serves only when the hook is unset.
    const int volume = m_hooks.projectVolume ? m_hooks.projectVolume() : m_volume->value();
    if (m_hooks.applyVolume) m_hooks.applyVolume(volume);
    m_muted = false;
  } else {
    if (m_hooks.applyVolume) m_hooks.applyVolume(0);
    m_muted = true;
  }
  if (m_hooks.storeMute) m_hooks.storeMute(m_muted);
  ShowMuteState(m_muted);
}

void CPreviewTimelineDialog::ShowMuteState(bool muted) {
  m_mute->SetImageIndex(muted ? 1 : 0);
  m_mute->update();
  // A disabled trackbar takes no user input, so it cannot bring the sound back while muted.
  m_volume->setEnabled(!muted);
}

void CPreviewTimelineDialog::SetVolume(int volume) {
  // Without the flag, valueChanged would apply the volume a second time and also store it.
  m_refreshing = true;
  m_volume->setValue(volume);
  m_refreshing = false;
  if (m_hooks.applyVolume) m_hooks.applyVolume(volume);
}

void CPreviewTimelineDialog::SetVolumeRange(int low, int high) { m_volume->setRange(low, high); }

void CPreviewTimelineDialog::ShowProjectSound(int volume, bool muted) {
  m_refreshing = true;
  m_volume->setValue(volume);
  m_refreshing = false;
  SetMute(muted);
  // The trackbar's value is read back because the slider limits it to its range: with 0 to 100, a
  // loaded 130 plays at 100.
  if (m_hooks.applyVolume) m_hooks.applyVolume(muted ? 0 : m_volume->value());
}

// [SECTION] preview window

CPreviewDialog::CPreviewDialog(QWidget* view, QWidget* parent) : QWidget(parent), m_view(view) {
  setObjectName(QStringLiteral("PreviewWindow"));
  // The buttons are not child widgets, so the window needs move events without a button held to
  // show the hot picture.
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  m_seekBar = new CPreviewTimelineDialog(m_hooks, this);
  if (m_view) {
    // Reparenting makes the view a child of this window, so Qt deletes it together with the
    // window.
    m_view->setParent(this);
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_pictureSize = m_view->size();
  }
  // LayOut moves the seek bar and reads m_pictureSize, so both must be set by now.
  LayOut();
  SetImages(m_buttons[timeline::kZonePlayPause], res::kPreviewPlayImages, timeline::kZonePlayPause);
  SetImages(m_buttons[timeline::kZoneStop], res::kPreviewStopImages, timeline::kZoneStop);
  SetImages(m_buttons[timeline::kZoneToStart], res::kPreviewToStartImages, timeline::kZoneToStart);
  SetImages(m_buttons[timeline::kZoneToEnd], res::kPreviewToEndImages, timeline::kZoneToEnd);
  SetImages(m_buttons[timeline::kZoneLoop], res::kPreviewLoopOffImages, timeline::kZoneLoop);
  SetImages(m_buttons[timeline::kZoneMovieOutput], res::kPreviewMovieImages, timeline::kZoneMovieOutput);
  m_cameraBox = new QCheckBox(QString::fromUtf8("プレビューカメラ"), this);
  m_cameraBox->setObjectName(QStringLiteral("PreviewCameraBox"));
  m_cameraBox->setGeometry(465, 555, 110, 17);
  m_cameraBox->hide();
  // clicked is not sent by setChecked, so SetPreviewCameraBox can show the state without toggling
  // the camera again.
  connect(m_cameraBox, &QCheckBox::clicked, this, [this] {
    if (m_hooks.togglePreviewCamera) m_hooks.togglePreviewCamera();
  });
}

void CPreviewDialog::FitHeight(int height) {
  if (height == m_fitHeight) return;
  m_fitHeight = height;
  LayOut();
}

void CPreviewDialog::LayOut() {
  const timeline::PreviewWindowLayout l =
      timeline::LayOutPreviewWindow(m_pictureSize.width(), m_pictureSize.height(), m_fitHeight);
  if (m_view) {
    m_view->setFixedSize(l.picture.width, l.picture.height);
    m_view->move(l.picture.x, l.picture.y);
  }
  m_seekBar->move(l.seekBarX, l.seekBarY);
  // Painting and hit testing both read m_zones, so a button's picture and its click area move
  // together; the update below then repaints them in their new places.
  m_zones = l.buttons;
  setMinimumSize(l.leastWidth, l.leastHeight);
  update();
}

void CPreviewDialog::SetPictureSize(const QSize& size) {
  m_pictureSize = size;
  LayOut();
}

void CPreviewDialog::SetPreviewCameraBox(bool checked) { m_cameraBox->setChecked(checked); }

void CPreviewDialog::SetPlaying(bool playing) {
  m_playing = playing;
  SetImages(m_buttons[timeline::kZonePlayPause], playing ? res::kPreviewPauseImages : res::kPreviewPlayImages, timeline::kZonePlayPause);
  update();
}

// Shows the state without running the loop command, so it can be called from outside to follow a
// change.
void CPreviewDialog::SetLoop(bool on) {
  m_loop = on;
  SetImages(m_buttons[timeline::kZoneLoop], on ? res::kPreviewLoopOnImages : res::kPreviewLoopOffImages, timeline::kZoneLoop);
  update();
}

void CPreviewDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int zone = 0; zone < kPreviewButtonZones; ++zone) {
    // 0 is normal, 1 hot and 2 pressed. With the loop on and the pointer away, the loop button's 0
    // becomes 1 below.
    int image = m_image[zone];
    // The loop button's resting picture is its on/off state.
    if (zone == timeline::kZoneLoop && image == 0) image = m_loop ? 1 : 0;
    const timeline::ZoneRect& r = m_zones[static_cast<size_t>(zone)];
    m_buttons[zone].DrawImageAt(painter, r.x, r.y, image);
  }
}

void CPreviewDialog::UpdateHot(int zone) {
  // During a press the pressed picture stays, even when the pointer leaves the button; the release
  // settles it.
  if (m_pressed) return;
  for (int& image : m_image) image = 0;
  if (zone >= 0) m_image[zone] = 1;
  m_hotZone = zone;
  update();
}

void CPreviewDialog::mouseMoveEvent(QMouseEvent* event) {
  UpdateHot(timeline::PreviewButtonZoneAt(m_zones, event->position().toPoint().x(), event->position().toPoint().y()));
}

void CPreviewDialog::mousePressEvent(QMouseEvent* event) {
  if (parentWidget()) raise();  // to the top of its host's windows
  if (event->button() != Qt::LeftButton) return;
  const int zone = timeline::PreviewButtonZoneAt(m_zones, event->position().toPoint().x(), event->position().toPoint().y());
  m_hotZone = zone;
  if (zone < 0) {
    // A press on the view stays with the preview (it steers the preview
    // camera); elsewhere the floating window's body drags it.
    if (!m_view || !m_view->geometry().contains(event->position().toPoint())) event->ignore();
    return;
  }
  m_pressed = true;
  m_image[zone] = 2;
  update();
}

void CPreviewDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  // Must be cleared before UpdateHot below, which does nothing while a press is on.
  m_pressed = false;
  // The zone under the release counts, not the one pressed: a press on stop let go over play runs
  // play, and one let go outside the buttons runs nothing.
  const int zone = timeline::PreviewButtonZoneAt(m_zones, event->position().toPoint().x(), event->position().toPoint().y());
  // The loop state flips before the command runs, so a hook that asks IsLoop gets the new state.
  if (zone == timeline::kZoneLoop) SetLoop(!m_loop);
  if (zone >= 0 && m_hooks.command) m_hooks.command(zone);
  UpdateHot(zone);
}

// Keys are swallowed: the preview never moves a control with them.
void CPreviewDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool CPreviewDialog::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride &&
      IsArrowWhileCameraOn(m_hooks, static_cast<QKeyEvent*>(event)->key())) {
    // The arrow then arrives as a key press, which keyPressEvent swallows, instead of setting off
    // a main window shortcut.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace korvel::timeline_ui
