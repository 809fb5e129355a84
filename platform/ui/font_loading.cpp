/*
 * Runs fontconfig's initialisation on a worker thread, joined on destruction.
 */
#include "platform/ui/font_loading.h"

#include <fontconfig/fontconfig.h>

namespace ui {

FontLoading::FontLoading() : m_thread([] { FcInit(); }) {}

FontLoading::~FontLoading() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace ui
