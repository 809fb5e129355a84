#pragma once
// Sizes, places and captions of Korvel's start-up windows (UTF-8). Dialog units
// are turned into pixels for an 8-point dialog font: 1.5 pixels across and
// 1.625 down per unit.
#include <QRect>

namespace korvel::app {

constexpr int DluX(int units) { return units * 3 / 2; }
constexpr int DluY(int units) { return units * 13 / 8; }

// The splash window (276 x 163 units).
constexpr int kSplashWidth = DluX(276);
constexpr int kSplashHeight = DluY(163);
constexpr const char* kSplashTitleUtf8 = "Tevora -コルヴェル- ...起動中...";
constexpr const char* kSplashStatusUtf8 = "起動中...";
inline const QRect kSplashStatusRect{DluX(8), DluY(134), DluX(120), DluY(10)};
inline const QRect kSplashProgressRect{DluX(8), DluY(146), DluX(260), DluY(9)};

// The main frame's size when it is created.
constexpr int kMainFrameWidth = 1288;
constexpr int kMainFrameHeight = 956;

// The about box.
constexpr const char* kAboutCaptionUtf8 = "Tevora -コルヴェル-";
constexpr const char* kAboutVersionUtf8 = "Tevora -コルヴェル-Version 1.0.0.0";
constexpr const char* kAboutSecondLineUtf8 = "3D ダンス動画エディタ";

}  // namespace korvel::app
