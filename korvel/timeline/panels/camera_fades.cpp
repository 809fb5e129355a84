/*
 * Makes a fade link from two selected camera items and a marked range, and refits such links when
 * their items move. A window in ticks is stored as offsets from item edges, once in the live link
 * and once in a saved copy. FadeSelectedCameras runs the test, the write, the undo record and the
 * new layout in that order. RelinkItemFades instead rebuilds windows from the saved offsets and
 * hands them to LinkFadeItems, which changes only the live link on that path.
 */
#include "korvel/timeline/panels/camera_fades.h"

#include <algorithm>

#include "engine/scene/content_tables.h"
#include "engine/util/trace.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {
namespace {

// Where an item stands in the camera panel: its row and list position.
struct RowPlace {
  int row = -1;
  int position = -1;
};

// Rows are tried from the top and null rows count as no match; an item found in no row gives -1
// for both numbers.
RowPlace PlaceOf(const TimelinePanel& cameras, const DragItem& item) {
  for (int r = 0; r < cameras.GetLineCount(); ++r) {
    const CCusCtrlTimeline* line = cameras.LineAt(r);
    const int n = line ? line->TimelineItemIndex(&item) : -1;
    if (n >= 0) return {r, n};
  }
  return {};
}

// Compares addresses, so a line this panel does not hold gives -1.
int CameraRowOf(const TimelinePanel& cameras, const CCusCtrlTimeline* line) {
  for (int r = 0; r < cameras.GetLineCount(); ++r) {
    if (cameras.LineAt(r) == line) return r;
  }
  return -1;
}

// The range cut back to the panel's active fade regions other than the one
// of the pair itself (its item carries the link, its partner the other end).
void NarrowToRegions(const TimelinePanel& cameras, const DragItem* carrier, const DragItem* partner, double& a,
                     double& b) {
  for (const FadeRegion& region : cameras.GetFadeRegions()) {
    if (region.active == 0) continue;
    // Without this skip a fade being moved would be cut against the place it held before.
    if (region.item == carrier && region.partner == partner) continue;
    // A range 100..200 against regions 80..120 and 180..240 becomes 120..180. The tests are
    // strict, so a range that merely touches a region is not cut.
    if (region.start < a && a < region.end) a = region.end;
    if (region.start < b && b < region.end) b = region.start;
  }
}

void WriteLink(FadeLink& link, FadeLink& saved, double fadeStart, double fadeEnd, int kind, DragItem* partner,
               RowPlace place) {
  link.fadeType = static_cast<uint8_t>(kind);
  link.fadeStart = fadeStart;
  link.fadeEnd = fadeEnd;
  link.pTarget = partner;
  // Row and position are stored beside the pointer so that the partner can still be found when the
  // pointer is null.
  link.targetRow = static_cast<int16_t>(place.row);
  link.targetIndex = static_cast<int16_t>(place.position);
  link.active = 1;
  saved.fadeStart = fadeStart;
  saved.fadeEnd = fadeEnd;
}

// A moved link keeps its kind, partner, row and position.
void MoveLink(DragItem& item, int link, double fadeStart, double fadeEnd, bool keep) {
  item.m_FadeLinks[link].fadeStart = fadeStart;
  item.m_FadeLinks[link].fadeEnd = fadeEnd;
  // Without keep the saved offsets survive, so a later relink starts from them and not from a
  // window already narrowed.
  if (keep) {
    item.m_FadeLinkBases[link].fadeStart = fadeStart;
    item.m_FadeLinkBases[link].fadeEnd = fadeEnd;
  }
}

// Kind 0 is what makes RelinkItemFades pass over the link; the partner, row and position stay in
// it.
void SwitchOff(DragItem& item, int link, bool zero) {
  item.m_FadeLinks[link].fadeType = 0;
  if (zero) MoveLink(item, link, 0, 0, true);
}

// The fade-in of target from earlier over a..b, or its switch-off when the
// window does not reach over both edges.
void MoveFadeIn(DragItem& target, const CameraFadeEdges& t, const CameraFadeEdges& earlier, double a, double b,
                bool keep) {
  // With the earlier item ending at 200 and the target starting at 180, a window 170..220 gives
  // offsets -30 and 40. A window 200..220 gives 0 for the first, so the fade goes off.
  if (a - earlier.end < 0 && b - t.start > 0) {
    MoveLink(target, kFadeInLink, a - earlier.end, b - t.start, keep);
  } else {
    SwitchOff(target, kFadeInLink, keep);
  }
}

// The partner a link names, when it still stands in the panel: by pointer
// (compared, never followed, until found) or else by its row and position.
DragItem* LinkedPartner(const TimelinePanel& cameras, const FadeLink& link) {
  for (int r = 0; r < cameras.GetLineCount(); ++r) {
    const CCusCtrlTimeline* line = cameras.LineAt(r);
    for (int n = 0; line && n < line->GetItemCount(); ++n) {
      DragItem* candidate = line->TimelineItemAt(n);
      // Row and position count only when the pointer is null. A pointer to an item no longer in
      // the panel therefore finds nothing, rather than whichever item now stands at that place.
      if (link.pTarget != nullptr ? candidate == link.pTarget
                                  : link.targetRow == r && link.targetIndex == n) {
        return candidate;
      }
    }
  }
  return nullptr;
}

// The carrier's link with partner laid out again from its saved offsets.
void RelinkFromSaved(const TimelinePanel& cameras, DragItem& partner, DragItem& carrier, int link) {
  const CameraFadeEdges ep = CameraFadeEdgesOf(partner, false);
  const CameraFadeEdges ec = CameraFadeEdgesOf(carrier, false);
  const FadeLink& saved = carrier.m_FadeLinkBases[link];
  // Undoes the subtraction that made the offsets: saved -30 and 40 on a fade-in, with the partner
  // now ending at 230 and the carrier starting at 180, give 200..220.
  const double a = (link == kFadeInLink ? ep.end : ec.end) + saved.fadeStart;
  const double b = (link == kFadeInLink ? ec.start : ep.start) + saved.fadeEnd;
  // Passing keep as false leaves the saved offsets untouched, so repeated moves do not add up.
  LinkFadeItems(cameras, partner, carrier, a, b, link, false);
}

}  // namespace

CameraFadeEdges CameraFadeEdgesOf(const DragItem& item, bool truncateOnce) {
  double source = item.m_SourceLength;
  // Catalogue cameras take their length from the table; when the table has no entry, the item's
  // own length stands.
  if (item.m_ContentId < kCustomCameraBase) {
    if (const CameraBlock* camera = GetCameraTableEntry(item.m_ContentId)) source = camera->length;
  }
  const double speed = item.m_Speed;
  CameraFadeEdges e;
  e.start = static_cast<int>(item.m_Start + speed * item.m_TrimIn);
  if (truncateOnce) {
    e.length = static_cast<int>(speed * source - speed * item.m_TrimIn - speed * item.m_TrimOut);
  } else {
    // Truncating twice can lose a tick: speed 1.5, source 101 and trim-in 1 give 151 - 1.5, so
    // 149, where the single truncation gives 150.
    const int scaled = static_cast<int>(speed * source);
    e.length = static_cast<int>(scaled - speed * (item.m_TrimIn + item.m_TrimOut));
  }
  // Built from the two truncated values, so end minus start is exactly length.
  e.end = e.start + e.length;
  return e;
}

int CanFadeSelectedCameras(const TimelinePanel* current, const TimelinePanel& cameras, FadeSelection& selection) {
  // Cleared first, so a caller that reuses the object sees nothing of an earlier selection.
  selection = {};
  if (current == nullptr) return 0;
  const int own = current->GetOwnPanelIndex();
  if (own != panel::kCamera && own != panel::kAll && own != panel::kFavorites) return 0;
  for (int r = 0; r < current->GetLineCount(); ++r) {
    const CCusCtrlTimeline* line = current->LineAt(r);
    // The overview panels are accepted too, so rows of other kinds have to be passed over here.
    if (line == nullptr || line->GetKind() != kKindCamera) continue;
    const std::vector<DragItem*> selected = line->SelectedItems();
    if (selected.empty()) continue;
    for (DragItem* item : selected) {
      selection.items.push_back(item);
      // The row is looked up in the camera panel, not in the current one, because links store
      // camera panel rows. The three lists grow together and share one index.
      selection.rows.push_back(CameraRowOf(cameras, line));
      selection.lines.push_back(line);
    }
    if (line->HasMarkedRange()) selection.rangeMarked = true;
    // Click and release are put in order, since the release can lie before the click.
    selection.rangeStart = std::min(line->GetClickTime(), line->GetReleaseTime());
    selection.rangeEnd = std::max(line->GetClickTime(), line->GetReleaseTime());
  }
  if (!selection.rangeMarked || selection.items.size() != 2) return 0;
  if (selection.rows[0] == selection.rows[1]) return 1;
  const CameraFadeEdges first = CameraFadeEdgesOf(*selection.items[0], true);
  const CameraFadeEdges second = CameraFadeEdgesOf(*selection.items[1], true);
  // A first item at 0..200, a second starting at 150 and a range 120..180 pass here: the second
  // starts later, and not before the range.
  if (first.start < second.start && second.start >= selection.rangeStart) return 1;
  // A first item at 0..300, a second at 50..200 and a range 100..250 end here: the range covers
  // the second's end, which lies before the first's.
  if (second.start < first.end && selection.rangeEnd >= second.end && second.end < first.end) return 2;
  return 0;
}

bool FadeOn(const FadeSelection& selection, const TimelinePanel& cameras, int kind) {
  if (selection.items.size() != 2 || selection.lines.empty() || selection.lines[0] == nullptr) return false;
  const CCusCtrlTimeline& firstRow = *selection.lines[0];
  double a = std::min(firstRow.GetClickTime(), firstRow.GetReleaseTime());
  double b = std::max(firstRow.GetClickTime(), firstRow.GetReleaseTime());
  DragItem& f = *selection.items[0];
  DragItem& s = *selection.items[1];
  // Uses the same truncation as RelinkFromSaved, so that offsets and edges are measured alike.
  const CameraFadeEdges ef = CameraFadeEdgesOf(f, false);
  const CameraFadeEdges es = CameraFadeEdgesOf(s, false);

  DragItem* carrier = nullptr;
  int link = kFadeInLink;
  double fadeStart = 0;
  double fadeEnd = 0;
  if (selection.rows[0] == selection.rows[1]) {
    // On one row the later item carries the fade, whichever was picked first.
    const bool sLater = es.start > ef.start;
    DragItem& target = sLater ? s : f;
    const CameraFadeEdges& t = sLater ? es : ef;
    const CameraFadeEdges& e = sLater ? ef : es;
    NarrowToRegions(cameras, &s, &f, a, b);
    carrier = &target;
    // Offsets run from the earlier item's end and the later item's start, the edges a fade-in is
    // rebuilt from.
    fadeStart = a - e.end;
    fadeEnd = b - t.start;
  } else if (ef.start < es.start && a <= es.start) {
    NarrowToRegions(cameras, &s, &f, a, b);
    carrier = &s;
    // With the first item at 0..300, the second starting at 100 and a window 80..140, the offsets
    // are -220 and 40.
    fadeStart = a - ef.end;
    fadeEnd = b - es.start;
  } else if (ef.end < es.end && es.end <= b) {
    NarrowToRegions(cameras, &s, &f, a, b);
    carrier = &s;
    link = kFadeOutLink;
    fadeStart = a - ef.end;
    fadeEnd = b - es.start;
  } else if (es.end < ef.end && es.start <= b) {
    NarrowToRegions(cameras, &s, &f, a, b);
    carrier = &s;
    link = kFadeOutLink;
    // A fade-out is measured from the carrier's end and the partner's start. For a first item at
    // 0..300, a second at 50..200 and a window 160..240 they are -40 and 240.
    fadeStart = a - es.end;
    fadeEnd = b - ef.start;
  } else {
    return false;
  }
  DragItem* partner = carrier == &s ? &f : &s;
  WriteLink(carrier->m_FadeLinks[link], carrier->m_FadeLinkBases[link], fadeStart, fadeEnd, kind, partner,
            PlaceOf(cameras, *partner));
  EngineTrace("[FadeOn] %d %d \n", static_cast<int>(fadeStart), static_cast<int>(fadeEnd));
  return true;
}

void LinkFadeItems(const TimelinePanel& cameras, DragItem& x, DragItem& y, double a, double b, int link, bool keep) {
  if (link != kFadeInLink && link != kFadeOutLink) return;
  const CameraFadeEdges ex = CameraFadeEdgesOf(x, false);
  const CameraFadeEdges ey = CameraFadeEdgesOf(y, false);
  // Offsets added to edges that moved apart can cross, so the window is put in order before it is
  // cut.
  if (b < a) std::swap(a, b);
  NarrowToRegions(cameras, &y, &x, a, b);
  const int rowX = PlaceOf(cameras, x).row;
  const int rowY = PlaceOf(cameras, y).row;
  if (rowX == rowY) {
    const bool yLater = ey.start > ex.start;
    MoveFadeIn(yLater ? y : x, yLater ? ey : ex, yLater ? ex : ey, a, b, keep);
  } else if (ex.start < ey.start && a <= ey.start) {
    // The items now lie as a fade-in needs. A fade-out link is switched off with its offsets kept,
    // not turned into the other link.
    if (link == kFadeOutLink) {
      SwitchOff(y, kFadeOutLink, false);
    } else {
      MoveFadeIn(y, ey, ex, a, b, keep);
    }
  } else if (ex.end > ey.end && ey.start <= b) {
    if (link == kFadeInLink) {
      SwitchOff(y, kFadeInLink, false);
    } else if (a - ey.end < 0 && b - ex.start > 0) {
      // The mirror of MoveFadeIn: the window must open before y ends and close after x starts.
      MoveLink(y, kFadeOutLink, a - ey.end, b - ex.start, keep);
    } else {
      SwitchOff(y, kFadeOutLink, keep);
    }
  } else {
    SwitchOff(y, link, false);
  }
}

// Searches the opposite way to LinkedPartner, from the named item to its carrier. The kind is not
// tested, so a switched-off link that still names the item matches too.
DragItem* FindFadePartner(const TimelinePanel& cameras, int link, const DragItem& item) {
  if (link != kFadeInLink && link != kFadeOutLink) return nullptr;
  const RowPlace place = PlaceOf(cameras, item);
  for (int r = 0; r < cameras.GetLineCount(); ++r) {
    const CCusCtrlTimeline* line = cameras.LineAt(r);
    for (int n = 0; line && n < line->GetItemCount(); ++n) {
      DragItem* candidate = line->TimelineItemAt(n);
      const FadeLink& l = candidate->m_FadeLinks[link];
      // The test against -1 matters when item is not in the panel: its own row is then -1 and
      // would match links that name no partner.
      if (l.pTarget != nullptr) {
        if (l.pTarget == &item) return candidate;
      } else if (l.targetRow != -1 && l.targetRow == place.row && l.targetIndex == place.position) {
        return candidate;
      }
    }
  }
  return nullptr;
}

std::vector<DragItem*> RelinkItemFades(const TimelinePanel& cameras, DragItem& item) {
  std::vector<DragItem*> touched;
  auto note = [&touched](DragItem* other) {
    // Two items can be tied by more than one link, yet each is reported once.
    if (std::find(touched.begin(), touched.end(), other) == touched.end()) touched.push_back(other);
  };
  for (int link : {kFadeOutLink, kFadeInLink}) {
    if (item.m_FadeLinks[link].fadeType == 0) continue;
    DragItem* partner = LinkedPartner(cameras, item.m_FadeLinks[link]);
    // A partner that is gone leaves the link as it is, kind and offsets included.
    if (partner != nullptr && partner != &item) {
      RelinkFromSaved(cameras, *partner, item, link);
      note(partner);
    }
  }
  // Several items may fade against this one: every carrier is repaired.
  const RowPlace place = PlaceOf(cameras, item);
  for (int r = 0; r < cameras.GetLineCount(); ++r) {
    const CCusCtrlTimeline* line = cameras.LineAt(r);
    for (int n = 0; line && n < line->GetItemCount(); ++n) {
      DragItem* carrier = line->TimelineItemAt(n);
      // The item's own links were handled in the first pass.
      if (carrier == &item) continue;
      for (int link : {kFadeInLink, kFadeOutLink}) {
        const FadeLink& l = carrier->m_FadeLinks[link];
        const bool names = l.pTarget != nullptr ? l.pTarget == &item
                                                : l.targetRow != -1 && l.targetRow == place.row &&
                                                      l.targetIndex == place.position;
        if (names && l.fadeType != 0) {
          RelinkFromSaved(cameras, item, *carrier, link);
          note(carrier);
        }
      }
    }
  }
  return touched;
}

bool FadeSelectedCameras(const TimelinePanel* current, CTimelineCamera& cameras, int kind) {
  FadeSelection selection;
  // Answers 1 and 2 both go on, as FadeOn works out from the edges which link to write.
  if (CanFadeSelectedCameras(current, cameras, selection) == 0) return false;
  if (!FadeOn(selection, cameras, kind)) return false;
  // Recorded only after a successful write, so a refused command adds no undo step.
  cameras.RecordSelectedItems(op_code::kItemChange);
  cameras.LayoutFades();
  return true;
}

}  // namespace korvel::timeline
