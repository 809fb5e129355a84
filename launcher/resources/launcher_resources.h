#pragma once
// The launcher's resource table: the picture menu's control and bitmap ids, the
// names the launcher shows, and where each picture sits. The pictures
// themselves are drawn at build time (art/) and embedded as ":/launcher/...".
//
// Positions are the menu window's client pixels. The dialog was laid out in
// dialog units of an 8-point dialog font (1.5 pixels across and 1.625 down per
// unit); the pixel rectangles below are those units converted once, with the
// bitmaps at their own sizes. Buttons, hit tests and drawing all use them.
#include <array>
#include <cstdint>

namespace launcher {

// A rectangle in client pixels.
struct HotRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The menu window's client size (335 x 225 dialog units).
constexpr int32_t kMenuWidth = 503;
constexpr int32_t kMenuHeight = 366;

// Picture sizes in pixels.
constexpr int32_t kButtonBitmapWidth = 87;
constexpr int32_t kButtonBitmapHeight = 60;
constexpr int32_t kPictureWidth = 413;
constexpr int32_t kPictureHeight = 300;
constexpr int32_t kBarWidth = 502;
constexpr int32_t kBarHeight = 43;

// The colour of the menu behind its pictures (0xRRGGBB), the darkest tone of
// the pictures themselves.
constexpr uint32_t kMenuBackgroundRgb = 0x140F26;

// Bitmap resources.
constexpr int kBitmapPicture = 148;
constexpr int kBitmapBar = 173;
// Icon group of the program (window, tray and menu icon).
constexpr int kIconProgram = 200;

// One picture button: its control, its three bitmaps and its rectangle.
struct MenuButtonDef {
  int control;
  int normalBitmap;
  int hoverBitmap;
  int pressedBitmap;
  HotRect rect;
};

// Buttons 0..4 from top to bottom: Korvel, Pindle, Ostra, KorvelOld, close.
constexpr std::array<MenuButtonDef, 5> kMenuButtons = {{
    {1011, 154, 153, 152, {416, 20, kButtonBitmapWidth, kButtonBitmapHeight}},
    {1012, 151, 150, 149, {416, 80, kButtonBitmapWidth, kButtonBitmapHeight}},
    {1013, 157, 156, 155, {416, 140, kButtonBitmapWidth, kButtonBitmapHeight}},
    {1014, 169, 168, 167, {416, 200, kButtonBitmapWidth, kButtonBitmapHeight}},
    {1015, 147, 160, 159, {416, 260, kButtonBitmapWidth, kButtonBitmapHeight}},
}};

// The large picture (control 1006) left of the buttons.
constexpr HotRect kPictureRect = {0, 20, kPictureWidth, kPictureHeight};
// The bar (control 1019) under the picture and the buttons. Its control sits one
// and a half pixels in; the bar is as wide as the window, so it is drawn at x 0.
constexpr HotRect kBarRect = {0, 322, kBarWidth, kBarHeight};

// Names the launcher shows or registers.
// The menu window's title, also the name task bars show for the program.
constexpr const char* kMenuCaption = "Tevora";
constexpr const char* kTrayTip = "Tevora";  // the tray icon's tip
// Shown with the program's path when an editor's program is missing or cannot run.
constexpr const char* kMsgEditorNotStarted = "次のプログラムを起動できませんでした。";
// The single-instance mutex: only one launcher runs at a time.
constexpr const char* kLauncherMutexName = "TevoraLancher";

}  // namespace launcher
