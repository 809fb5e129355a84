#pragma once
// The text page without its widgets. The page writes on-screen texts (with
// optional ruby markup) into the text panel's rows: its action button inserts
// a text into the page's row, changes the text loaded for editing, or changes
// the text, colours and fonts of every selected text at once; each is one
// undo step. Loading a selected text fills the page from it.
//
// The page's values live here as the widgets show them (texts, radios,
// slider positions); the widget copies its controls in before a handler runs
// and the values out afterwards. Texts are UTF-8; the item's text and the
// fonts' face names are CP932, as the items store them.
//
// [SECTION] values and states the widget shows
// [SECTION] edit modes and what the timeline calls (text_page.cpp)
// [SECTION] fields: numbers, colours, anchors, units, text limit (text_page.cpp)
// [SECTION] item editing (text_item_edits.cpp)
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "korvel/tabs/shared/page_time.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/items/font_desc.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {
class TimelinePanel;
}

namespace korvel::tabs {

enum TextEditMode : int {
  kTextInsert = 0,
  kTextChangeItem = 1,
  kTextBatchChange = 2,
};

// The most CP932 bytes a text holds.
inline constexpr int kTextByteLimit = 200;

// What the page's edits reach. Any may be missing: without a panel nothing is
// inserted, without a history nothing is recorded, without a question every
// question is answered OK.
struct TextPagePorts {
  timeline::TimelinePanel* panel = nullptr;  // the text panel
  timeline::TimelineHistoryRecorder* history = nullptr;
  std::function<PageTimeContext()> time;
  std::function<bool(const std::string& question)> askOkCancel;  // UTF-8; true for OK
  std::function<void(const std::string& message)> showMessage;   // an error (UTF-8)
  std::function<void(const std::string& message)> showInformation;
  // The serial number the next inserted text takes: the project keeps it
  // (pasting texts takes numbers from it too); without these the page counts.
  std::function<int()> nextSerial;
  std::function<void(int)> setNextSerial;
  std::function<void()> repaintRows;
  // The scene is posed again at the current position.
  std::function<void()> poseScene;
};

// The values the page's controls show.
struct TextPageFields {
  std::string text;                // UTF-8, as typed
  int timeUnit = 0;                // 0 "フレーム", 1 "秒"
  std::string unitLabel = "1秒=30フレーム";
  std::string startText = "0";     // "挿入位置"
  std::string lengthText = "30";   // "表示時間"
  std::string xText = "0";         // "横"
  std::string yText = "0";         // "縦"
  int anchor = 0;                  // 0..8, row by row from the top left
  int colourTarget = 0;            // 0 "表示文字", 1 "ルビ"
  int japaneseOnly = 1;            // "日本語フォントのみを使用する"
  // Text-side R, G, B, then shadow R, G, B of the colour target (0..255).
  std::array<int, 6> sliders{255, 255, 255, 0, 0, 0};
  std::array<std::string, 6> colourTexts{"255", "255", "255", "0", "0", "0"};
};

struct TextPageStates {
  bool itemFieldsEnabled = true;  // position, duration, X, Y and the anchors
  std::string actionCaption = "挿入";
};

// The page's number fields.
enum class TextField { kStart, kLength, kX, kY };

// The nine anchor points in dots over a preview of w x h: index row x 3 +
// column at (column x w/2, row x h/2).
std::array<std::array<int, 2>, 9> TextAnchorTable(int width, int height);

// The dialog font ("MS UI Gothic") as the page's fonts take it: swiss family
// with variable pitch, character output precision and draft quality, the
// Japanese character set, at the height (-36 the text, -21 the ruby).
timeline::FontDesc TextPageDefaultFont(int height);

// The anchor an arrow key moves to from an anchor (-1 for no move);
// dx, dy are -1, 0 or 1.
int AnchorAfterArrow(int anchor, int dx, int dy);

class TextPage {
 public:
  // The preview screen's size gives the anchor points.
  explicit TextPage(TextPagePorts ports = {}, int screenWidth = 720, int screenHeight = 406);

  // [SECTION] values and states the widget shows
  TextPageFields fields;
  const TextPageStates& States() const { return m_states; }
  TextPagePorts& Ports() { return m_ports; }
  timeline::ColorRef TextColor() const { return m_colors[0]; }
  timeline::ColorRef RubyColor() const { return m_colors[1]; }
  timeline::ColorRef TextShadowColor() const { return m_colors[2]; }
  timeline::ColorRef RubyShadowColor() const { return m_colors[3]; }
  // The colour and shadow colour the target's sample shows.
  timeline::ColorRef SampleColor() const { return m_colors[static_cast<std::size_t>(Target())]; }
  timeline::ColorRef SampleShadowColor() const { return m_colors[static_cast<std::size_t>(2 + Target())]; }
  const timeline::FontDesc& TextFont() const { return m_textFont; }
  const timeline::FontDesc& RubyFont() const { return m_rubyFont; }
  // The colour target's font (what the samples show and the dialog starts from).
  const timeline::FontDesc& TargetFont() const { return Target() == 0 ? m_textFont : m_rubyFont; }
  const std::array<std::array<int, 2>, 9>& Anchors() const { return m_anchors; }

  // [SECTION] edit modes and what the timeline calls
  // Stores the mode; 0 insert "挿入" and 1 change "変更" enable the item
  // fields, 2 batch change "一括変更" disables them; each empties the text.
  // Leaving change mode forgets the item loaded for editing. Returns 0.
  int SetEditMode(int mode);
  int GetEditMode() const { return m_editMode; }
  int GetEditedSerial() const { return m_editedSerial; }
  void SetTargetLine(int row) { m_targetRow = row; }
  int GetTargetLine() const { return m_targetRow; }
  int GetNextTextId() const;
  void SetNextTextId(int n);
  // The start and length (ticks) in frames into the time fields; the unit
  // becomes frames.
  void SetTimeFields(int startTicks, int lengthTicks);
  // The page made ready for a new text at the start and length (ticks): out
  // of change or batch mode into insert mode, so that its button makes a new
  // item rather than moving the one loaded for editing; a text being typed
  // for an insert stays.
  void OpenForNewText(int startTicks, int lengthTicks);
  // The fonts a new project starts from (the dialog font at -36 and -21).
  void SetDefaultFonts(const timeline::FontDesc& text, const timeline::FontDesc& ruby);
  void ResetFields();
  // The display length (ticks) of the text with the serial made on the row,
  // -1 when there is none.
  int FindTextLength(int serial, int row) const;
  // The text panel's selection: none gives insert mode, one text is loaded
  // for editing, several give batch change.
  void OnSelectionChanged(const std::vector<timeline::DragItem*>& selected);

  // [SECTION] fields
  // Keeps a number field valid after a change (leaving false) or when it
  // loses the focus (true). Returns true when the last valid text came back.
  bool ValidateField(TextField field, bool leaving);
  int FieldMaximum(TextField field) const;
  // A slider of the colour (0..2) or shadow (3..5) group moved; a colour
  // field changed (or, leaving, lost the focus).
  void OnSlider(int index, int value);
  void OnColourField(int index, bool leaving);
  void OnColourTarget(int target);
  // An anchor picked: X and Y take its point.
  void ApplyAnchor(int anchor);
  // An arrow key on the focused anchor; true when the anchor moved.
  bool MoveAnchorByArrow(int dx, int dy);
  void OnUnitFrames();
  void OnUnitSeconds();
  void UpdateUnitLabel();
  // The text leaves its field: over 200 CP932 bytes it is cut at a whole
  // character and the user is told. True when it was cut.
  bool OnTextKillFocus();
  // The font dialog's choice for the colour target.
  void SetTargetFont(const timeline::FontDesc& font);

  // [SECTION] item editing
  void ApplyEdit();
  // True to go on: no item of the row has the span's start or end strictly
  // inside it, or the user said OK.
  bool ConfirmShift(int start, int end, const std::string& question);
  // Fills the page from a text item and switches to change mode. Returns 0.
  int LoadItemForEdit(const timeline::DragItemTextData& text, int start, int itemLength, int serial,
                      double stretch);

 private:
  int Target() const { return fields.colourTarget == 1 ? 1 : 0; }
  PageTimeContext Time() const;
  void ShowTargetColours();
  void KeepExactTimes(int startTicks, int lengthTicks);
  void Recompose(int group);
  void FinishEdit(const std::vector<int>& keys, const std::vector<timeline::ChangeList>& lists, int opCode);

  TextPagePorts m_ports;
  TextPageStates m_states;
  std::array<std::array<int, 2>, 9> m_anchors{};
  int m_editMode = kTextInsert;
  int m_editedSerial = -1;
  int m_targetRow = 0;
  int m_nextSerial = 0;  // without the project's
  // Text, ruby, text shadow, ruby shadow.
  std::array<timeline::ColorRef, 4> m_colors{0xFFFFFF, 0xFFFFFF, 0, 0};
  timeline::FontDesc m_textFont;
  timeline::FontDesc m_rubyFont;
  timeline::FontDesc m_defaultTextFont;
  timeline::FontDesc m_defaultRubyFont;
  std::array<std::string, 4> m_lastValid{"0", "30", "0", "0"};
  ExactTicks m_exactStart;
  ExactTicks m_exactLength;
};

}  // namespace korvel::tabs
