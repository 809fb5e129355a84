#pragma once
// CTextTab: page 5 of the side panel, where on-screen texts are written into
// the text panel's rows: a text with optional ruby markup, its position and
// duration in frames or seconds, an anchor and X / Y in dots, the colours
// and shadow colours of the text and its ruby, and their fonts. The action
// button inserts the text, changes the text loaded for editing, or changes
// every selected text at once. The logic is tabs::TextPage; this widget holds
// the controls (by their numbers) and copies their values into the page
// before a handler and back afterwards.
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/tabs/text/text_page.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

namespace korvel::timeline {
class CEditData;
class TimelinePanel;
class TimelineHistoryRecorder;
}  // namespace korvel::timeline

namespace korvel::tabs_ui {

// The page's controls.
namespace text_ctl {
inline constexpr int kEditText = 1062;
inline constexpr int kRadioFrames = 1161;
inline constexpr int kRadioSeconds = 1162;
inline constexpr int kLabelUnit = 1301;
inline constexpr int kEditStart = 1085;
inline constexpr int kEditLength = 1077;
inline constexpr int kRadioAnchors[9] = {1090, 1091, 1092, 1093, 1094, 1096, 1097, 1098, 1099};
inline constexpr int kEditX = 1078;
inline constexpr int kEditY = 1079;
inline constexpr int kRadioTextTarget = 1089;
inline constexpr int kRadioRubyTarget = 1088;
// Colour R, G, B, then shadow R, G, B.
inline constexpr int kSliders[6] = {1063, 1064, 1065, 1066, 1067, 1068};
inline constexpr int kColourEdits[6] = {1260, 1262, 1261, 1263, 1265, 1264};
inline constexpr int kSample = 1083;
inline constexpr int kSampleShadow = 1266;
inline constexpr int kCheckJapaneseOnly = 1086;
inline constexpr int kButtonFont = 1084;
inline constexpr int kButtonAction = 1069;
inline constexpr int kButtonPreview = 1070;
}  // namespace text_ctl

// What the program hands the page; any may be missing.
struct TextPageLinks {
  korvel::timeline::CEditData* project = nullptr;
  korvel::timeline::TimelinePanel* textPanel = nullptr;
  korvel::timeline::TimelineHistoryRecorder* history = nullptr;
  std::function<void()> repaintRows;
};

class CTextTab : public QWidget {
  Q_OBJECT

 public:
  explicit CTextTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CTextTab() override;

  void Connect(TextPageLinks links);
  tabs::TextPage& Page() { return m_page; }
  // The font dialog: the chosen font, or nothing for Cancel (tests replace it).
  using FontChooser = std::function<std::optional<QFont>(const QFont& initial, bool japaneseOnly, QWidget* parent)>;
  void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

  // [SECTION] what the panel and the timeline call
  int SetEditMode(int mode);
  void SetTargetLine(int row) { m_page.SetTargetLine(row); }
  void OpenForNewText(int startTicks, int lengthTicks);
  void ResetFields();
  int LoadItemForEdit(const korvel::timeline::DragItem& item);
  void OnSelectionChanged(const std::vector<korvel::timeline::DragItem*>& selected);
  int GetNextTextId() const { return m_page.GetNextTextId(); }
  void SetNextTextId(int n) { m_page.SetNextTextId(n); }
  int FindTextLength(int serial, int row) const { return m_page.FindTextLength(serial, row); }
  // Every field's leave handler runs (the timeline does this before it
  // changes tabs or rows).
  void FlushEditFocus();
  // The unit label follows the frame rate.
  void UpdateUnitLabel();

  // [SECTION] the handlers (also what tests press)
  void ApplyEdit();
  void OnChooseFont();

  QWidget* Control(int id) const;
  QLineEdit* Edit(int id) const;
  QAbstractButton* Button(int id) const;
  QSlider* Slider(int id) const;
  QLabel* Label(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Keys typed on the page reach its controls before the main frame's
  // shortcuts; arrow keys move the anchor; leaving a field checks it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void LayOut();
  void Add(int id, QWidget* control);
  void ReadPage();
  void WritePage();
  void Guarded(const std::function<void()>& handler);
  void OnNumberField(int id, bool leaving);
  void OnAnchorArrow(int key);

  tabs::PageServices m_services;
  tabs::TextPage m_page;
  korvel::timeline::CEditData* m_project = nullptr;
  FontChooser m_chooseFont;
  std::map<int, QWidget*> m_controls;
  bool m_ready = false;
  bool m_writing = false;
};

}  // namespace korvel::tabs_ui
