// The preview window under Qt's offscreen platform: a click in each of the six
// picture buttons runs its command and a click beside them none, the loop
// button toggles, mute disables the volume trackbar and unmute gives back the
// project's volume, the seek trackbar seeks to the project end's share and
// the time display follows the current position; every button shows its
// picture, which changes under the mouse and with the play and mute states.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <vector>

#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_editor_windows.h"

namespace korvel::timeline_ui {
namespace {

class PreviewWindowTest : public ::testing::Test {
 protected:
  PreviewWindowTest() {
    res::RegisterKorvelBitmaps();
    PreviewHooks& h = m_window.Hooks();
    h.command = [this](int zone) { commands.push_back(zone); };
    h.seek = [this](int ticks) { seeks.push_back(ticks), position = ticks; };
    h.currentPosition = [this] { return position; };
    h.projectEnd = [] { return 120 * 90; };
    h.projectVolume = [] { return 70; };
    h.applyVolume = [this](int v) { volumes.push_back(v); };
    h.storeMute = [this](bool m) { storedMute = m; };
    h.stepPosition = [this](int d) { steps.push_back(d), position += d; };
    h.isPreviewCameraOn = [this] { return cameraOn; };
    // The preview's picture size, as the program gives it.
    m_window.SetPictureSize(QSize(720, 406));
    m_window.show();
  }

  CPreviewDialog m_window{new QWidget};  // the window takes the view
  std::vector<int> commands, seeks, volumes, steps;
  int position = 0;
  bool storedMute = false, cameraOn = false;
};

TEST_F(PreviewWindowTest, EachPictureButtonRunsItsCommandAndTheGapsNone) {
  for (int zone = 0; zone < timeline::kPreviewButtonZones; ++zone) {
    const auto& r = timeline::kPreviewButtonRects[zone];
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.y + r.height / 2));
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(r.x + r.width - 1, r.y + r.height - 1));
  }
  QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(158, 510));  // between stop and to start
  QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(commands, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  EXPECT_FALSE(m_window.IsLoop()) << "toggled twice";
  const auto& loop = timeline::kPreviewButtonRects[timeline::kZoneLoop];
  QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(loop.x + 5, loop.y + 5));
  EXPECT_TRUE(m_window.IsLoop());
}

// The picture inside a zone, as the window paints it now.
QImage ZonePicture(QWidget& window, int zone) {
  const auto& r = timeline::kPreviewButtonRects[zone];
  return window.grab(QRect(r.x, r.y, r.width, r.height)).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(PreviewWindowTest, EveryButtonShowsAPictureThatFollowsTheMouseAndThePlayState) {
  const QImage blank = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }();
  for (int zone = 0; zone < timeline::kPreviewButtonZones; ++zone) {
    const auto& r = timeline::kPreviewButtonRects[zone];
    const QImage resting = ZonePicture(m_window, zone);
    EXPECT_NE(resting.pixel(r.width / 2, 5), blank.pixel(0, 0)) << "zone " << zone << " shows no face";
    QTest::mouseMove(&m_window, QPoint(r.x + r.width / 2, r.y + r.height / 2));
    EXPECT_NE(ZonePicture(m_window, zone), resting) << "zone " << zone << " under the mouse";
    QTest::mouseMove(&m_window, QPoint(5, 540));
    EXPECT_EQ(ZonePicture(m_window, zone), resting) << "zone " << zone << " after the mouse left";
  }
  const QImage play = ZonePicture(m_window, timeline::kZonePlayPause);
  m_window.SetPlaying(true);
  EXPECT_NE(ZonePicture(m_window, timeline::kZonePlayPause), play) << "pause picture while playing";
  const QImage loopOff = ZonePicture(m_window, timeline::kZoneLoop);
  m_window.SetLoop(true);
  EXPECT_NE(ZonePicture(m_window, timeline::kZoneLoop), loopOff) << "lit loop picture";

  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  const QImage sound = bar.MuteButton()->grab().toImage();
  QTest::mouseClick(bar.MuteButton(), Qt::LeftButton);
  EXPECT_NE(bar.MuteButton()->grab().toImage(), sound) << "muted picture";
}

TEST_F(PreviewWindowTest, MuteDisablesTheVolumeAndUnmuteRestoresTheProjectVolume) {
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  bar.VolumeSlider()->setValue(40);
  volumes.clear();
  QTest::mouseClick(bar.MuteButton(), Qt::LeftButton);
  EXPECT_TRUE(bar.IsMuted());
  EXPECT_TRUE(storedMute);
  EXPECT_FALSE(bar.VolumeSlider()->isEnabled());
  EXPECT_EQ(bar.MuteButton()->ImageIndex(), 1);
  QTest::mouseClick(bar.MuteButton(), Qt::LeftButton);
  EXPECT_FALSE(bar.IsMuted());
  EXPECT_TRUE(bar.VolumeSlider()->isEnabled());
  EXPECT_EQ(volumes, (std::vector<int>{0, 70})) << "the project's volume, not the trackbar's 40";
}

// A loaded project's volume and mute reach the seek bar through the editor
// windows: the trackbar shows the volume, the button the mute, and the music
// and slots play at the volume, or at none while muted, from either state.
TEST_F(PreviewWindowTest, ALoadedProjectsVolumeAndMuteReachTheSeekBarAndTheSound) {
  TimelineEditorWindows windows;
  windows.SetPreviewWindow(&m_window);
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  struct Case {
    bool mutedBefore;
    int volume;
    bool muted;
    int applied;
  };
  for (const Case c : {Case{false, 40, false, 40}, Case{false, 30, true, 0}, Case{true, 70, false, 70},
                       Case{true, 20, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.volume) + (c.muted ? " muted" : ""));
    bar.SetMute(c.mutedBefore);
    volumes.clear();
    windows.ShowProjectSound(c.volume, c.muted);
    EXPECT_EQ(bar.VolumeSlider()->value(), c.volume);
    EXPECT_EQ(bar.IsMuted(), c.muted);
    EXPECT_EQ(windows.IsPreviewMuted(), c.muted);
    EXPECT_EQ(bar.VolumeSlider()->isEnabled(), !c.muted);
    EXPECT_EQ(bar.MuteButton()->ImageIndex(), c.muted ? 1 : 0);
    EXPECT_EQ(volumes, std::vector<int>{c.applied});
  }
}

// A new current position reaches the seek bar at once through the editor
// windows, not only with the seek bar's next timer tick.
TEST_F(PreviewWindowTest, ANewPositionReachesTheSeekBarAtOnce) {
  TimelineEditorWindows windows;
  windows.SetPreviewWindow(&m_window);
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  position = 120 * 30;
  windows.RefreshPreviewSeekBar();
  EXPECT_EQ(bar.TimeText(), QStringLiteral("00:30/01:30"));
  EXPECT_EQ(bar.SeekSlider()->value(), timeline::kSeekRangeMax / 3);
}

TEST_F(PreviewWindowTest, TheSeekBarSeeksToItsShareOfTheEndAndTheTimeFollowsThePosition) {
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  bar.SeekSlider()->setSliderPosition(5000);
  bar.SeekSlider()->triggerAction(QAbstractSlider::SliderMove);
  QTest::qWait(10);
  ASSERT_FALSE(seeks.empty());
  EXPECT_EQ(seeks.back(), 120 * 45) << "half of a minute and a half";
  EXPECT_EQ(bar.TimeText(), QStringLiteral("00:45/01:30"));
  position = 120 * 61;
  bar.Refresh();
  EXPECT_EQ(bar.TimeText(), QStringLiteral("01:01/01:30"));
  EXPECT_EQ(bar.SeekSlider()->value(), 10000 * 61 / 90);
}

// A click on a trackbar's groove, away from its thumb, moves the thumb to the
// clicked point as a desktop slider does, where a page step of 5 in 10,000
// moved the position by a hair: the seek bar seeks there, the volume takes it.
TEST_F(PreviewWindowTest, AClickOnATrackbarsGrooveJumpsToTheClickedPoint) {
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  m_window.show();
  QSlider* seek = bar.SeekSlider();
  const int x = 14 + (seek->width() - 28) * 3 / 4;  // three quarters along, past the thumb at 0
  QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(x, seek->height() / 2));
  QTest::qWait(10);
  ASSERT_FALSE(seeks.empty());
  EXPECT_NEAR(seeks.back(), 120 * 90 * 3 / 4, 120) << "three quarters of a minute and a half";

  QSlider* volume = bar.VolumeSlider();
  volumes.clear();
  QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(14 + (volume->width() - 28) / 4, volume->height() / 2));
  ASSERT_FALSE(volumes.empty());
  EXPECT_NEAR(volumes.back(), 25, 2);
}

// Home and End press to start and to end, the arrows step a tick inside
// 0..end; nothing while the volume has the focus, and the arrows only steer
// the preview camera while it is on.
TEST_F(PreviewWindowTest, TheSeekBarsKeysMoveThePositionOrPressToStartAndToEnd) {
  CPreviewTimelineDialog& bar = *m_window.SeekBar();
  QSlider* seek = bar.SeekSlider();
  QTest::keyClick(seek, Qt::Key_Home);
  QTest::keyClick(seek, Qt::Key_End);
  EXPECT_EQ(commands, (std::vector<int>{timeline::kZoneToStart, timeline::kZoneToEnd}));

  position = 0;
  QTest::keyClick(seek, Qt::Key_Left);
  QTest::keyClick(seek, Qt::Key_Right);
  QTest::keyClick(seek, Qt::Key_Right);
  QTest::keyClick(seek, Qt::Key_Left);
  EXPECT_EQ(steps, (std::vector<int>{1, 1, -1})) << "no step below 0";
  EXPECT_TRUE(seeks.empty()) << "the trackbar itself does not move a line";
  position = 120 * 90;
  QTest::keyClick(seek, Qt::Key_Right);
  EXPECT_EQ(steps.size(), 3u) << "no step past the end";

  cameraOn = true;
  QTest::keyClick(seek, Qt::Key_Left);
  EXPECT_EQ(steps.size(), 3u) << "the preview camera takes the arrows";
  cameraOn = false;

  commands.clear();
  m_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  bar.VolumeSlider()->setFocus();
  ASSERT_TRUE(bar.VolumeSlider()->hasFocus());
  EXPECT_FALSE(bar.HandleKey(Qt::Key_Home));
  EXPECT_TRUE(commands.empty());
}

// The preview camera follows the mouse only while the view has the focus.
TEST_F(PreviewWindowTest, AClickOnTheViewGivesItTheFocusAndTheTrackbarsTakeItBack) {
  m_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  m_window.View()->resize(320, 180);
  EXPECT_FALSE(m_window.IsViewFocused());
  QTest::mouseClick(m_window.View(), Qt::LeftButton, {}, QPoint(100, 80));
  EXPECT_TRUE(m_window.IsViewFocused());
  m_window.SeekBar()->VolumeSlider()->setFocus();
  EXPECT_FALSE(m_window.IsViewFocused());
}

// A press on the view stays with the preview, so a drag there never moves a
// floating window; a press on the body beside the buttons goes on to it.
TEST_F(PreviewWindowTest, APressOnTheViewStaysWithThePreviewAndOneOnTheBodyGoesToItsHost) {
  struct Host : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  } host;
  m_window.setParent(&host);
  m_window.SetPictureSize(QSize(320, 180));
  host.show();
  QTest::mouseClick(m_window.View(), Qt::LeftButton, {}, QPoint(100, 80));
  EXPECT_EQ(host.presses, 0);
  QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(700, 300));
  EXPECT_EQ(host.presses, 1);
  EXPECT_TRUE(commands.empty());
  m_window.setParent(nullptr);
}

TEST_F(PreviewWindowTest, ThePreviewCameraBoxIsHiddenAndFollowsTheMenu) {
  ASSERT_NE(m_window.PreviewCameraBox(), nullptr);
  EXPECT_FALSE(m_window.PreviewCameraBox()->isVisible());
  EXPECT_EQ(m_window.PreviewCameraBox()->text(), QString::fromUtf8("プレビューカメラ"));
  m_window.SetPreviewCameraBox(true);
  EXPECT_TRUE(m_window.PreviewCameraBox()->isChecked());
  m_window.SetPreviewCameraBox(false);
  EXPECT_FALSE(m_window.PreviewCameraBox()->isChecked());
}

}  // namespace
}  // namespace korvel::timeline_ui
