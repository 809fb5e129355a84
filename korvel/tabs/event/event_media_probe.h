#pragma once
// What the event page reads from the files its events name, without opening
// them in any player: the frame size of a movie and the length of a sound.
#include <string>

namespace korvel::tabs {

// The frame size of the first video stream of a movie (any container the
// media layer opens; sides above 4096 are refused). 1 with width and height
// set, 0 on any failure (the outputs are left alone then).
int GetAviFrameSize(const std::string& pathUtf8, int* width, int* height);

// The whole seconds (truncated) of a sound or movie file, 0 when it cannot
// be read. The shared player, which holds the project's music, is not used.
int SoundFileSeconds(const std::string& pathUtf8);

}  // namespace korvel::tabs
