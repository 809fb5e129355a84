// The text page's modes, what the timeline calls, and its fields: numbers,
// colours, anchors, units and the text's byte limit.
#include <algorithm>
#include <climits>

#include "korvel/tabs/shared/field_values.h"
#include "korvel/tabs/shared/number_text.h"
#include "korvel/tabs/text/cp932_text.h"
#include "korvel/tabs/text/text_page.h"
#include "korvel/timeline/panels/timeline_panel.h"
#include "platform/os/cp932.h"

namespace korvel::tabs {
namespace {

constexpr const char* kTooLongMessage = "文字数は半角で200文字までです。";

// A ColorRef keeps red in its lowest byte, so i = 0 is red, 1 green and 2 blue, the order of the
// sliders.
int Component(timeline::ColorRef c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

}  // namespace

std::array<std::array<int, 2>, 9> TextAnchorTable(int width, int height) {
  std::array<std::array<int, 2>, 9> table{};
  // Index 5 is column 2, row 1: on a 720 x 406 screen that is (720, 203). Halves are whole
  // numbers, so an odd size puts the last column or row one dot short of the edge.
  for (int i = 0; i < 9; ++i) table[static_cast<std::size_t>(i)] = {(i % 3) * (width / 2), (i / 3) * (height / 2)};
  return table;
}

timeline::FontDesc TextPageDefaultFont(int height) {
  timeline::FontDesc font;
  // In a Windows font a negative height is the height of the characters, without the internal
  // leading.
  font.height = height;
  font.weight = 400;
  font.charSet = 128;            // SHIFTJIS_CHARSET
  font.outPrecision = 2;         // OUT_CHARACTER_PRECIS
  font.quality = 1;              // DRAFT_QUALITY
  font.pitchAndFamily = 0x22;    // FF_SWISS | VARIABLE_PITCH
  font.faceName = "MS UI Gothic";
  return font;
}

int AnchorAfterArrow(int anchor, int dx, int dy) {
  if (anchor < 0 || anchor > 8) return -1;
  const int column = anchor % 3 + dx;
  const int row = anchor / 3 + dy;
  // The column is tested on its own because an overrun would pass for the next row: from anchor 2
  // to the right, 0 * 3 + 3 would give anchor 3.
  if ((dx == 0 && dy == 0) || column < 0 || column > 2 || row < 0 || row > 2) return -1;
  return row * 3 + column;
}

TextPage::TextPage(TextPagePorts ports, int screenWidth, int screenHeight)
    : m_ports(std::move(ports)), m_anchors(TextAnchorTable(screenWidth, screenHeight)) {
  SetDefaultFonts(TextPageDefaultFont(-36), TextPageDefaultFont(-21));
  // Calls the time port already during construction, so the port has to be usable by then.
  UpdateUnitLabel();
}

PageTimeContext TextPage::Time() const { return m_ports.time ? m_ports.time() : PageTimeContext{}; }

// [SECTION] edit modes and what the timeline calls

int TextPage::SetEditMode(int mode) {
  m_editMode = mode;
  // The item loaded for editing is forgotten once the page leaves change
  // mode, so later inserts are asked about overlapping it too.
  if (mode != kTextChangeItem) m_editedSerial = -1;
  if (mode == kTextInsert || mode == kTextChangeItem || mode == kTextBatchChange) {
    // Callers that want to show a text set it after this call, or save it before, as ApplyEdit
    // does when the edited item is gone.
    fields.text.clear();
    m_states.itemFieldsEnabled = mode != kTextBatchChange;
    m_states.actionCaption = mode == kTextInsert ? "挿入" : (mode == kTextChangeItem ? "変更" : "一括変更");
  }
  return 0;
}

int TextPage::GetNextTextId() const { return m_ports.nextSerial ? m_ports.nextSerial() : m_nextSerial; }

void TextPage::SetNextTextId(int n) {
  m_nextSerial = n;
  if (m_ports.setNextSerial) m_ports.setNextSerial(n);
}

void TextPage::SetTimeFields(int startTicks, int lengthTicks) {
  const int tpf = Time().TicksPerFrame();
  // Whole frames: with 4 ticks per frame, 10 ticks show as 2. The fields now hold frames, which is
  // why a page set to seconds is switched back below.
  fields.startText = std::to_string(startTicks / tpf);
  fields.lengthText = std::to_string(lengthTicks / tpf);
  m_lastValid[0] = fields.startText;
  m_lastValid[1] = fields.lengthText;
  m_exactStart = {};
  m_exactLength = {};
  if (fields.timeUnit == 1) {
    fields.timeUnit = 0;
    UpdateUnitLabel();
  }
}

void TextPage::OpenForNewText(int startTicks, int lengthTicks) {
  // SetEditMode empties the text, so it is skipped in insert mode to keep what is being typed.
  if (m_editMode != kTextInsert) SetEditMode(kTextInsert);
  SetTimeFields(startTicks, lengthTicks);
}

void TextPage::SetDefaultFonts(const timeline::FontDesc& text, const timeline::FontDesc& ruby) {
  m_defaultTextFont = text;
  m_defaultRubyFont = ruby;
  m_textFont = text;
  m_rubyFont = ruby;
}

void TextPage::ResetFields() {
  // Sliders, colour texts and m_colors hold the same colours in three forms and have to be reset
  // together: white text and ruby, black shadows.
  fields.sliders = {255, 255, 255, 0, 0, 0};
  fields.colourTexts = {"255", "255", "255", "0", "0", "0"};
  m_colors = {0xFFFFFF, 0xFFFFFF, 0, 0};
  fields.xText = "0";
  fields.yText = "0";
  fields.colourTarget = 0;
  fields.anchor = 0;
  fields.text.clear();
  fields.japaneseOnly = 1;
  fields.startText = "0";
  fields.lengthText = "30";
  m_lastValid = {"0", "30", "0", "0"};
  m_exactStart = {};
  m_exactLength = {};
  m_editedSerial = -1;
  m_textFont = m_defaultTextFont;
  m_rubyFont = m_defaultRubyFont;
}

int TextPage::FindTextLength(int serial, int row) const {
  const timeline::TimelinePanel* panel = m_ports.panel;
  // Goes through the whole panel because the row compared is the item's m_RowIndex, not the row r
  // it is found on.
  for (int r = 0; panel && r < panel->GetLineCount(); ++r)
    for (const timeline::DragItem* item : panel->GetAllItems(r))
      if (item->m_ContentId == serial && item->m_RowIndex == row && item->m_Text) return item->m_Text->m_DisplayLength;
  return -1;
}

void TextPage::OnSelectionChanged(const std::vector<timeline::DragItem*>& selected) {
  std::vector<const timeline::DragItem*> texts;
  // Null entries and items without text are dropped first, so one text selected among other items
  // is still loaded for editing.
  for (const timeline::DragItem* item : selected)
    if (item && item->m_Text) texts.push_back(item);
  if (texts.empty()) {
    SetEditMode(kTextInsert);
  } else if (texts.size() == 1) {
    const timeline::DragItem& item = *texts.front();
    LoadItemForEdit(*item.m_Text, item.m_Start, item.m_LengthAdjust, item.m_ContentId, item.m_Speed);
  } else {
    SetEditMode(kTextBatchChange);
  }
}

int TextPage::LoadItemForEdit(const timeline::DragItemTextData& text, int start, int itemLength, int serial,
                              double stretch) {
  // Comes first, since it empties the text that is filled in below; change mode leaves
  // m_editedSerial alone.
  SetEditMode(kTextChangeItem);
  m_editedSerial = serial;
  fields.text = os::Cp932ToUtf8(text.m_String);
  fields.xText = std::to_string(text.m_X);
  fields.yText = std::to_string(text.m_Y);
  m_colors = {text.m_TextColor, text.m_RubyColor, text.m_TextShadowColor, text.m_RubyShadowColor};
  m_textFont = text.m_TextFont;
  m_rubyFont = text.m_RubyFont;
  fields.anchor = std::clamp(text.m_Anchor, 0, 8);
  const PageTimeContext t = Time();
  const int tpf = t.TicksPerFrame();
  // The shown length includes the stretch and the adjustment: 120 ticks * 1.5 + 20 = 200 ticks, or
  // 50 frames at 4 ticks each. In seconds at 30 fps that becomes 1.
  int length = TruncToInt((text.m_DisplayLength * stretch + itemLength) / tpf);
  int position = start / tpf;
  if (fields.timeUnit == 1 && t.fps > 0) {
    length /= t.fps;
    position /= t.fps;
  }
  fields.startText = std::to_string(position);
  fields.lengthText = std::to_string(length);
  m_lastValid = {fields.startText, fields.lengthText, fields.xText, fields.yText};
  m_exactStart = {};
  m_exactLength = {};
  ShowTargetColours();
  return 0;
}

// [SECTION] fields

int TextPage::FieldMaximum(TextField field) const {
  // Anchor 8 is the bottom right point, so its coordinates are the largest X and Y.
  if (field == TextField::kX) return m_anchors[8][0];
  if (field == TextField::kY) return m_anchors[8][1];
  const PageTimeContext t = Time();
  if (!t.timelineExists) return 9000;
  int maximum = (t.startTime + t.projectLength) / t.TicksPerFrame();
  if (fields.timeUnit == 1 && t.fps > 0) maximum /= t.fps;
  return maximum;
}

bool TextPage::ValidateField(TextField field, bool leaving) {
  static constexpr std::size_t kIndex[] = {0, 1, 2, 3};
  const std::size_t i = kIndex[static_cast<int>(field)];
  std::string* text = field == TextField::kStart    ? &fields.startText
                      : field == TextField::kLength ? &fields.lengthText
                      : field == TextField::kX      ? &fields.xText
                                                    : &fields.yText;
  std::string& last = m_lastValid[i];
  // A field left empty gets 0, or 1 for a length, and the result is false because no earlier text
  // came back.
  if (leaving && text->empty()) {
    *text = field == TextField::kLength ? "1" : "0";
    last = *text;
    return false;
  }
  // INT_MIN as the lower limit leaves negative numbers to the next test, which puts the last valid
  // text back.
  CheckedNumber checked = CheckNumberText(ToHalfWidth(*text), last, INT_MIN, FieldMaximum(field));
  // A negative number is refused like a text that is not one.
  if (!checked.restored && checked.value < 0) checked = {last, LeadingInt(last), true};
  *text = checked.text;
  last = checked.text;
  return checked.restored;
}

void TextPage::ShowTargetColours() {
  const timeline::ColorRef colour = SampleColor();
  const timeline::ColorRef shadow = SampleShadowColor();
  for (int c = 0; c < 3; ++c) {
    fields.sliders[static_cast<std::size_t>(c)] = Component(colour, c);
    fields.sliders[static_cast<std::size_t>(3 + c)] = Component(shadow, c);
  }
  for (std::size_t k = 0; k < 6; ++k) fields.colourTexts[k] = std::to_string(fields.sliders[k]);
}

void TextPage::Recompose(int group) {
  // An empty colour field counts as 0 without changing its slider.
  const auto value = [this](std::size_t k) {
    return fields.colourTexts[k].empty() ? 0 : fields.sliders[k];
  };
  const std::size_t base = group == 0 ? 0 : 3;
  // Red 255, green 128 and blue 0 give 0x0080FF.
  const timeline::ColorRef c = static_cast<timeline::ColorRef>(value(base) | value(base + 1) << 8 |
                                                                value(base + 2) << 16);
  // m_colors holds text, ruby, text shadow, ruby shadow: the shadow of the ruby target is 2 + 1 =
  // 3.
  m_colors[static_cast<std::size_t>(group == 0 ? Target() : 2 + Target())] = c;
}

void TextPage::OnSlider(int index, int value) {
  if (index < 0 || index > 5) return;
  const auto k = static_cast<std::size_t>(index);
  fields.sliders[k] = std::clamp(value, 0, 255);
  // The text is written before Recompose, which would take an empty one as 0 whatever the slider
  // says.
  fields.colourTexts[k] = std::to_string(fields.sliders[k]);
  Recompose(index < 3 ? 0 : 1);
}

void TextPage::OnColourField(int index, bool leaving) {
  if (index < 0 || index > 5) return;
  const auto k = static_cast<std::size_t>(index);
  std::string& text = fields.colourTexts[k];
  if (text.empty()) {
    if (leaving) {
      text = "0";
      fields.sliders[k] = 0;
    }
  } else {
    // The slider's value serves as the last valid text, so colours need no entry in m_lastValid.
    const CheckedNumber checked =
        CheckNumberText(ToHalfWidth(text), std::to_string(fields.sliders[k]), 0, 255);
    fields.sliders[k] = checked.value;
    text = checked.text;
  }
  Recompose(index < 3 ? 0 : 1);
}

void TextPage::OnColourTarget(int target) {
  // Changes which colours are shown, not the colours: the sliders are refilled from m_colors
  // without Recompose.
  fields.colourTarget = target == 1 ? 1 : 0;
  ShowTargetColours();
}

void TextPage::ApplyAnchor(int anchor) {
  if (anchor < 0 || anchor > 8) return;
  fields.anchor = anchor;
  fields.xText = std::to_string(m_anchors[static_cast<std::size_t>(anchor)][0]);
  fields.yText = std::to_string(m_anchors[static_cast<std::size_t>(anchor)][1]);
  // A wrong entry typed later goes back to the anchor's point rather than to the numbers before
  // it.
  m_lastValid[2] = fields.xText;
  m_lastValid[3] = fields.yText;
}

bool TextPage::MoveAnchorByArrow(int dx, int dy) {
  const int next = AnchorAfterArrow(fields.anchor, dx, dy);
  if (next < 0) return false;
  ApplyAnchor(next);
  return true;
}

// A switch keeps the exact ticks behind both fields (ExactTicks), so
// toggling the unit gives back the frames typed before.
void TextPage::OnUnitFrames() {
  if (fields.timeUnit == 0) return;
  const int tpf = Time().TicksPerFrame();
  const int startTicks = m_exactStart.Of(fields.startText, 120);
  const int lengthTicks = m_exactLength.Of(fields.lengthText, 120);
  fields.startText = std::to_string(startTicks / tpf);
  fields.lengthText = std::to_string(lengthTicks / tpf);
  // Comes after the field texts are written, because it stores them beside the ticks: 45 frames of
  // 4 ticks are 180 ticks, show as 1 second and return as 45.
  KeepExactTimes(startTicks, lengthTicks);
  fields.timeUnit = 0;
  UpdateUnitLabel();
}

void TextPage::OnUnitSeconds() {
  if (fields.timeUnit == 1) return;
  const int tpf = Time().TicksPerFrame();
  const int startTicks = m_exactStart.Of(fields.startText, tpf);
  const int lengthTicks = m_exactLength.Of(fields.lengthText, tpf);
  fields.startText = std::to_string(startTicks / 120);
  // A short text would show 0 seconds: 60 ticks / 120 is 0, so 1 is shown while the ticks kept
  // stay 60.
  fields.lengthText = std::to_string(std::max(lengthTicks / 120, 1));
  KeepExactTimes(startTicks, lengthTicks);
  fields.timeUnit = 1;
  UpdateUnitLabel();
}

void TextPage::KeepExactTimes(int startTicks, int lengthTicks) {
  m_lastValid[0] = fields.startText;
  m_lastValid[1] = fields.lengthText;
  m_exactStart = {fields.startText, startTicks, true};
  m_exactLength = {fields.lengthText, lengthTicks, true};
}

void TextPage::UpdateUnitLabel() {
  fields.unitLabel = fields.timeUnit == 1 ? "秒単位" : "1秒=" + std::to_string(Time().fps) + "フレーム";
}

bool TextPage::OnTextKillFocus() {
  if (os::Utf8ToCp932(fields.text).size() <= static_cast<std::size_t>(kTextByteLimit)) return false;
  if (m_ports.showInformation) m_ports.showInformation(kTooLongMessage);
  // May end below the limit: one single-byte character and 100 double-byte ones are 201 bytes and
  // are cut to 199.
  fields.text = CutToCp932Bytes(fields.text, kTextByteLimit);
  return true;
}

void TextPage::SetTargetFont(const timeline::FontDesc& font) { (Target() == 0 ? m_textFont : m_rubyFont) = font; }

}  // namespace korvel::tabs
