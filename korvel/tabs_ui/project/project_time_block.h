#pragma once
// The project page's time and tempo fields as widgets over
// tabs::ProjectTimeModel: the music start frame, start and end in minutes and
// seconds, BPM, bars, beats per bar, the frame-rate list and the frame count.
// A typed text goes to the model and the field shows the checked text; leaving
// a field runs its recalculation; every field is then written back from the
// model with its signals blocked, so no write re-enters a handler.
#include <QObject>
#include <array>
#include <memory>

#include "korvel/tabs/project/project_time_model.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace korvel::tabs_ui {

class ProjectTimeBlock : public QObject {
  Q_OBJECT

 public:
  // Makes the fields and their labels on the page with the block's top-left
  // corner at (x, y).
  ProjectTimeBlock(QWidget* page, int x, int y);
  ~ProjectTimeBlock() override;

  // The model that the fields show (made on Connect; null before).
  void Connect(tabs::ProjectTimePorts ports);
  tabs::ProjectTimeModel* Model() const { return m_model.get(); }

  QLineEdit* Edit(tabs::TimeField field) const { return m_edits[static_cast<std::size_t>(field)]; }
  QComboBox* FrameRateList() const { return m_frameRate; }
  // Every field from the model.
  void ShowModel();
  // Enter in one of the block's controls (by number); false for others.
  bool OnEnter(int control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnEdited(tabs::TimeField field);

  std::unique_ptr<tabs::ProjectTimeModel> m_model;
  std::array<QLineEdit*, tabs::kTimeFieldCount> m_edits{};
  QComboBox* m_frameRate = nullptr;
};

}  // namespace korvel::tabs_ui
