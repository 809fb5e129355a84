#pragma once
// Marks the start-up moment "window" (os/startup_trace.h) when a program's main
// window is first exposed on the screen. Nothing happens unless start-up
// tracing is on.
class QWidget;

namespace ui {

// Call before the window is shown; the mark is written at its first expose.
void TraceStartupWindow(QWidget* window);

}  // namespace ui
