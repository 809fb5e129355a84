#pragma once
// The row context menu (menu 161) as data: which popup a right click opens and,
// per command or popup id, whether its entry is enabled, checked or removed,
// from the state of the row's items, its range, the clipboard, the panels and
// the timeline window. The Qt menu is built from this and the menu tables
// (korvel/resources/menus.h); nothing here shows anything.
#include <map>
#include <optional>
#include <string>

#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

struct ItemMenuEntryState {
  bool enabled = true;
  bool checked = false;
  bool removed = false;
  bool operator==(const ItemMenuEntryState&) const = default;
};

class ItemMenuState {
 public:
  // The popup to show: 0 the header, kind + 1 for an item kind; -1 none.
  int Popup() const { return m_popup; }
  void SetPopup(int popup) { m_popup = popup; }
  bool Shows() const { return m_popup >= 0; }

  // Entries (commands or popup ids) never touched are enabled, unchecked and
  // present: items without a rule stay enabled.
  ItemMenuEntryState Get(int id) const;
  bool IsEnabled(int id) const { return Get(id).enabled; }
  bool IsChecked(int id) const { return Get(id).checked; }
  bool IsRemoved(int id) const { return Get(id).removed; }
  void Enable(int id, bool on) { m_states[id].enabled = on; }
  void Check(int id, bool on) { m_states[id].checked = on; }
  void Remove(int id) { m_states[id].removed = true; }

 private:
  int m_popup = -1;
  std::map<int, ItemMenuEntryState> m_states;
};

// Builds the menu of a right click at a row client point: nothing while the
// preview plays; the header popup left of x 162, else the popup of the row's
// kind (none for item-box rows). It normalises the row's range (swapped when
// reversed, inactive when empty) and may set the blend pair; it changes no item.
ItemMenuState TimelineContextMenu(CCusCtrlTimeline& row, RowPoint client, ItemMenuPort& port);

// The mirrored twin of a motion path: "_mr" put before the last '_' (not
// followed by 'h') found from four bytes before the end towards the start;
// none when the path is too short or holds no such '_'.
std::optional<std::string> MirroredMotionPath(const std::string& pathCp932);

// The command of a blend style entry (target 0..2, fixed 0/1, type 0..4) in
// the curve popups, and back; -1 / false outside the table.
int BlendStyleCommandOf(int target, int fixed, int type);
bool BlendStyleOfCommand(int command, int* target, int* fixed, int* type);

}  // namespace korvel::timeline
