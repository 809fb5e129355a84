/*
 * Turns the timeline's rows into sorted runtime records and hands what they use to the preload and
 * motion ports. A build clears the lists, appends the converted rows, sorts each list and only
 * then finishes it, since the own indexes, the items' track indexes and the camera partners are
 * all positions in the sorted order. PlayTrackTables carries the records between these steps, and
 * its buildBusy flag keeps a second build out while one runs.
 */
#include "korvel/timeline/tracks/play_track_build.h"

#include <algorithm>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {
namespace {

constexpr int kCharacterCount = 3;

// The earliest dance of a row by start + stretch x trim-in (blend-in not
// counted); the first of equal ones.
DragItem* EarliestDance(const CCusCtrlTimeline& row) {
  DragItem* best = nullptr;
  double bestStart = 0;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem* item = row.TimelineItemAt(i);
    // Trimming moves the compared start: an item at 10 with speed 0.5 and trim-in 30 counts as 25,
    // so an untrimmed item at 20 is earlier.
    const double start = item->m_Start + static_cast<double>(item->m_Speed) * item->m_TrimIn;
    if (!best || start < bestStart) {
      best = item;
      bestStart = start;
    }
  }
  return best;
}

}  // namespace

void ClearEarliestDanceBlend(CCusCtrlTimeline* dances) {
  if (!dances) return;
  // An empty row yields null and nothing changes. Otherwise the timeline's own item is edited, so
  // the cleared blend stays after the build.
  if (DragItem* first = EarliestDance(*dances)) {
    first->m_BlendIn = 0;
    first->m_BlendInSource = 0;
  }
}

void AppendRowRecords(CCusCtrlTimeline* row, int trackKind, PlayTrackTables& tables, int list, int line,
                      const PlayConvertContext& context) {
  if (!row) return;
  auto& records = tables.List(list);
  for (int i = 0; i < row->GetItemCount(); ++i) {
    // The slot is added before the conversion, which is given its index: with four records
    // present, the new one is converted at index 4. Rows sharing a list therefore follow one
    // another until the sort.
    records.emplace_back();
    ConvertPlayItem(*row->TimelineItemAt(i), static_cast<int>(records.size()) - 1, trackKind, tables, list, line,
                    context);
  }
}

void ResolveCameraPartners(PlayTrackTables& tables, const TimeBase& time) {
  auto& cameras = tables.List(kCameraList);
  for (PlayTrackItem& x : cameras) {
    for (int k = 0; k < 2; ++k) {
      // Reset before the target is tested, so a link without a target, or with one that matches no
      // record, ends as -1 instead of keeping an index from an earlier order.
      x.camFade[k].partnerTrack = -1;
      DragItem* target = x.camFade[k].pTarget;
      if (!target) continue;
      const int targetStart = DragItemVisibleStart(target, true, time);
      for (std::size_t j = 0; j < cameras.size(); ++j) {
        if (cameras[j].Line() != target->m_RowIndex || cameras[j].startFrame != targetStart) continue;
        x.camFade[k].partnerTrack = static_cast<int32_t>(j);
        target->m_FadeLinks[k].partnerTrack = static_cast<int32_t>(j);
      }
    }
  }
}

void FinishPlayTrackList(PlayTrackTables& tables, int list, const PlayConvertContext& context) {
  auto& records = tables.List(list);
  // Some lists may lie beyond the stored counts; they have no entry to write.
  if (list < kPlayTrackCountEntries) tables.counts[static_cast<std::size_t>(list)] = static_cast<int32_t>(records.size());
  // The captions follow the text records' sorted order.
  if (list == kTextList) {
    tables.texts.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Each text record must still have its item here, because the item is converted again at the
      // record's sorted index.
      ConvertPlayItem(*records[i].item, static_cast<int>(i), kTrackText, tables, kTextList, records[i].Line(),
                      context);
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].ownIndex = static_cast<int32_t>(i);
    if (records[i].item) records[i].item->m_TrackIndex = static_cast<int32_t>(i);
  }
}

std::vector<std::string> PlayTrackMotionNames(const PlayTrackTables& tables) {
  std::vector<std::string> names;
  auto addUnique = [&](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (int c = 0; c < kCharacterCount; ++c) {
    for (const PlayTrackItem& r : tables.List(kFirstDanceList + c)) {
      const std::string& path = GetDanceMotionPath(r.contentId);
      // The name is compared after mirroring, so a dance used both plain and mirrored contributes
      // both names when they differ.
      addUnique(r.mirror ? MirroredMotionName(path) : path);
    }
    // The overlays land right after the first character's dances, even when there are none; for
    // the later characters they are duplicates and add nothing.
    for (const char* overlay : kHandOverlayMotions) addUnique(overlay);
  }
  return names;
}

std::vector<int> PlayTrackEffectContents(const PlayTrackTables& tables) {
  std::vector<int> contents;
  for (const PlayTrackItem& r : tables.List(kEffectList)) {
    // Contents 5, 7, 5 give 5, 7.
    if (r.IsContentMissing() || std::find(contents.begin(), contents.end(), r.contentId) != contents.end()) continue;
    contents.push_back(r.contentId);
  }
  return contents;
}

bool BuildPlayTracks(TimelineModel& model, PlayTrackTables& tables, const PlayTrackBuildContext& context) {
  if (tables.buildBusy || !context.previewEnabled || !context.convert.time) return false;
  // Held until the end of the build; any return added in between has to clear it, or later builds
  // and updates will refuse to run.
  tables.buildBusy = true;
  tables.counts.fill(0);
  for (int j = 0; j < kFirstVoiceList; ++j) tables.List(j).clear();
  tables.texts.clear();

  const PlayConvertContext& convert = context.convert;
  // Each row goes to the list and track kind of its key; the character rows'
  // records all stand on line 0.
  const auto appendRow = [&](int panelIndex, int row, int line) {
    // Panel 4, row 2 gives key 42; the key names its panel only while the row is below 10.
    const int key = panelIndex * 10 + row;
    AppendRowRecords(model.GetTimelineLine(panelIndex, row), LineKeyToTrackKind(key), tables,
                     LineKeyToPlayTrackList(key), line, convert);
  };
  for (int c = 0; c < kCharacterCount; ++c) {
    // Has to come before the dance row is appended, so that the records are converted from the
    // cleared blend.
    ClearEarliestDanceBlend(model.GetTimelineLine(c, 0));
    for (int row = 0; row < 3; ++row) appendRow(c, row, 0);
  }
  for (int p = panel::kEffect; p <= panel::kEvent; ++p) {
    for (int line = 0; line < model.GetTimelineLineCount(p); ++line) appendRow(p, line, line);
  }

  for (int j = 1; j < kFirstVoiceList; ++j) {
    auto& list = tables.List(j);
    // The last index is inclusive, so an empty list passes 0 and -1.
    SortPlayTrackList(list, 0, static_cast<int>(list.size()) - 1);
    FinishPlayTrackList(tables, j, convert);
  }
  if (PlayTrackRange(tables, kTrackCamera, 0, nullptr, nullptr) == 0) ResolveCameraPartners(tables, *convert.time);

  if (context.motions) {
    context.motions->RemoveAllMotions();
    for (const std::string& name : PlayTrackMotionNames(tables)) context.motions->PreloadMotion(name);
  }
  if (context.effects) context.effects->PreloadEffects(PlayTrackEffectContents(tables));
  if (TrackMotionPort* motion = context.characterMotion) {
    for (int c = 0; c < kCharacterCount; ++c) {
      // Offsets come before paths, as events move a character from where its dances leave it.
      motion->ComputeCharacterGroundOffsets(c);
      motion->BuildEventMovePaths(c);
    }
    // After the paths, which clear some of them: a full build leaves all set.
    motion->SetAllCharacterEventFlags();
  }
  tables.buildBusy = false;
  return true;
}

}  // namespace korvel::timeline
