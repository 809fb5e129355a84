#pragma once
// The movie's audio plan: which sound files play from which second of the
// movie to which, and from which second inside the file, read from the
// playback event list. The music plan lays the music change events over a
// range of frames, the higher row winning, with the project's own music
// filling what no row covers; the sound-effect plan lists every sound effect.
// Pure over the track lists; the caller names the disabled rows.
#include <string>
#include <vector>

#include "korvel/timeline/tracks/event_queries.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

struct AudioSegment {
  std::string file;     // CP932, as the event or the project holds it
  double start = 0.0;   // seconds of the project's time
  double end = 0.0;
  double offset = 0.0;  // seconds into the file
  double reserved = 0.0;
  // The segment plays the project's own music (not a music change event).
  bool projectMusic = false;
};

// What the plans read of the project: its music and its frame rate.
struct AudioPlanProject {
  std::string bgmPath;  // CP932; "" when the project has none
  int bgmStartTicks = 0;
  // The music file's own length in seconds, fraction and all: the music is
  // heard to its last sample, not to its last whole second.
  double bgmLengthSeconds = 0;
  int fps = 30;
};

// Every sound-effect event (type 4 without the music flag) in list order that
// is not missing, not on a disabled row and names a file: from its start to
// its end, offset 0.
std::vector<AudioSegment> BuildSoundEffectPlan(const PlayTrackTables& tables, const EventRowDisabled& disabled,
                                               const AudioPlanProject& project);

// The music for the movie frames from..to. Without music change events, one
// segment of the project's music from its start position to its start plus
// its length, or to the first music change before that
// (FindFirstBgmEventBetween); its path may be empty. Otherwise the rows' events from the highest row down, gaps going to
// the row below and the project's music under the lowest row; after the last
// event, the project's music again up to the range end.
std::vector<AudioSegment> BuildMusicPlan(const PlayTrackTables& tables, const EventRowDisabled& disabled,
                                         const AudioPlanProject& project, int from, int to);

// The earliest start of a music change event whose content is not missing
// with from < start < to; to when there is none.
int FindFirstBgmEventBetween(const PlayTrackTables& tables, int from, int to);

}  // namespace korvel::timeline
