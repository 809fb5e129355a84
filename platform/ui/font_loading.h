// Reads the system's font configuration on a thread of its own while the
// program starts. The first text a window lays out (a menu bar) otherwise waits
// for fontconfig to read its configuration and font lists on the GUI thread,
// a few tens of milliseconds before the window can show.
#pragma once

#include <thread>

namespace ui {

class FontLoading {
 public:
  // Starts the reading; Qt's font database later finds it done (or, if it
  // asks first, reads its own, which fontconfig allows from any thread).
  FontLoading();
  // Waits for the reading, so that no thread outlives the program's main.
  ~FontLoading();
  FontLoading(const FontLoading&) = delete;
  FontLoading& operator=(const FontLoading&) = delete;

 private:
  std::thread m_thread;
};

}  // namespace ui
