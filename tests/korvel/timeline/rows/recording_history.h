#pragma once
// A history recorder for row tests: it keeps, call by call, the key, the code,
// the value and what each entry held at the time (copies, since the row frees
// its own copies once the call returns).
#include <optional>
#include <vector>

#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline::testing {

struct RecordedEntry {
  std::optional<DragItem> item;  // empty for a marker
  const DragItem* pointer = nullptr;
  bool owned = false;
};

struct RecordedStep {
  std::vector<int> keys;
  std::vector<std::vector<RecordedEntry>> lists;
  int opCode = 0;
  int value = 0;
};

class RecordingHistory : public TimelineHistoryRecorder {
 public:
  void RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int value) override {
    steps.push_back({{key}, {Copy(list)}, opCode, value});
    if (forward) forward->RecordTimelineHistoryForItem(key, list, opCode, value);
  }
  void RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists, int opCode,
                             int value) override {
    RecordedStep step{keys, {}, opCode, value};
    for (const ChangeList& list : lists) step.lists.push_back(Copy(list));
    steps.push_back(std::move(step));
    if (forward) forward->RecordTimelineHistory(keys, lists, opCode, value);
  }
  void RecordTimelineHistoryForLine(int key, int opCode, int value) override {
    steps.push_back({{key}, {}, opCode, value});
    if (forward) forward->RecordTimelineHistoryForLine(key, opCode, value);
  }

  std::vector<RecordedStep> steps;
  // A recorder that gets every call too (a real history under the test).
  TimelineHistoryRecorder* forward = nullptr;

 private:
  static std::vector<RecordedEntry> Copy(const ChangeList& list) {
    std::vector<RecordedEntry> copy;
    for (const ChangeEntry& e : list) {
      RecordedEntry r;
      if (e.item) r.item = *e.item;
      r.pointer = e.item;
      r.owned = e.owned;
      copy.push_back(std::move(r));
    }
    return copy;
  }
};

}  // namespace korvel::timeline::testing
