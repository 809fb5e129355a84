#pragma once
// Result codes of the loader and container functions: S_OK (0) on success,
// E_FAIL (negative) on any failure, as their callers test them.
#include <cstdint>

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
