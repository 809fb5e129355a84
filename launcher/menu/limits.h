#pragma once
// Limits and timings of the launcher, in one place.

namespace launcher {

// Picture buttons in the menu's column: four editors and the close button.
constexpr int kButtonCount = 5;
// The button that closes the launcher instead of starting an editor.
constexpr int kCloseButton = 4;
// Programs the launcher can start, by start index.
constexpr int kEditorCount = 4;

// Delay between a click and its action, so that the pressed picture is seen.
constexpr int kClickDelayMs = 200;
// Period of the hover check that puts the pictures right when the mouse has
// left the window without a last move inside it.
constexpr int kHoverPollMs = 200;

}  // namespace launcher
