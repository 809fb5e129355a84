#pragma once
// What a timeline row reads of the timeline around it: project values and
// options, the catalogue that the tab pages list, the other rows of the text,
// event and camera panels, and the runtime track lists. The panels and the
// timeline window implement it as they arrive; every operation has a harmless
// default (a new project's values, nothing found), so a row works on its own.
#include <cstdint>
#include <string>

struct ContentCatalog;

namespace korvel::timeline {

class CCusCtrlTimeline;
class RowEditHost;
struct DragItem;
struct RowPoint;

// The mouse messages a row passes on to its panel, so that one gesture can
// span the panel's rows.
enum class RowGesture { kPress, kMove, kRelease, kLeave };

class RowHost {
 public:
  virtual ~RowHost() = default;

  // [SECTION] project values and options
  virtual int ProjectTempo() const { return 120; }
  virtual int ProjectLength() const { return 36000; }
  // Start snapping: the project's first beat-snap option together with the
  // global snap switch.
  virtual bool IsStartSnapOn() const { return false; }
  // The first character slot in use (0..2), -1 when none.
  virtual int FirstCharacterSlotInUse() const { return -1; }
  // The blend style a new dance item takes from the toolbar's defaults.
  virtual uint8_t DefaultDanceBlendStyle() const { return 0; }
  // The beat guides the grid shows (0 none, 1 beats only, 2 beats added to
  // the frame lines) and the beats in a bar.
  virtual int BeatGuideMode() const { return 0; }
  virtual int BeatsPerBar() const { return 1; }
  // The timeline's current position in ticks, where the row draws its
  // current-position line.
  virtual int CurrentPosition() const { return 0; }

  // [SECTION] content
  // The catalogue the tab pages list in array order; null when there is none.
  virtual const ContentCatalog* Catalog() const { return nullptr; }
  // The display length of the text with this content id on this row of the
  // text panel, -1 when there is none.
  virtual int TextDisplayLength(int contentId, int rowIndex) const {
    (void)contentId;
    (void)rowIndex;
    return -1;
  }
  // The source length of the event with this content id on the event panel,
  // -1 when there is none.
  virtual int EventSourceLength(int contentId) const {
    (void)contentId;
    return -1;
  }

  // [SECTION] runtime tracks and other rows
  // How many tracks of the kind's runtime list start before the frame (on an
  // equal frame, those of rows with a lower row index).
  virtual int TracksBefore(int kind, int visibleStartFrame, int rowIndex) const {
    (void)kind;
    (void)visibleStartFrame;
    (void)rowIndex;
    return 0;
  }
  // Unlinks the camera fades of the other camera rows that point to item.
  virtual void UnlinkFadesToInOtherRows(const DragItem* item) { (void)item; }

  // [SECTION] editing
  // What the row's mouse editing and commands reach; null: the defaults.
  virtual RowEditHost* EditHost() const { return nullptr; }
  // A press on the row's header: the row becomes the panel's active row.
  virtual void OnRowHeaderPressed(CCusCtrlTimeline& row) { (void)row; }
  // A press, move or release that the row handled, at its client point.
  virtual void OnRowGesture(CCusCtrlTimeline& row, RowGesture gesture, const RowPoint& client) {
    (void)row;
    (void)gesture;
    (void)client;
  }
};

}  // namespace korvel::timeline
