/*
 * Names, holds and deletes the files of a movie run, working from one state object shared by the
 * whole program. Segment paths come from that state's base and index, and holds on finished
 * segments stay in it until all are released together. The file name test uses the text alone, not
 * the state.
 */
#include "korvel/movie/movie_writer_state.h"

#include <cctype>
#include <string>
#include <system_error>

#include "platform/os/file_io.h"

namespace korvel::movie {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  // The strict comparison demands at least one character before the ending, so ".part" alone does
  // not match.
  return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// "<anything>_buf<digits>.avi".
bool IsSegmentName(std::string_view name) {
  if (!EndsWith(name, ".avi")) return false;
  name.remove_suffix(4);
  size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
  return digits > 0 && EndsWith(name.substr(0, name.size() - digits), "_buf");
}

}  // namespace

bool IsRunFileName(std::string_view name) {
  if (name == kSoundBufferName || EndsWith(name, ".part") || EndsWith(name, ".buf.wav") ||
      os::IsSaveTemporaryName(name))
    return true;
  // "dance.avi_buf2.avicomp.avi" loses its last 8 characters and is then tested as
  // "dance.avi_buf2.avi".
  if (EndsWith(name, "comp.avi")) name.remove_suffix(8);
  return IsSegmentName(name);
}

MovieWriterState& SharedMovieWriterState() {
  static MovieWriterState state;
  return state;
}

std::filesystem::path SegmentFileName(const std::filesystem::path& base, int32_t index) {
  std::filesystem::path name = base;
  // Appending with += adds no path separator, so the index continues the base's file name.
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
  // With an empty base the loop would delete "0.avi" and so on from the current directory.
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
