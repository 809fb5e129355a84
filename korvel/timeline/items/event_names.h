#pragma once
// The label an event item shows on its row, made from its event data. Project
// files do not store the labels, so a loaded event gets its label from here.
#include <optional>
#include <string>

#include "korvel/timeline/items/drag_item_attachments.h"

namespace korvel::timeline {

// The CP932 label of an event: the character shown or hidden with the parts
// of its placement that it sets, the character and costume change, the music
// change, the sound ("BGM" or "SE"), the weather with its time of day, or the
// picture; file names are shown with their extension. Nothing for type 2 and
// for unknown types, whose items keep the label they were made with.
std::optional<std::string> EventItemName(const DragItemEventData& event);

}  // namespace korvel::timeline
