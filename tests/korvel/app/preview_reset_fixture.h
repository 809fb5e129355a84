#pragma once
// Korvel over the sample content with its own preview device and the sample
// project opened as its command line opens it, for the tours that rebuild the
// preview's device objects: the debug output recorded (a refused device reset
// says "reset error" there), the stage screen projected with a video through
// the main menu, the preview's dialogs worked as a user works them, and the
// picture of the preview's view looked at.
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "korvel/movie_ui/movie_render_dialog.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/main_frame.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "korvel/timeline_ui/preview_window.h"
#include "platform/os/cp932.h"
#include "platform/os/trace.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/korvel/media/media_fixtures.h"

namespace korvel::app::testing {

// The video the stage screen projects: one solid colour a second, red on
// the even seconds and green on the odd ones, longer than the sample project.
inline constexpr uint32_t kVideoRed = 0xFF0000, kVideoGreen = 0x00FF00;
inline constexpr int kVideoSeconds = 70;

inline uint32_t VideoColourAt(int ticks) { return (ticks / 120) % 2 == 0 ? kVideoRed : kVideoGreen; }

// The pixels of the picture that show the colour (0xRRGGBB), pure red or
// pure green, as the stage screen shows the video: its channel strong, the
// other two weak. Nothing else in the sample's scene is of either.
inline int PixelsOf(const QImage& picture, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      const bool red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
      const bool green = c.green() > 150 && c.red() < 90 && c.blue() < 90;
      if (colour == kVideoRed ? red : green) ++n;
    }
  return n;
}
// The stage screen shows that colour of the video.
inline constexpr int kScreenPixels = 1500;

class PreviewInUseTour : public KorvelWindowTour {
 public:
  PreviewInUseTour() : PreviewInUseTour([] {}) {}
  // writeSettings stores the render settings the start reads.
  explicit PreviewInUseTour(const std::function<void()>& writeSettings)
      : KorvelWindowTour(WithPreviewDevice{}, writeSettings) {
    os::SetDebugOutputSink([this](std::string_view text) {
      std::lock_guard<std::mutex> lock(m_debugMutex);
      m_debug.append(text);
    });
  }
  ~PreviewInUseTour() override { os::SetDebugOutputSink(nullptr); }

  std::string DebugOutput() {
    std::lock_guard<std::mutex> lock(m_debugMutex);
    return m_debug;
  }

  ui::FrameView& View() { return *Main().View()->PreviewView(); }
  QImage Picture() { return View().CurrentFrame(); }
  korvel::timeline_ui::CPreviewDialog& Preview() { return *Main().findChild<korvel::timeline_ui::CPreviewDialog*>(); }
  static int Position() { return ProgramEditorWindows().GetCurrentPosition(); }

  // The sample project, opened as the command line opens it, and its first
  // picture, once the program's start has settled: the stop that the
  // device's start asks for has run.
  void OpenSampleProject() {
    const std::string path = os::Utf8ToCp932Path((testsupport::SampleDataPath() / "database" / "sample_01.edf").string());
    ASSERT_TRUE(Main().Frame().OpenStartupProject(path));
    ASSERT_TRUE(IdleUntil([this] { return !Picture().isNull() && !Timeline().Controller().IsStopRequested(); }));
  }

  // オプション › スクリーン投影 with the video chosen in its file dialog's
  // video filter, as a user picks it; the screen then shows it.
  void ProjectTheVideo() {
    const std::filesystem::path video = home.Path() / "screen.avi";
    std::vector<uint32_t> colours;
    for (int s = 0; s < kVideoSeconds; ++s) colours.push_back(s % 2 == 0 ? kVideoRed : kVideoGreen);
    ASSERT_TRUE(mediatest::WriteSecondsVideoFile(video, colours, 10, 32, 18));
    WithModal<QFileDialog>([this] { Main().MenuAction(korvel::shell::kCmdScreenProjection)->trigger(); },
                           [&video](QFileDialog& files) {
                             files.selectNameFilter(files.nameFilters().value(1));
                             files.selectFile(QString::fromStdString(video.string()));
                             if (auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                               name->setText(QString::fromStdString(video.string()));
                             static_cast<QDialog&>(files).accept();
                           });
    ASSERT_TRUE(Main().MenuAction(korvel::shell::kCmdScreenProjection)->isChecked());
  }

  // Runs the press; the first modal dialog of the kind that it brings up is
  // handed to use, which works in it as a user does and must end it. False
  // when no such dialog came.
  template <typename Dialog>
  bool WithModal(const std::function<void()>& press, const std::function<void(Dialog&)>& use) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog || seen) return;
      seen = true;
      poll.stop();
      use(*dialog);
    });
    poll.start(5);
    press();
    QApplication::processEvents();
    return seen;
  }

  // The position moved to the ticks, as a click on the timeline's ruler
  // moves it.
  void MoveTo(int ticks) {
    ProgramEditorWindows().SetCurrentPosition(ticks);
    ProgramEditorWindows().KeepPositionVisible();
  }

  // The stage screen shows the video's colour of the position: the preview
  // has drawn the position (looked at again until it has, as a user looks).
  bool ScreenShowsThePosition() {
    const uint32_t colour = VideoColourAt(Position());
    return IdleUntil([&] {
      ProgramEditorWindows().RenderPreviewOnce();
      return PixelsOf(Picture(), colour) > kScreenPixels;
    });
  }

 private:
  std::mutex m_debugMutex;
  std::string m_debug;
};

// The dialog's group box with the title, null when it has none.
inline QGroupBox* GroupTitled(QWidget& dialog, const char* title) {
  for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
    if (box->title() == QString::fromUtf8(title)) return box;
  return nullptr;
}

// The first or second radio button of the titled group (使用する / 使用しない)
// clicked, as a user chooses it.
inline void ChooseInGroup(QWidget& dialog, const char* title, bool on) {
  QGroupBox* box = GroupTitled(dialog, title);
  ASSERT_NE(box, nullptr) << title;
  const QList<QRadioButton*> radios = box->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2) << title;
  QTest::mouseClick(radios[on ? 0 : 1], Qt::LeftButton);
}

// OK of a dialog's button box, clicked.
inline void ClickOk(QDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The movie dialog's control of the item number.
template <typename W>
W* MovieItem(korvel::movie_ui::CMovieRenderDlg& dialog, int item) {
  return dialog.findChild<W*>(QStringLiteral("item%1").arg(item));
}

}  // namespace korvel::app::testing
