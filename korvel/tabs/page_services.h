#pragma once
// What the side panel's pages reach outside the panel: the catalogue they
// list, the editor's windows (playback state, the idle renderer, the scene at
// the current position) and the timeline rows a thumbnail is dropped on. The
// program passes the real objects; tests pass recorders. Any of them may be
// missing (null), and a page then does without.
#include "korvel/catalog/content_catalog.h"
#include "korvel/shell/editor_access.h"
#include "korvel/tabs/thumbnail_drag_state.h"

namespace korvel::tabs {

// The timeline window as a thumbnail page sees it at a release.
class TimelineDropPort {
 public:
  virtual ~TimelineDropPort() = default;
  // The timeline window's shown tab (0..8), -1 before it shows one.
  virtual int CurrentTab() const { return -1; }
  // Row `line` of character c's panel on the screen.
  virtual RowSpan CharacterRowSpan(int character, int line) const {
    (void)character;
    (void)line;
    return {};
  }
  // Hands the release at the screen point to that row and returns once the
  // row has finished with the drop; the row is repainted.
  virtual void DeliverDrop(int character, int line, timeline::RowPoint screen) {
    (void)character;
    (void)line;
    (void)screen;
  }
};

struct PageServices {
  const ContentCatalog* catalog = nullptr;
  korvel::shell::EditorWindowsAccess* windows = nullptr;
  TimelineDropPort* drop = nullptr;
};

// The playback guard of every page: while playback runs, the scene is posed at
// the current position and the focus goes back where it was before a press,
// scroll or button acts.
inline void RefreshIfPlaying(const PageServices& services) {
  if (services.windows && services.windows->IsPreviewPlaying()) services.windows->RefreshCurrentPositionKeepFocus();
}

}  // namespace korvel::tabs
