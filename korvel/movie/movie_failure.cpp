#include "korvel/movie/movie_failure.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "korvel/movie/movie_writer_state.h"
#include "platform/os/file_io.h"

namespace korvel::movie {
namespace {

struct Note {
  MovieFailure what;
  std::filesystem::path file;
  int osError = 0;
};

std::optional<Note> g_note;

struct CutShortSound {
  std::filesystem::path file;
  double endSeconds = 0.0;
};
std::vector<CutShortSound> g_cutShort;

// A time in the file as minutes and seconds to a tenth: "1:05.3".
std::string MinutesSeconds(double seconds) {
  const long tenths = std::lround(std::max(seconds, 0.0) * 10.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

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
  if (g_note) return;
  // A file in the run's own folder is gone with the folder by the time the
  // message shows: the movie it was made for, which the user chose, is named.
  const MovieWriterState& w = SharedMovieWriterState();
  const bool runsOwn = w.runFolder.IsOpen() && file.parent_path() == w.runFolder.Path();
  g_note = Note{what, runsOwn ? w.finalPath : file, osError};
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

void NoteCutShortSound(const std::filesystem::path& file, double endSeconds) {
  const bool noted = std::any_of(g_cutShort.begin(), g_cutShort.end(),
                                 [&](const CutShortSound& c) { return c.file == file; });
  if (!noted) g_cutShort.push_back({file, endSeconds});
}

std::string MovieCompletionMessage(std::string_view textUtf8) {
  std::string message(textUtf8);
  for (const CutShortSound& c : g_cutShort)
    message += "\n音声ファイルが途中で切れているため、" + MinutesSeconds(c.endSeconds) + " から後は無音になっています。\n" +
               c.file.string();
  g_cutShort.clear();
  return message;
}

void ForgetMovieFailure() {
  g_note.reset();
  g_cutShort.clear();
}

}  // namespace korvel::movie
