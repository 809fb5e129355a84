/*
 * Turns a refused sound file into one Japanese sentence for the user. The path is checked first
 * with stat and a trial open; only when that finds nothing does the decoder's refusal decide the
 * text, either passed in by the caller or obtained by opening the file again. An empty string
 * means that no reason was found.
 */
#include "korvel/media/sound_file_trouble.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/package/data_file_trouble.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/media/media_limits.h"

namespace korvel {
namespace {

constexpr char kMsgNoReadPermission[] = "このファイルを読む権限がありません。";
constexpr char kMsgNotSound[] = "音声として読み込めない形式のファイルです。";
constexpr char kMsgNoAudioStream[] = "音声が入っていません。";
constexpr char kMsgNoAudioDecoder[] = "この形式の音声を読み込めません。";
constexpr char kMsgNoAudioFormat[] = "音声のチャンネル数かサンプリング周波数がありません。ファイルが壊れています。";

// What the file system says is wrong with the path; empty when it names a
// plain file with something in it that can be read.
std::string FileSystemTrouble(const std::filesystem::path& file) {
  struct stat st {};
  // EACCES here means that a folder on the way cannot be searched; other stat errors are reported
  // as a missing file.
  if (::stat(file.c_str(), &st) != 0) return errno == EACCES ? kMsgNoReadPermission : kMsgFileMissing;
  if (S_ISDIR(st.st_mode)) return kMsgFileIsFolder;
  if (!S_ISREG(st.st_mode)) return kMsgFileUnreadable;
  // Opening is the real test of read permission. O_NONBLOCK keeps the call from hanging should the
  // path have become a pipe since the stat.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == EACCES || errno == EPERM ? kMsgNoReadPermission : kMsgFileUnreadable;
  ::close(fd);
  // Checked after the open, so an empty file that may not be read reports the permission instead.
  if (st.st_size == 0) return kMsgFileEmpty;
  return {};
}

std::string RefusalText(const media::AudioOpenError& error) {
  switch (error.refusal) {
    case media::AudioOpenRefusal::kNone: return {};
    case media::AudioOpenRefusal::kNotMedia: return kMsgNotSound;
    case media::AudioOpenRefusal::kNoAudio: return kMsgNoAudioStream;
    case media::AudioOpenRefusal::kDecoder: return kMsgNoAudioDecoder;
    case media::AudioOpenRefusal::kNoFormat: return kMsgNoAudioFormat;
    case media::AudioOpenRefusal::kRateTooLow:
      return "サンプリング周波数が " + std::to_string(error.sampleRate) + " Hz と低すぎます（" +
             std::to_string(media::kMinAudioSampleRate) + " Hz 以上の音声をお使いください）。";
  }
  return {};
}

}  // namespace

std::string SoundFileTroubleText(const std::filesystem::path& file, const media::AudioOpenError& error) {
  const std::string trouble = FileSystemTrouble(file);
  return trouble.empty() ? RefusalText(error) : trouble;
}

std::string SoundFileTroubleText(const std::filesystem::path& file) {
  const std::string trouble = FileSystemTrouble(file);
  if (!trouble.empty()) return trouble;
  media::AudioOpenError error;
  // The decoder is dropped at once; only whether it opens matters here.
  if (media::AudioFileDecoder::Open(file, &error)) return {};
  return RefusalText(error);
}

std::string SoundRateTooHighText(int sampleRate, int highestRate) {
  return "サンプリング周波数が " + std::to_string(sampleRate) + " Hz と高すぎます（" + std::to_string(highestRate) +
         " Hz までの音声をお使いください）。";
}

}  // namespace korvel
