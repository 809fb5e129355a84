#pragma once
// CDanceTabMenu2: the default-interpolation bar below the dance grid. It sets
// how new dance items blend with their neighbours: the blend kind and axis
// (sent to the timeline toolbar as they are chosen) and the forward and
// backward lengths in frames (sent as ticks when Enter is pressed or a length
// field loses the focus, and stored as the project's defaults).
#include <QString>
#include <QWidget>
#include <functional>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/timeline/items/dance_blend_defaults.h"

class QComboBox;
class QLineEdit;

namespace korvel::tabs_ui {

struct InterpolationBarPorts {
  // The toolbar's copy of the defaults; null while there is no timeline window
  // (lengths are then not applied).
  timeline::DefaultBlendPort* toolbar = nullptr;
  // The project's frame rate.
  std::function<int()> fps;
  // The project keeps the default lengths (ticks) with its file.
  std::function<void(int forwardTicks, int backwardTicks)> storeLengths;
};

class CDanceTabMenu2 : public QWidget {
  Q_OBJECT

 public:
  CDanceTabMenu2(const tabs::PageServices& services, QWidget* parent = nullptr);

  // The toolbar and the project arrive after the panel; a reset follows.
  void SetPorts(const InterpolationBarPorts& ports);
  // Both lists to their first entry, lengths 0 and 15 frames, all of it sent to
  // the toolbar so that what new items get is what the bar shows.
  void Reset();
  // Shows a project's stored lengths and sends them to the toolbar.
  void SetLengths(int forwardTicks, int backwardTicks);
  void ApplyLengths();

  QComboBox* KindList() const { return m_kind; }
  QComboBox* AxisList() const { return m_axis; }
  QLineEdit* ForwardEdit() const { return m_forward; }
  QLineEdit* BackwardEdit() const { return m_backward; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int TicksPerFrame() const;

  tabs::PageServices m_services;
  InterpolationBarPorts m_ports;
  QComboBox* m_kind = nullptr;
  QComboBox* m_axis = nullptr;
  QLineEdit* m_forward = nullptr;
  QLineEdit* m_backward = nullptr;
};

}  // namespace korvel::tabs_ui
