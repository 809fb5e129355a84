// Window placement, screen metrics, layered windows and the open-file dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "platform/ui/layered_window.h"
#include "platform/ui/open_file_dialog.h"
#include "platform/ui/window_functions.h"

namespace {

QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(WindowPlacement, a_frame_is_moved_and_if_need_be_shrunk_into_the_available_area) {
  // A 1600 x 900 desktop with a 32-pixel panel at the top.
  const QRect area(0, 32, 1600, 868);
  const struct {
    QRect frame;
    QRect fitted;
  } cases[] = {
      {{100, 100, 800, 600}, {100, 100, 800, 600}},     // already inside: untouched
      {{88, 116, 1288, 956}, {88, 32, 1288, 868}},      // too tall: as tall as the area, from its top
      {{1000, 500, 800, 600}, {800, 300, 800, 600}},    // past the right and bottom edges: moved back
      {{-50, 0, 400, 300}, {0, 32, 400, 300}},          // above and left of the area, under the panel
      {{-10, -10, 2000, 1200}, {0, 32, 1600, 868}},     // larger than the area both ways
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::FitFrameInArea(c.frame, area), c.fitted) << c.frame.x() << "," << c.frame.y();
  }
  EXPECT_EQ(ui::FitFrameInArea({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10)) << "no screen: left alone";
}

TEST(WindowPlacement, a_window_placed_off_the_screen_is_brought_back_inside_it) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect area = window.screen()->availableGeometry();
  window.move(area.right() - 50, area.bottom() - 50);
  ui::KeepWindowOnScreen(&window);
  EXPECT_TRUE(area.contains(window.frameGeometry())) << "the whole frame is inside";
  EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(ScreenMetrics, report_the_primary_screen) {
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(ui::GetScreenWidth(), g.width());
  EXPECT_EQ(ui::GetScreenHeight(), g.height());
  EXPECT_GT(ui::GetDisplayBitsPerPixel(), 0);
}

TEST(LayeredWindow, shows_the_picture_weighed_by_its_alpha_and_the_constant_alpha) {
  ui::LayeredWindow window;
  window.resize(4, 4);
  QImage picture = Filled(4, 4, qRgba(255, 0, 0, 255));
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  ui::SetLayeredWindowImage(&window, picture, 128);
  const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);
  EXPECT_NEAR(qAlpha(shot.pixel(2, 2)), 128, 2);
  EXPECT_EQ(window.ConstantAlpha(), 128);
}

TEST(OpenFileDialog, filters_convert_to_qt_form) {
  const struct {
    const char* windows;
    const char* qt;
  } cases[] = {
      {"Motions (*.dxanm)|*.dxanm;*.x|All files|*.*||", "Motions (*.dxanm) (*.dxanm *.x);;All files (*.*)"},
      {"Text|*.txt", "Text (*.txt)"},
      {"", ""},
      {"Odd|", "Odd ()"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ToQtFileFilter(c.windows).toStdString(), c.qt) << c.windows;
}

TEST(OpenFileDialog, the_current_directory_is_kept_and_a_cancel_leaves_the_output_empty) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
  std::string seenInitial;
  auto previous = ui::SetOpenFileDialogHandler([&](const std::string& initial, const QString&) {
    seenInitial = initial;
    std::filesystem::current_path(elsewhere);  // a dialog that browses changes it
    return std::optional<std::string>("/tmp/\xE3\x81\x82.x");  // "あ.x" in UTF-8
  });
  std::string out = "stale";
  EXPECT_EQ(ui::ShowOpenFileDialog("\x82\xA0.x", "X|*.x||", &out), 1);  // "あ.x" in CP932
  EXPECT_EQ(seenInitial, "\xE3\x81\x82.x");
  EXPECT_EQ(out, "/tmp/\x82\xA0.x");
  EXPECT_EQ(std::filesystem::current_path(), before);

  ui::SetOpenFileDialogHandler([](const std::string&, const QString&) { return std::optional<std::string>(); });
  EXPECT_EQ(ui::ShowOpenFileDialog("", "", &out), 2);
  EXPECT_TRUE(out.empty());
  ui::SetOpenFileDialogHandler(std::move(previous));
}

}  // namespace
