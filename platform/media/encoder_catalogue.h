#pragma once
// The encoders a movie can be written with: a fixed list of FFmpeg encoders,
// each under a display name that stays the same from run to run (the movie
// settings store it) and that is not the beginning of any other name (the
// movie dialog finds a stored name by a case-insensitive prefix search). What
// is offered at run time is the part of the list that this FFmpeg has and that
// the AVI muxer accepts. Each encoder has a short list of the options its
// settings window may change.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace media {

enum class EncoderKind { kVideo, kAudio };

// One setting of an encoder: an FFmpeg option of the encoder (or "qscale",
// fixed quality, which the opener turns into the quality flags), taking
// either an integer in [minimum, maximum] or one of choices ('|' between).
struct EncoderOption {
  const char* key;
  const char* label;  // UTF-8, for the settings window
  int64_t minimum = 0;
  int64_t maximum = 0;
  int64_t fallback = 0;           // shown when nothing was chosen
  const char* choices = nullptr;  // for a choice option, in the order a list shows them
  const char* fallbackChoice = nullptr;  // the choice shown when nothing was chosen; null: the first
};

struct EncoderEntry {
  const char* codecName;    // the FFmpeg encoder
  const char* displayName;  // what lists show and settings store
  EncoderKind kind;
  // The picture format asked of a video encoder when it takes it (the most
  // widely played one); null lets the encoder's best match for BGR24 decide.
  const char* pixelFormat;
  std::span<const EncoderOption> options;
};

// Every candidate of a kind, in list order, whether present or not.
std::span<const EncoderEntry> EncoderCandidates(EncoderKind kind);

// The candidates that this FFmpeg can encode with and that the AVI muxer
// accepts, in list order.
std::vector<const EncoderEntry*> AvailableEncoders(EncoderKind kind);

// The available encoder whose display name is exactly name (case-sensitive);
// null for any other name.
const EncoderEntry* FindEncoder(EncoderKind kind, std::string_view displayName);

// The option of an entry with that key, or null.
const EncoderOption* FindEncoderOption(const EncoderEntry& entry, std::string_view key);

}  // namespace media
