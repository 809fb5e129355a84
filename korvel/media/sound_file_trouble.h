#pragma once
// Why a sound file cannot be used, in the words of the message that tells the
// user: what the file system says of the path (missing, a folder, unreadable,
// empty), what the decoder refused in it, or why the player cannot play what
// it decodes. Every message that refuses a sound file (the player's, the
// waveform's, the movie's) takes its reason from here, so one file gets one
// reason wherever it is refused.
#include <filesystem>
#include <string>

namespace media {
struct AudioOpenError;
}

namespace korvel {

// The reason the decoder's refusal of file gives (UTF-8): the file system's
// word on the path first, then the refusal's.
std::string SoundFileTroubleText(const std::filesystem::path& file, const media::AudioOpenError& error);

// The reason a sound file that was refused gives, asked anew of the file
// system and the decoder; empty when neither finds anything wrong with it.
std::string SoundFileTroubleText(const std::filesystem::path& file);

// The reasons the player adds to the decoder's (UTF-8).
inline constexpr char kMsgSoundHasPictures[] = "映像の入ったファイルです。音声だけのファイルを選んでください。";
inline constexpr char kMsgSoundDecodesToNothing[] = "再生できる音声が入っていません。";
inline constexpr char kMsgNoSoundOutput[] = "音声を再生する装置を使えません。";
inline constexpr char kMsgSoundNotPlayable[] = "この音声を再生する準備ができませんでした。";
// The player cannot play a sound at a rate above the mixer's highest.
std::string SoundRateTooHighText(int sampleRate, int highestRate);

}  // namespace korvel
