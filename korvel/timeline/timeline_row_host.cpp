/*
 * Answers a row's question for the current position through the controller.
 */
#include "korvel/timeline/timeline_row_host.h"

#include "korvel/timeline/timeline_controller.h"

namespace korvel::timeline {

int TimelineRowHost::CurrentPosition() const { return m_controller.GetCurrentPosition(); }

}  // namespace korvel::timeline
