// The text page's action button: the page's fields become a text item on its
// row of the text panel (insert), rewrite the text loaded for editing
// (change), or rewrite the text, colours and fonts of every selected text
// (batch change); each is one undo step.
#include <algorithm>

#include "korvel/tabs/shared/field_values.h"
#include "korvel/tabs/shared/row_change_lists.h"
#include "korvel/tabs/text/cp932_text.h"
#include "korvel/tabs/text/ruby_markup.h"
#include "korvel/tabs/text/text_page.h"
#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline/rows/row_slide.h"
#include "platform/os/cp932.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;
using timeline::DragItemTextData;

constexpr const char* kInsertQuestion =
    "この位置に挿入行うと、挿入するものまた配置されている物が後ろにずれます。\n続行しますか？";
constexpr const char* kOverwriteQuestion =
    "この位置で上書きを行うと、挿入するものまた配置されている物が後ろにずれます。\n続行しますか？";
// Our own refusals: a character the project file cannot store, and a change
// whose text is no longer on its row.
constexpr const char* kNotCp932Message = "表示文字に使えない文字が含まれています。";
constexpr const char* kEditedTextGoneMessage =
    "編集中のテキストが見つかりません。\n挿入モードに切り替えます。";

}  // namespace

void TextPage::ApplyEdit() {
  if (!FitsCp932(fields.text)) {
    if (m_ports.showMessage) m_ports.showMessage(kNotCp932Message);
    return;
  }
  const std::string cp932 = os::Utf8ToCp932(fields.text);
  const RubyMarkupScan scan = CheckRubyMarkup(cp932);
  const std::string refusal = scan.ok ? RubyTextRefusal(scan, m_editMode == kTextBatchChange) : scan.message;
  if (!refusal.empty()) {
    if (m_ports.showMessage) m_ports.showMessage(refusal);
    return;
  }

  DragItemTextData data;
  data.m_String = cp932;
  data.m_X = std::max(LeadingInt(fields.xText), 0);
  data.m_Y = std::max(LeadingInt(fields.yText), 0);
  data.m_TextColor = m_colors[0];
  data.m_RubyColor = m_colors[1];
  data.m_TextShadowColor = m_colors[2];
  data.m_RubyShadowColor = m_colors[3];
  data.m_TextFont = m_textFont;
  data.m_RubyFont = m_rubyFont;
  data.m_Anchor = std::clamp(fields.anchor, 0, 8);
  const PageTimeContext t = Time();
  const int unit = fields.timeUnit == 1 ? 120 : t.TicksPerFrame();
  int length = LeadingInt(fields.lengthText);
  if (length <= 0) length = 1;
  int start = std::max(LeadingInt(fields.startText), 0);
  start *= unit;
  length *= unit;
  SnapToBeats(t, start, length);
  data.m_DisplayLength = length;
  const int end = start + length;

  timeline::TimelinePanel* panel = m_ports.panel;
  // A target row that no longer exists (rows were deleted since it was
  // chosen) becomes the last row there is.
  if (panel && panel->GetLineCount() > 0) m_targetRow = std::clamp(m_targetRow, 0, panel->GetLineCount() - 1);
  timeline::CCusCtrlTimeline* row = panel ? panel->GetLine(m_targetRow) : nullptr;
  std::vector<int> keys;
  std::vector<timeline::ChangeList> lists;
  int opCode = timeline::op_code::kNone;

  if (m_editMode == kTextInsert) {
    if (!ConfirmShift(start, end, kInsertQuestion)) return;
    if (!row) return;
    const int serial = GetNextTextId();
    DragItem* item = panel->AddItem(m_targetRow, serial, static_cast<double>(start), 0.0, 0, 1.0f, &data);
    if (!item) return;
    opCode = timeline::op_code::kItemInsert;
    SetNextTextId(serial + 1);
    timeline::TimelineItemSlide(*row);
    keys.push_back(panel->GetPanelIndex() * 10 + m_targetRow);
    item->m_ListIndex = row->TimelineItemIndex(item);
    timeline::ChangeList list{{item, false}, {nullptr, false}};
    AppendPushedItems(*row, list);
    lists.push_back(std::move(list));
    // The typed text goes only once it is on the row.
    SetEditMode(kTextInsert);
  } else if (m_editMode == kTextChangeItem) {
    DragItem* item = panel ? panel->FindItem(m_targetRow, m_editedSerial) : nullptr;
    if (!item || !item->m_Text || !row) {
      // Nothing else is touched; the page keeps what was typed for an insert.
      if (m_ports.showMessage) m_ports.showMessage(kEditedTextGoneMessage);
      const std::string typed = fields.text;
      SetEditMode(kTextInsert);
      fields.text = typed;
      return;
    }
    if (!ConfirmShift(start, end, kOverwriteQuestion)) return;
    opCode = timeline::op_code::kItemChange;
    item->m_Start = start;
    item->m_LengthAdjust = 0;
    item->m_Flags = 0;
    item->m_Speed = 1.0f;
    *item->m_Text = data;
    MoveItemToEnd(*row, item);
    timeline::TimelineItemSlide(*row);
    SetEditMode(kTextInsert);
    keys.push_back(panel->GetPanelIndex() * 10 + m_targetRow);
    item->m_ListIndex = row->TimelineItemIndex(item);
    timeline::ChangeList list{{item, false}};
    AppendPushedItems(*row, list);
    lists.push_back(std::move(list));
  } else if (m_editMode == kTextBatchChange) {
    opCode = timeline::op_code::kItemChange;
    SetEditMode(kTextBatchChange);
    for (int r = 0; panel && r < panel->GetLineCount(); ++r) {
      keys.push_back(panel->GetPanelIndex() * 10 + r);
      timeline::ChangeList list;
      for (DragItem* item : panel->GetAllItems(r)) {
        if (!item->m_Selected || !item->m_Text) continue;
        DragItemTextData& text = *item->m_Text;
        // An empty text field keeps each text: a batch change of colours or
        // fonts alone leaves the words.
        if (!data.m_String.empty()) text.m_String = data.m_String;
        text.m_TextColor = data.m_TextColor;
        text.m_RubyColor = data.m_RubyColor;
        text.m_TextShadowColor = data.m_TextShadowColor;
        text.m_RubyShadowColor = data.m_RubyShadowColor;
        text.m_TextFont = data.m_TextFont;
        text.m_RubyFont = data.m_RubyFont;
        list.push_back({item, false});
      }
      lists.push_back(std::move(list));
    }
  }
  FinishEdit(keys, lists, opCode);
}

void TextPage::FinishEdit(const std::vector<int>& keys, const std::vector<timeline::ChangeList>& lists, int opCode) {
  if (m_ports.repaintRows) m_ports.repaintRows();
  if (opCode != timeline::op_code::kNone && m_ports.history && !keys.empty())
    m_ports.history->RecordTimelineHistory(keys, lists, opCode, 1);
  if (m_ports.poseScene) m_ports.poseScene();
}

bool TextPage::ConfirmShift(int start, int end, const std::string& question) {
  const timeline::TimelinePanel* panel = m_ports.panel;
  if (!panel) return true;
  for (const DragItem* item : panel->GetAllItems(m_targetRow)) {
    if (item->m_ContentId == m_editedSerial || !item->m_Text) continue;
    const int s = item->m_Start;
    const int e = s + item->m_Text->m_DisplayLength;
    if ((s < start && start < e) || (s < end && end < e))
      return m_ports.askOkCancel ? m_ports.askOkCancel(question) : true;
  }
  return true;
}

}  // namespace korvel::tabs
