#pragma once
// The event rows of the first sample project: sound effects, a gradual change
// of the time of day and the side dancers' moves, each stored as the dance
// editor's event page makes it. The picture the stage screen can show lies in
// the data folder (SampleScreenPicturePath).
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/timeline/files/timeline_block.h"

namespace mkdata {

// The picture for the stage screen ("スクリーン投影"), below the data folder.
inline constexpr const char* kSampleScreenPicture = "picture/sample_screen.bmp";

// The event rows of the first sample project (120 BPM, 32 bars): row 0 the
// sound effects, row 1 the weather, rows 2 and 3 the two side dancers' moves.
std::vector<korvel::timeline::BlockRow> SampleEventRows();

// Writes the stage screen's picture.
bool WriteSampleScreenPicture(const std::filesystem::path& data, std::string* error);

}  // namespace mkdata
