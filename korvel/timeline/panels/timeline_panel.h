#pragma once
// TimelinePanel: a column of timeline rows without its window. A panel keeps
// its row table (rows past the count exist but are hidden), the display state
// it hands to every row (zoom scale, scroll position, end mark, lock), the
// selected row, row addition, insertion and deletion, and the three ways it
// records an undo step over its rows. The panel kinds (character, effect,
// camera, text, event, item box) own their rows; the two overviews list rows
// of the other panels and borrow them for a while. Each row's placement (its
// y, whether it is shown, which panel's window holds it, its header picture)
// is kept here; the panel widgets in the timeline's Qt layer apply it.
//
// [SECTION] rows and placement
// [SECTION] display state
// [SECTION] row access and queries
// [SECTION] adding, inserting and deleting rows
// [SECTION] items
// [SECTION] change lists and undo steps
// [SECTION] gestures across rows (panel_gestures.cpp)
//
// Threads: the user-interface thread that owns the panel's window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/items/change_list.h"
#include "korvel/timeline/items/timeline_clipboard.h"
#include "korvel/timeline/panels/fade_layout.h"
#include "korvel/timeline/panels/panel_geometry.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/rows/row_host.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

class TimelinePanel;

// Where a row stands: in the client area of the panel whose window holds it
// (its owner, or an overview that borrowed it), at y, shown or hidden, with
// its header picture.
struct RowPlacement {
  const TimelinePanel* host = nullptr;
  int y = 0;
  int width = 0;
  bool shown = false;
  int headerBitmapId = 0;
};

// A row as its owning panel keeps it.
struct PanelRowSlot {
  std::unique_ptr<CCusCtrlTimeline> row;
  RowPlacement placement;
};

// How the panels find each other: the timeline model answers by panel index
// (0..8, 10), null for an index without a panel.
class PanelDirectory {
 public:
  virtual ~PanelDirectory() = default;
  virtual TimelinePanel* GetTimelinePanel(int index) = 0;
};

class TimelinePanel : public RowHost, public ItemMenuPanel {
 public:
  // The time base and the project host must outlive the panel; capacity is the
  // size of the row table (3, 10 or 60).
  TimelinePanel(const TimeBase& time, RowHost& project, const PanelPorts& ports, int capacity);
  TimelinePanel(const TimelinePanel&) = delete;
  TimelinePanel& operator=(const TimelinePanel&) = delete;
  ~TimelinePanel() override;

  void SetDirectory(PanelDirectory* directory) { m_directory = directory; }
  // Called after every change of the rows' placement, so that a widget applies it.
  void SetLayoutListener(std::function<void()> listener) { m_layoutListener = std::move(listener); }

  // [SECTION] rows and placement
  int Capacity() const { return static_cast<int>(m_lines.size()); }
  // The placement of table entry i, null for an empty entry.
  const RowPlacement* GetPlacement(int i) const;
  RowPlacement* GetPlacement(int i);
  PanelRowSlot* GetSlot(int i) const;
  // The panel's client height: rows x 46.
  int GetHeight() const { return m_height; }
  // The width of the area the rows span (the parent's client width).
  void SetClientWidth(int width) { m_clientWidth = width; }
  int GetClientWidth() const { return m_clientWidth; }
  // Every row in use takes the client width, then Relayout with the stored scroll.
  virtual void LayoutLines();
  // Puts every row in use on the 46-pixel pitch in this panel's window (taking
  // back rows an overview borrowed) and hands it the end mark (unless -1; then
  // the stored one) and the scroll position.
  virtual void Relayout(int scroll, int endMark);
  void RelayoutCurrent() { Relayout(m_scroll, -1); }
  // Height = rows x 46.
  virtual void FitHeight();
  // The panel's window was shown: every row in use is shown with it.
  virtual void ShowLines();
  // Rebuilds an overview's table; nothing for the panels that own their rows.
  virtual void RebuildLineTable() {}

  // [SECTION] display state
  virtual void SetPanelIndex(int index);
  virtual int GetPanelIndex() const { return m_panelIndex; }
  // The panel's own index, also on an overview (whose GetPanelIndex names the
  // selected row's panel).
  int GetOwnPanelIndex() const { return m_panelIndex; }
  int GetLineCount() const { return m_lineCount; }
  void SetImageEndMark(int value) { m_imageEndMark = value; }
  // The whole-number zoom is kept; every row gets the exact value.
  void SetScale(double scale);
  double GetScale() const { return m_scale; }
  double GetExactScale() const { return m_exactScale; }
  void SetEndMark(int value);
  int GetEndMark() const { return m_endMark; }
  int GetScrollPos() const { return m_scroll; }
  void SetLinesLocked(int value);
  int GetLinesLocked() const { return m_locked; }
  void SetSelectedLine(int i) { m_selectedLine = i; }
  int GetSelectedLine() const { return m_selectedLine; }

  // [SECTION] row access and queries
  // Row i of the table, null past the table or for an empty entry.
  virtual CCusCtrlTimeline* GetLine(int i);
  CCusCtrlTimeline* LineAt(int i) const;
  int GetItemCount(int i) const;
  DragItem* GetItemAt(int i, int n) const;
  int GetItemIndex(int i, const DragItem* item) const;
  int GetSelectedLineKind() const;
  virtual int GetSelectedLineCategory() const;
  virtual int GetSelectedLineRow() const;
  int CountLinesWithSelection() const;
  DragItem* FindItem(int i, int contentId) const;
  // The index of entry i within its own panel: i itself on the owning panels.
  virtual int MapLineIndex(int i) const { return i; }
  // With identity, the kind of row i; else -1 (the row's own kind).
  virtual int GetLineType(int i, bool identity) const = 0;
  CCusCtrlTimeline* GetSelectedOrFirstLine();
  std::vector<DragItem*> GetAllItems(int i) const;
  std::vector<DragItem*> GetSelectedItems(int i) const;
  const std::vector<DragItem*>& GetFadeItems() const { return m_fadeItems; }
  std::vector<FadeRegion> GetFadeRegions() const { return m_fadeRegions; }
  // The point of the last right-click on a camera row, in panel client pixels.
  virtual void SetFadeDisablePos(int x, int y) { m_fadeDisablePos = {x, y}; }
  RowPoint GetFadeDisablePos() const { return m_fadeDisablePos; }
  void ClearSelectionAll();
  bool NormalizeLine(int i);
  bool NormalizeAllLines();
  // SnapItemsToFrames on every row in use.
  void SnapLinesToFrames();
  void ClearLineItems(int i);
  void ClearAllItems();
  // Highlights row n's header (the others plain) and points the text or event
  // tab at it.
  void SelectLine(int n);

  // [SECTION] adding, inserting and deleting rows
  // Makes n rows in the table from entry 0, each with header picture ids[i]
  // (0 past the list), shown unless hidden.
  void CreateLines(const std::vector<int>& headerBitmapIds, int n, bool hidden);
  // Shows the next spare row (up to the table and ten rows), empty and
  // enabled, and brings the window and the overviews in line.
  void AddLine();
  void AddLines(int n);
  virtual void AddKindLine() = 0;
  // Deletes the selected row; the kinds choose how (pressX/pressY: the press
  // point some deletions replay, 0 selects row 0). Answers 1 without a
  // selected row, else 0.
  virtual int DeleteLine(int pressX, int pressY) = 0;
  // The base deletion: the selected row's items are deleted with copies into
  // its change list, the rows below move up one place with their items (each
  // item object moved whole) and flags, and the vacated last slot is left
  // empty. Answers 1 (nothing happens) without a selected row or when the
  // panel has only one row.
  int DeleteSelectedLine();
  // For undo: deletes row index (-1: the last row), freeing its change list,
  // and keeps the selection.
  void RemoveLine(int index);
  void DeleteLinesButFirst();
  // Adds a row at the end and, for a position, moves the rows from there down
  // one place with their items (each item object moved whole) and flags; the
  // row at the position keeps a copy of its items for the caller to replace.
  // A full panel adds no row and moves nothing.
  void InsertLine(int position);

  // [SECTION] items
  // The four ways the tab pages and the loaders add an item to row i (null
  // for a missing row): a text item; an event item; a dance, face, lip-sync
  // or effect item; a camera item with its fade links.
  DragItem* AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                    const DragItemTextData* text);
  DragItem* AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                    int sourceLength);
  DragItem* AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                    uint8_t extra, std::string_view name, int sourceLength);
  DragItem* AddItem(int i, int contentId, int32_t start, int32_t length, uint32_t flags, float stretch,
                    const FadeLink* fadeLinks, int sourceLength);
  // Removes the first item of row i with the content id; answers 0.
  int DeleteItemById(int i, int contentId, int flag);
  // Empties the timeline window's item clipboard.
  void ClearClipboard();
  void SetClipboard(TimelineClipboard* clipboard) { m_clipboard = clipboard; }

  // [SECTION] change lists and undo steps
  // Appends an item pointer of row i (null: a marker) to its change list.
  void AddToChangeList(int i, DragItem* item);
  ChangeList GetChangeList(int i) const;
  void ResetChangeList(int i);
  virtual void ResetAllChangeLists();
  // One step with every row's change list under the first row's pending code;
  // then every change list is emptied.
  void CommitAllChangeLists();
  // One step with every row's selected items under the code.
  void RecordSelectedItems(int code);
  // One step (code 0) over the rows with a selection: per selected item its
  // unselected neighbours before and after, a marker, then the selected items.
  void RecordSelectedWithNeighbours();
  virtual void DeleteSelectedItems();
  virtual void DeleteSelectedItemsInLine(int i);

  // [SECTION] RowHost: the rows' surroundings, from the project host.
  int ProjectTempo() const override { return m_project.ProjectTempo(); }
  int ProjectLength() const override { return m_project.ProjectLength(); }
  bool IsStartSnapOn() const override { return m_project.IsStartSnapOn(); }
  int FirstCharacterSlotInUse() const override { return m_project.FirstCharacterSlotInUse(); }
  uint8_t DefaultDanceBlendStyle() const override { return m_project.DefaultDanceBlendStyle(); }
  int BeatGuideMode() const override { return m_project.BeatGuideMode(); }
  int BeatsPerBar() const override { return m_project.BeatsPerBar(); }
  int CurrentPosition() const override { return m_project.CurrentPosition(); }
  const ContentCatalog* Catalog() const override { return m_project.Catalog(); }
  // A text's length is in its attachment: the first item of this panel with
  // the content id made on the row answers, else the project host.
  int TextDisplayLength(int contentId, int rowIndex) const override;
  int EventSourceLength(int contentId) const override { return m_project.EventSourceLength(contentId); }
  int TracksBefore(int kind, int visibleStartFrame, int rowIndex) const override {
    return m_project.TracksBefore(kind, visibleStartFrame, rowIndex);
  }
  void UnlinkFadesToInOtherRows(const DragItem* item) override;
  RowEditHost* EditHost() const override { return m_project.EditHost(); }

  // [SECTION] gestures across rows. A press, move or release on one row is
  // handled by the row and then passed here with the point in the panel's
  // client coordinates (rows 46 pixels apart): the other rows follow a range
  // sweep or drag their own selection along, and a release after items
  // moved records one step (code 3) over the panel's rows.
  void OnRowHeaderPressed(CCusCtrlTimeline& row) override;
  void OnRowGesture(CCusCtrlTimeline& row, RowGesture gesture, const RowPoint& client) override;
  // The row under a client y becomes the selected row (message 0x800D);
  // answers 1 and changes nothing for a point above the panel.
  int SelectLineAt(int clientY);
  // The panel whose window shows the row now: an overview tab while it lists
  // the row, else this panel.
  TimelinePanel* PanelShowing(const CCusCtrlTimeline& row);
  void PanelMouseDown(int x, int y);
  void PanelMouseMove(int x, int y);
  void PanelMouseUp(int x, int y);

  // [SECTION] panel commands (panel_commands.cpp): what the rows' menus and
  // the Edit menu ask of all the panel's rows at once. Each edit is one step.
  // Runs one of them; false for a command that is not the panel's.
  bool RunPanelCommand(int command, ItemMenuPort& port) override;
  // The row menu's questions (ItemMenuPanel).
  int MenuLineCount() const override { return GetLineCount(); }
  int MenuLinesWithSelection() const override { return CountLinesWithSelection(); }
  int MenuSelectedLine() const override { return GetSelectedLine(); }
  // The tabs to insert mode, then the selected items of every row deleted.
  void OnDelete();
  // The selected row's copy and paste (nothing without a selected row).
  void OnCopy();
  void OnPaste();
  // The selected row's items all selected, then the tabs follow.
  void OnSelectAll();
  // Copy, the tabs to insert mode, the selected row's selection deleted.
  void OnCut();
  void OnSelectBefore();
  void OnSelectAfter();
  // Every row in use changes its selected items' speed by the ratio (its
  // own kind deciding how); one step, then the scene at the position.
  void OnSpeedFactor(double ratio);
  // The ratio dialog first (mode 1); Cancel changes nothing.
  void OnSpeedInput(ItemMenuPort& port);
  void OnSpeedDefault();
  void OnSpeedTempo();
  void OnResetLength();
  // The text and event pages follow the selection of the panel's text and
  // event rows: none to insert, one loaded for editing, more a batch change.
  void SyncEditTabs();

 protected:
  // The undo key of entry i: panel x 10 + position on panels 0..6, the row's
  // own category x 10 + row index on the overviews and the item box.
  int HistoryKeyOf(int i) const;
  // The rows in use that exist, with their table positions.
  std::vector<int> LinesInUse() const;
  // Deletes the selected items of the rows listed, records one step (code 0)
  // and frees their change lists.
  void DeleteSelectedAndRecord(const std::vector<int>& lines);
  // Moves the items of row from into row to (emptied first) when their kinds
  // match, with the disabled and favourite flags; camera partners follow.
  void MoveRowContents(int from, int to);
  // Empties a row slot that a deletion left behind and hides it.
  void VacateRow(int i);
  // AddLine's first steps: the next spare row shown, empty and enabled, the
  // rows re-identified and laid out. False when the panel is full.
  bool ShowNextRow();
  // DeleteSelectedLine's first steps, up to the relayout; false without a
  // selected row.
  bool DeleteSelectedRowContents();
  void TellLayoutChanged();
  // The rows' time mapping at this panel's scroll and zoom, for fade-off clicks.
  RowView FadeHitView() const { return {m_time.TicksPerFrame(), m_scroll, m_exactScale}; }
  // What the kinds with one to ten rows start with: ten hidden rows with the
  // panel's header pictures, one of them in use, identified as the panel's.
  void CreateRowsOfKind(int panelIndex, int kind);
  void FitWindowHeight();
  void RebuildOverviews();

  PanelWindowPort& Window() const { return *m_ports.window; }
  TabPagePort& Tabs() const { return *m_ports.tabs; }
  SceneRebuildPort& Scene() const { return *m_ports.scene; }
  TrackUpdatePort& Tracks() const { return *m_ports.tracks; }
  ItemBoxWindowPort& ItemBox() const { return *m_ports.itemBox; }
  TimelineHistoryRecorder& History() const { return *m_ports.history; }
  PanelDirectory* Directory() const { return m_directory; }
  const TimeBase& Time() const { return m_time; }

  const TimeBase& m_time;
  RowHost& m_project;
  PanelPorts m_ports;
  PanelDirectory* m_directory = nullptr;
  std::vector<PanelRowSlot*> m_lines;            // the row table
  std::vector<std::unique_ptr<PanelRowSlot>> m_ownedRows;  // the rows this panel owns
  TimelineClipboard* m_clipboard = nullptr;
  std::function<void()> m_layoutListener;

  int m_panelIndex = 0;
  int m_lineCount = 0;
  int m_scale = 0;
  double m_exactScale = 1;
  int m_endMark = 0;
  int m_scroll = 0;
  int m_imageEndMark = 0;
  int m_locked = 0;
  int m_height = 0;
  int m_clientWidth = 0;
  int m_selectedLine = -1;
  int m_pressY = -1;  // the client y of the press while a gesture runs
  RowPoint m_fadeDisablePos;
  std::vector<DragItem*> m_fadeItems;
  std::vector<FadeRegion> m_fadeRegions;
  FadeRowPositions m_fadeRows;  // the row position of every item the last fade layout saw
};

}  // namespace korvel::timeline
