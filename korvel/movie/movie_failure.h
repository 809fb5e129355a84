#pragma once
// Why a movie run failed, for the message that ends it: the layer that meets
// the failure notes what failed (a clip's file, the sound, the pictures, a
// temporary file, the movie's file) and, for a file, which and the system's
// reason; the run's closing message shows its own text with that line below
// it. The first note of a run stands until it is shown or the next run
// starts. User-interface thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvel::movie {

enum class MovieFailure {
  kClipFile,        // a sound clip's file could not be read or decoded
  kSoundTrackFile,  // the mixed sound's temporary file could not be written
  kSound,           // the sound could not be encoded into the movie
  kPictures,        // a picture could not be captured or encoded
  kSegmentWrite,    // a segment file could not be written
  kSegmentRead,     // a segment file could not be read back
  kMovieFile,       // the movie's own file could not be written
  kRunFolder,       // the run's folder could not be made in the movie's folder
};

// Notes the failure, unless one is noted already; osError is the errno of a
// failed write (0: none known). A file in the run's own folder is noted as
// the movie's (the folder is gone when the message shows).
void NoteMovieFailure(MovieFailure what, const std::filesystem::path& file = {}, int osError = 0);

// Notes a sound clip's file that could not be used, with why (UTF-8, the
// words of SoundFileTroubleText; empty when nothing more is known).
void NoteClipFailure(const std::filesystem::path& file, std::string reasonUtf8);

// text, and below it what the note says failed (text alone without a note);
// the note is forgotten.
std::string MovieFailureMessage(std::string_view textUtf8);

// Notes a sound file that ended before the length it declares (cut short on
// disk) while the movie still wanted its sound: the movie has silence from
// endSeconds of the file on. Each file is noted once a run.
void NoteCutShortSound(const std::filesystem::path& file, double endSeconds);

// Notes a music file whose sound, whole as far as the file tells, ends before
// the item it plays for (an Ogg whose last page declares the shorter length,
// an MP3 damaged midway): the movie has silence from endSeconds of the file
// on. A file noted cut short is not noted again, nor is one noted twice.
void NoteMusicEndsBeforeItem(const std::filesystem::path& file, double endSeconds);

// text, and below it each sound file noted cut short or ending before its
// item, with where its sound ends; the notes are forgotten.
std::string MovieCompletionMessage(std::string_view textUtf8);

// Forgets any note (a new run starts).
void ForgetMovieFailure();

}  // namespace korvel::movie
