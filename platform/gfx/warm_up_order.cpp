/*
 * Sorts the recorded entries into clears, links and draws and joins them into one replay order.
 * Each index lands in exactly one list, and the draws are split by whether an earlier one already
 * has the same vertex shader and attributes. Source length stands in for compile time when the
 * draws are sorted.
 */
#include "platform/gfx/warm_up_order.h"

#include <algorithm>

namespace gfx {
namespace {

// An index outside the shader table counts as length 0, so such an entry sorts last instead of
// reading out of bounds.
size_t SourceSize(const StartDraws& draws, uint32_t shader) {
  return shader < draws.shaders.size() ? draws.shaders[shader].source.size() : 0;
}

// Draws of one vertex shader with the same attributes use the same vertex code.
bool SameVertexCode(const StartDraws::Entry& a, const StartDraws::Entry& b) {
  return a.vertexShader == b.vertexShader && a.state.attributes == b.state.attributes;
}

}  // namespace

std::vector<uint32_t> WarmUpOrder(const StartDraws& draws) {
  const std::vector<StartDraws::Entry>& entries = draws.entries;
  std::vector<uint32_t> clears, links, firstDraws, otherDraws;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].IsClear()) {
      clears.push_back(i);
      continue;
    }
    if (!entries[i].draw) {
      links.push_back(i);
      continue;
    }
    const bool seen = std::any_of(firstDraws.begin(), firstDraws.end(),
                                  [&](uint32_t f) { return SameVertexCode(entries[f], entries[i]); });
    (seen ? otherDraws : firstDraws).push_back(i);
  }
  // Longest first; equal ones keep the recorded order.
  const auto longestFirst = [&](std::vector<uint32_t>& list, uint32_t StartDraws::Entry::*shader) {
    std::stable_sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) {
      return SourceSize(draws, entries[a].*shader) > SourceSize(draws, entries[b].*shader);
    });
  };
  longestFirst(firstDraws, &StartDraws::Entry::vertexShader);
  longestFirst(otherDraws, &StartDraws::Entry::pixelShader);
  std::vector<uint32_t> order = std::move(clears);
  // One link after each first draw, until either runs out.
  size_t draw = 0, link = 0;
  // Draws A, B, C with links 1, 2 come out as A 1 B 2 C.
  while (draw < firstDraws.size() || link < links.size()) {
    if (draw < firstDraws.size()) order.push_back(firstDraws[draw++]);
    if (link < links.size()) order.push_back(links[link++]);
  }
  order.insert(order.end(), otherDraws.begin(), otherDraws.end());
  return order;
}

}  // namespace gfx
