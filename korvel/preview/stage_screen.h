// What the stage's screen projects: a picture from a file, a video, or
// nothing, with the 1024 x 1024 render texture the preview frame draws it
// into, and the video kept in step with the timeline. User-interface thread.
#pragma once

#include <string>

#include "engine/package/hresult.h"

namespace korvel {

struct MovieSlot;

// Projects the video (CP932 path) from its start. A file that is not a
// playable video leaves the screen with no picture and returns the failure;
// StageScreenError tells why.
HRESULT SetStageScreenMovie(const char* fileCp932);
// Projects the picture (CP932 path). E_FAIL when it cannot be loaded: the
// screen then shows nothing.
HRESULT SetStageScreenImage(const char* fileCp932);
// Takes the picture or the video away.
void ClearStageScreen();
// Makes the render texture again (after a device reset) when a picture or
// video is set.
void PrepareStageScreenTexture();
// Lets the render texture go (before a device reset), the stage's override of
// its "Screen" texture first; PrepareStageScreenTexture makes it again.
void ReleaseStageScreenTexture();

void PlayStageScreenMovie(int restart);
void StopStageScreenMovie();
void SeekStageScreenMovie(double seconds);
void SeekStageScreenMovieAndWait(double seconds);

// Why the last SetStageScreenMovie or SetStageScreenImage failed (empty after success).
const std::string& StageScreenError();
// The video of the screen (no player when none is set).
MovieSlot& StageScreenMovie();

}  // namespace korvel
