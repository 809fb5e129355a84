#pragma once
// The geometry and limits that the timeline panels share.

namespace korvel::timeline {

inline constexpr int kPanelRowPitch = 46;       // row i of a panel stands at y = 1 + 46 i
inline constexpr int kPanelFitExtraHeight = 89;  // the window fits rows x 46 + 89
inline constexpr int kMaxPanelRows = 10;         // effect, camera, text, event and item-box panels
inline constexpr int kCharacterPanelRows = 3;    // dance, face, lip
inline constexpr int kOverviewCapacity = 60;     // panels 0 to 6 hold at most 49 rows
inline constexpr int kTimelinePanelCount = 9;    // panels 0..8; the item box is panel 10

// The y of row i in a panel's client area.
constexpr int PanelRowY(int i) { return 1 + kPanelRowPitch * i; }

}  // namespace korvel::timeline
