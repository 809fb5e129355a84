/*
 * Answers which record, camera or camera fade applies at a frame, and links the records still to
 * run into chains for playback. The searches walk a list in order and pass over records that do
 * not cover the frame; the camera searches repeat this from the last line down, so a higher line
 * wins. Seeking rewrites the links inside the records and the cursors that start each chain.
 * Chains hold list and index pairs, so they must be rebuilt once a list is sorted or refilled.
 */
#include "korvel/timeline/tracks/play_track_lookup.h"

#include <algorithm>
#include <climits>

#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {
namespace {

constexpr int kCameraPanel = 4;

// The end is exclusive: a record from 10 to 20 covers 10 to 19, so of two adjoining records only
// the later one covers the frame where they meet.
bool Covers(const PlayTrackItem& r, int frame) { return r.startFrame <= frame && frame < r.EndFrame(); }

// The record a fade link points at, or null when the index is outside the
// camera list (a stale or stored index) or the record is not a camera.
const PlayTrackItem* CameraPartner(const PlayTrackTables& tables, int index) {
  const auto& cameras = tables.List(kCameraList);
  if (index < 0 || static_cast<std::size_t>(index) >= cameras.size()) return nullptr;
  const PlayTrackItem& p = cameras[static_cast<std::size_t>(index)];
  return p.trackKind == kTrackCamera ? &p : nullptr;
}

// A partner of -1 is what partner resolution leaves when no record matched.
bool FadeOn(const FadeLink& link) { return link.fadeType != 0 && link.active != 0 && link.partnerTrack != -1; }

// No bounds test: the reference must be set and belong to the lists as they stand.
PlayTrackItem& At(PlayTrackTables& tables, PlayTrackRef ref) {
  return tables.List(ref.list)[static_cast<std::size_t>(ref.index)];
}

}  // namespace

bool IsPlayTrackRowDisabled(TimelineModel& model, int list, const PlayTrackItem& record) {
  const CCusCtrlTimeline* row = nullptr;
  if (list >= 1 && list <= 9) {
    // List 5 gives (5 - 1) / 3 = 1, the second row of its character.
    row = model.GetTimelineLine(PlayTrackListToPanel(list), (list - 1) / 3);
  } else if (list >= kEffectList && list <= kEventList) {
    row = model.GetTimelineLine(PlayTrackListToPanel(list), record.Line());
  }
  // A row that is not found, or a list outside both ranges such as the voice lists, counts as
  // enabled.
  return row && row->IsDisabled();
}

EventRowDisabled DisabledEventRows(TimelineModel& model) {
  // The row's state is read at each call, so a row switched off later is noticed.
  return [&model](const PlayTrackItem& e) { return IsPlayTrackRowDisabled(model, kEventList, e); };
}

int FindPlayTrackAtLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int list, int line) {
  const auto& records = tables.List(list);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PlayTrackItem& r = records[i];
    if (!Covers(r, frame) || r.IsContentMissing() || r.Line() != line) continue;
    // The search goes on after a switched-off row, and the row is looked up only for records that
    // passed the cheaper tests.
    if (IsPlayTrackRowDisabled(model, list, r)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

int FindPlayTrackAtLineExcept(const PlayTrackTables& tables, int frame, int list, int line, int excluded) {
  const auto& records = tables.List(list);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // An excluded index of -1 skips nothing.
    if (static_cast<int>(i) == excluded) continue;
    if (Covers(records[i], frame) && records[i].Line() == line) return static_cast<int>(i);
  }
  return -1;
}

int FindCameraItemAtAnyLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int list) {
  for (int line = model.GetTimelineLineCount(kCameraPanel) - 1; line >= 0; --line) {
    const int hit = FindPlayTrackAtLine(model, tables, frame, list, line);
    if (hit >= 0) return hit;
  }
  return -1;
}

bool FindCameraFadeAtLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int line,
                          CameraFadeHit& hit, bool inclusive) {
  int best[2] = {INT_MAX, INT_MAX};
  bool found = false;
  const auto& cameras = tables.List(kCameraList);
  // Keeps, for each half, the window that started most recently: at frame 95, one from 90
  // (distance 5) replaces one from 80 (distance 15). At equal distance the earlier record stays. A
  // half without a window keeps what the caller had in it.
  auto record = [&](int half, int x, int start, int end, int partner, int kind) {
    const bool inside = (inclusive ? frame >= start : frame > start) && frame < end;
    if (!inside || frame - start >= best[half]) return;
    best[half] = frame - start;
    hit.half[half] = {1, x, frame - start, start, end, partner, kind};
    found = true;
  };
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const PlayTrackItem& x = cameras[i];
    if (x.Line() != line || x.IsContentMissing() || IsPlayTrackRowDisabled(model, kCameraList, x)) continue;
    const FadeLink& in = x.camFade[0];
    if (FadeOn(in)) {
      const PlayTrackItem* p = CameraPartner(tables, in.partnerTrack);
      // A fade in from a partner that cannot play hides the item's fade out too.
      if (p && (p->IsContentMissing() || IsPlayTrackRowDisabled(model, kCameraList, *p))) continue;
      if (p) {
        // The window runs from the partner's end to this item's start, each shifted by its offset:
        // with both at 100 and offsets of -10 and 10, it is 90 to 110. Frame 90 counts only when
        // inclusive, frame 110 never.
        record(0, static_cast<int>(i), static_cast<int>(p->EndFrame() + in.fadeStart),
               static_cast<int>(x.startFrame + in.fadeEnd), in.partnerTrack, in.fadeType);
      }
    }
    const FadeLink& out = x.camFade[1];
    if (FadeOn(out)) {
      if (const PlayTrackItem* q = CameraPartner(tables, out.partnerTrack)) {
        record(1, static_cast<int>(i), static_cast<int>(x.EndFrame() + out.fadeStart),
               static_cast<int>(q->startFrame + out.fadeEnd), out.partnerTrack, out.fadeType);
      }
    }
  }
  return found;
}

int FindCameraAtPosition(TimelineModel& model, const PlayTrackTables& tables, int frame, int* itemIndex,
                         CameraFadeHit& hit, bool inclusive) {
  const int lines = model.GetTimelineLineCount(kCameraPanel);
  int itemLine = -1, item = -1;
  for (int line = lines - 1; line >= 0 && itemLine < 0; --line) {
    item = FindPlayTrackAtLine(model, tables, frame, kCameraList, line);
    if (item >= 0) itemLine = line;
  }
  int fadeLine = -1;
  for (int line = lines - 1; line >= 0 && fadeLine < 0; --line) {
    // A fresh probe for each line, so the caller's hit is written only when a fade is found.
    CameraFadeHit probe;
    if (FindCameraFadeAtLine(model, tables, frame, line, probe, inclusive)) {
      fadeLine = line;
      hit = probe;
    }
  }
  if (itemLine < 0 && fadeLine < 0) return -1;
  if (itemLine > fadeLine) {
    if (itemIndex) *itemIndex = item;
    return 0;
  }
  return 1;
}

void SeekPlayTrackCursors(TimelineModel& model, PlayTrackTables& tables, int frame, PlayTrackCursors& cursors) {
  for (int v = kFirstVoiceList; v < kPlayTrackListCount; ++v) {
    // Voice segments are linked into the lip chains below, so their old links have to go before
    // any chain is built.
    for (PlayTrackItem& s : tables.List(v)) s.activePrev = s.activeNext = {};
  }
  for (int j = 1; j < kPlayTrackCursorCount; ++j) {
    PlayTrackRef& cursor = cursors[static_cast<std::size_t>(j)];
    cursor = {};
    PlayTrackRef last;
    // The first reference becomes the cursor; each later one is linked both ways with the one
    // before it.
    auto append = [&](PlayTrackRef ref) {
      if (last.IsSet()) {
        At(tables, last).activeNext = ref;
        At(tables, ref).activePrev = last;
      } else {
        cursor = ref;
      }
      last = ref;
    };
    const bool lip = j >= kFirstLipList && j < kFirstLipList + 3;
    // Each lip list is paired with the voice list seven further on, so list 7 takes list 14.
    const int voice = j + 7;
    std::size_t segment = 0;
    int g = frame;
    auto& records = tables.List(j);
    for (std::size_t i = 0; i < records.size(); ++i) {
      PlayTrackItem& r = records[i];
      // Cleared before the skip tests, so a record left out of the chain keeps no old links.
      r.activePrev = r.activeNext = {};
      if (r.IsContentMissing() || IsPlayTrackRowDisabled(model, j, r)) continue;
      if (r.EndFrame() >= g) {
        if (lip) {
          // The voice segments that play before this lip item join first.
          const auto& segments = tables.List(voice);
          // The segment index carries over between lip items, so a segment is passed once and the
          // voice list must be in time order. With g at 100 and a lip item starting at 200, a
          // segment from 120 to 180 joins, while one ending at 230 stops the loop and waits for
          // the next item.
          for (; segment < segments.size(); ++segment) {
            const PlayTrackItem& s = segments[segment];
            if (s.EndFrame() < g) continue;
            if (s.EndFrame() > r.startFrame) break;
            append({voice, static_cast<int32_t>(segment)});
          }
        }
        append({j, static_cast<int32_t>(i)});
      }
      // The segments that count run from the last lip item's end, never from
      // before the seek frame: a segment that ended before it must not play.
      if (lip) g = std::max(g, r.EndFrame());
    }
    if (lip) {
      const auto& segments = tables.List(voice);
      for (; segment < segments.size(); ++segment) {
        // After the last lip item only segments starting at or after g join: with g at 260, one
        // starting at 250 is left out.
        if (segments[segment].startFrame >= g) append({voice, static_cast<int32_t>(segment)});
      }
    }
  }
}

}  // namespace korvel::timeline
