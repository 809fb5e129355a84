#pragma once
// The timeline benchmarks' stage: the real engine started with the sample
// content, the catalogue loaded and answering the preview host, three default
// dancers standing 12 units apart, the sample dances 1..3 in the dance
// table, and the placement and effect lookup that go with them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame/no_window.h"
#include "bench/frame/sample_engine.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_startup.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"

namespace bench {

inline constexpr int kSampleDancers = 3, kSampleDances = 3;

struct SampleDancers {
  korvel::testing::FakePreviewHost host;
  ContentCatalog catalog;
  std::vector<int> effectNumbers;  // the catalogue's effects
};

inline float SampleDancerPlace(int c) { return static_cast<float>(c - 1) * 12.0f; }

// False, after saying why, when the engine or a dancer does not start (the
// engine is then shut down again).
inline bool StartSampleDancers(NoWindow& window, int width, int height, const std::filesystem::path& data,
                               SampleDancers& out) {
  if (!StartSampleEngine(window, width, height, data)) return false;
  AllocEffectBuffers(1);
  SetViewRenderCallback(0, &window, nullptr);
  LoadContentCatalog(out.catalog);
  out.host.catalog = &out.catalog;
  korvel::ResetCharacterScene();
  for (int c = 0; c < kSampleDancers; ++c) {
    if (const char* failure = korvel::timeline::testing_records::PrepareEngineDancer(c, SampleDancerPlace(c))) {
      std::printf("character %d: %s\n", c, failure);
      ShutdownEngine();
      return false;
    }
  }
  DanceTableEntry entry{};
  entry.movementScale = 1.0f;
  for (int n = 1; n <= kSampleDances; ++n)
    SetDanceTableEntry(n, entry, "data/mot/dance_00" + std::to_string(n) + ".anm");
  for (const EffectRecord& e : out.catalog.effects) out.effectNumbers.push_back(e.number);
  return true;
}

inline void StopSampleDancers() {
  for (int c = 0; c < kSampleDancers; ++c) korvel::UnloadCharacter(c);
  ShutdownEngine();
}

// The initial placement that matches where the dancers stand.
inline korvel::timeline::InitialPlacement SampleDancerPlacement() {
  korvel::timeline::InitialPlacement p = korvel::timeline::kDefaultInitialPlacement;
  for (int c = 0; c < kSampleDancers; ++c) p.positions[c][0] = SampleDancerPlace(c);
  return p;
}

}  // namespace bench
