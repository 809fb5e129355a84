#pragma once
// The movie output command: the preview window's movie button and the menu's
// "動画出力" open the movie output dialog modally over the preview window,
// with Korvel's own idle frames held while it runs the engine itself.
#include <functional>

class QWidget;

namespace korvel::app {

// The window the dialog opens over (the preview window once it exists).
void SetMovieDialogParent(QWidget* parent);
// What ends the side panel's live tab previews (none: nothing to end).
void SetMovieTabPreviewsClear(std::function<void()> clear);
// Ends the tab previews, then runs the dialog; no dialog while the timeline
// window (and its scene machinery) or the preview device does not exist.
void OpenMovieOutputDialog();

}  // namespace korvel::app
