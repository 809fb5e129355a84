// Writing an initial element table row by row: ids 0 .. Count - 1, each
// defined exactly once, and the closing record Count whose other fields are
// all -1. A row that breaks this is a mistake in the program's own table, so
// the builder stops the program at once.
#pragma once

#include <array>
#include <cstdlib>

#include "editors/edit_screen/screen_element.h"

template <int Count>
class ElementTableBuilder {
 public:
  using Table = std::array<ScreenElement, Count + 1>;
  static constexpr int kNone = -1;

  ElementTableBuilder() {
    for (int i = 0; i <= Count; ++i) m_table[i] = Blank(i);
  }

  void Add(int id, int parent, int x, int y, int c1, int c2 = kNone, int c3 = kNone, int c4 = kNone) {
    if (id < 0 || id >= Count || m_defined[id]) std::abort();
    m_defined[id] = true;
    ScreenElement& e = m_table[id];
    e.x = x;
    e.y = y;
    e.parent = parent;
    e.cell[0] = c1;
    e.cell[1] = c2;
    e.cell[2] = c3;
    e.cell[3] = c4;
  }
  // The same cell in all four states.
  void AddSame(int id, int parent, int x, int y, int cell) { Add(id, parent, x, y, cell, cell, cell, cell); }

  const Table& Finish() {
    for (int i = 0; i < Count; ++i)
      if (!m_defined[i]) std::abort();
    return m_table;
  }

 private:
  static ScreenElement Blank(int id) {
    ScreenElement e{};
    e.x = e.y = kNone;
    e.absX = e.absY = kNone;
    e.state = id == Count ? kNone : 0;
    e.id = id;
    e.parent = kNone;
    e.initialCell = kNone;
    for (int& c : e.cell) c = kNone;
    return e;
  }

  Table m_table{};
  bool m_defined[Count] = {};
};
