// The names the body page's rows show above their sliders, by body slider
// (0..14; 6 is the body value, 13 has no row). Each names the part of the
// figure its slider visibly shapes on the sample dancers: the screen's sheet
// is drawn with them, and the tests hold each slider to its name.
#pragma once

namespace pindle {

inline const char* BodyRowLabel(int slider) {
  constexpr const char* kLabels[] = {
      "体の大きさ",  // the whole figure
      "脚の長さ",    // the height factor, felt below the spine's root: the legs
      "頭の大きさ",
      "顔の長さ",    // the head's height
      "首の太さ",
      "首の長さ",
      "体つき",      // the body value: a fuller or slimmer build
      "肩幅",
      "胴の長さ",
      "胴の太さ",
      "腕の横幅",
      "腕の太さ",
      "手の大きさ",
      "",
      "腰の幅",      // the width factor, felt below the spine's root: hips and legs
  };
  return slider >= 0 && slider < static_cast<int>(sizeof kLabels / sizeof kLabels[0]) ? kLabels[slider] : "";
}

}  // namespace pindle
