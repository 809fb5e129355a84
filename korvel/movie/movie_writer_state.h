#pragma once
// The movie writer's state, one for the program: where the movie goes, how its
// frames are made, the stage the output has reached, the run's own folder
// beside the movie, the segment files the frames go into there and the holds
// on the finished ones. The frame writer moves
// the stage from idle to "frames done", the assembly from there on. All of it
// is used from the user-interface thread.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/os/file_hold.h"
#include "platform/os/owned_folder.h"

namespace korvel::movie {

struct CompressorDialogState;

// Where a movie output stands. 5 is not used.
enum MovieWriterStage : int32_t {
  kStageIdle = 0,  // also after a failure that needs no further call
  kStageStarting = 1,
  kStageWritingFrames = 2,
  kStageFramesDone = 3,
  kStageAssembling = 4,
  kStageCompleted = 6,
  kStageFailed = 7,
};

// The names of the run folders: a run's files (its segments, its sound track,
// the decoded copies of its clips, the movie until it is complete) live in a
// folder of its own beside the movie, which a later run removes once its owner
// is gone (a run that was killed). The folder is not hidden: what a killed run
// left takes room the user can see, and its name says whose it is.
inline constexpr const char* kRunFolderPrefix = "tevora-movie-";
// The mixed sound track's file, in the run's folder.
inline constexpr const char* kSoundBufferName = "soundbuf.wav";

// Whether a file name is of a kind a run makes in its folder, for any movie's
// name: a segment ("<movie>_buf<n>.avi") and its compressed copy (that and
// "comp.avi"), the movie until it is complete ("<movie>.part"), the sound
// track, a clip's decoded copy ("<clip>.buf.wav") and the temporary a file
// written whole is made under. A folder that holds anything else is not
// removed as a killed run's.
bool IsRunFileName(std::string_view name);

struct MovieWriterState {
  std::filesystem::path finalPath;
  // The run's folder beside the final path, while the run lasts.
  os::OwnedFolder runFolder;
  // Prefix of every segment name: in the run's folder, the final path's name
  // followed by "_buf".
  std::filesystem::path segmentBase;
  int32_t width = 0;
  int32_t height = 0;
  double frameRate = 30.0;
  // 0: the frame is the centred 4:3 part of a wider back buffer; else the whole.
  int32_t cropMode = 0;
  // 1: every finished segment is recompressed in place with the video encoder.
  int32_t recompress = 0;
  // The segments hold the chosen video encoder's stream already (written so
  // as the frames came): the assembly only joins them.
  bool encodedSegments = false;
  int32_t stage = kStageIdle;
  int32_t segmentFrames = 0;
  int32_t segmentIndex = 0;
  // The movie dialog's saved encoder settings (not owned), for the graphs.
  CompressorDialogState* videoDialogState = nullptr;
  CompressorDialogState* audioDialogState = nullptr;
  std::vector<os::ExclusiveFileHold> lockedSegments;
};

MovieWriterState& SharedMovieWriterState();

// base + index in plain decimal + ".avi": "dance.avi_buf" and 2 give
// "dance.avi_buf2.avi".
std::filesystem::path SegmentFileName(const std::filesystem::path& base, int32_t index);

// Holds a finished segment so that other programs that ask leave it alone; a
// segment that cannot be held stays unheld, silently.
void LockSegmentFile(const std::filesystem::path& segment);
// Lets every held segment go.
void UnlockSegmentFiles();
// Deletes the segments of indexes 0 up to and including the current one.
void DeleteSegmentFiles();

// Where the run's files go: its own folder, or (for a state set up without
// one) the segments' folder.
std::filesystem::path RunFolderPath();
// Ends the run's files: every held segment let go and the run's folder
// removed with everything in it.
void RemoveRunFolder();

}  // namespace korvel::movie
