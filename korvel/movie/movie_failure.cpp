#include "korvel/movie/movie_failure.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "korvel/movie/movie_writer_state.h"
#include "platform/os/file_io.h"

namespace korvel::movie {
namespace {

struct Note {
  MovieFailure what;
  std::filesystem::path file;
  int osError = 0;
  std::string reason;  // said in place of the system's, when given
};

std::optional<Note> g_note;

struct CutShortSound {
  std::filesystem::path file;
  double endSeconds = 0.0;
  bool beforeItem = false;  // whole as the file tells, but shorter than its item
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
  g_note = Note{what, runsOwn ? w.finalPath : file, osError, {}};
}

void NoteClipFailure(const std::filesystem::path& file, std::string reasonUtf8) {
  if (g_note) return;
  g_note = Note{MovieFailure::kClipFile, file, 0, std::move(reasonUtf8)};
}

std::string MovieFailureMessage(std::string_view textUtf8) {
  std::string message(textUtf8);
  if (g_note) {
    message += "\n";
    message += Line(g_note->what);
    // The system's reason for a failed write, when it says more than that
    // the write failed: a full disk, a folder that refuses writing, ...
    const std::string reason = os::SaveErrorText(g_note->osError);
    if (!g_note->reason.empty())
      message += g_note->reason;
    else if (reason != os::SaveErrorText(EIO))
      message += reason;
    if (!g_note->file.empty()) message += "\n" + g_note->file.string();
  }
  g_note.reset();
  return message;
}

void NoteSoundEnd(const std::filesystem::path& file, double endSeconds, bool beforeItem) {
  const auto noted = std::find_if(g_cutShort.begin(), g_cutShort.end(),
                                  [&](const CutShortSound& c) { return c.file == file; });
  if (noted == g_cutShort.end())
    g_cutShort.push_back({file, endSeconds, beforeItem});
  else if (noted->beforeItem && !beforeItem)
    *noted = {file, endSeconds, false};  // a file cut short is told as such
}

void NoteCutShortSound(const std::filesystem::path& file, double endSeconds) { NoteSoundEnd(file, endSeconds, false); }

void NoteMusicEndsBeforeItem(const std::filesystem::path& file, double endSeconds) {
  NoteSoundEnd(file, endSeconds, true);
}

std::string MovieCompletionMessage(std::string_view textUtf8) {
  std::string message(textUtf8);
  for (const CutShortSound& c : g_cutShort) {
    const std::string at = MinutesSeconds(c.endSeconds);
    message += c.beforeItem ? "\nBGMの音声ファイルが項目より短いため、ファイルの " + at + " から項目の終わりまで無音になっています。\n"
                            : "\n音声ファイルが途中で切れているため、" + at + " から後は無音になっています。\n";
    message += c.file.string();
  }
  g_cutShort.clear();
  return message;
}

void ForgetMovieFailure() {
  g_note.reset();
  g_cutShort.clear();
}

}  // namespace korvel::movie
