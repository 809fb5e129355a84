// A tour of the preview window in the real program over the sample content,
// with the program's own preview device: the picture checked is the one the
// device presents into the window's view, the program's idle passes run as
// its idle timer runs them, and the mouse and keys reach the view as a
// user's do.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/device.h"
#include "engine/graphics/input.h"
#include "engine/graphics/view_slots.h"
#include "engine/view/camera.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/controls/static_graph.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/playback/playback_transport.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_strip_window.h"
#include "korvel/timeline_ui/timeline_toolbar.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/gfx/device.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/popup_choice.h"

namespace {

namespace ids = korvel::shell;
using korvel::app::testing::Seen;

std::array<double, 6> Camera() {
  const CameraState& c = CameraRecord();
  return {c.position[0], c.position[1], c.position[2], c.lookAt[0], c.lookAt[1], c.lookAt[2]};
}

class PreviewTour : public korvel::app::testing::KorvelWindowTour {
 public:
  PreviewTour() : KorvelWindowTour(WithPreviewDevice{}) {}

  ui::FrameView& View() { return *Main().View()->PreviewView(); }
  QImage Picture() { return View().CurrentFrame(); }

  // Idle passes until the engine's input poll has seen the cursor at p of
  // the view (the poll takes the cursor against the view).
  bool IdleUntilPolledAt(QPoint p) {
    return IdleUntil([p] { return GetInputState().cursorX == p.x() && GetInputState().cursorY == p.y(); });
  }
  // Idle passes until one has run that began after now: the cursor is put
  // somewhere new over the view and the engine's poll must have seen it.
  bool IdleOnePass() {
    const QPoint p(GetInputState().cursorX == 5 ? 6 : 5, 5);
    QCursor::setPos(View().mapToGlobal(p));
    return IdleUntilPolledAt(p);
  }
  // The position, the project's start and end, and the seek bar they show on.
  static int Position() { return korvel::app::ProgramEditorWindows().GetCurrentPosition(); }
  static int Start() { return korvel::app::ProgramEditData().GetStartTime(); }
  static int End() { return Start() + korvel::app::ProgramEditData().GetLength(); }
  korvel::timeline_ui::CPreviewTimelineDialog& SeekBar() { return *Preview().SeekBar(); }
  korvel::timeline_ui::CPreviewDialog& Preview() { return *Main().findChild<korvel::timeline_ui::CPreviewDialog*>(); }
  // A click on one of the preview window's picture buttons.
  void ClickPreviewButton(int zone) {
    const auto& r = korvel::timeline::kPreviewButtonRects[zone];
    QTest::mouseClick(&Preview(), Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.y + r.height / 2));
  }
  // The stage page's weather and time-of-day list, the page chosen by a
  // click on its tab and the list given the focus; null when the page did
  // not come.
  QComboBox* StagePresets() {
    korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageStage);
    if (!panel) return nullptr;
    QComboBox* presets = panel->GetStageTab()->Presets();
    presets->setFocus();
    return presets;
  }
  // The first picture of the preview.
  QImage FirstPicture() {
    EXPECT_TRUE(IdleUntil([this] { return !Picture().isNull(); }));
    return Picture();
  }
};

// One move of the mouse over the view: a drag with a button (a modifier key
// held) or a notch of the wheel.
struct Gesture {
  const char* name;
  Qt::MouseButton button;  // Qt::NoButton: the wheel
  Qt::Key modifier;        // 0: none
};

const Gesture kGestures[] = {
    {"left drag", Qt::LeftButton, Qt::Key(0)},
    {"right drag", Qt::RightButton, Qt::Key(0)},
    {"middle drag", Qt::MiddleButton, Qt::Key(0)},
    {"wheel", Qt::NoButton, Qt::Key(0)},
    {"Shift + left drag", Qt::LeftButton, Qt::Key_Shift},
    {"Ctrl + right drag", Qt::RightButton, Qt::Key_Control},
};

// The mouse buttons the engine's last poll saw held.
int ButtonsHeld() {
  const InputState& in = GetInputState();
  return (in.buttonHoldCount[0] > 0) + (in.buttonHoldCount[1] > 0) + (in.buttonHoldCount[2] > 0);
}

// Makes the gesture on the view as a user does: the cursor moves with the
// events, the press is polled by the engine before the drag's move (a
// press's own poll never moves the camera), and the move is polled before
// the release.
void Perform(PreviewTour& t, const Gesture& g) {
  QWidget& view = t.View();
  const QPoint from = view.rect().center(), to = from + QPoint(40, 30);
  QCursor::setPos(view.mapToGlobal(from));
  QTest::mouseMove(&view, from);
  if (g.modifier) QTest::keyPress(&view, g.modifier);
  const Qt::KeyboardModifiers mods = g.modifier == Qt::Key_Shift     ? Qt::ShiftModifier
                                     : g.modifier == Qt::Key_Control ? Qt::ControlModifier
                                                                     : Qt::NoModifier;
  if (g.button == Qt::NoButton) {
    ASSERT_TRUE(t.IdleUntilPolledAt(from));
    QWheelEvent wheel(from, view.mapToGlobal(from), {}, {0, 120}, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    const int turned = GetInputState().accumulatedWheel;
    // Spontaneous, as a turned wheel's event is: only such a one goes on
    // from the view to the window around it when the view leaves it.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(&view, &wheel);
    ASSERT_TRUE(t.IdleUntil([turned] { return GetInputState().accumulatedWheel != turned; }));
  } else {
    QTest::mousePress(&view, g.button, mods, from);
    ASSERT_TRUE(t.IdleUntil([] { return ButtonsHeld() > 0; }));
    QCursor::setPos(view.mapToGlobal(to));
    QTest::mouseMove(&view, to);
    ASSERT_TRUE(t.IdleUntilPolledAt(to));
    QTest::mouseRelease(&view, g.button, mods, to);
  }
  if (g.modifier) QTest::keyRelease(&view, g.modifier);
  ASSERT_TRUE(t.IdleUntil([] { return ButtonsHeld() == 0; }));
}

// With the preview camera off the drags and the wheel over the focused view
// move nothing; turned on from the main menu each one moves the camera and
// the picture shows the scene from there, but the wheel not while the view
// lacks the keyboard focus; Space puts the camera home, where the picture is
// the first one again.
TEST_F(PreviewTour, TheMouseMovesThePreviewCameraOnlyWhileItIsOn) {
  const QImage first = FirstPicture();
  QTest::mouseClick(&View(), Qt::LeftButton, {}, View().rect().center());
  ASSERT_TRUE(View().hasFocus());
  const std::array<double, 6> home = Camera();
  for (const Gesture& g : kGestures) {
    SCOPED_TRACE(std::string("camera off: ") + g.name);
    Perform(*this, g);
    EXPECT_EQ(Camera(), home);
    EXPECT_EQ(Picture(), first);
  }

  QAction* cameraEntry = Main().MenuAction(ids::kCmdPreviewCamera);
  ASSERT_TRUE(Press(cameraEntry).dialogs.empty());
  ASSERT_TRUE(cameraEntry->isChecked());
  for (const Gesture& g : kGestures) {
    SCOPED_TRACE(std::string("camera on: ") + g.name);
    const std::array<double, 6> before = Camera();
    const QImage shown = Picture();
    Perform(*this, g);
    EXPECT_NE(Camera(), before);
    EXPECT_TRUE(IdleUntil([&] { return Picture() != shown; })) << "the picture stayed";
  }

  // With the keyboard focus away from the view the wheel over it moves
  // nothing.
  SeekBar().SeekSlider()->setFocus();
  ASSERT_FALSE(View().hasFocus());
  const std::array<double, 6> unfocused = Camera();
  Perform(*this, kGestures[3]);
  EXPECT_EQ(Camera(), unfocused) << "the wheel moved the camera without the focus";
  QTest::mouseClick(&View(), Qt::LeftButton, {}, View().rect().center());
  ASSERT_TRUE(View().hasFocus());

  QTest::keyPress(&View(), Qt::Key_Space);
  EXPECT_TRUE(IdleUntil([&] { return Camera() == home; }));
  QTest::keyRelease(&View(), Qt::Key_Space);
  EXPECT_TRUE(IdleUntil([&] { return Picture() == first; })) << "the home camera's picture";
}

// The wheel turned over the focused view while the preview camera is off
// moves nothing then, and nothing once the camera is turned on from the main
// menu either: switching it on starts the mouse camera from the mouse as it
// is at that moment.
TEST_F(PreviewTour, ThePreviewCameraTurnedOnStartsFromTheMouseAsItIsThen) {
  FirstPicture();
  QTest::mouseClick(&View(), Qt::LeftButton, {}, View().rect().center());
  ASSERT_TRUE(View().hasFocus());
  ASSERT_TRUE(IdleOnePass());
  const std::array<double, 6> home = Camera();
  const QPoint at = View().rect().center();
  for (int notch = 0; notch < 3; ++notch) {
    QWheelEvent wheel(at, View().mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(&View(), &wheel);
  }
  QAction* cameraEntry = Main().MenuAction(ids::kCmdPreviewCamera);
  ASSERT_TRUE(Press(cameraEntry).dialogs.empty());
  ASSERT_TRUE(cameraEntry->isChecked());
  ASSERT_TRUE(IdleOnePass());
  ASSERT_TRUE(IdleOnePass());
  EXPECT_EQ(Camera(), home) << "the wheel turned before the camera was on moved it";
}

// A modal window that came up: its class and title, and the window it came
// up over.
struct ModalSeen {
  std::string name;  // "ClassName: title"
  QWidget* over = nullptr;
};

// Runs the press; each modal window that comes up meanwhile is noted with
// the window it stands over, looked at (while it is up) and closed, as a user
// closes it.
std::vector<ModalSeen> ModalsOver(const std::function<void()>& press,
                                  const std::function<void()>& whileUp = {}) {
  std::vector<ModalSeen> seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&seen, &whileUp] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    seen.push_back({std::string(modal->metaObject()->className()) + ": " + modal->windowTitle().toStdString(),
                    modal->parentWidget()});
    if (whileUp) whileUp();
    modal->reject();
  });
  closer.start(5);
  press();
  QCoreApplication::processEvents();
  return seen;
}

// The movie output dialog opens over the preview window, from the file
// menu's entry chosen in the menu bar and from the preview's own movie
// button, once each, and from the button while playing, which stops the run
// first, and with プレビュー反映 off, which the run turns on while the dialog
// is up; closed, the preview draws into its view again and an edit shows
// there.
TEST_F(PreviewTour, TheMovieEntryAndTheMovieButtonOpenTheMovieDialogOverThePreview) {
  FirstPicture();
  QWidget* preview = &Preview();
  const struct {
    const char* name;
    std::function<void()> press;
  } presses[] = {
      {"ファイル › 動画出力",
       [this] {
         QMenuBar* bar = Main().menuBar();
         QAction* file = bar->actions().value(0);
         ASSERT_NE(file, nullptr);
         ASSERT_TRUE(file->text().startsWith(QString::fromUtf8("ファイル"))) << file->text().toStdString();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr) << "the file menu did not open";
         QAction* entry = Main().MenuAction(ids::kCmdMovieOutput);
         ASSERT_TRUE(menu->actions().contains(entry));
         ASSERT_TRUE(entry->isEnabled());
         menu->setActiveAction(entry);
         QTest::keyClick(menu, Qt::Key_Return);
       }},
      {"the preview's movie button", [this] { ClickPreviewButton(korvel::timeline::kZoneMovieOutput); }},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    const std::vector<ModalSeen> seen = ModalsOver(p.press);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "korvel::movie_ui::CMovieRenderDlg: - 動画出力　-");
    EXPECT_EQ(seen[0].over, preview);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closed";
    EXPECT_EQ(GetViewWindow(0), static_cast<ViewWindow>(&View())) << "the preview draws into its view again";
  }
  // Pressed while playing, the button stops the run first: the dialog comes
  // over a preview back at the start.
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  ASSERT_TRUE(IdleUntil([] { return Position() > Start(); }));
  const std::vector<ModalSeen> whilePlaying =
      ModalsOver([this] { ClickPreviewButton(korvel::timeline::kZoneMovieOutput); });
  ASSERT_EQ(whilePlaying.size(), 1u);
  EXPECT_FALSE(Preview().IsPlaying());
  EXPECT_EQ(Position(), Start());

  // With プレビュー反映 off the run has the preview on while the dialog is up,
  // and off again after it.
  QCheckBox* live = Timeline().GetTimelineComonDialog()->PreviewCheck();
  QTest::mouseClick(live, Qt::LeftButton);
  ASSERT_EQ(korvel::app::ProgramEditData().IsPreviewEnabled(), 0);
  int previewWhileUp = -1;
  ASSERT_EQ(ModalsOver([this] { ClickPreviewButton(korvel::timeline::kZoneMovieOutput); },
                       [&] { previewWhileUp = korvel::app::ProgramEditData().IsPreviewEnabled(); })
                .size(),
            1u);
  EXPECT_EQ(previewWhileUp, 1);
  EXPECT_EQ(korvel::app::ProgramEditData().IsPreviewEnabled(), 0);
  EXPECT_FALSE(live->isChecked());
  QTest::mouseClick(live, Qt::LeftButton);

  // The preview has its device back: an edit shows in its picture.
  ASSERT_TRUE(IdleOnePass());
  const QImage before = Picture();
  QComboBox* presets = StagePresets();
  ASSERT_NE(presets, nullptr);
  QTest::keyClick(presets, Qt::Key_Down);
  EXPECT_TRUE(IdleUntil([&] { return Picture() != before; })) << "the preview stayed still after the dialog";
}

// プレビュー反映 clicked off on the timeline toolbar: an edit (the stage
// page's next weather and time) leaves the picture as it was, through the
// program's idle passes, until play shows it; stop gives the option back to
// the user, off. Clicked on again, the next edit shows at once.
TEST_F(PreviewTour, WithThePreviewBoxOffAnEditShowsOnlyOnPlayAndWithItOnAtOnce) {
  const QImage first = FirstPicture();
  QCheckBox* live = Timeline().GetTimelineComonDialog()->PreviewCheck();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  ASSERT_TRUE(live->isChecked());
  QTest::mouseClick(live, Qt::LeftButton);
  ASSERT_FALSE(live->isChecked());
  ASSERT_EQ(data.IsPreviewEnabled(), 0);

  QComboBox* presets = StagePresets();
  ASSERT_NE(presets, nullptr);
  QTest::keyClick(presets, Qt::Key_Down);
  ASSERT_EQ(data.GetTimeOfDay(), 1) << "the edit was made";
  ASSERT_TRUE(IdleOnePass());
  EXPECT_EQ(Picture(), first) << "the edit showed with the box off";

  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_TRUE(IdleUntil([&] { return Picture() != first; })) << "play did not show the edit";
  ClickPreviewButton(korvel::timeline::kZoneStop);
  EXPECT_FALSE(Preview().IsPlaying());
  EXPECT_EQ(data.IsPreviewEnabled(), 0) << "stop gives the option back off";
  EXPECT_FALSE(live->isChecked());

  ASSERT_TRUE(IdleOnePass());
  const QImage played = Picture();
  QTest::mouseClick(live, Qt::LeftButton);
  ASSERT_TRUE(live->isChecked());
  presets->setFocus();
  QTest::keyClick(presets, Qt::Key_Down);
  ASSERT_EQ(data.GetTimeOfDay(), 2);
  EXPECT_TRUE(IdleUntil([&] { return Picture() != played; })) << "the edit did not show with the box on";
}

// The transport buttons of the preview window in the program: to end and
// to start move the position, the time and the seek bar's thumb to the
// project's end and start; play runs the position on with the time, the
// button shows pause; pause holds it where it was, play goes on from there;
// stop ends the run back at the start.
TEST_F(PreviewTour, TheTransportButtonsMoveThePositionTheTimeAndTheSeekThumb) {
  FirstPicture();
  korvel::timeline_ui::CPreviewTimelineDialog& bar = SeekBar();
  const int start = Start(), end = End();
  ASSERT_LT(start, end);
  const QString atStart = bar.TimeText();
  QSlider* thumb = bar.SeekSlider();

  ClickPreviewButton(korvel::timeline::kZoneToEnd);
  EXPECT_EQ(Position(), end);
  EXPECT_EQ(thumb->value(), thumb->maximum());
  EXPECT_NE(bar.TimeText(), atStart);
  ClickPreviewButton(korvel::timeline::kZoneToStart);
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(thumb->value(), thumb->minimum());
  EXPECT_EQ(bar.TimeText(), atStart);

  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_TRUE(Preview().IsPlaying());
  EXPECT_TRUE(IdleUntil([&] { return bar.TimeText() != atStart && thumb->value() > thumb->minimum(); }))
      << "the time and the thumb did not run";
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_FALSE(Preview().IsPlaying());
  const int paused = Position();
  EXPECT_GT(paused, start);
  ASSERT_TRUE(IdleOnePass());
  EXPECT_EQ(Position(), paused) << "pause holds the position";
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_TRUE(Preview().IsPlaying());
  EXPECT_TRUE(IdleUntil([&] { return Position() > paused; })) << "play goes on from the pause";
  ClickPreviewButton(korvel::timeline::kZoneStop);
  EXPECT_FALSE(Preview().IsPlaying());
  QApplication::processEvents();
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(bar.TimeText(), atStart);
  EXPECT_EQ(thumb->value(), thumb->minimum());
}

// Played from the project's end, the run ends at once back at the start;
// with the loop button on it goes round to the start and plays on.
TEST_F(PreviewTour, TheLoopButtonTakesPlaybackFromTheEndRoundToTheStart) {
  FirstPicture();
  const int start = Start(), end = End();
  ASSERT_FALSE(Preview().IsLoop());
  ClickPreviewButton(korvel::timeline::kZoneToEnd);
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_TRUE(IdleUntil([&] { return !Preview().IsPlaying(); })) << "the run went on past the end";
  EXPECT_EQ(Position(), start);

  ClickPreviewButton(korvel::timeline::kZoneLoop);
  ASSERT_TRUE(Preview().IsLoop());
  ClickPreviewButton(korvel::timeline::kZoneToEnd);
  ASSERT_EQ(Position(), end);
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_TRUE(IdleUntil([&] {
    return Preview().IsPlaying() && Position() > start && Position() < end;
  })) << "the loop did not play on from the start";
  ClickPreviewButton(korvel::timeline::kZoneStop);
  EXPECT_FALSE(Preview().IsPlaying());
}

// The seek bar in the program: a click three quarters along its groove
// seeks there, the time following; Right and Left there step the position
// a tick on and back, End and Home go to the end and the start. A click on
// the volume's groove is the project's volume, and the same keys there move
// the volume, not the position; mute greys the volume and is the project's,
// unmute gives the volume back.
TEST_F(PreviewTour, TheSeekBarVolumeAndMuteReachThePositionAndTheProject) {
  FirstPicture();
  korvel::timeline_ui::CPreviewTimelineDialog& bar = SeekBar();
  const int start = Start(), end = End();
  const QString atStart = bar.TimeText();
  QSlider* seek = bar.SeekSlider();
  const int along = 14 + (seek->width() - 28) * 3 / 4;
  QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(along, seek->height() / 2));
  EXPECT_TRUE(IdleUntil([&] { return Position() != start; })) << "the click did not seek";
  EXPECT_NEAR(Position(), start + (end - start) * 3 / 4, (end - start) / 50);
  EXPECT_NE(bar.TimeText(), atStart);

  const int at = Position();
  seek->setFocus();
  QTest::keyClick(seek, Qt::Key_Right);
  EXPECT_EQ(Position(), at + 1) << "a tick on";
  QTest::keyClick(seek, Qt::Key_Left);
  EXPECT_EQ(Position(), at);
  QTest::keyClick(seek, Qt::Key_End);
  EXPECT_EQ(Position(), end);
  QTest::keyClick(seek, Qt::Key_Home);
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(bar.TimeText(), atStart);

  QSlider* volume = bar.VolumeSlider();
  QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(14 + (volume->width() - 28) / 4, volume->height() / 2));
  EXPECT_TRUE(IdleUntil([&] { return volume->value() <= 30; })) << "the click did not move the volume";
  EXPECT_NEAR(korvel::app::ProgramEditData().GetVolume(), 25, 2);
  // The keys there move the volume, not the position.
  volume->setFocus();
  const int clicked = volume->value();
  QTest::keyClick(volume, Qt::Key_Right);
  EXPECT_EQ(volume->value(), clicked + 1);
  EXPECT_EQ(korvel::app::ProgramEditData().GetVolume(), clicked + 1);
  QTest::keyClick(volume, Qt::Key_Left);
  EXPECT_EQ(volume->value(), clicked);
  QTest::keyClick(volume, Qt::Key_End);
  EXPECT_EQ(volume->value(), volume->maximum());
  QTest::keyClick(volume, Qt::Key_Home);
  EXPECT_EQ(volume->value(), volume->minimum());
  EXPECT_EQ(Position(), Start()) << "a volume key moved the position";
  QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(14 + (volume->width() - 28) / 4, volume->height() / 2));
  EXPECT_TRUE(IdleUntil([&] { return volume->value() == clicked; }));
  const int chosen = korvel::app::ProgramEditData().GetVolume();

  QTest::mouseClick(bar.MuteButton(), Qt::LeftButton);
  EXPECT_TRUE(bar.IsMuted());
  EXPECT_FALSE(volume->isEnabled());
  EXPECT_EQ(korvel::app::ProgramEditData().IsMuted(), 1);
  QTest::mouseClick(bar.MuteButton(), Qt::LeftButton);
  EXPECT_FALSE(bar.IsMuted());
  EXPECT_TRUE(volume->isEnabled());
  EXPECT_EQ(korvel::app::ProgramEditData().IsMuted(), 0);
  EXPECT_EQ(korvel::app::ProgramEditData().GetVolume(), chosen);
  EXPECT_EQ(volume->value(), chosen);
}

// The arrow keys in the preview window: on the view they are the main
// window's frame steps; on the seek bar they step a tick. While the preview
// camera is on no arrow moves anything there, on the seek bar, the volume or
// the view: neither the position, a trackbar nor the camera; off again, they
// step once more.
TEST_F(PreviewTour, TheArrowKeysInThePreviewStepByTheirPlaceAndNotWhileTheCameraIsOn) {
  FirstPicture();
  QTest::mouseClick(&View(), Qt::LeftButton, {}, View().rect().center());
  ASSERT_TRUE(View().hasFocus());
  QTest::keyClick(&View(), Qt::Key_Right);
  const int stepped = Position();
  EXPECT_GT(stepped, Start()) << "the main window's frame step";
  QSlider* seek = SeekBar().SeekSlider();
  seek->setFocus();
  QTest::keyClick(seek, Qt::Key_Right);
  EXPECT_EQ(Position(), stepped + 1);
  QTest::keyClick(seek, Qt::Key_Left);
  EXPECT_EQ(Position(), stepped);

  QAction* cameraEntry = Main().MenuAction(ids::kCmdPreviewCamera);
  ASSERT_TRUE(Press(cameraEntry).dialogs.empty());
  ASSERT_TRUE(cameraEntry->isChecked());
  const std::array<double, 6> camera = Camera();
  QSlider* volume = SeekBar().VolumeSlider();
  const int thumb = seek->value(), loudness = volume->value();
  for (QWidget* focus : {static_cast<QWidget*>(seek), static_cast<QWidget*>(volume), static_cast<QWidget*>(&View())}) {
    SCOPED_TRACE(focus->metaObject()->className());
    if (focus == &View())
      QTest::mouseClick(&View(), Qt::LeftButton, {}, View().rect().center());
    else
      focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down}) {
      QTest::keyClick(focus, key);
      EXPECT_EQ(Position(), stepped) << key;
    }
    EXPECT_EQ(seek->value(), thumb);
    EXPECT_EQ(volume->value(), loudness);
    ASSERT_TRUE(IdleOnePass());
    EXPECT_EQ(Camera(), camera);
  }

  ASSERT_TRUE(Press(cameraEntry).dialogs.empty());
  ASSERT_FALSE(cameraEntry->isChecked());
  QTest::keyClick(&View(), Qt::Key_Left);
  EXPECT_EQ(Position(), Start()) << "the main window's frame step back";
}

// The main window's keys typed on it, as the preview shows them: after an
// edit (the stage page's next weather and time) Ctrl+Z puts the first
// picture back, Ctrl+Shift+Z and Ctrl+Y the edited one; End and Home move
// the position, the time and the seek thumb to the end and the start; Ctrl+N
// asks about the edit first and, answered "no", gives a new project with
// the first picture and the new project's title.
TEST_F(PreviewTour, TheMainWindowsKeysShowTheirEffectInThePreview) {
  const QImage first = FirstPicture();
  QComboBox* presets = StagePresets();
  ASSERT_NE(presets, nullptr);
  QTest::keyClick(presets, Qt::Key_Down);
  ASSERT_TRUE(IdleUntil([&] { return Picture() != first; }));
  const QImage edited = Picture();
  const korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int timeOfDay;
  } steps[] = {
      {Qt::Key_Z, Qt::ControlModifier, 0},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1},
      {Qt::Key_Z, Qt::ControlModifier, 0},
      {Qt::Key_Y, Qt::ControlModifier, 1},
  };
  for (const auto& k : steps) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    QTest::keyClick(&Main(), k.key, k.modifiers);
    EXPECT_EQ(data.GetTimeOfDay(), k.timeOfDay);
    const QImage& shows = k.timeOfDay == 0 ? first : edited;
    EXPECT_TRUE(IdleUntil([&] { return Picture() == shows; }));
  }

  QSlider* thumb = SeekBar().SeekSlider();
  QTest::keyClick(&Main(), Qt::Key_End);
  EXPECT_EQ(Position(), End());
  EXPECT_EQ(thumb->value(), thumb->maximum());
  QTest::keyClick(&Main(), Qt::Key_Home);
  EXPECT_EQ(Position(), Start());
  EXPECT_EQ(thumb->value(), thumb->minimum());

  boxes.Answer(os::IDNO);
  const size_t asked = boxes.Count();
  const Seen renewed = Press([this] { QTest::keyClick(&Main(), Qt::Key_N, Qt::ControlModifier); });
  EXPECT_EQ(boxes.Count(), asked + 1) << "the edit's question";
  EXPECT_TRUE(renewed.dialogs.empty()) << testsupport::Joined(renewed.dialogs);
  EXPECT_EQ(Main().windowTitle().toStdString(), "新規プロジェクト - Tevora -コルヴェル-");
  EXPECT_EQ(data.GetTimeOfDay(), 0);
  EXPECT_TRUE(IdleUntil([&] { return Picture() == first; })) << "the new project's picture";
}

// The main window's edit keys on an effect dropped from the effect page onto
// its row, as the preview and the row show them: the dropped ring shows at
// the position; with the item pressed Ctrl+X takes it off the row and the
// picture, Ctrl+V puts it back at the position, Ctrl+A selects the row's
// items, Ctrl+C copies them, Delete takes them away and Ctrl+V brings the
// copy back.
TEST_F(PreviewTour, TheEditKeysActOnADroppedEffectAsThePreviewShows) {
  const QImage first = FirstPicture();
  korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEffect);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CEffectTab& effects = *panel->GetEffectTab();
  ASSERT_GT(effects.GetCellCount(), 0);
  korvel::timeline::CCusCtrlTimeline& row = *TimelinePanelOf(korvel::timeline::panel::kEffect).LineAt(0);
  // The effect panel's tab clicked, a press on the empty row.
  ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kEffect, row, 0));
  korvel::timeline_ui::TimelineRowWindow* window = korvel::app::testing::RowWindowOf(Timeline(), row);
  ASSERT_NE(window, nullptr);

  // The first cell dragged onto the row's start; the position a frame step on.
  QTest::mousePress(&effects, Qt::LeftButton, {}, effects.Cell(0)->geometry().center());
  const QPoint target = effects.mapFromGlobal(window->View()->mapToGlobal(QPoint(2, 20)));
  QTest::mouseMove(&effects, target);
  QTest::mouseRelease(&effects, Qt::LeftButton, {}, target);
  QApplication::processEvents();
  ASSERT_EQ(row.GetItemCount(), 1);
  QTest::keyClick(&Main(), Qt::Key_Right);
  ASSERT_GT(Position(), row.TimelineItemAt(0)->m_Start);
  EXPECT_TRUE(IdleUntil([&] { return Picture() != first; })) << "the dropped effect does not show";

  // A press on the item, half-way to the position.
  ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kEffect, row, Position() / 2));
  ASSERT_NE(row.TimelineItemAt(0)->m_Selected, 0);

  const auto type = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&Main(), key, modifiers);
    QApplication::processEvents();
  };
  type(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(row.GetItemCount(), 0) << "Ctrl+X";
  EXPECT_TRUE(IdleUntil([&] { return Picture() == first; })) << "the cut effect still shows";
  type(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(row.GetItemCount(), 1) << "Ctrl+V";
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, Position()) << "pasted at the position";
  EXPECT_TRUE(IdleUntil([&] { return Picture() != first; })) << "the pasted effect does not show";
  type(Qt::Key_A, Qt::ControlModifier);
  EXPECT_NE(row.TimelineItemAt(0)->m_Selected, 0) << "Ctrl+A";
  type(Qt::Key_C, Qt::ControlModifier);
  const Seen deleted = Press([&] { type(Qt::Key_Delete, Qt::NoModifier); });
  EXPECT_TRUE(deleted.dialogs.empty()) << testsupport::Joined(deleted.dialogs);
  EXPECT_EQ(row.GetItemCount(), 0) << "Delete";
  EXPECT_TRUE(IdleUntil([&] { return Picture() == first; })) << "the deleted effect still shows";
  type(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(row.GetItemCount(), 1) << "Ctrl+V of the Ctrl+C copy";
  EXPECT_TRUE(IdleUntil([&] { return Picture() != first; }));
}

// In the sample project, with one dance of character 1's row pressed,
// Ctrl+A typed on the main window, 編集 › すべて選択 and the row menu's
// すべて選択 select every dance of the row, and the row shows them selected
// at once: what its window shows is what the row draws now, not the picture
// from before the selection (Delete would then take dances away that the
// user could not see were selected).
TEST_F(PreviewTour, EverySelectAllShowsTheRowsItemsSelectedAtOnce) {
  // The pictures the rows draw items with, as the program's main registers
  // them first.
  korvel::res::RegisterKorvelBitmaps();
  FirstPicture();
  korvel::timeline::CCusCtrlTimeline& row = *TimelinePanelOf(korvel::timeline::panel::kCharacter1).LineAt(0);
  const struct {
    const char* way;
    std::function<void()> selectAll;
  } ways[] = {
      {"Ctrl+A", [this] { QTest::keyClick(&Main(), Qt::Key_A, Qt::ControlModifier); }},
      {"編集 › すべて選択",
       [this] {
         emit Main().Popup(1)->aboutToShow();
         QAction* entry = Main().MenuAction(ids::kCmdSelectAll);
         ASSERT_TRUE(entry && entry->isEnabled());
         entry->trigger();
       }},
      {"row menu › すべて選択",
       [this, &row] {
         korvel::timeline_ui::TimelineRowWindow* window = korvel::app::testing::RowWindowOf(Timeline(), row);
         ASSERT_NE(window, nullptr);
         ASSERT_TRUE(testsupport::ChooseFromPopup(
             [&] { QTest::mouseClick(window, Qt::RightButton, {}, QPoint(10, 20)); },  // on its header
             korvel::timeline::item_command::kSelectAll));
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    // The project opened anew, its items unselected; the main window active
    // again once the file dialog is gone, as the desktop makes it.
    korvel::app::testing::AnswerFileDialogWith((testsupport::SampleDataPath() / "database" / "sample_01.edf").string());
    Main().MenuAction(ids::kCmdOpenProject)->trigger();
    ASSERT_TRUE(Main().windowTitle().startsWith(QStringLiteral("sample_01.edf"))) << Main().windowTitle().toStdString();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    ASSERT_GE(row.GetItemCount(), 3);
    const korvel::timeline::DragItem& first = *row.TimelineItemAt(0);
    ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kCharacter1, row,
                                                     first.m_Start + row.ItemLength(&first) / 2));
    ASSERT_EQ(row.TimelineSelectedIndices(), std::vector<int>{0}) << "the first dance pressed";
    korvel::timeline_ui::TimelineRowWindow* window = korvel::app::testing::RowWindowOf(Timeline(), row);
    ASSERT_NE(window, nullptr);
    ASSERT_LT(row.TimelineItemAt(1)->m_Start, row.TimeAtX(window->width())) << "a second dance in view";
    const QImage before = window->View()->grab().toImage();

    w.selectAll();
    QApplication::processEvents();
    ASSERT_EQ(row.TimelineSelectedIndices().size(), static_cast<size_t>(row.GetItemCount()));
    const QImage shown = window->View()->grab().toImage();
    EXPECT_NE(shown, before) << "the row does not show the selection";
    window->RenderRowImage(row.GetEndMark());
    EXPECT_EQ(shown, window->View()->grab().toImage()) << "the row shows a picture older than its items";
  }
}

// A lost device whose buffers cannot all be made again ends the program: the
// engine says so in its box and asks to quit, and the main window closes
// without the question and the program's loop ends with code 0, as the box
// says it must. While the box waits for the user the program's events go on
// (the pointer crosses the preview on its way to the button); the message
// comes once, and no idle pass draws after it.
TEST_F(PreviewTour, ALostDeviceThatCannotBeRebuiltIsToldOnceAndEndsTheProgram) {
  FirstPicture();
  std::vector<std::pair<std::string, std::string>> told;
  const os::MessageBoxHandler script =
      os::SetMessageBoxHandler([&](std::string_view text, std::string_view title, unsigned flags) {
        told.emplace_back(os::Cp932ToUtf8(text), os::Cp932ToUtf8(title));
        for (int i = 0; i < 20; ++i) {
          QTest::mouseMove(&View(), QPoint(100 + 5 * i, 100));
          QTest::qWait(20);
        }
        return os::FirstButtonOf(flags);
      });
  gfx::Device* device = GetD3DDevice();
  ASSERT_NE(device, nullptr);
  // Another program takes the display, and gives back half the memory the
  // engine had: enough to reset the device, too little for its buffers.
  device->SetVideoMemoryBudgetForTesting(device->VideoBytesInUse() / 2);
  device->SetCooperativeLevelForTesting(gfx::CooperativeLevel::NotReset);

  // The program's loop with its idle passes, as its idle timer runs them.
  QTimer idle;
  QObject::connect(&idle, &QTimer::timeout, [&] {
    if (!app->OnIdle(false).moreIdle) idle.stop();
  });
  idle.start(0);
  // The user goes to the end: the preview draws the new position.
  QTimer::singleShot(0, [this] { ClickPreviewButton(korvel::timeline::kZoneToEnd); });
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  bound.start(60000);
  EXPECT_EQ(QApplication::exec(), 0) << "the loop ends at the engine's request";
  EXPECT_TRUE(bound.isActive());
  os::SetMessageBoxHandler(script);
  ASSERT_GE(told.size(), 1u);
  EXPECT_EQ(told[0].first, "デバイスロストからメモリの再確保に失敗しました.起動を継続できません");
  EXPECT_EQ(told[0].second, "デバイスロスト");
  EXPECT_EQ(told.size(), 1u) << "told once";
  EXPECT_FALSE(Main().isVisible()) << "the main window closed";
  EXPECT_FALSE(idle.isActive()) << "the idle passes stopped";
  EXPECT_FALSE(app->OnIdle(false).moreIdle) << "nothing is drawn without the buffers";
}

// The preview's transport as the program runs it.
korvel::timeline::PlaybackTransport& Transport() { return korvel::app::ProgramSceneRuntime()->Transport(); }

// The trackbar of the timeline window's horizontal slider.
QSlider* TimelineSliderTrackbar(korvel::timeline_ui::CTimelineViewDialog& timeline) {
  auto* slider = timeline.findChild<QWidget*>(QStringLiteral("TimelineHSlider"));
  return slider ? slider->findChild<QSlider*>() : nullptr;
}

// While the preview plays, a click on a timeline tab, a press on the
// timeline window itself and a press on its horizontal slider pause it
// where the run had come to; play goes on from there.
TEST_F(PreviewTour, APressOnTheTimelineWhileThePreviewPlaysPausesItWhereItWas) {
  FirstPicture();
  QSlider* slider = TimelineSliderTrackbar(Timeline());
  ASSERT_NE(slider, nullptr);
  const struct {
    const char* name;
    std::function<void()> press;
  } presses[] = {
      {"the effect tab",
       [this] {
         CCusCtrlTab* tabs = Timeline().TabStrip();
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(korvel::timeline::panel::kEffect).center());
       }},
      {"the timeline window", [this] { QTest::mouseClick(&Timeline(), Qt::LeftButton, {}, QPoint(3, 3)); }},
      {"the horizontal slider",
       [slider] { QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 5, slider->height() / 2)); }},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    const int from = Position();
    ClickPreviewButton(korvel::timeline::kZonePlayPause);
    ASSERT_TRUE(Transport().IsPlaying());
    ASSERT_TRUE(IdleUntil([&] { return Position() > from + 120; }));
    p.press();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Transport().IsPlaying(); }, 5000)) << "the press left it playing";
    EXPECT_TRUE(Transport().IsPaused());
    EXPECT_FALSE(Preview().IsPlaying()) << "the play button shows play again";
    const int paused = Position();
    EXPECT_GT(paused, from);
    ASSERT_TRUE(IdleOnePass());
    EXPECT_EQ(Position(), paused) << "the pause holds the position";
  }
  ClickPreviewButton(korvel::timeline::kZoneStop);
}

// Whether the ruler shows the red position line in its drawing area.
bool RulerShowsPositionLine(korvel::timeline_ui::CTimelineViewDialog& timeline) {
  const QImage ruler = timeline.GetTimelineRuler()->grab().toImage();
  for (int y = 0; y < ruler.height(); ++y)
    for (int x = korvel::timeline::kRowHeaderWidth; x < ruler.width(); ++x)
      if (ruler.pixelColor(x, y) == QColor(255, 0, 0)) return true;
  return false;
}

// ⏭ and ⏮ of the preview, and End and Home typed on the main window, move
// the position to the project's end or start and the timeline's view with
// it: wherever the rows were scrolled, the ruler shows the position line
// after the move. So does each of them, and an arrow key's frame step, when
// the position already is at that end and stays there.
TEST_F(PreviewTour, ToTheEndAndToTheStartBringThePositionLineIntoTheTimelinesView) {
  FirstPicture();
  QSlider* slider = TimelineSliderTrackbar(Timeline());
  ASSERT_NE(slider, nullptr);
  // The rows scrolled to the far side from where the move goes, with the
  // slider's page keys.
  const auto scrollAway = [slider](bool toEnd) {
    slider->setFocus();
    for (int i = 0; i < 1000 && slider->value() != (toEnd ? slider->minimum() : slider->maximum()); ++i) {
      QTest::keyClick(slider, toEnd ? Qt::Key_PageDown : Qt::Key_PageUp);
      QApplication::processEvents();
    }
    ASSERT_EQ(slider->value(), toEnd ? slider->minimum() : slider->maximum());
  };
  const auto toEnd = [this] { ClickPreviewButton(korvel::timeline::kZoneToEnd); };
  const auto toStart = [this] { ClickPreviewButton(korvel::timeline::kZoneToStart); };
  const auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(&Main(), k); }; };
  // In this order each "at the end" or "at the start" press finds the
  // position where the move before it left it.
  const struct {
    const char* name;
    std::function<void()> press;
    bool toEnd;
  } moves[] = {
      {"⏭", toEnd, true},
      {"⏭ at the end", toEnd, true},
      {"End at the end", key(Qt::Key_End), true},
      {"→ at the end", key(Qt::Key_Right), true},
      {"⏮", toStart, false},
      {"⏮ at the start", toStart, false},
      {"Home at the start", key(Qt::Key_Home), false},
      {"← at the start", key(Qt::Key_Left), false},
      {"End", key(Qt::Key_End), true},
      {"Home", key(Qt::Key_Home), false},
  };
  ASSERT_EQ(Start(), 0) << "the arrow keys stop at 0";
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    scrollAway(m.toEnd);
    const int scrolled = Timeline().Controller().ScrollPos();
    m.press();
    QApplication::processEvents();
    EXPECT_EQ(Position(), m.toEnd ? End() : Start());
    EXPECT_TRUE(RulerShowsPositionLine(Timeline())) << "scrolled " << scrolled << ", now "
                                                    << Timeline().Controller().ScrollPos();
  }
}

// At the finest zoom a second of play runs the position past the rows'
// view: the rows scroll on with it, and the ruler keeps showing the line.
TEST_F(PreviewTour, WhileThePreviewPlaysTheTimelineKeepsThePositionLineInView) {
  FirstPicture();
  QComboBox* zoom = Timeline().GetTimelineComonDialog()->ZoomCombo();
  zoom->setFocus();
  for (int i = zoom->currentIndex(); i > 0; --i) {
    QTest::keyClick(zoom, Qt::Key_Up);
    QApplication::processEvents();  // the zoom is applied after the event
  }
  ASSERT_EQ(zoom->currentIndex(), 0);
  korvel::timeline::CCusCtrlTimeline& row = *Timeline().Model().GetTimelinePanel(0)->LineAt(0);
  const int shownEnd = row.TimeAtX(Timeline().GetTimelineRuler()->width());
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  ASSERT_TRUE(IdleUntil([&] { return Position() > shownEnd + 240; })) << "shown to " << shownEnd;
  ClickPreviewButton(korvel::timeline::kZonePlayPause);
  EXPECT_GT(Timeline().Controller().ScrollPos(), 0);
  EXPECT_TRUE(RulerShowsPositionLine(Timeline())) << "at " << Position();
}

// With プレビュー反映 off, play switches live preview on for its run; a
// press on the ruler, the tempo strip or the waveform strip while it plays
// ends the switch: the option is off again, as the user left it.
TEST_F(PreviewTour, APressOnAStripWhileThePreviewPlaysEndsPlaybacksLivePreviewSwitch) {
  FirstPicture();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  QCheckBox* live = Timeline().GetTimelineComonDialog()->PreviewCheck();
  QTest::mouseClick(live, Qt::LeftButton);
  ASSERT_EQ(data.IsPreviewEnabled(), 0);
  const struct {
    const char* name;
    QWidget* strip;
  } strips[] = {{"ruler", Timeline().GetTimelineRuler()},
                {"tempo", Timeline().TempoWidget()},
                {"waveform", Timeline().WaveWidget()}};
  for (const auto& s : strips) {
    SCOPED_TRACE(s.name);
    ClickPreviewButton(korvel::timeline::kZonePlayPause);
    ASSERT_TRUE(Transport().IsPlaying());
    ASSERT_EQ(data.IsPreviewEnabled(), 1) << "play switches it on for its run";
    QTest::mouseClick(s.strip, Qt::LeftButton, {}, QPoint(s.strip->width() / 2, s.strip->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(data.IsPreviewEnabled(), 0);
    ClickPreviewButton(korvel::timeline::kZoneStop);
  }
}

}  // namespace
