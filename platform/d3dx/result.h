// Result codes of the d3dx layer. The engine reports failures the way its
// callers expect them: a signed 32-bit code, zero or positive for success.
#pragma once

#include <cstdint>

namespace d3dx {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
// A file the X reader cannot take: truncated, malformed or in a refused format.
inline constexpr HRESULT D3DXFERR_BADFILE = static_cast<HRESULT>(0x88760BB9u);
inline constexpr HRESULT D3DXFERR_BADFILETYPE = static_cast<HRESULT>(0x88760BB8u);
inline constexpr HRESULT D3DXFERR_BADFILEVERSION = static_cast<HRESULT>(0x88760BBAu);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

}  // namespace d3dx
