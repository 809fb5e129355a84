#pragma once
// The main effect's technique selection: which of the 15 technique entries is
// current. Entries 0..13 are the effect's techniques; entry 14 is never bound and
// selects none. Until an effect is loaded the index is only remembered.
inline constexpr int kTechniqueCount = 15;
inline constexpr int kUnboundTechnique = 14;

class MainEffect {
 public:
  // Remembers index as the current technique (and selects it on a loaded effect).
  static void SetTechnique(int index);
  // The index passed last to SetTechnique (kUnboundTechnique at start).
  static int GetTechnique();

 private:
  static int s_technique;
};
