#pragma once
// The movie output command: the preview window's movie button and the menu's
// "動画出力" open the movie output dialog modally over the preview window,
// with Korvel's own idle frames held while it runs the engine itself.
class QWidget;

namespace korvel::app {

// The window the dialog opens over (the preview window once it exists).
void SetMovieDialogParent(QWidget* parent);
// Runs the dialog; nothing while the timeline window (and its scene
// machinery) or the preview device does not exist.
void OpenMovieOutputDialog();

}  // namespace korvel::app
