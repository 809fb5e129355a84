#pragma once
// Ids of the preview window's button pictures, each button's normal, under
// the mouse and pressed pictures. The key colour 0xF4F4F4 is transparent.
// The play, pause and movie buttons are round and large, the others small.

namespace korvel::res {

constexpr int kPreviewPlayImages[3] = {258, 259, 260};
constexpr int kPreviewPauseImages[3] = {476, 479, 480};
constexpr int kPreviewStopImages[3] = {261, 262, 263};
constexpr int kPreviewToStartImages[3] = {267, 268, 269};
constexpr int kPreviewToEndImages[3] = {264, 265, 266};
// The loop button: off, off under the mouse, on. While on it rests on the
// lit picture and shows the off one when pressed.
constexpr int kPreviewLoopOffImages[3] = {270, 271, 272};
constexpr int kPreviewLoopOnImages[3] = {272, 272, 270};
constexpr int kPreviewMovieImages[3] = {273, 274, 275};
// The seek bar's mute button (19 x 16, on the bar's dark grey): sound on, muted.
constexpr int kPreviewMuteImages[2] = {276, 277};
constexpr int kPreviewMuteWidth = 19;
constexpr int kPreviewMuteHeight = 16;

void RegisterPreviewButtonPictures();

}  // namespace korvel::res
