/*
 * Stores generated bytes below the data folder, the vector and string overloads passing through
 * the pointer one, and supplies random numbers that depend only on seed and salt.
 */
#include "tools/mkdata/files/content_files.h"

#include <system_error>

#include "platform/os/file_io.h"

namespace mkdata {

bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const void* data, std::size_t size, std::string* error) {
  const std::filesystem::path path = dataFolder / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // error has to point to a string; it is left untouched on success.
  if (ec || !os::WriteFileAtomic(path, data, size)) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const std::vector<std::uint8_t>& bytes, std::string* error) {
  return WriteContentFile(dataFolder, relative, bytes.data(), bytes.size(), error);
}

bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const std::string& text, std::string* error) {
  return WriteContentFile(dataFolder, relative, text.data(), text.size(), error);
}

SeededRandom::SeededRandom(unsigned seed, std::uint64_t salt)
    : m_state((std::uint64_t(seed) << 32) ^ salt ^ 0x9E3779B97F4A7C15ull) {}

std::uint64_t SeededRandom::Next() {
  // splitmix64
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the largest value
// is 1 - 2^-53, so 1 itself is never returned.
double SeededRandom::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace mkdata
