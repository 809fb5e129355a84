#pragma once
// The common dialogs of the main frame's commands: open a project (with a
// read-only box), save a project, choose a picture or a video for the stage
// screen. Paths come back as CP932.
#include <optional>
#include <string>

#include "korvel/shell/frame_host.h"

class QString;
class QWidget;

namespace korvel::app {

// The chosen project path in the engine's CP932 form, which project files and
// the recent list hold; a character CP932 lacks is kept as an escape, so the
// path names the very file chosen.
std::string ProjectPathCp932(const QString& path);

std::optional<korvel::shell::OpenProjectChoice> RunOpenProjectDialog(QWidget* parent);
// The initial name is shown as the file name; the dialog asks before it
// returns the name of an existing file.
std::optional<std::string> RunSaveProjectDialog(const std::string& initialNameCp932, QWidget* parent);
std::optional<korvel::shell::ScreenFileChoice> RunScreenProjectionDialog(QWidget* parent);

}  // namespace korvel::app
