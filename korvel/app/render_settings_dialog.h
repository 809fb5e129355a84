#pragma once
// The preview quality dialog "プレビュー用画面表示設定": a radio pair per
// switch, the anti-alias combo and a help line that follows the group box
// under the mouse. OK writes the settings into the engine, rebuilds its
// off-screen buffers and stores them; Cancel changes nothing.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "korvel/shell/render_settings_form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace korvel::app {

class CSetingDialog : public QDialog {
  Q_OBJECT

 public:
  // supported tells whether the device offers a multisample count; rebuild
  // runs the buffer operations of OK (both must outlive the dialog).
  CSetingDialog(std::function<bool(int)> supported, korvel::shell::RenderBufferRebuild& rebuild, QWidget* parent);

  // The values the controls show.
  korvel::shell::RenderSettingsChoice Choice() const;
  QComboBox* AntiAliasCombo() const { return m_antiAlias; }
  QLabel* HelpLine() const { return m_help; }
  QGroupBox* Group(int group) const { return m_groups[size_t(group)]; }
  // The "on" and "off" button of a group other than the anti-alias one.
  QRadioButton* OnButton(int group) const { return m_on[size_t(group)]; }
  QRadioButton* OffButton(int group) const { return m_off[size_t(group)]; }
  // The help line for a mouse at y (dialog coordinates).
  void TrackMouse(int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void accept() override;

 private:
  std::function<bool(int)> m_supported;
  korvel::shell::RenderBufferRebuild& m_rebuild;
  std::vector<int> m_codes;
  std::array<QGroupBox*, korvel::shell::kRenderSettingsGroupCount> m_groups{};
  std::array<QRadioButton*, korvel::shell::kRenderSettingsGroupCount> m_on{};
  std::array<QRadioButton*, korvel::shell::kRenderSettingsGroupCount> m_off{};
  QComboBox* m_antiAlias = nullptr;
  QLabel* m_help = nullptr;
  korvel::shell::RenderSettingsHelp m_helpState;
};

}  // namespace korvel::app
