#pragma once
// The main effect's technique selection: which of the 15 technique entries is
// current. Entries 0..13 are the effect's techniques; entry 14 is never bound and
// selects none. Until an effect is loaded the index is only remembered.
#include <cstdint>

inline constexpr int kTechniqueCount = 15;
inline constexpr int kUnboundTechnique = 14;

class MainEffect {
 public:
  // Remembers index as the current technique (and selects it on a loaded effect).
  static void SetTechnique(int index);
  // The index passed last to SetTechnique (kUnboundTechnique at start).
  static int GetTechnique();
  // Before / after a device reset: forward to the effect (D3DERR_INVALIDCALL
  // without one).
  static int32_t OnLostDevice();
  static int32_t OnResetDevice();

 private:
  static int s_technique;
};

// Loads the effect file the device chose (GetEffectFileName); 0 on success, 1 on
// failure (after its own message box). It only reports the failure: releasing
// the device is the caller's business.
int LoadMainEffect();
// Releases the effect object (at shutdown).
void ReleaseMainEffect();
// True while an effect file is loaded.
bool IsMainEffectLoaded();
