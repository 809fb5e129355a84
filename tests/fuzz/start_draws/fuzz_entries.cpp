/*
 * Parses the input as a start-draws list, checks the entries of an accepted list against its
 * shaders, then writes the list out and parses it again. A broken rule aborts the process, so
 * later checks may rely on earlier ones.
 */
#include "tests/fuzz/start_draws/fuzz_entries.h"

#include <cstdlib>
#include <string>

#include "platform/gfx/start_draws.h"

namespace {

void Require(bool rule) {
  if (!rule) std::abort();
}

}  // namespace

void FuzzStartDraws(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  gfx::StartDraws list;
  std::string error;
  if (!gfx::ParseStartDraws(text, &list, &error)) {
    // A refusal is a normal outcome, but it must come with a message.
    Require(!error.empty());
    return;
  }
  Require(list.shaders.size() <= gfx::kMaxStartDrawsShaders && list.entries.size() <= gfx::kMaxStartDrawsEntries);
  for (const gfx::StartDraws::Entry& e : list.entries) {
    // A clear the driver drew names buffers and no shaders; links and draws
    // name a vertex and a pixel shader the list holds.
    if (e.IsClear()) {
      Require(!e.draw && e.vertexShader == 0 && e.pixelShader == 0);
      continue;
    }
    Require(e.clearBuffers == 0);
    // The range test stands first so that an index past the end never reaches the lookup.
    Require(e.vertexShader < list.shaders.size() && list.shaders[e.vertexShader].vertex);
    Require(e.pixelShader < list.shaders.size() && !list.shaders[e.pixelShader].vertex);
  }
  const std::string written = gfx::StartDrawsText(list);
  gfx::StartDraws again;
  Require(gfx::ParseStartDraws(written, &again, &error));
  Require(again.shaders == list.shaders && again.entries == list.entries);
  // Compares the text as well as the parsed list.
  Require(gfx::StartDrawsText(again) == written);
}
