#pragma once
// Result codes and message captions of the movie output's back end.
#include "engine/package/hresult.h"

namespace korvel::movie {

// The output file cannot be created (its folder is gone or refuses writing).
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
using d3dx::E_OUTOFMEMORY;

// Caption of the writer's and the graphs' error boxes (UTF-8).
inline constexpr const char* kMovieErrorCaption = "ムービーエラー";

}  // namespace korvel::movie
