/*
 * Turns the bytes of a singing sequence into voice segments and hands them to the lip-sync host.
 * The dump is parsed into tracks of notes, a tempo map gives each note its milliseconds, and the
 * host's frame rate turns those into frames. The one process-wide segment table is refilled for
 * each track, so its segments must be handed over before the next track is built.
 */
#include "korvel/media/vsq_file.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "korvel/media/kana_mouth_shape.h"
#include "korvel/media/lip_sync_host.h"
#include "korvel/media/media_limits.h"
#include "korvel/media/smf_reader.h"
#include "korvel/media/voice_segments.h"
#include "korvel/media/vsq_sequence.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"

namespace korvel {
namespace {

int32_t MsToFrames(int64_t ms, int fps) {
  // The product is formed in 64 bits and the division drops the fraction: 1,999 ms at 30 fps gives
  // 59 frames, not 60.
  int64_t frames = ms * int64_t(fps) / 1000;
  return int32_t(std::clamp<int64_t>(frames, 0, std::numeric_limits<int32_t>::max()));
}

// Fills the table with one segment per note that names a lyric handle.
void BuildTrackSegments(const std::vector<VsqNote>& notes, const std::vector<SmfTempo>& tempoMap, int fps,
                        size_t count) {
  FreeVoiceSegments();
  // count must equal the number of notes whose handle is not negative: the loop writes one entry
  // for each without checking the array's end.
  VoiceSegment* out = AllocateVoiceSegments(int32_t(count));
  size_t i = 0;
  for (const VsqNote& note : notes) {
    if (note.handle < 0) continue;
    const VsqNoteTime time = NoteTimeMs(tempoMap, note.tick, note.lengthTicks);
    const int64_t startMs = std::clamp<int64_t>(time.startMs, 0, kMaxVoiceSegmentEndMs);
    const int64_t lengthMs = std::clamp<int64_t>(time.lengthMs, 0, kMaxVoiceSegmentEndMs - startMs);
    float level = 1.0f;
    int shape = KanaToMouthShape(note.lyric, &level);
    out[i++] = {MsToFrames(startMs, fps), MsToFrames(lengthMs, fps), level, uint8_t(shape), 1};
  }
}

}  // namespace

int ReadVsqBytes(const uint8_t* data, size_t size, int ask) {
  SmfDump dump;
  if (ReadSmf(data, size, &dump) != SmfError::kNone) return 0;

  LipSyncHost& host = GetLipSyncHost();
  if (ask && os::ShowMessageBoxUtf8("Lipを実際に設定しますか？", "", os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) {
    ask = 0;
  }

  const std::vector<std::vector<VsqNote>> tracks = ParseVsqTracks(dump.text, dump.tracks);
  const std::vector<SmfTempo> tempoMap = NormalizeTempoMap(dump.tempos);
  const int fps = host.FramesPerSecond();
  int character = 0;
  for (const std::vector<VsqNote>& notes : tracks) {
    size_t withLyric = size_t(std::count_if(notes.begin(), notes.end(), [](const VsqNote& n) { return n.handle >= 0; }));
    // A track without lyrics uses up no character: if only the second and third tracks have some,
    // they go to characters 0 and 1.
    if (withLyric == 0) continue;
    BuildTrackSegments(notes, tempoMap, fps, withLyric);
    if (!ask) {
      host.RebuildVoiceLists();
      return 1;
    }
    // Voice tracks beyond the third have no character to sing them.
    if (character < kLipSyncCharacters) host.InsertVoiceSegmentsAsLipItems(GetVoiceSegmentTable(), character++);
  }
  // The characters left without a track are handed an empty table, not the segments of the last
  // track built.
  FreeVoiceSegments();
  for (; character < kLipSyncCharacters; ++character) host.InsertVoiceSegmentsAsLipItems(GetVoiceSegmentTable(), character);
  host.RecordRowsStep(os::Utf8ToCp932("VSQファイル読み込み"), kLipRowKeys, kLipSyncCharacters);
  if (ask) SetVoiceLoaded(false);
  return 1;
}

}  // namespace korvel

int ReadVsqFile(const char* pathCp932, int ask) {
  if (!pathCp932 || !*pathCp932) return 0;
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(os::ToFileSystemPath(pathCp932), bytes, korvel::kMaxSequenceFileBytes)) return 0;
  return korvel::ReadVsqBytes(bytes.data(), bytes.size(), ask);
}
