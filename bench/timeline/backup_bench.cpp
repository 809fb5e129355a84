// Automatic backup benchmark, for a project of 1,000 items with the
// 320,000-byte user-item table: the part of a backup that runs on the
// editing thread (the project captured as a payload), the backup thread's
// compress-and-write with the rotation, and the load of the same project.
// The goal is a capture well inside one 60 Hz frame (16 ms). Prints the
// median of 15 runs with the fastest and the slowest, in milliseconds.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/figures.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/message_box.h"
#include "tests/support/temp_home.h"

using Clock = std::chrono::steady_clock;
using namespace korvel::timeline;

namespace {

constexpr int kRuns = 15;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// 1,000 items: 100 on each of the nine character rows, 40 effects, 30
// cameras, 15 texts and 15 events.
int Fill(TimelineModel& model) {
  int items = 0;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      CCusCtrlTimeline& row = *model.Character(c).GetLine(r);
      for (int n = 0; n < 100; ++n, ++items) row.AddItem(n % 20, n * 240, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
    }
  }
  for (int n = 0; n < 40; ++n, ++items) model.Effect().GetLine(0)->AddItem(n, n * 300, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 240);
  for (int n = 0; n < 30; ++n, ++items) model.Camera().GetLine(0)->AddItem(n, n * 400, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  DragItemTextData text;
  text.m_String = "caption";
  text.m_DisplayLength = 240;
  for (int n = 0; n < 15; ++n, ++items) model.Text().GetLine(0)->AddItem(n, n * 500, 0, 0, 1.0f, &text, nullptr, 0, {}, 0);
  for (int n = 0; n < 15; ++n, ++items) {
    DragItem* event = model.Event().GetLine(0)->AddItem(n, n * 600, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);
    event->m_Event = std::make_unique<DragItemEventData>();
    event->m_Event->m_Type = 2;
  }
  return items;
}

void Print(const char* what, const std::vector<double>& runs) {
  const bench::Spread s = bench::SpreadOf(runs);
  std::printf("%-48s median %8.3f ms  (fastest %8.3f, slowest %8.3f)\n", what, s.median, s.low, s.high);
}

}  // namespace

int main() {
  testsupport::TempHome home;
  // The benchmark's dances are not installed: the load's warnings are answered unseen.
  os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
  TimeBase time;
  RowHost host;
  TimelineModel model(time, host, {});
  const int items = Fill(model);
  CEditData data;
  data.SetTimelineModel(&model);

  std::vector<double> capture, write, load;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point t = Clock::now();
    data.WriteAutoBackup();
    capture.push_back(Milliseconds(t));
    t = Clock::now();
    data.WaitForBackups();
    write.push_back(Milliseconds(t));
  }
  TimeBase loadTime;
  TimelineModel loaded(loadTime, host, {});
  CEditData reader;
  reader.SetTimelineModel(&loaded);
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point t = Clock::now();
    reader.OpenProjectFile(korvel::shell::BackupFilePath(0));
    load.push_back(Milliseconds(t));
  }
  std::printf("automatic backup of a project of %d items, load average %s\n", items, bench::LoadAverage().c_str());
  Print("capture on the editing thread", capture);
  Print("compress, write and rotate on the backup thread", write);
  Print("load of the backup", load);
  return 0;
}
