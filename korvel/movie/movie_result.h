#pragma once
// Result codes, run states and message captions of the movie output's back end.
#include <cstdint>

#include "engine/package/hresult.h"

namespace korvel::movie {

// The output file cannot be created (its folder is gone or refuses writing).
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
using d3dx::E_OUTOFMEMORY;

// Where a movie output run stands (the dialog's RunState): idle; rendering
// frames; finishing (from the last frame to the sound track's end); the final
// assembly.
enum MovieRunState : int32_t {
  kRunStateIdle = 0,
  kRunStateFrames = 1,
  kRunStateFinishing = 2,
  kRunStateAssembling = 3,
};

// Caption of the writer's and the graphs' error boxes (UTF-8).
inline constexpr const char* kMovieErrorCaption = "ムービーエラー";

}  // namespace korvel::movie
