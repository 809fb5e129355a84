#pragma once
// CDancePropertyDialog: the modal "プロパティ" dialog of one placed dance item,
// thin over DancePropertyModel. The number fields are checked as they change
// and again when they lose the focus; OK writes into the item and its
// neighbours and closes with Accepted; Cancel writes nothing.
#include <QDialog>
#include <array>

#include "korvel/tabs/dance/dance_property_model.h"
#include "korvel/timeline/commands/dance_property_port.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace korvel::tabs_ui {

class CDancePropertyDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDancePropertyDialog(QWidget* parent = nullptr);

  // The item to edit; its native length comes from the engine's dance table.
  void SetItem(const timeline::DanceItemSetup& setup);
  // The same with the native length given.
  void SetItem(const timeline::DanceItemSetup& setup, int baseLengthTicks);

  QLineEdit* Field(tabs::DanceField field) const { return m_fields[field]; }
  QButtonGroup* Group(tabs::DanceChoice choice) const { return m_groups[choice]; }
  QCheckBox* BeatsCheck() const { return m_beats; }
  QLabel* BaseLengthLabel() const { return m_baseLength; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnEdited(tabs::DanceField field);
  void OnOk();
  // The model's texts and enabled states into the controls.
  void ShowModel();

  tabs::DancePropertyModel m_model;
  std::array<QLineEdit*, tabs::kDanceFieldCount> m_fields{};
  std::array<QButtonGroup*, tabs::kDanceChoiceCount> m_groups{};
  std::array<QWidget*, 4> m_junctionLists{};  // front kind, front axis, back kind, back axis
  QCheckBox* m_beats = nullptr;
  QLabel* m_baseLength = nullptr;
  bool m_showing = false;
};

// The dialog as the dance rows reach it: one modal edit per call.
class DialogDancePropertyEditor final : public timeline::DancePropertyEditor {
 public:
  bool EditDanceItem(const timeline::DanceItemSetup& setup) override;
};

}  // namespace korvel::tabs_ui
