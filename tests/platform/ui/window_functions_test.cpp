// Window placement and docking, the full-screen switch, the bitmap blits,
// layered windows, the tray icon, surface read-back and the open-file dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "platform/ui/bitmap_blits.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/open_file_dialog.h"
#include "platform/ui/surface_bitmap.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_messages.h"
#include "tests/support/gfx_device.h"

namespace {

// ARGB32 keeps a pixel's colour even when its alpha is 0, which the case without source alpha
// relies on.
QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

QImage Canvas(QRgb colour = qRgb(0, 0, 0)) { return Filled(8, 8, colour); }

// Each case draws on a fresh black 8 x 8 canvas and checks one probe pixel. The rectangles are
// given target first, then source.
TEST(BitmapBlits, copy_blend_and_keyed_draws_touch_only_their_rectangle_and_mix_as_asked) {
  QImage source = Filled(4, 4, qRgb(200, 0, 0));
  source.setPixel(1, 1, qRgb(0, 255, 0));  // the key colour in the keyed cases
  source.setPixel(3, 3, qRgba(0, 0, 255, 0));  // fully transparent in the source-alpha case

  struct Case {
    const char* what;
    std::function<void(QPainter&)> draw;
    QPoint probe;
    QRgb expected;
  };
  // Copying 2 x 2 pixels from 1,1 to 2,2 brings the green pixel to 2,2 and fills nothing beyond
  // 3,3, so 5,5 stays black. In the half-and-half case red becomes 200 * 128 / 255, about 100,
  // over black.
  const Case cases[] = {
      {"a copy moves the source rectangle", [&](QPainter& p) { ui::DrawBitmapStretched(p, source, 2, 2, 1, 1, 2, 2); },
       {2, 2}, qRgb(0, 255, 0)},
      {"a copy leaves the rest alone", [&](QPainter& p) { ui::DrawBitmapStretched(p, source, 2, 2, 1, 1, 2, 2); },
       {5, 5}, qRgb(0, 0, 0)},
      {"a constant alpha of 128 mixes half and half",
       [&](QPainter& p) { ui::DrawBitmapAlphaSameSize(p, source, 0, 0, 0, 0, 1, 1, {128, false}); }, {0, 0},
       qRgb(100, 0, 0)},
      {"without source alpha a transparent pixel covers",
       [&](QPainter& p) { ui::DrawBitmapAlphaSameSize(p, source, 0, 0, 3, 3, 1, 1, {255, false}); }, {0, 0},
       qRgb(0, 0, 255)},
      {"with source alpha a transparent pixel leaves the target",
       [&](QPainter& p) { ui::DrawBitmapAlphaSameSize(p, source, 0, 0, 3, 3, 1, 1, {255, true}); }, {0, 0},
       qRgb(0, 0, 0)},
      {"a blend between rectangles scales",
       [&](QPainter& p) { ui::DrawBitmapAlpha(p, source, 0, 0, 8, 8, 0, 0, 1, 1, {255, false}); }, {7, 7},
       qRgb(200, 0, 0)},
      {"a keyed copy leaves the key colour out",
       [&](QPainter& p) { ui::DrawBitmapTransparent(p, source, 0, 0, 0, 0, 4, 4, ui::Rgb(0, 255, 0)); }, {1, 1},
       qRgb(0, 0, 0)},
      {"a keyed copy draws everything else",
       [&](QPainter& p) { ui::DrawBitmapTransparent(p, source, 0, 0, 0, 0, 4, 4, ui::Rgb(0, 255, 0)); }, {0, 0},
       qRgb(200, 0, 0)},
      {"a keyed stretch scales the key as well",
       [&](QPainter& p) {
         // Doubling the size spreads the green pixel at 1,1 over 2,2 to 3,3. The probe at 3,3 is
         // the far corner of that block, so the whole block has to be left out.
         ui::DrawBitmapTransparentStretched(p, source, 0, 0, 8, 8, 0, 0, 4, 4, ui::Rgb(0, 255, 0));
       },
       {3, 3}, qRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    QImage target = Canvas();
    {
      // The painter lives in its own block so that it has finished with the target before the
      // pixel is read.
      QPainter p(&target);
      c.draw(p);
    }
    const QRgb got = target.pixel(c.probe);
    // One step of tolerance per channel allows for rounding in the blend.
    EXPECT_NEAR(qRed(got), qRed(c.expected), 1) << c.what;
    EXPECT_NEAR(qGreen(got), qGreen(c.expected), 1) << c.what;
    EXPECT_NEAR(qBlue(got), qBlue(c.expected), 1) << c.what;
  }
}

// The three calls cover a null bitmap, a target of width 0 and a source of width -1. Comparing the
// whole canvas catches a stray pixel anywhere.
TEST(BitmapBlits, a_null_bitmap_or_an_empty_rectangle_draws_nothing) {
  QImage target = Canvas(qRgb(9, 9, 9));
  {
    QPainter p(&target);
    ui::DrawBitmapStretched(p, QImage(), 0, 0, 0, 0, 4, 4);
    ui::DrawBitmapAlpha(p, Filled(2, 2, qRgb(255, 255, 255)), 0, 0, 0, 4, 0, 0, 2, 2, {});
    ui::DrawBitmapTransparentStretched(p, Filled(2, 2, qRgb(255, 255, 255)), 0, 0, 4, 4, 0, 0, -1, 2, 0);
  }
  EXPECT_EQ(target, Canvas(qRgb(9, 9, 9)));
}

TEST(WindowDocking, a_child_undocks_into_a_window_of_its_own_and_docks_back_without_changing_size) {
  QWidget frame;
  frame.resize(400, 300);
  // Declared after the frame so that it is destroyed first: a Qt parent deletes the children it
  // still has, which must not happen to an object on the stack.
  QWidget panel(&frame);
  panel.setGeometry(10, 20, 120, 80);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_EQ(ui::WindowStyleOf(&panel) & ui::kStyleChild, ui::kStyleChild);

  // The style bits to take away come before the ones to add, first for the style and then for the
  // extended style. The last argument says whether 50, 60 is applied.
  ui::SetWindowDocking(&panel, ui::kStyleChild, ui::kStylePopup | ui::kStyleCaption, 0, ui::kExStyleToolWindow, 50,
                       60, true);
  EXPECT_TRUE(panel.isWindow());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.pos(), QPoint(50, 60));
  EXPECT_EQ(panel.size(), QSize(120, 80));
  EXPECT_EQ(ui::WindowStyleOf(&panel), ui::kStylePopup | ui::kStyleCaption);
  EXPECT_EQ(ui::WindowExStyleOf(&panel), ui::kExStyleToolWindow);

  // Without the move flag the place and size stay whatever they are.
  ui::SetWindowDocking(&panel, ui::kStylePopup | ui::kStyleCaption, ui::kStyleChild, ui::kExStyleToolWindow, 0, 0, 0,
                       false);
  EXPECT_FALSE(panel.isWindow());
  EXPECT_EQ(panel.parentWidget(), &frame);
  // The numbers carry over from the screen position but now count from the frame's corner; neither
  // the 0, 0 passed in nor the original 10, 20 is used.
  EXPECT_EQ(panel.pos(), QPoint(50, 60));
  EXPECT_EQ(panel.size(), QSize(120, 80));
}

// In Qt size() leaves out the window's border and caption while frameGeometry() includes them, so
// the client size and the centring are checked against different rectangles.
TEST(WindowPlacement, client_size_is_what_was_asked_and_the_window_is_centred) {
  QWidget window;
  ui::SetClientSizeAndCenter(&window, 320, 200);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.size(), QSize(320, 200));
  const QRect screen = window.screen()->availableGeometry();
  const QRect outer = window.frameGeometry();
  // QRect::center() rounds to whole pixels, so an exact centre can be off by one.
  EXPECT_NEAR(outer.center().x(), screen.center().x(), 1);
  EXPECT_NEAR(outer.center().y(), screen.center().y(), 1);

  ui::MoveWindowForClient(&window, 5, 6, 100, 90);
  EXPECT_EQ(window.size(), QSize(100, 90));
  // pos() is the corner of the frame, so 5, 6 places the outer window while 100 x 90 is the size
  // inside it.
  EXPECT_EQ(window.pos(), QPoint(5, 6));
}

TEST(WindowPlacement, a_frame_is_moved_and_if_need_be_shrunk_into_the_available_area) {
  // A 1600 x 900 desktop with a 32-pixel panel at the top.
  const QRect area(0, 32, 1600, 868);
  // The size is cut only where it exceeds the area, and the position then moves just far enough.
  // The area ends at x 1600 and y 900: a frame at 1000, 500 of 800 x 600 would reach 1800 and
  // 1100, so it moves back by 200 both ways to 800, 300.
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
  // Leaves the window hanging at least 249 pixels past the right edge and 149 past the bottom. It
  // fits the area, so it has to be moved and not shrunk.
  window.move(area.right() - 50, area.bottom() - 50);
  ui::KeepWindowOnScreen(&window);
  EXPECT_TRUE(area.contains(window.frameGeometry())) << "the whole frame is inside";
  EXPECT_EQ(window.size(), QSize(300, 200));
}

// IsFullScreen takes no window, so the state is not tied to this one; the second switch also
// leaves it off for later tests.
TEST(FullScreen, the_switch_goes_there_and_back_to_the_client_size_with_the_caption) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  ASSERT_FALSE(ui::IsFullScreen());
  EXPECT_EQ(ui::ToggleFullScreen(&window, 300, 200), 1);
  EXPECT_TRUE(ui::IsFullScreen());
  EXPECT_TRUE(window.isFullScreen());
  EXPECT_EQ(ui::WindowStyleOf(&window) & ui::kStyleCaption, 0u);

  // The size passed in is the client size the window gets on the way back.
  EXPECT_EQ(ui::ToggleFullScreen(&window, 300, 200), 1);
  EXPECT_FALSE(ui::IsFullScreen());
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_EQ(window.size(), QSize(300, 200));
  EXPECT_EQ(ui::WindowStyleOf(&window) & ui::kStyleCaption, ui::kStyleCaption);
}

// Sizes are compared with the full geometry, which includes the space taken by desktop panels. The
// colour depth depends on the platform, so it only has to be positive.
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
  // The constant alpha multiplies each pixel's own: 255 * 128 / 255 gives 128 for the red pixels,
  // and the corner with alpha 0 stays at 0.
  ui::SetLayeredWindowImage(&window, picture, 128);
  const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);
  EXPECT_NEAR(qAlpha(shot.pixel(2, 2)), 128, 2);
  EXPECT_EQ(window.ConstantAlpha(), 128);
}

TEST(TrayIcon, clicks_map_to_mouse_messages_and_an_icon_is_removed_once) {
  EXPECT_EQ(ui::TrayMouseMessage(QSystemTrayIcon::Trigger), ui::msg::kLButtonUp);
  EXPECT_EQ(ui::TrayMouseMessage(QSystemTrayIcon::DoubleClick), ui::msg::kLButtonDblClk);
  EXPECT_EQ(ui::TrayMouseMessage(QSystemTrayIcon::Context), ui::msg::kRButtonUp);
  EXPECT_EQ(ui::TrayMouseMessage(QSystemTrayIcon::Unknown), 0u);

  QWidget window;
  ui::TrayIconData data;
  // Whether an icon can be shown depends on the desktop running the test, so the result is kept
  // and not checked against a fixed value. The data is filled in either way.
  const bool shown = ui::AddTrayIcon(&window, 7, ui::msg::kUser + 1, &data, QIcon());
  EXPECT_EQ(data.window, &window);
  EXPECT_EQ(data.id, 7);
  // The first removal succeeds exactly when the icon was added; a second one reports false in both
  // cases.
  EXPECT_EQ(shown, ui::RemoveTrayIcon(&data));
  EXPECT_FALSE(ui::RemoveTrayIcon(&data));
}

TEST(SurfaceToBitmap, reads_the_surface_scaled_and_releases_the_reference_it_was_given) {
  testsupport::HeadlessDevice device(32, 16);
  ASSERT_TRUE(device.Ok());
  device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF3060C0, 1.0f, 0);
  gfx::Surface* target = nullptr;
  ASSERT_EQ(device->GetRenderTarget(0, &target), gfx::Result::Ok);
  // The reference GetRenderTarget gave is the one the call takes over; the
  // device keeps the surface alive to count with afterwards.
  const uint32_t held = target->AddRef() - 1;
  // Undoes the AddRef that was needed to read the count, so held is the count with the reference
  // from GetRenderTarget included.
  target->Release();
  const QImage bitmap = ui::SurfaceToBitmap(8, 4, target);
  ASSERT_EQ(bitmap.size(), QSize(8, 4));
  // The surface is one solid colour, so scaling 32 x 16 down to 8 x 4 cannot change it. The mask
  // drops the alpha byte.
  EXPECT_EQ(bitmap.pixel(3, 2) & 0xFFFFFF, 0x3060C0u);
  // With held at 2, the call brings the count to 1 and this AddRef returns 2 again. A reference
  // that was not released would give 3.
  EXPECT_EQ(target->AddRef(), held);  // one fewer than before, plus this one
  target->Release();

  EXPECT_TRUE(ui::SurfaceToBitmap(8, 4, nullptr).isNull());
}

// The Windows form is a list of description and pattern pairs split by bars, with the closing bars
// optional. Qt wants the patterns in parentheses, split by blanks instead of semicolons, and ;;
// between entries. A description without a pattern keeps empty parentheses, and an empty filter
// stays empty.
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
  // The handler stands in for the dialog and works in UTF-8, while callers of ShowOpenFileDialog
  // pass and receive CP932, so the test sees the conversion in both directions.
  auto previous = ui::SetOpenFileDialogHandler([&](const std::string& initial, const QString&) {
    seenInitial = initial;
    std::filesystem::current_path(elsewhere);  // a dialog that browses changes it
    return std::optional<std::string>("/tmp/\xE3\x81\x82.x");  // "あ.x" in UTF-8
  });
  // Starts non-empty to show that the result replaces the old content.
  std::string out = "stale";
  EXPECT_EQ(ui::ShowOpenFileDialog("\x82\xA0.x", "X|*.x||", &out), 1);  // "あ.x" in CP932
  EXPECT_EQ(seenInitial, "\xE3\x81\x82.x");
  EXPECT_EQ(out, "/tmp/\x82\xA0.x");
  EXPECT_EQ(std::filesystem::current_path(), before);

  // An empty optional is a cancel: the call returns 2 instead of 1 and clears the path left in out
  // by the previous call.
  ui::SetOpenFileDialogHandler([](const std::string&, const QString&) { return std::optional<std::string>(); });
  EXPECT_EQ(ui::ShowOpenFileDialog("", "", &out), 2);
  EXPECT_TRUE(out.empty());
  // The handler outlives the test, so the earlier one is put back. The checks above are EXPECTs,
  // which do not leave the test early and skip this.
  ui::SetOpenFileDialogHandler(std::move(previous));
}

}  // namespace
