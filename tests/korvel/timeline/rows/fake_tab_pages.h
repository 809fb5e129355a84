#pragma once
// Content pages for drop tests: each answers the drag queries from what the
// test set and records every SetDragIndex it is given.
#include <array>
#include <vector>

#include "korvel/timeline/rows/tab_drag_source.h"

namespace korvel::timeline::testing {

class FakeTabPage : public TabDragSource {
 public:
  int GetDragItemNo() const override { return dragIndex == -1 ? -1 : itemNo; }
  int GetDragDataNo() const override { return dragIndex == -1 ? -1 : dataNo; }
  RowPoint GetDragPoint() const override { return dragIndex == -1 ? RowPoint{} : grab; }
  int GetItemNoByIndex(int index) const override { return index; }
  int GetIndexByItemNo(int no) const override { return no; }
  void SetDragIndex(int index) override {
    dragIndex = index;
    dragIndexCalls.push_back(index);
  }
  void StopLivePreview() override { ++previewStops; }
  // A drag of content itemNo grabbed at the screen point.
  void Drag(int item, RowPoint at) {
    dragIndex = 0;
    itemNo = item;
    dataNo = item;
    grab = at;
  }

  int dragIndex = -1;
  int itemNo = -1;
  int dataNo = -1;
  RowPoint grab;
  std::vector<int> dragIndexCalls;
  int previewStops = 0;
};

class FakeTabPages : public TabDragSources {
 public:
  TabDragSource* PageOfKind(int kind) override {
    return kind >= 0 && kind < 5 ? &pages[static_cast<std::size_t>(kind)] : nullptr;
  }
  // How often the rows ended a page's live preview, over all pages.
  int PreviewStops() const {
    int n = 0;
    for (const FakeTabPage& page : pages) n += page.previewStops;
    return n;
  }
  std::array<FakeTabPage, 5> pages;
};

}  // namespace korvel::timeline::testing
