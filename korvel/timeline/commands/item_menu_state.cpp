/*
 * Works out what a right click on a timeline row should offer, without drawing anything.
 * TimelineContextMenu is the way in: it puts the row's click range in order, picks a popup from
 * the click's x and the row's kind, lets that kind's rule function mark entries, then applies the
 * rules common to the item popups. The marks gather in one ItemMenuState keyed by command or popup
 * id, where a later Enable or Check overwrites an earlier one, so the order of rules matters
 * inside a function. The path and blend style helpers at the end translate between stored values
 * and files or command numbers, and the dance rules lean on both.
 */
#include "korvel/timeline/commands/item_menu_state.h"

#include <algorithm>
#include <utility>

#include "engine/scene/content_tables.h"
#include "korvel/resources/menus.h"
#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/items/timeline_clipboard.h"
#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

namespace {

using namespace item_flags;
namespace cmd = item_command;

// An add-row entry is greyed once the panel it adds to shows this many rows.
constexpr int kMaxPanelRows = 10;
constexpr int kCurvePopups[] = {res::kPopupCurveMiddleFast, res::kPopupCurveStandard, res::kPopupCurveEven,
                                res::kPopupCurveFastStart, res::kPopupCurveSlowStart};
// Greyed together when the click lands on no item.
constexpr int kItemSpeedEntries[] = {cmd::kSpeed25, cmd::kSpeed50, cmd::kSpeed200, cmd::kSpeedInput,
                                     cmd::kLengthInitial};
// Taken out of the camera popup on each right click, whatever the row holds.
constexpr int kFadeKinds[] = {33273, 33259, 33260, 33263, 33264, 33265, 33267, 33268, 33269, 33270, 33272};
// Mouth sizes 0 .. 100 % by tens.
constexpr int kMouthEntries[] = {32998, 32997, 32996, 32995, 32994, 32993, 32992, 32991, 32990, 32987, 32986};

// With a mask of several bits one common bit is enough, so kLookAtMask asks for a look-at of
// whichever character. An empty selection gives false.
bool AnySelectedHas(const std::vector<DragItem*>& selected, uint32_t bits) {
  return std::any_of(selected.begin(), selected.end(), [&](const DragItem* item) { return (item->m_Flags & bits) != 0; });
}

// An absent panel counts as 0 rows, which leaves the add entries enabled and also passes the "not
// exactly one row" test for deleting.
int PanelRowCount(const ItemMenuPort& port, int index) {
  const ItemMenuPanel* p = port.Panel(index);
  return p ? p->MenuLineCount() : 0;
}

// The rows with selected items that copy and cut would take: the three
// character panels for character rows, else the panel of the row's kind.
int RowsWithSelection(const CCusCtrlTimeline& row, const ItemMenuPort& port) {
  // A face row, for example, sums panels 0 to 2, while a camera row asks just the panel whose
  // index is its kind.
  const int kind = row.GetKind();
  const int first = kind <= kKindLip ? 0 : kind;
  const int last = kind <= kKindLip ? 2 : kind;
  int count = 0;
  bool anyPanel = false;
  for (int i = first; i <= last; ++i) {
    if (const ItemMenuPanel* p = port.Panel(i)) {
      anyPanel = true;
      count += p->MenuLinesWithSelection();
    }
  }
  // A row without panels around it answers for itself.
  if (!anyPanel) count = row.TimelineSelectedCount() > 0 ? 1 : 0;
  return count;
}

// Of the plain entry and the submenu exactly one is left in the menu: modes 0 and 1 keep the plain
// entry, greyed or usable, and other modes keep the submenu.
void TrimmingRules(const CCusCtrlTimeline& row, ItemMenuState& state) {
  switch (GetTrimMode(row)) {
    case 0:
      state.Enable(cmd::kTrim, false);
      state.Remove(res::kPopupTrimming);
      break;
    case 1:
      state.Enable(cmd::kTrim, true);
      state.Remove(res::kPopupTrimming);
      break;
    default:
      state.Remove(cmd::kTrim);
      break;
  }
}

void DanceRules(CCusCtrlTimeline& row, int t, int x, const DragItem* hit, ItemMenuPort& port, ItemMenuState& state) {
  if (!CanApplyBlend(row, t)) {
    for (int popup : kCurvePopups) state.Enable(popup, false);
  }
  if (!CanRemoveBlend(row, t)) state.Enable(cmd::kRemoveBlends, false);
  TrimmingRules(row, state);
  const int g = GetJunctionStyle(row, x);
  // The curve type sits in bits 4 to 7 of the blend style. Junction values 0..2 are the fixed
  // styles and 3..5 the others, each in target order. With g = 4 and a style of 0x20, v is 2, so
  // target 1, not fixed, type 2 gives command 33086. A click beside the items leaves v at -1 and
  // nothing is checked.
  const int v = hit ? (hit->m_BlendStyle >> 4) & 0xF : -1;
  if (g >= 0 && g <= 5 && v >= 0 && v <= 4) state.Check(BlendStyleCommandOf(g % 3, g < 3 ? 1 : 0, v), true);

  const std::vector<DragItem*> selected = row.SelectedItems();
  // Check marks describe one item's settings, so they are set for a single selected item alone.
  // With several, mirror, reverse and grips stay usable but unmarked, and just the property entry
  // is greyed.
  if (selected.empty()) {
    for (int id : {cmd::kMirrorOn, cmd::kMirrorOff, cmd::kReverseOn, cmd::kReverseOff, cmd::kProperty}) {
      state.Enable(id, false);
    }
    // The left and right hand ids follow each other without a gap, so one loop covers all eight.
    for (int id = cmd::kLeftHandType1; id <= cmd::kRightHandType1 + 3; ++id) state.Enable(id, false);
  } else if (selected.size() == 1) {
    const DragItem& item = *selected.front();
    const std::optional<std::string> twin = MirroredMotionPath(GetDanceMotionPath(item.m_ContentId));
    // Mirroring needs a second motion file. When the path yields no twin name or the loader cannot
    // read it, both mirror entries are greyed and neither is checked.
    if (twin && port.DataFileReadable(*twin)) {
      state.Check(item.m_Mirror ? cmd::kMirrorOn : cmd::kMirrorOff, true);
    } else {
      state.Enable(cmd::kMirrorOn, false);
      state.Enable(cmd::kMirrorOff, false);
    }
    state.Check(item.m_Reverse ? cmd::kReverseOn : cmd::kReverseOff, true);
    // Grips 1 to 3 take the first three entries and other values the fourth, the normal one: a
    // left hand of 2 checks 33224, a left hand of 0 checks 33226.
    auto grip = [](int base, int value) { return base + (value >= 1 && value <= 3 ? value - 1 : 3); };
    state.Check(grip(cmd::kLeftHandType1, item.m_LeftHand), true);
    state.Check(grip(cmd::kRightHandType1, item.m_RightHand), true);
    state.Enable(cmd::kProperty, true);
  } else {
    state.Enable(cmd::kProperty, false);
  }
}

void FaceRules(const CCusCtrlTimeline& row, bool hit, ItemMenuState& state) {
  // Whether the entries can be used depends on the item under the pointer, but the marks below
  // come from the selection. One selected item with the flag is enough to check "on"; an empty
  // selection checks "off".
  for (int id : {cmd::kBlinkOn, cmd::kBlinkOff, cmd::kGazeOn, cmd::kGazeOff}) state.Enable(id, hit);
  const std::vector<DragItem*> selected = row.SelectedItems();
  const bool blink = AnySelectedHas(selected, kBlink);
  state.Check(cmd::kBlinkOn, blink);
  state.Check(cmd::kBlinkOff, !blink);
  const bool gaze = AnySelectedHas(selected, kLookIntoCamera);
  state.Check(cmd::kGazeOn, gaze);
  state.Check(cmd::kGazeOff, !gaze);
}

void LipRules(const CCusCtrlTimeline& row, ItemMenuState& state) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (!AnySelectedHas(selected, kFixedMouth)) {
    state.Check(cmd::kMouthWave, true);
    return;
  }
  // The added 5 is half a percent before the division by 10, so float error does not drop a size
  // to the percent below. A size of 0.7 gives 705 / 10 = 70.5, cut to 70, which checks entry 7,
  // command 32991. front() exists here because a selected item was found with the flag.
  const int percent = static_cast<int>((selected.front()->m_MouthSize * 1000 + 5) / 10);
  // A size between the tens has no entry of its own and leaves all unchecked.
  if (percent >= 0 && percent <= 100 && percent % 10 == 0) state.Check(kMouthEntries[percent / 10], true);
}

void CameraRules(CCusCtrlTimeline& row, RowPoint client, int t, ItemMenuPort& port, ItemMenuState& state) {
  for (int id : kFadeKinds) state.Remove(id);
  const int tpf = row.GetTimeBase().TicksPerFrame();
  const double scale = row.GetScale();
  const int span = std::abs(row.GetReleaseTime() - row.GetClickTime());
  // The range must cover about one frame. The cast drops fractions before scale is multiplied back
  // in: with 100 ticks per frame and scale 2, a span of 100 gives 20 * 2 = 40 and passes, while 99
  // gives 19 * 2 = 38 and fails. At scale 3 even 100 fails, with 13 * 3 = 39. The tests of scale
  // and tpf come first to keep the divisor from being zero.
  const bool wideEnough =
      scale > 0 && tpf > 0 && static_cast<int>(40.0 * span / (scale * tpf)) * scale >= 40;
  state.Enable(row_command::kFadeOn, port.CanCreateFade() && wideEnough);
  port.SetFadeDisablePos(row, client);
  const std::vector<LinkPoint>& bands = row.GetLinkPoints();
  // A band's end is exclusive: one from 100 to 200 covers tick 199 but not 200.
  const bool inFade = std::any_of(bands.begin(), bands.end(), [&](const LinkPoint& p) { return p.start <= t && t <= p.end - 1; });
  // The entry for the state already in force is checked and greyed. This has to follow the Enable
  // of kFadeOn above, since inside a fade it must win over a range that would allow a new one.
  const int under = inFade ? row_command::kFadeOn : row_command::kFadeOff;
  state.Enable(under, false);
  state.Check(under, true);
  TrimmingRules(row, state);

  const std::vector<DragItem*> selected = row.SelectedItems();
  // One selected item whose camera is not in the character frame is enough; an item without a
  // table entry does not count.
  const bool movingCamera = std::any_of(selected.begin(), selected.end(), [](const DragItem* item) {
    const CameraBlock* block = GetCameraTableEntry(item->m_ContentId);
    return block != nullptr && block->targetMode != kCameraCharacterFrame;
  });
  state.Enable(cmd::kLookAtNormal, movingCamera);
  const int characterPopups[] = {res::kPopupLookAtCharacter1, res::kPopupLookAtCharacter2, res::kPopupLookAtCharacter3};
  const int characterEntries[] = {cmd::kLookAtCharacter1, cmd::kLookAtCharacter2, cmd::kLookAtCharacter3};
  for (int n = 1; n <= 3; ++n) {
    state.Enable(characterPopups[n - 1], port.IsCharacterInUse(n) && !selected.empty());
  }
  // Axis locks are offered only while a selected item looks at a character.
  state.Enable(res::kPopupAxisLock, AnySelectedHas(selected, kLookAtMask));
  state.Check(cmd::kAxisX, AnySelectedHas(selected, kFixAxisX));
  state.Check(cmd::kAxisY, AnySelectedHas(selected, kFixAxisY));
  state.Check(cmd::kAxisZ, AnySelectedHas(selected, kFixAxisZ));
  state.Check(cmd::kLookAtNormal, !AnySelectedHas(selected, kLookAtMask));
  for (int n = 1; n <= 3; ++n) {
    if (!AnySelectedHas(selected, kLookAtCharacter1 << (n - 1))) continue;
    // The part comes from the first selected item, though another one may have supplied the
    // character bit. Character 2 with part 3 checks 33115 + 3 = 33118. A mixed selection can check
    // an entry under more than one character.
    const int part = selected.front()->m_LookAtPart;
    if (part >= 0 && part <= 5) state.Check(characterEntries[n - 1] + part, true);
  }
  const bool relative = AnySelectedHas(selected, kRelativeDistance);
  state.Check(cmd::kViewRelative, relative);
  state.Check(cmd::kViewNormal, !relative);
}

void HeaderRules(const CCusCtrlTimeline& row, ItemMenuPort& port, ItemMenuState& state) {
  const int kind = row.GetKind();
  // The panel the row stands in has the active row: in the 全て and お気に入り
  // tabs the one the user pressed there.
  const ItemMenuPanel* parent = port.ParentPanel(row);
  state.Enable(row_command::kRowCopy, parent == nullptr || parent->MenuSelectedLine() >= 0);
  const TimelineClipboard* clipboard = row.EditHost().Clipboard();
  // Needs a copy made of a whole row and of the same kind; copied loose items do not enable it.
  state.Enable(row_command::kRowPaste,
               clipboard && clipboard->HasEntries() && clipboard->WholeRow() != 0 && clipboard->Kind() == kind);
  if (kind < 7 && row.GetItemCount() == 0) state.Enable(res::kPopupRowSpeed, false);
  // Rows of the character panels are never deleted; the other kinds while
  // their panel holds more than the one row.
  state.Enable(row_command::kDeleteRow,
               kind >= kKindEffect && kind <= kKindEvent && PanelRowCount(port, kind) != 1);
  state.Enable(row_command::kAddEffectRow, PanelRowCount(port, panel::kEffect) < kMaxPanelRows);
  state.Enable(row_command::kAddCameraRow, PanelRowCount(port, panel::kCamera) < kMaxPanelRows);
  state.Enable(row_command::kAddTextRow, PanelRowCount(port, panel::kText) < kMaxPanelRows);
  state.Enable(row_command::kAddEventRow, PanelRowCount(port, panel::kEvent) < kMaxPanelRows);
  // A row of one's own kind can be added while the row's own panel has room.
  state.Enable(row_command::kAddKindRow,
               kind > kKindLip && (port.CurrentTab() == panel::kFavorites || PanelRowCount(port, kind) < kMaxPanelRows));
  state.Enable(row_command::kAddFavourite, port.CurrentTab() != panel::kFavorites);
  state.Check(cmd::kDisable, row.IsDisabled());
}

}  // namespace

// Looks up with find because operator[] would add an entry, which a const method cannot do.
ItemMenuEntryState ItemMenuState::Get(int id) const {
  const auto it = m_states.find(id);
  return it == m_states.end() ? ItemMenuEntryState{} : it->second;
}

std::optional<std::string> MirroredMotionPath(const std::string& pathCp932) {
  // Bounded: a path of fewer than four bytes has no tail to search.
  if (pathCp932.size() < 4) return std::nullopt;
  // Starts at size - 4 and counts down to 0; testing before the decrement keeps the unsigned index
  // from wrapping. For "a_b.ext" it starts at the dot, stops at index 1 and returns "a_mr_b.ext".
  for (std::size_t i = pathCp932.size() - 4 + 1; i-- > 0;) {
    if (pathCp932[i] != '_') continue;
    // An underscore before 'h' is passed over and the search goes on to the left: "dance_01_h.ext"
    // becomes "dance_mr_01_h.ext".
    if (i + 1 < pathCp932.size() && pathCp932[i + 1] == 'h') continue;
    std::string twin = pathCp932;
    twin.insert(i, "_mr");
    return twin;
  }
  return std::nullopt;
}

// A nonzero fixed picks the first three columns. Target 0 is in column 2 or 5, targets 1 and 2
// stand before it.
int BlendStyleCommandOf(int target, int fixed, int type) {
  if (target < 0 || target > 2 || type < 0 || type > 4) return -1;
  // Each curve popup lists left foot, right foot, waist, fixed first.
  const int column = (fixed ? 0 : 3) + (target == 0 ? 2 : target - 1);
  // The first curve's numbers are not in column order (33073 comes before 33072), so they need a
  // table. The later types run on in sixes: type 4, column 5 gives 33077 + 18 + 5 = 33100, the
  // last style.
  if (type == 0) {
    constexpr int kMiddleFast[] = {33071, 33073, 33072, 33074, 33075, 33076};
    return kMiddleFast[column];
  }
  return 33077 + 6 * (type - 1) + column;
}

// Tries the 30 combinations through BlendStyleCommandOf, so the two directions cannot drift apart.
// The outputs are written only on a match and keep their values when false is returned.
bool BlendStyleOfCommand(int command, int* target, int* fixed, int* type) {
  for (int ty = 0; ty <= 4; ++ty) {
    for (int f = 0; f <= 1; ++f) {
      for (int ta = 0; ta <= 2; ++ta) {
        if (BlendStyleCommandOf(ta, f, ty) != command) continue;
        *target = ta;
        *fixed = f;
        *type = ty;
        return true;
      }
    }
  }
  return false;
}

ItemMenuState TimelineContextMenu(CCusCtrlTimeline& row, RowPoint client, ItemMenuPort& port) {
  ItemMenuState state;
  RowEditHost& edit = row.EditHost();
  // Leaves before the range is touched, with the popup still at -1.
  if (edit.IsPreviewPlaying()) return state;
  int start = row.GetClickTime();
  int end = row.GetReleaseTime();
  if (end < start) std::swap(start, end);
  // Sorts the two ends but keeps the marked flag as it was, so the rules below see the range the
  // user made.
  row.SetRange(start, end, row.HasMarkedRange());
  const int kind = row.GetKind();
  if (client.x >= kRowHeaderWidth) {
    const int t = row.TimeAtX(client.x);
    const DragItem* hit = row.TimelineItemAt(row.HitTestTicks(t, 0));
    // Rows of other kinds get no popup, but their range has been sorted all the same.
    if (kind >= kKindDance && kind <= kKindEvent) {
      state.SetPopup(kind + 1);
      switch (kind) {
        case kKindDance: DanceRules(row, t, client.x, hit, port, state); break;
        case kKindFace: FaceRules(row, hit != nullptr, state); break;
        case kKindLip: LipRules(row, state); break;
        case kKindCamera: CameraRules(row, client, t, port, state); break;
        default: break;
      }
      if (hit == nullptr) {
        state.Enable(cmd::kDelete, false);
        for (int id : kItemSpeedEntries) state.Enable(id, false);
      }
      // Copy and cut follow the selection, not the click, so they work from an empty spot too.
      const bool copyable = RowsWithSelection(row, port) > 0;
      state.Enable(row_command::kItemCopy, copyable);
      state.Enable(cmd::kCut, copyable);
      const TimelineClipboard* clipboard = edit.Clipboard();
      state.Enable(row_command::kItemPaste, clipboard != nullptr && !clipboard->IsPasteBlocked(kind));
    }
  } else {
    state.SetPopup(0);
    HeaderRules(row, port, state);
  }
  // A plain click leaves no span, so its mark is dropped, after the rules have run.
  if (row.GetClickTime() == row.GetReleaseTime()) row.SetRange(start, end, false);
  return state;
}

}  // namespace korvel::timeline
