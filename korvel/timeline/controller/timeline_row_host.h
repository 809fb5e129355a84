#pragma once
// The rows' surroundings as the program has them: project values and options
// from the project state, the current position from the timeline window's
// controller and the catalogue the tab pages list. The track and text
// queries keep the defaults until the runtime track lists answer them.
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_host.h"

namespace korvel::timeline {

class TimelineController;

class TimelineRowHost : public RowHost {
 public:
  // The project state, the controller and the catalogue (null: none) must
  // outlive the host.
  TimelineRowHost(const CEditData& edit, const TimelineController& controller, const ContentCatalog* catalog)
      : m_edit(edit), m_controller(controller), m_catalog(catalog) {}

  int ProjectTempo() const override { return m_edit.GetTempo(); }
  int ProjectLength() const override { return m_edit.GetLength(); }
  bool IsStartSnapOn() const override { return m_edit.IsBeatSnapOn(0) != 0; }
  int BeatGuideMode() const override { return m_edit.GetBeatGuideMode(); }
  int BeatsPerBar() const override { return m_edit.GetBeatsPerBar(); }
  int CurrentPosition() const override;
  const ContentCatalog* Catalog() const override { return m_catalog; }
  // The rows' editing surroundings (not owned; null: the defaults).
  void SetEditHost(RowEditHost* host) { m_editHost = host; }
  RowEditHost* EditHost() const override { return m_editHost; }

 private:
  const CEditData& m_edit;
  const TimelineController& m_controller;
  const ContentCatalog* m_catalog;
  RowEditHost* m_editHost = nullptr;
};

}  // namespace korvel::timeline
