// Automatic backup benchmark, for projects of 1,000, 10,000 and 50,000 items
// with the 320,000-byte user-item table: the part of a backup that runs on the
// editing thread (the project captured for the backup thread), the backup
// thread's encode, compress and write with the rotation, a save of the
// project to a file of its own, and the load of the same project.
// The items are placed after the model is handed to the project state, which
// clears the panels it is given, and the counts printed are those the
// project and the loaded backup really hold. The goal is a capture under
// 4 ms at 50,000 items, and a save and a load that grow with the items and
// no faster. Prints the median of 15 runs with the
// fastest and the slowest, in milliseconds.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/message_box.h"

using Clock = std::chrono::steady_clock;
using namespace korvel::timeline;

namespace {

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// `scale` x 1,000 items: 100 x scale on each of the nine character rows,
// 40 x scale effects, 30 x scale cameras, 15 x scale texts and events.
void Fill(TimelineModel& model, int scale) {
  const int spacing = 240 / scale;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      CCusCtrlTimeline& row = *model.Character(c).GetLine(r);
      for (int n = 0; n < 100 * scale; ++n) row.AddItem(n % 20, n * spacing, 0, 0, 1.0f, nullptr, nullptr, 0, {}, spacing);
    }
  }
  for (int n = 0; n < 40 * scale; ++n)
    model.Effect().GetLine(0)->AddItem(n % 40, n * 300 / scale, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 240 / scale);
  for (int n = 0; n < 30 * scale; ++n)
    model.Camera().GetLine(0)->AddItem(n % 30, n * 400 / scale, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360 / scale);
  DragItemTextData text;
  text.m_String = "caption";
  text.m_DisplayLength = 240 / scale;
  for (int n = 0; n < 15 * scale; ++n)
    model.Text().GetLine(0)->AddItem(n, n * 500 / scale, 0, 0, 1.0f, &text, nullptr, 0, {}, 0);
  for (int n = 0; n < 15 * scale; ++n) {
    DragItem* event = model.Event().GetLine(0)->AddItem(n, n * 600 / scale, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120 / scale);
    event->m_Event = std::make_unique<DragItemEventData>();
    event->m_Event->m_Type = 2;
  }
}

// The items the model's panels hold, counted row by row.
int CountItems(TimelineModel& model) {
  int items = 0;
  auto count = [&items](TimelinePanel& panel) {
    for (int r = 0; r < panel.GetLineCount(); ++r) items += panel.GetLine(r)->GetItemCount();
  };
  for (int c = 0; c < 3; ++c) count(model.Character(c));
  count(model.Effect());
  count(model.Camera());
  count(model.Text());
  count(model.Event());
  return items;
}

void Print(const char* what, const std::vector<double>& runs) {
  const bench::Spread s = bench::SpreadOf(runs);
  std::printf("  %-48s median %8.3f ms  (fastest %8.3f, slowest %8.3f)\n", what, s.median, s.low, s.high);
}

void Measure(int scale, const std::string& savePath) {
  const int runs = bench::Runs(15);
  TimeBase time;
  RowHost host;
  TimelineModel model(time, host, {});
  CEditData data;
  data.SetTimelineModel(&model);
  Fill(model, scale);
  const int items = CountItems(model);

  std::vector<double> capture, write, save, load;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point t = Clock::now();
    data.WriteAutoBackup();
    capture.push_back(Milliseconds(t));
    t = Clock::now();
    data.WaitForBackups();
    write.push_back(Milliseconds(t));
  }
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point t = Clock::now();
    data.SaveProject(savePath);
    save.push_back(Milliseconds(t));
  }
  TimeBase loadTime;
  TimelineModel loaded(loadTime, host, {});
  CEditData reader;
  reader.SetTimelineModel(&loaded);
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point t = Clock::now();
    reader.OpenProjectFile(korvel::shell::BackupFilePath(0));
    load.push_back(Milliseconds(t));
  }
  std::printf("automatic backup of a project of %d items (%d read back), load average %s\n", items,
              CountItems(loaded), bench::LoadAverage().c_str());
  Print("capture on the editing thread", capture);
  Print("encode, compress, write, rotate (backup thread)", write);
  Print("SaveProject to a file of its own", save);
  Print("load of the backup", load);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  // The benchmark's dances are not installed: the load's warnings are answered unseen.
  os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
  const std::string savePath = (home.Path() / "bench_save.edf").string();
  Measure(1, savePath);
  Measure(10, savePath);
  Measure(50, savePath);
  return 0;
}
