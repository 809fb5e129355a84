#pragma once
// The camera rows brought in line with the custom cameras after a camera file
// was saved or deleted. Custom camera numbers follow the files' name order, so
// a new file before others or a removed one moves every later number; the
// items keep their camera's file name and find their camera again by it.
#include <string_view>

#include "korvel/catalog/custom_cameras.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::tabs {

// The timeline length of a custom camera: its two segments in ticks, 60 for a
// still camera.
int CustomCameraItemLength(const CustomCamera& camera);

// The table index of the custom camera whose file name (with extension, CP932,
// letter case included) is fileName; -1 for none.
int FindCustomCameraIndex(const CustomCameraTable& table, std::string_view fileNameCp932);

// Walks every row of the camera panel: an item of a custom camera (number
// 10000 and up) whose file name the table holds takes that camera's number,
// loses its missing mark and, when the camera's length changed, is fitted to
// the new length keeping where it shows and how long; an item whose file is
// gone keeps its number and gets the missing mark. Items of catalogue cameras
// and custom items saved without a file name stay as they are. When any item
// changed, the camera rows' runtime tracks are converted again through tracks
// (may be null). The number of items changed.
int RelinkCustomCameraItems(timeline::PanelDirectory& panels, const CustomCameraTable& table,
                            timeline::TrackUpdatePort* tracks);

// Fits a camera item to a new source length: its trims scale with the length,
// its stretch keeps its visible length and its start keeps where it shows.
void FitCameraItemToLength(timeline::DragItem& item, int newSourceLength);

}  // namespace korvel::tabs
