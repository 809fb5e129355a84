#pragma once
// Result codes of the sound module, beside the engine's S_OK and E_FAIL.
#include "engine/package/hresult.h"

inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// A buffer was asked for a control it was not created with (volume or frequency
// of a 3D buffer).
inline constexpr HRESULT kSoundErrControlUnavailable = static_cast<HRESULT>(0x8878001Eu);
