#pragma once
// Opens a media file as a local file only: the name is never taken as a URL,
// a protocol ("pipe:", "http://") or a device. For the decoders of this folder.
#include <filesystem>

struct AVFormatContext;

namespace media {

// The opened and probed container, or null when it cannot be opened or its
// streams cannot be read (*format stays null then).
bool OpenLocalMediaFile(const std::filesystem::path& path, AVFormatContext** format);

}  // namespace media
