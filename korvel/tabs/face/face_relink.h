#pragma once
// The characters' face rows brought in line with the user faces after a face
// file was saved or deleted. User face numbers follow the files' order in the
// face folder, so they move whenever a file comes or goes; the items keep the
// face's file name and find their face again by it.
#include <string_view>

#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::tabs {

// The number the catalogue gives the user face of that file name (with its
// extension, CP932), -1 when no user face has it.
int FindUserFaceNumberByName(const ContentCatalog& catalog, std::string_view fileNameCp932);

// Walks the face rows of the three character panels: an item whose name a
// user face carries takes that face's number and loses its missing mark; an
// item of a user face that no longer exists (a deleted file) gets number -1
// and the missing mark; the built-in faces' items stay as they are. The rows
// of the characters whose items changed have their runtime tracks brought in
// line through tracks (may be null). The number of items changed.
int RelinkUserFaceItems(timeline::PanelDirectory& panels, const ContentCatalog& catalog,
                        timeline::TrackUpdatePort* tracks);

}  // namespace korvel::tabs
