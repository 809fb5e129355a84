#pragma once
// Result codes of the loader and container functions: S_OK (0) on success,
// E_FAIL (negative) on any failure, as their callers test them. They are the
// d3dx layer's codes, brought into the global namespace where the engine's
// free functions live (the same entities, so both spellings mix freely).
#include "platform/d3dx/result.h"

using d3dx::E_FAIL;
using d3dx::HRESULT;
using d3dx::S_OK;
