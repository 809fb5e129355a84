#pragma once
// What the side panel's pages reach outside the panel: the catalogue they
// list, the editor's windows (playback state, the idle renderer, the scene at
// the current position) and the timeline rows a thumbnail is dropped on. The
// program passes the real objects; tests pass recorders. Any of them may be
// missing (null), and a page then does without.
#include "korvel/catalog/content_catalog.h"
#include "korvel/shell/editor_access.h"
#include "korvel/tabs/shared/thumbnail_drag_state.h"
#include "korvel/timeline/project/edit_data.h"

namespace korvel::tabs {

class StageEnginePort;

// The timeline window as a thumbnail page sees it at a release.
class TimelineDropPort {
 public:
  virtual ~TimelineDropPort() = default;
  // The timeline window's shown tab (0..8), -1 before it shows one.
  virtual int CurrentTab() const { return -1; }
  // The number of rows of a panel (0..2 the characters, 3 effects, 4 cameras).
  virtual int PanelLineCount(int panel) const {
    (void)panel;
    return 0;
  }
  // Row `line` of a panel (0..2 the characters, 3 effects, 4 cameras) on the screen.
  virtual RowSpan CharacterRowSpan(int panel, int line) const {
    (void)panel;
    (void)line;
    return {};
  }
  // Hands the release at the screen point to that row and returns once the
  // row has finished with the drop; the row is repainted.
  virtual void DeliverDrop(int panel, int line, timeline::RowPoint screen) {
    (void)panel;
    (void)line;
    (void)screen;
  }
};

struct PageServices {
  const ContentCatalog* catalog = nullptr;
  korvel::shell::EditorWindowsAccess* windows = nullptr;
  TimelineDropPort* drop = nullptr;
  // The project: its stage, weather and time of day (the stage page also
  // changes them).
  timeline::CEditData* editData = nullptr;
  // The lights, shadow values and weather particles the stage page sets.
  StageEnginePort* stageEngine = nullptr;
};

// The playback guard of every page: while playback runs, the scene is posed at
// the current position and the focus goes back where it was before a press,
// scroll or button acts.
inline void RefreshIfPlaying(const PageServices& services) {
  if (services.windows && services.windows->IsPreviewPlaying()) services.windows->RefreshCurrentPositionKeepFocus();
}

}  // namespace korvel::tabs
