#pragma once
// The lip-sync voice data: the voice segment table that the lip rows build
// their voice lists from, and the voice waveform (an 8-bit envelope at 100
// points per second, 128 = silence) that drives the mouth during playback.
// Both are process-wide, owned here, and used from the user-interface thread.
#include <cstdint>

// One timed mouth movement.
struct VoiceSegment {
  int32_t startFrame;
  int32_t lengthFrames;
  // 1.0; 0.0 for a sequence note that continues ("-") before any syllable.
  float level;
  uint8_t mouthShape;  // 0..5, see MouthShape
  uint8_t active;      // 1 = to be used
};

struct VoiceSegmentTable {
  int32_t count;
  VoiceSegment* segments;  // count entries, or null
};

// The table (count and array) the lip rows read when they rebuild their voice lists.
VoiceSegmentTable* GetVoiceSegmentTable();
// Frees the array, sets the count to 0 and clears the three characters' runtime voice lists.
void FreeVoiceSegments();
// Builds waveform-driven segments from the voice waveform: (n / 100) x 20
// candidates (n points), of which about one in four becomes a segment of 2..7
// frames, level 1.0 and shape "a", from the project's BGM start on; the rest of
// the table stays zero (inactive). Seeded from the waveform, so a waveform
// always gives the same segments. Nothing happens without a voice waveform.
void GenerateRandomVoiceSegments();
// Frees the voice waveform and the segments, and clears the voice-loaded flag.
void ReleaseVoiceData();
// 1 when no voice data is loaded, else 0 (read by project save).
int IsVoiceDataAbsent();

// The voice waveform: its points (null when none) and their number.
const uint8_t* GetVoiceWaveform(int32_t* length);

namespace korvel {

// Replaces the voice waveform (takes the malloc'ed points the capture filled;
// null frees it).
void SetVoiceWaveform(uint8_t* points, int32_t length);
// Replaces the table with count zeroed segments and returns the array.
VoiceSegment* AllocateVoiceSegments(int32_t count);
// The voice-loaded flag, raised by the voice rebuild.
void SetVoiceLoaded(bool loaded);
bool IsVoiceLoaded();
// Gain that maps the waveform's largest distance from 128 to a full mouth:
// 128 / peak, and 1 for a silent waveform (peak 0) or none.
double VoiceWaveformGain(const uint8_t* points, int32_t length);

}  // namespace korvel
