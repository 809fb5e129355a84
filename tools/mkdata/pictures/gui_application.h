#pragma once
// Text drawn with Qt needs a GUI application for its fonts, but no screen:
// the generators that draw text make one on Qt's offscreen platform when
// none exists yet, for as long as the returned object lives.
#include <QGuiApplication>
#include <memory>

namespace mkdata {

std::unique_ptr<QGuiApplication> EnsureGuiApplication();

}  // namespace mkdata
