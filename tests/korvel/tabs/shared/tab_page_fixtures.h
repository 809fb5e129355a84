#pragma once
// What the side panel's page tests share: a synthetic catalogue whose dances
// are installed in the engine's dance table for the test's life, and editor
// windows that record what the pages ask of them.
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/shell/editor_access.h"
#include "korvel/timeline/rows/row_host.h"

namespace korvel::tabs::fixtures {

// One dance of a category (1-based as the records store it), 480 ticks long.
inline DanceItemRecord SyntheticDance(int number, int category, int lengthTicks = 480) {
  DanceItemRecord r{};
  r.head.number = number;
  r.head.length = lengthTicks;
  r.category = category;
  std::snprintf(r.name, sizeof r.name, "data\\mot\\dance%03d.x", number);
  return r;
}

// A catalogue of (number, category) dances, in the engine's dance table while
// it lives.
class SyntheticCatalog {
 public:
  explicit SyntheticCatalog(const std::vector<std::pair<int, int>>& dances) {
    for (const auto& [number, category] : dances) {
      m_catalog.danceItems.push_back(SyntheticDance(number, category));
      SetDanceTableEntry(number, m_catalog.danceItems.back().head, "data/mot/dance.anm");
    }
  }
  ~SyntheticCatalog() { ClearContentTables(); }
  SyntheticCatalog(const SyntheticCatalog&) = delete;
  SyntheticCatalog& operator=(const SyntheticCatalog&) = delete;

  ContentCatalog* get() { return &m_catalog; }
  ContentCatalog& operator*() { return m_catalog; }
  int DanceCount() const { return static_cast<int>(m_catalog.danceItems.size()); }

 private:
  ContentCatalog m_catalog;
};

class RecordingPageWindows : public shell::EditorWindowsAccess {
 public:
  void SetUpdateEnabled(bool on) override { updateEnabled = on; }
  bool IsPreviewPlaying() const override { return playing; }
  void RefreshCurrentPositionKeepFocus() override { ++refreshes; }
  void ResetCharacterPositions() override { ++characterResets; }
  bool updateEnabled = false;
  bool playing = false;
  int refreshes = 0;
  int characterResets = 0;
};

// The rows' surroundings with the catalogue they find content in.
class CatalogRowHost : public timeline::RowHost {
 public:
  explicit CatalogRowHost(const ContentCatalog* catalog) : m_catalog(catalog) {}
  const ContentCatalog* Catalog() const override { return m_catalog; }

 private:
  const ContentCatalog* m_catalog;
};

}  // namespace korvel::tabs::fixtures
