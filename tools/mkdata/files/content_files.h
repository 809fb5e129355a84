#pragma once
// Shared helpers of the content generators: writing a file below the data
// folder and a small seeded random source, so that every generator is
// deterministic from the seed it is given.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdata {

// Writes bytes to dataFolder / relative (a path with '/' separators below
// data/), creating folders; false with a message on failure.
bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const void* data, std::size_t size, std::string* error);
bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const std::vector<std::uint8_t>& bytes, std::string* error);
bool WriteContentFile(const std::filesystem::path& dataFolder, const std::string& relative,
                      const std::string& text, std::string* error);

// A 64-bit mixing generator: the same seed and salt give the same sequence on
// every machine (no library distribution is used).
class SeededRandom {
 public:
  SeededRandom(unsigned seed, std::uint64_t salt);
  std::uint64_t Next();
  // Uniform in [0, 1).
  double Unit();
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t m_state;
};

}  // namespace mkdata
