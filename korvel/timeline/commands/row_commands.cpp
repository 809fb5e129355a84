/*
 * Maps a menu command number to one call on the row, on the clipboard functions or on the row's
 * edit host, and answers whether the number was known. It keeps no state of its own.
 */
#include "korvel/timeline/commands/row_commands.h"

#include "korvel/timeline/commands/row_clipboard.h"

namespace korvel::timeline {

bool RunRowCommand(CCusCtrlTimeline& row, int command) {
  RowEditHost& edit = row.EditHost();
  TimelineClipboard* clipboard = edit.Clipboard();
  switch (command) {
    case row_command::kItemCopy:
      // Without a clipboard the four copy and paste commands do nothing but still count as
      // handled.
      if (clipboard) TimelineItemCopy(row, *clipboard);
      return true;
    case row_command::kItemPaste:
      if (clipboard) TimelineItemPaste(row, *clipboard);
      return true;
    case row_command::kRowCopy:
      if (clipboard) TimelineRowCopy(row, *clipboard);
      return true;
    case row_command::kRowPaste:
      if (clipboard) TimelineRowPaste(row, *clipboard);
      return true;
    case row_command::kAddFavourite:
      row.SetFavorite(true);
      return true;
    case row_command::kRemoveFavourite:
      // The flag is cleared before the host hears of the removal.
      row.SetFavorite(false);
      edit.FavouriteRemoved(row);
      return true;
    case row_command::kAddEffectRow: edit.AddRowToPanel(panel::kEffect); return true;
    case row_command::kAddCameraRow: edit.AddRowToPanel(panel::kCamera); return true;
    case row_command::kAddTextRow: edit.AddRowToPanel(panel::kText); return true;
    case row_command::kAddEventRow: edit.AddRowToPanel(panel::kEvent); return true;
    case row_command::kAddKindRow:
      edit.AddRowOfKind(row);
      return true;
    case row_command::kDeleteRow:
      edit.DeleteRow(row);
      return true;
    case row_command::kFadeOn:
      // Fades apply to camera rows only; on other rows the command is consumed without effect.
      if (row.GetKind() != kKindCamera) return true;
      // The detail text is set before the fade runs, so it is already in place when the fade makes
      // its change.
      edit.SetPendingOperationName(kFadeOnDetail);
      edit.FadeOn(row, 1);
      return true;
    case row_command::kFadeOff:
      if (row.GetKind() != kKindCamera) return true;
      edit.SetPendingOperationName(kFadeOffDetail);
      edit.FadeOff();
      return true;
    case row_command::kInsertText:
      edit.InsertText(row);
      return true;
    default:
      return false;
  }
}

}  // namespace korvel::timeline
