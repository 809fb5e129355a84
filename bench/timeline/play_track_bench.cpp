// Runtime track list benchmark: a ten-minute project with about 500 items on
// every kind of row (dances, faces and lips of three characters, effects,
// cameras and texts on several rows), motions held in memory. Prints the
// full BuildPlayTracks with the share of its conversion, sorting and motion
// preloading, and the incremental update after one changed effect and one
// changed dance, as the median of 25 runs with the fastest and the slowest.
// The dances' ground offsets and event paths are not part of it (no engine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/own_home.h"
#include "bench/timeline/timeline_bench_common.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/tracks/play_track_update.h"

using timeline_bench::Clock;
using timeline_bench::Microseconds;
using timeline_bench::Print;
namespace tl = korvel::timeline;

namespace {

constexpr int kRuns = 25;
constexpr int kTicksPerSecond = 120;  // 30 fps, 4 ticks a frame
constexpr int kProjectTicks = 10 * 60 * kTicksPerSecond;

// The motion buffers as names only: a preload costs its bookkeeping.
class MemoryMotions : public tl::MotionPreloadPort {
 public:
  void RemoveAllMotions() override { m_names.clear(); }
  void PreloadMotion(const std::string& name) override { m_names.push_back(name); }
  bool HasMotion(const std::string& name) override {
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
  }

 private:
  std::vector<std::string> m_names;
};

// count items spread over the project on one row, each length ticks long.
void Fill(tl::CCusCtrlTimeline& row, int count, int contentId, int length, int offset) {
  for (int n = 0; n < count; ++n) {
    const int start = offset + n * (kProjectTicks / count);
    tl::DragItem* item = row.AddItem(contentId + n % 7, start, 0, 0, 1.0f, nullptr, nullptr, 0, {}, length);
    if (row.GetKind() == tl::kKindText) {
      item->m_Text = std::make_unique<tl::DragItemTextData>();
      item->m_Text->m_String = "caption " + std::to_string(n);
      item->m_Text->m_DisplayLength = length;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  timeline_bench::BenchModel bench;
  tl::TimelineModel& model = bench.model;
  int items = 0;
  for (int c = 0; c < 3; ++c) {
    Fill(*model.Character(c).GetLine(0), 60, 1, 1200, c * 30);
    Fill(*model.Character(c).GetLine(1), 25, 1, 600, c * 30);
    Fill(*model.Character(c).GetLine(2), 15, 1, 400, c * 30);
    items += 100;
  }
  model.Effect().AddLines(2);
  for (int r = 0; r < 3; ++r) Fill(*model.Effect().GetLine(r), 30, 1, 360, r * 40);
  model.Camera().AddLines(1);
  for (int r = 0; r < 2; ++r) Fill(*model.Camera().GetLine(r), 40, 1, 900, r * 450);
  Fill(*model.Text().GetLine(0), 40, 1, 480, 0);
  items += 90 + 80 + 40;

  MemoryMotions motions;
  tl::PlayTrackBuildContext context;
  context.convert.time = &bench.time;
  context.motions = &motions;
  tl::PlayTrackTables tables;

  std::vector<double> build, convert, sort, preload, effectUpdate, danceUpdate;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point t = Clock::now();
    tl::BuildPlayTracks(model, tables, context);
    build.push_back(Microseconds(t));

    // The build's parts on their own: every row converted, the lists
    // sorted, the motions preloaded.
    tl::PlayTrackTables scratch;
    t = Clock::now();
    for (int c = 0; c < 3; ++c) {
      tl::AppendRowRecords(model.GetTimelineLine(c, 0), tl::kTrackDance, scratch, tl::kFirstDanceList + c, 0,
                           context.convert);
      tl::AppendRowRecords(model.GetTimelineLine(c, 1), tl::kTrackFace, scratch, tl::kFirstFaceList + c, 0,
                           context.convert);
      tl::AppendRowRecords(model.GetTimelineLine(c, 2), tl::kTrackLip, scratch, tl::kFirstLipList + c, 0,
                           context.convert);
    }
    for (int r = 0; r < 3; ++r)
      tl::AppendRowRecords(model.GetTimelineLine(3, r), tl::kTrackEffect, scratch, tl::kEffectList, r, context.convert);
    for (int r = 0; r < 2; ++r)
      tl::AppendRowRecords(model.GetTimelineLine(4, r), tl::kTrackCamera, scratch, tl::kCameraList, r, context.convert);
    tl::AppendRowRecords(model.GetTimelineLine(5, 0), tl::kTrackText, scratch, tl::kTextList, 0, context.convert);
    convert.push_back(Microseconds(t));
    t = Clock::now();
    for (int j = 1; j < tl::kFirstVoiceList; ++j) {
      auto& list = scratch.List(j);
      tl::SortPlayTrackList(list, 0, static_cast<int>(list.size()) - 1);
    }
    sort.push_back(Microseconds(t));
    t = Clock::now();
    motions.RemoveAllMotions();
    for (const std::string& name : tl::PlayTrackMotionNames(tables)) motions.PreloadMotion(name);
    preload.push_back(Microseconds(t));

    tl::DragItem* effect = model.Effect().GetItemAt(1, run % 30);
    effect->m_Start += 4;
    t = Clock::now();
    tl::UpdatePlayTracks(model, tables, context, {31}, {{run % 30}}, tl::op_code::kItemMove);
    effectUpdate.push_back(Microseconds(t));
    tl::DragItem* dance = model.Character(1).GetItemAt(0, run % 60);
    dance->m_Speed = run % 2 ? 1.0f : 1.25f;
    t = Clock::now();
    tl::UpdatePlayTracks(model, tables, context, {10}, {{run % 60}}, tl::op_code::kItemChange);
    danceUpdate.push_back(Microseconds(t));
  }
  std::printf("runtime track lists, %d items over ten minutes, load %s\n", items, bench::LoadAverage().c_str());
  Print("full BuildPlayTracks", build);
  Print("  conversion of every row", convert);
  Print("  sorting the lists (rows appended in order)", sort);
  Print("  motion preloading (names in memory)", preload);
  Print("UpdatePlayTracks, one effect moved", effectUpdate);
  Print("UpdatePlayTracks, one dance changed", danceUpdate);
  return 0;
}
