#include "korvel/timeline/tracks/play_track_update.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "engine/scene/content_tables.h"
#include "engine/util/trace.h"
#include "korvel/timeline/files/missing_content.h"
#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {
namespace {

constexpr int kCharacterCount = 3;
constexpr int kCharacterRows = 3;

bool StartsBefore(const PlayTrackItem& a, const PlayTrackItem& b) {
  return a.startFrame < b.startFrame || (a.startFrame == b.startFrame && a.Line() < b.Line());
}

const std::vector<PlayTrackItem>* ItemList(const PlayTrackTables& tables, const DragItem& item) {
  const int list = DragItemPlayTrackList(item);
  if (list <= 0 || list >= kFirstVoiceList) return nullptr;
  return &tables.List(list);
}

// What one update converts again: per character its three rows, and per
// panel 3..6 the lines of its list.
struct UpdatePlan {
  std::array<std::array<bool, kCharacterRows>, kCharacterCount> characterRows{};
  std::array<std::set<int>, 4> panelLines;  // panels 3..6
  std::array<bool, kCharacterCount> eventsChanged{};
  bool fullBuild = false;

  std::set<int>& Lines(int panelIndex) { return panelLines[static_cast<std::size_t>(panelIndex - panel::kEffect)]; }
};

// Every line a panel may hold: the records of a line that a row delete took
// away go with the others.
void AddWholePanel(UpdatePlan& plan, int panelIndex) {
  for (int n = 0; n < kMaxBlockRows; ++n) plan.Lines(panelIndex).insert(n);
}

UpdatePlan PlanUpdate(TimelineModel& model, const std::vector<int>& keys, int operation) {
  UpdatePlan plan;
  const bool renumbers = operation == op_code::kRowDelete || operation == update_code::kUndoRowDelete;
  for (int key : keys) {
    if (key < 0) continue;
    const int p = key / 10;
    const int n = key % 10;
    if (p > panel::kEvent) continue;  // the item box has no runtime records
    if (p < panel::kEffect) {
      if (n < kCharacterRows) plan.characterRows[static_cast<std::size_t>(p)][static_cast<std::size_t>(n)] = true;
      continue;
    }
    if (renumbers || p == panel::kCamera) {
      AddWholePanel(plan, p);
    } else if (n < model.GetTimelineLineCount(p)) {
      plan.Lines(p).insert(n);
    } else {
      // The rows and the caller disagree: the lists are rebuilt from the rows.
      EngineTrace("track update: row %d of panel %d does not exist; full build\n", n, p);
      plan.fullBuild = true;
    }
  }
  return plan;
}

// The records of one character row made again from its items.
void ConvertCharacterRow(TimelineModel& model, PlayTrackTables& tables, int c, int row,
                         const PlayConvertContext& context) {
  const int key = c * 10 + row;
  const int list = LineKeyToPlayTrackList(key);
  tables.List(list).clear();
  CCusCtrlTimeline* line = model.GetTimelineLine(c, row);
  if (row == 0) ClearEarliestDanceBlend(line);
  AppendRowRecords(line, LineKeyToTrackKind(key), tables, list, 0, context);
  auto& records = tables.List(list);
  SortPlayTrackList(records, 0, static_cast<int>(records.size()) - 1);
  FinishPlayTrackList(tables, list, context);
}

// The records of the given lines of panel 3..6 made again and merged into the
// records of its other lines, which keep their order.
void ConvertPanelLines(TimelineModel& model, PlayTrackTables& tables, int panelIndex, const std::set<int>& lines,
                       const PlayConvertContext& context) {
  const int list = LineKeyToPlayTrackList(panelIndex * 10);
  const int kind = LineKeyToTrackKind(panelIndex * 10);
  auto& records = tables.List(list);
  std::erase_if(records, [&](const PlayTrackItem& r) { return lines.count(r.Line()) != 0; });

  // The new records are converted at the end of the list, where a caption
  // entry of their own index cannot disturb the kept records' entries (the
  // text list fills its captions again in order afterwards).
  const std::size_t kept = records.size();
  for (int n : lines) {
    CCusCtrlTimeline* row = model.GetTimelineLine(panelIndex, n);
    // A custom camera made or deleted since the load is found or missed again.
    for (int i = 0; row && panelIndex == panel::kCamera && i < row->GetItemCount(); ++i)
      UpdateItemContentFlag(row->TimelineItemAt(i), context.customCameras);
    AppendRowRecords(row, kind, tables, list, n, context);
  }
  SortPlayTrackList(records, static_cast<int>(kept), static_cast<int>(records.size()) - 1);
  std::inplace_merge(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kept), records.end(),
                     StartsBefore);
  FinishPlayTrackList(tables, list, context);
}

void PreloadNewDanceMotions(const PlayTrackTables& tables, int c, MotionPreloadPort& motions) {
  std::vector<std::string> names;
  for (const PlayTrackItem& r : tables.List(kFirstDanceList + c)) {
    const std::string& path = GetDanceMotionPath(r.contentId);
    std::string name = r.mirror ? MirroredMotionName(path) : path;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  for (const std::string& name : names) {
    if (!motions.HasMotion(name)) motions.PreloadMotion(name);
  }
}

}  // namespace

int UndoUpdateCode(int operation) {
  switch (operation) {
    case op_code::kItemDelete: return update_code::kUndoItemDelete;
    case op_code::kRowDelete: return update_code::kUndoRowDelete;
    case op_code::kItemAdd: return update_code::kUndoItemAdd;
    case op_code::kItemInsert: return update_code::kUndoItemInsert;
    default: return operation;
  }
}

bool UpdatePlayTracks(TimelineModel& model, PlayTrackTables& tables, const PlayTrackBuildContext& context,
                      const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int operation) {
  (void)groups;
  if (operation == op_code::kWholeRowUpdate) return BuildPlayTracks(model, tables, context);
  if (tables.buildBusy || !context.previewEnabled || !context.convert.time) return false;
  UpdatePlan plan = PlanUpdate(model, keys, operation);
  if (plan.fullBuild) return BuildPlayTracks(model, tables, context);
  tables.buildBusy = true;

  const PlayConvertContext& convert = context.convert;
  for (int c = 0; c < kCharacterCount; ++c) {
    for (int row = 0; row < kCharacterRows; ++row) {
      if (plan.characterRows[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)])
        ConvertCharacterRow(model, tables, c, row, convert);
    }
  }
  for (int p = panel::kEffect; p <= panel::kEvent; ++p) {
    if (!plan.Lines(p).empty()) ConvertPanelLines(model, tables, p, plan.Lines(p), convert);
  }
  if (!plan.Lines(panel::kCamera).empty()) ResolveCameraPartners(tables, *convert.time);

  if (context.motions) {
    for (int c = 0; c < kCharacterCount; ++c) {
      if (plan.characterRows[static_cast<std::size_t>(c)][0]) PreloadNewDanceMotions(tables, c, *context.motions);
    }
  }
  if (context.effects && !plan.Lines(panel::kEffect).empty())
    context.effects->PreloadEffects(PlayTrackEffectContents(tables));

  if (TrackMotionPort* motion = context.characterMotion) {
    // Events move the characters from where their dances leave them, so a
    // changed dance row changes its character's event paths, and a changed
    // event row may change any character's.
    const bool hasEvents = !tables.List(kEventList).empty();
    const bool eventRows = !plan.Lines(panel::kEvent).empty();
    bool paths = false;
    for (int c = 0; c < kCharacterCount; ++c) {
      const bool dances = plan.characterRows[static_cast<std::size_t>(c)][0];
      const bool events = (hasEvents && dances) || eventRows;
      if (dances || events) motion->ComputeCharacterGroundOffsets(c);
      if (events) {
        motion->BuildEventMovePaths(c);
        paths = true;
      }
    }
    if (paths) motion->SetAllCharacterEventFlags();
  }
  tables.buildBusy = false;
  return true;
}

int FindPlayTrackIndex(const PlayTrackTables& tables, const DragItem& item, const TimeBase& time) {
  const std::vector<PlayTrackItem>* list = ItemList(tables, item);
  if (!list) return -1;
  const int start = DragItemVisibleStart(&item, true, time);
  // A character list holds the items of one row, all on line 0.
  const bool characterList = item.m_Kind <= kKindLip;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const PlayTrackItem& r = (*list)[i];
    if (r.startFrame == start && (characterList || r.Line() == item.m_RowIndex)) return static_cast<int>(i);
  }
  return -1;
}

int FindPlayTrackInsertIndex(const PlayTrackTables& tables, const DragItem& item, const TimeBase& time) {
  const std::vector<PlayTrackItem>* list = ItemList(tables, item);
  if (!list) return 0;
  const int start = DragItemVisibleStart(&item, true, time);
  const int line = item.m_Kind <= kKindLip ? 0 : item.m_RowIndex;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const PlayTrackItem& r = (*list)[i];
    if (r.startFrame > start || (r.startFrame == start && r.Line() >= line)) return static_cast<int>(i);
  }
  return static_cast<int>(list->size());
}

}  // namespace korvel::timeline
