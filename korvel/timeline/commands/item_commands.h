#pragma once
// The item commands of the row context menu (menu 161) on one row: the blend
// tests and blends, trimming, the item and row speed changes, the item
// attributes, the selection and disabled switches, frame snapping and the
// stage retargeting. Each command that changes items is one undoable step:
// the changed items go into the row's change list under the pending
// operation code and the list is handed to the history recorder of the row's
// editing surroundings (RowEditHost::History).
//
// Ticks throughout; TS, TE, VE and CL as in item_spans.h. The blend pair of
// the row (CCusCtrlTimeline::GetBlendPair) is (P1 the later item, which
// blends in; P2 the earlier, which blends out).
//
// [SECTION] blend tests and blends (row_blends.cpp)
// [SECTION] trimming (row_trims.cpp)
// [SECTION] speed changes (row_speed.cpp)
// [SECTION] attributes, selection and the row switches (row_attributes.cpp)
// [SECTION] stage retargeting (row_stage_retarget.cpp)
// [SECTION] dispatch (item_commands.cpp)
#include <cstdint>

#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

// [SECTION] blend tests and blends
// Whether blends may be applied at pointer time t: with nothing selected, a
// blended junction whose gap holds t becomes the blend pair; one selected
// item needs an unselected one before it; two or more must be contiguous
// (two also within the range's blend limits). Clears the pair first.
bool CanApplyBlend(CCusCtrlTimeline& row, int t);
// Whether there is a blend to remove at t; the pair as CanApplyBlend finds
// it, with the gap measured from the earlier item's raw start.
bool CanRemoveBlend(CCusCtrlTimeline& row, int t);
// 0 no trimming, 1 the single selected item's head or tail lies under the
// range, 2 two selected items straddle it.
int GetTrimMode(const CCusCtrlTimeline& row);
// The column (0..5) of the blend style checked in the curve popups for a
// pointer at row client x, -1 for none, 1 when no junction matches.
//
// The pointer is taken as x' = (x - 162) / 20 and compared with tick values;
// pixels and ticks agree only at one zoom, so this decides only a check mark.
int GetJunctionStyle(const CCusCtrlTimeline& row, int x);
// Blends over the selection (one item: from the one before it; two with a
// range: by the range; more: each consecutive pair), with the row's default
// blend style and the default lengths. Dance rows only; records nothing.
void ApplyBlends(CCusCtrlTimeline& row, const ItemMenuPort& port);
// Takes the blends off the pair or the selection, then records the step.
void RemoveBlends(CCusCtrlTimeline& row);
// Re-types the pair's junction (or stores the row's default style and blends
// the selection), then records the step. target 0 waist, 1 left foot, 2 right
// foot; fixed 0 or 1; type 0..4.
void SetBlendStyle(CCusCtrlTimeline& row, int target, int fixed, int type, const ItemMenuPort& port);
// The blend byte with target, fixed and type written in; bit 3 kept.
uint8_t BlendStyleByte(uint8_t old, int target, int fixed, int type);

// [SECTION] trimming: the part of an item under the row's range goes, each
// command one step over this row (and the rows of a camera item's fade
// partners).
void TrimItem(CCusCtrlTimeline& row);
void TrimLeftItem(CCusCtrlTimeline& row);
void TrimRightItem(CCusCtrlTimeline& row);
void TrimBothItems(CCusCtrlTimeline& row);

// [SECTION] speed changes. A ratio x plays x times as fast (0.25: four times
// slower); whole set changes every item of the row, else the selected ones.
// An overlap the new lengths would cause asks first (the insert question in
// mode 3 as a plain box); Cancel changes nothing. Items go into the change
// list; nothing is recorded here.
void OnTimelineSpeedChange(CCusCtrlTimeline& row, double ratio, int whole, int unused = 0);
void OnTimelineSpeedChangeLen(CCusCtrlTimeline& row, double ratio, int whole, int unused = 0);
// The selected items back to the speed of the tempo they were made at; an
// item without a tempo is left alone.
void OnTimelineSpeedChangeFirstBpm(CCusCtrlTimeline& row);
// The panels' appliers (kind -1: the row's own; kinds above 6 nothing).
void ApplyItemSpeedFactor(CCusCtrlTimeline& row, double ratio, int kind = -1);
inline void ApplyItemSpeed25(CCusCtrlTimeline& row, int kind = -1) { ApplyItemSpeedFactor(row, 0.25, kind); }
inline void ApplyItemSpeed50(CCusCtrlTimeline& row, int kind = -1) { ApplyItemSpeedFactor(row, 0.5, kind); }
inline void ApplyItemSpeed200(CCusCtrlTimeline& row, int kind = -1) { ApplyItemSpeedFactor(row, 2.0, kind); }
void ApplyItemLengthInitial(CCusCtrlTimeline& row, int kind = -1);
// The toolbar's speed commands: the selected items at speed 1.0, or at the
// given speed, their visible starts kept.
void ResetItemSpeed(CCusCtrlTimeline& row);
void ApplyTempoSpeed(CCusCtrlTimeline& row, double speed);
// The header's row speed command: ratio x on every item, one step.
void RunRowSpeedChange(CCusCtrlTimeline& row, double ratio);
// The history's detail text of a speed change of the row (or, from the
// panels' dialog, of the items) by a percentage.
std::string RowSpeedDetail(int percent);

// [SECTION] attributes, selection and the row switches
// Runs a face, camera, lip or dance attribute command; false for another id.
bool RunAttributeCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port);
// Selects, besides the selection, every item whose raw start is before /
// after the position (one starting exactly there neither).
void SelectBeforeCurrent(CCusCtrlTimeline& row, int position);
void SelectAfterCurrent(CCusCtrlTimeline& row, int position);
// Toggles the row's disabled flag as one step (8 disabled, 7 enabled) with
// every item of the row.
void ToggleRowDisabled(CCusCtrlTimeline& row);
// [SECTION] stage retargeting
// The stage tab changed the stage: the effect and camera items of the row that
// belong to the old stage take the new stage's variants (indices 0-based).
void RetargetStageItems(CCusCtrlTimeline& row, int oldIndex, int newIndex, ItemMenuPort& port);
// The stage number that new index maps to (there is no stage number 10;
// a stage record may redirect it).
int RetargetStageNumber(const CCusCtrlTimeline& row, int newIndex);

// [SECTION] dispatch
// Runs a command of menu 161 that the row answers itself (blends, trims, row
// speed, attributes, selection, the disabled switch); the item speed,
// delete and cut commands go on to the row's panel. False for a command
// that is neither the row's nor its panel's.
bool RunItemMenuCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port);

}  // namespace korvel::timeline
