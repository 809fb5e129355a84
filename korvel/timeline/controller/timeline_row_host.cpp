/*
 * Reads the position here because the header only forward-declares the controller's class.
 */
#include "korvel/timeline/controller/timeline_row_host.h"

#include "korvel/timeline/controller/timeline_controller.h"

namespace korvel::timeline {

int TimelineRowHost::CurrentPosition() const { return m_controller.GetCurrentPosition(); }

}  // namespace korvel::timeline
