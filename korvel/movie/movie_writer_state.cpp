#include "korvel/movie/movie_writer_state.h"

#include <string>
#include <system_error>

namespace korvel::movie {

MovieWriterState& SharedMovieWriterState() {
  static MovieWriterState state;
  return state;
}

std::filesystem::path SegmentFileName(const std::filesystem::path& base, int32_t index) {
  std::filesystem::path name = base;
  name += std::to_string(index) + ".avi";
  return name;
}

void LockSegmentFile(const std::filesystem::path& segment) {
  os::ExclusiveFileHold lock(segment);
  if (lock.Held()) SharedMovieWriterState().lockedSegments.push_back(std::move(lock));
}

void UnlockSegmentFiles() { SharedMovieWriterState().lockedSegments.clear(); }

void DeleteSegmentFiles() {
  const MovieWriterState& w = SharedMovieWriterState();
  if (w.segmentBase.empty()) return;
  for (int32_t i = 0; i <= w.segmentIndex; ++i) {
    std::error_code ec;
    std::filesystem::remove(SegmentFileName(w.segmentBase, i), ec);
  }
}

std::filesystem::path RunFolderPath() {
  const MovieWriterState& w = SharedMovieWriterState();
  return w.runFolder.IsOpen() ? w.runFolder.Path() : w.segmentBase.parent_path();
}

void RemoveRunFolder() {
  MovieWriterState& w = SharedMovieWriterState();
  UnlockSegmentFiles();
  w.runFolder.Remove();
}

}  // namespace korvel::movie
