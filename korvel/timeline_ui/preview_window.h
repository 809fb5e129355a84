#pragma once
// The preview window and its seek bar. CPreviewDialog holds the view the
// preview device presents into and draws the six picture buttons itself
// (play/pause, stop, to start, to end, loop, movie output) with their
// normal, hot and pressed pictures; a release over a button runs its
// command. CPreviewTimelineDialog under the view shows the time, the seek
// trackbar, the mute button and the volume trackbar. What the commands do
// comes in as hooks, so the window stays thin over the transport.
#include <QWidget>
#include <functional>

#include "korvel/controls/bitmap_button.h"
#include "korvel/timeline/playback/preview_seek_bar.h"

class QCheckBox;
class QLabel;
class QSlider;
class QTimer;

namespace korvel::timeline_ui {

struct PreviewHooks {
  // The six buttons by zone (PreviewButtonZone).
  std::function<void(int zone)> command;
  // The seek bar: a position chosen on the trackbar (ticks), the current
  // position it follows, the project's end and its volume.
  std::function<void(int ticks)> seek;
  std::function<int()> currentPosition;
  std::function<int()> projectEnd;
  std::function<int()> projectVolume;
  // Volume 0..100 for the music (balance 50) and the sound slots, and the
  // project's stored volume and mute flag.
  std::function<void(int volume)> applyVolume;
  std::function<void(int volume)> storeVolume;
  std::function<void(bool muted)> storeMute;
  // The seek bar's arrow keys: the current position one tick back (-1) or
  // forward (+1), the windows following; 0 and the project's end bound it.
  std::function<void(int delta)> stepPosition;
  // The preview camera: while it is on the arrow keys only steer it.
  std::function<bool()> isPreviewCameraOn;
  std::function<void()> togglePreviewCamera;
};

class CPreviewTimelineDialog : public QWidget {
  Q_OBJECT

 public:
  CPreviewTimelineDialog(PreviewHooks& hooks, QWidget* parent);

  void SetMute(bool muted);
  bool IsMuted() const { return m_muted; }
  // Unmuting gives back the project's volume, not the trackbar's.
  void ToggleMute();
  void ShowMuteState(bool muted);
  void SetVolume(int volume);
  void SetVolumeRange(int low, int high);
  // A loaded project's sound: the volume trackbar shows its volume, the mute
  // button its mute, and the music and sound slots play at the volume, or at
  // none while muted.
  void ShowProjectSound(int volume, bool muted);
  // Follows the current position: the thumb and the time display.
  void Refresh();

  // Home and End press the preview's to-start and to-end buttons, the left
  // and right arrows step the position by a tick; not while the volume
  // trackbar has the focus, and the arrows not while the preview camera is on.
  bool HandleKey(int key);
  // Whether the key stays in the seek bar ahead of the main window's
  // shortcuts: Home, End and the left and right arrows (HandleKey's, or the
  // volume trackbar's while it has the focus), and every arrow while the
  // preview camera is on.
  bool KeepsKey(int key) const;

  QSlider* SeekSlider() const { return m_seek; }
  QSlider* VolumeSlider() const { return m_volume; }
  CCusCtrlBmpButton* MuteButton() const { return m_mute; }
  QString TimeText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSeekAction();
  void OnVolumeChanged(int volume);
  // A page click (a press on the groove beside the thumb) on either
  // trackbar moves its thumb to the pressed point instead of by a page.
  void JumpToPress(QSlider* slider, int action);

  PreviewHooks& m_hooks;
  QLabel* m_time = nullptr;
  QSlider* m_seek = nullptr;
  CCusCtrlBmpButton* m_mute = nullptr;
  QSlider* m_volume = nullptr;
  QTimer* m_timer = nullptr;
  bool m_muted = false;
  bool m_refreshing = false;
  int m_pressX = -1;  // where the last press on a trackbar was, in its own pixels
  // Between a move of the seek thumb and the seek it queues: the thumb holds
  // the place to seek to, so a refresh in between must not put it back.
  bool m_seekPending = false;
};

class CPreviewDialog : public QWidget {
  Q_OBJECT

 public:
  // view is the surface the preview device presents into; it is placed in
  // this window.
  CPreviewDialog(QWidget* view, QWidget* parent = nullptr);

  PreviewHooks& Hooks() { return m_hooks; }
  CPreviewTimelineDialog* SeekBar() const { return m_seekBar; }
  QWidget* View() const { return m_view; }
  // The keyboard focus is on the view (a click gives it), where the mouse
  // moves the preview camera.
  bool IsViewFocused() const { return m_view && m_view->hasFocus(); }

  // The play button shows its pause pictures while playing.
  void SetPlaying(bool playing);
  void SetLoop(bool on);
  bool IsLoop() const { return m_loop; }
  bool IsPlaying() const { return m_playing; }
  bool IsMuted() const { return m_seekBar->IsMuted(); }
  // The preview-camera check box (hidden, as the window shows it), checked
  // with the main menu's command.
  void SetPreviewCameraBox(bool checked);
  QCheckBox* PreviewCameraBox() const { return m_cameraBox; }
  int HotZone() const { return m_hotZone; }
  // Lays the window out for the height it has (0: as much as it needs): in
  // a lower window the buttons stand beside the picture, and the picture
  // shows smaller where it is too high for it as well.
  void FitHeight(int height);
  // The size of the picture the device draws into the view (the view's own
  // size until then): the view shows it at that size where the window holds it.
  void SetPictureSize(const QSize& size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // While the preview camera is on the arrow keys stay in the window, ahead
  // of the main window's shortcuts, and move nothing.
  bool event(QEvent* event) override;

 private:
  void UpdateHot(int zone);
  // Places the view, the seek bar and the buttons for the picture's size and
  // the height it is shown at; the window is never narrower or lower than
  // what that needs, so the picture and the buttons show whole.
  void LayOut();

  PreviewHooks m_hooks;
  QWidget* m_view;
  QSize m_pictureSize;
  int m_fitHeight = 0;
  timeline::PreviewButtonRects m_zones{};
  CPreviewTimelineDialog* m_seekBar = nullptr;
  QCheckBox* m_cameraBox = nullptr;
  CCusCtrlBmpButton m_buttons[timeline::kPreviewButtonZones];
  int m_image[timeline::kPreviewButtonZones] = {};
  int m_hotZone = -1;
  bool m_pressed = false;
  bool m_playing = false;
  bool m_loop = false;
};

}  // namespace korvel::timeline_ui
