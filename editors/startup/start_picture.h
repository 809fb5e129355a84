#pragma once
// The picture of the editing screen that an editor's first frame showed,
// kept in the user's cache folder so that the next start can show it the
// moment its window appears, while the GL driver loads and the engine, the
// screen and the character are made behind it; the first frame drawn then
// takes its place. The picture is stored with a key of what the first frame
// depends on (the program file, the data and package files, the settings), and
// one stored under another key is not shown.
//
// File: "TVSP", a 32-bit version (1), the key as a 32-bit length and its
// bytes, the width and height as 32-bit values, then width x height pixels of
// 32 bits (0xAARRGGBB), top row first; all little-endian.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "editors/startup/editor_settings.h"

namespace pindle {

struct StartPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The cache file of one program's picture ("Pindle", "Ostra").
std::filesystem::path StartPicturePath(std::string_view program);

// A hash over the name, size and time of the given files and of every file
// below the given folders (a folder is walked whole; a missing input counts
// as missing).
uint64_t HashStartPictureInputs(const std::vector<std::filesystem::path>& inputs);
// The key of a picture: the inputs' hash with the settings text.
std::string StartPictureKey(uint64_t inputsHash, std::string_view settings);
std::string StartPictureKey(const std::vector<std::filesystem::path>& inputs, std::string_view settings);

// The settings of an editor that its first frame's picture may depend on.
std::string StartPictureSettingsText(const PindleSettings& settings);

// A stored picture with the key it was stored under.
struct StoredStartPicture {
  std::string key;
  StartPicture picture;
};

// The picture at path and its key, when the file is whole and its picture is
// at most maxSide on each side; nothing for a missing, damaged or cut-short file.
std::optional<StoredStartPicture> ReadStartPictureFile(const std::filesystem::path& path);

// Writes the picture under key, replacing the file only once the new one is
// complete. False when the folder or the file cannot be written.
bool WriteStartPicture(const std::filesystem::path& path, std::string_view key, const StartPicture& picture);

// Reads an editor's stored picture and hashes its program file and data
// folder on a thread of its own from the program's first moments, as walking
// the data folder and reading the picture take tens of milliseconds.
class StartPictureLoading {
 public:
  explicit StartPictureLoading(std::string program);
  ~StartPictureLoading();
  StartPictureLoading(const StartPictureLoading&) = delete;
  StartPictureLoading& operator=(const StartPictureLoading&) = delete;

  // The key of the running editor with these settings: its program file,
  // data folder, the package files it mounts (asked here, once the packages
  // are mounted) and the settings. Waits for the thread.
  std::string Key(std::string_view settings);
  // The stored picture when it was stored under key at width x height; once.
  std::optional<StartPicture> Take(std::string_view key, uint32_t width, uint32_t height);
  const std::filesystem::path& Path() const { return m_path; }

 private:
  void Wait();
  std::filesystem::path m_path;
  uint64_t m_inputsHash = 0;
  std::optional<StoredStartPicture> m_stored;
  std::thread m_thread;
};

}  // namespace pindle
