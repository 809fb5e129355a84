#include "korvel/movie/movie_failure.h"

#include <cerrno>
#include <optional>

#include "platform/os/file_io.h"

namespace korvel::movie {
namespace {

struct Note {
  MovieFailure what;
  std::filesystem::path file;
  int osError = 0;
};

std::optional<Note> g_note;

const char* Line(MovieFailure what) {
  switch (what) {
    case MovieFailure::kClipFile: return "音声ファイルを読み込めませんでした。";
    case MovieFailure::kSoundTrackFile: return "音声の一時ファイルを書き込めませんでした。";
    case MovieFailure::kSound: return "音声を書き出せませんでした。";
    case MovieFailure::kPictures: return "映像を書き出せませんでした。";
    case MovieFailure::kSegmentWrite: return "映像の一時ファイルを書き込めませんでした。";
    case MovieFailure::kSegmentRead: return "映像の一時ファイルを読み込めませんでした。";
    case MovieFailure::kMovieFile: return "ムービーファイルを書き込めませんでした。";
    case MovieFailure::kRunFolder: return "出力先のフォルダに一時ファイルを作れませんでした。";
  }
  return "";
}

}  // namespace

void NoteMovieFailure(MovieFailure what, const std::filesystem::path& file, int osError) {
  if (!g_note) g_note = Note{what, file, osError};
}

std::string MovieFailureMessage(std::string_view textUtf8) {
  std::string message(textUtf8);
  if (g_note) {
    message += "\n";
    message += Line(g_note->what);
    // The system's reason for a failed write, when it says more than that
    // the write failed: a full disk, a folder that refuses writing, ...
    const std::string reason = os::SaveErrorText(g_note->osError);
    if (reason != os::SaveErrorText(EIO)) message += reason;
    if (!g_note->file.empty()) message += "\n" + g_note->file.string();
  }
  g_note.reset();
  return message;
}

void ForgetMovieFailure() { g_note.reset(); }

}  // namespace korvel::movie
