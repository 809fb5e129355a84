#pragma once
// Room for a picture's rows as a decoder reaches them, so that a small file
// declaring a large picture fails at its first missing row before it has
// cost the whole picture's memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3dx {

// Makes pixels hold row y of a picture width wide and height tall: the rows
// held grow by doubling (from 64) up to height, each step reserved exactly.
inline void GrowForRow(std::uint32_t y, std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t>* pixels) {
  const std::size_t held = pixels->size() / std::max<std::uint32_t>(width, 1);
  if (y < held) return;
  const std::size_t rows = std::min<std::size_t>(height, std::max<std::size_t>(64, held * 2));
  pixels->reserve(rows * width);
  pixels->resize(rows * width);
}

}  // namespace d3dx
