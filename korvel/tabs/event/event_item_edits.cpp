// The event page's action button and the loading of an item for editing: the
// page's fields become an event item on its row of the event panel (insert),
// rebuild the item loaded for editing (change), or rebuild every selected
// event item (batch change); each is one undo step.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/util/path_names.h"
#include "korvel/tabs/event/event_page.h"
#include "korvel/tabs/shared/field_values.h"
#include "korvel/tabs/shared/row_change_lists.h"
#include "korvel/timeline/items/event_names.h"
#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline/rows/row_slide.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;
using timeline::DragItemEventData;

constexpr const char* kInsertQuestion =
    "この位置に挿入を行うと、挿入するものまた配置されている物が後ろにずれます。\n続行しますか？";
constexpr const char* kOverwriteQuestion =
    "この位置で上書きを行うと、挿入するものまた配置されている物が後ろにずれます。\n続行しますか？";
// Our own refusal: a sound event needs its file.
constexpr const char* kNoSoundFileMessage = "サウンドファイルを選択してください。";

// The category whose page creates an event type, -1 for the others.
int CategoryOfType(int type) {
  // The reverse of the kTypeOfCategory table in ApplyEdit: 0, 4 and 5 must stay paired with the
  // same categories in both places. For a type that gives -1, LoadItemForEdit sets no batch
  // target, so SetCategory leaves the button as it is.
  switch (type) {
    case 0: return kEventCharactor;
    case 4: return kEventSound;
    case 5: return kEventWeather;
    default: return -1;
  }
}

}  // namespace

// [SECTION] records from the page

void EventPage::FillCharacterRecord(timeline::EventCharaRecord& r, const DragItem& item) const {
  // The texts hold tenths, so "25" is stored as 2.5; LoadItemForEdit multiplies by 10 to show 25
  // again.
  for (int i = 0; i < 3; ++i)
    r.position[i] = static_cast<float>(DecimalOf(fields.placementTexts[static_cast<std::size_t>(i)]) / 10.0);
  r.rotation[0] = 0;
  r.rotation[1] = static_cast<float>(DecimalOf(fields.placementTexts[3]));
  r.rotation[2] = 0;
  r.character = std::clamp(fields.character, 0, 2);
  // Copies of the item's own time, so the caller must set m_Start and m_SourceLength first.
  // RebuildForBatch puts the old two values back after this call.
  r.pageValues[0] = item.m_Start;
  r.pageValues[1] = item.m_SourceLength;
  r.pageValues[2] = 0;
  // The field and the record count the opposite way: choice 0 means shown, which is stored as 1.
  r.shown = fields.visibility == 0 ? 1 : 0;
  // These flags say which parts of the placement count. The numbers above are stored even for an
  // unchecked axis, so they come back when the item is loaded again.
  r.positionSet = fields.changePosition;
  r.xSet = fields.axis[0];
  r.ySet = fields.axis[1];
  r.zSet = fields.axis[2];
  r.directionSet = fields.axis[3];
  // The page has no field for these two texts. LoadItemForEdit parked them in m_carried, and a
  // change writes them back from there; FinishEdit clears them, so it has to run after the record
  // is filled.
  r.named[0].text = m_carried[1];
  r.named[1].text = m_carried[2];
}

void EventPage::FillSoundRecord(DragItemEventData& e, const DragItem& item) const {
  // An existing record is filled in place, so members not assigned here keep their values; a
  // missing one is created first.
  timeline::EventSoundRecord& s = e.m_Sound ? *e.m_Sound : e.m_Sound.emplace();
  s.path = m_filePath;
  s.values[0] = item.m_SourceLength;  // length
  s.values[1] = fields.loop;
  s.values[2] = 0;
  s.bgmFlag = fields.useAsBgm;
}

void EventPage::FillWeatherRecords(DragItemEventData& e, const DragItem& item) const {
  timeline::EventWeatherRecord& w = e.m_Weather ? *e.m_Weather : e.m_Weather.emplace();
  timeline::EventWeatherExtra& t = e.m_WeatherExtra ? *e.m_WeatherExtra : e.m_WeatherExtra.emplace();
  // Without the lower bound an index of -1 would give the remainder -1 below; it counts as entry 0
  // instead.
  const int index = std::max(fields.weatherIndex, 0);
  // EventWeatherList holds three times of day for each kind of weather, so one list index splits
  // into two records. Index 7 gives kind 2 here and time 1 in the extra record, and
  // LoadItemForEdit joins them again as 2 * 3 + 1.
  w.values[0] = index / 3;
  w.values[1] = item.m_SourceLength;
  w.values[2] = fields.loop;
  t.values[0] = index % 3;
  t.values[1] = item.m_SourceLength;
}

// The item's attachment of the type rebuilt from the page, with its name.
void EventPage::BuildFromPage(DragItem& item, int type) {
  // The attachment is created when missing and otherwise reused, so records belonging to other
  // types stay in it untouched.
  if (!item.m_Event) item.m_Event = std::make_unique<DragItemEventData>();
  DragItemEventData& e = *item.m_Event;
  e.m_Type = type;
  switch (type) {
    case 0: {
      timeline::EventCharaRecord& c = e.m_Chara ? *e.m_Chara : e.m_Chara.emplace();
      FillCharacterRecord(c, item);
      break;
    }
    // An insert never asks for this type. It comes from an item loaded for editing, whose path
    // LoadItemForEdit put in m_filePath.
    case 3: {
      timeline::EventMusicRecord& m = e.m_Music ? *e.m_Music : e.m_Music.emplace();
      m.path = m_filePath;
      m.values[0] = item.m_SourceLength;
      m.values[1] = 0;
      break;
    }
    case 4:
      FillSoundRecord(e, item);
      break;
    case 5:
      FillWeatherRecords(e, item);
      break;
    default:
      return;  // the character change and picture records are kept as they are
  }
  // The name is made last because it is derived from the attachment just filled. When no name
  // comes back, the item keeps the one it has.
  if (std::optional<std::string> name = timeline::EventItemName(e)) item.m_Name = *name;
}

void EventPage::RebuildForBatch(DragItem& item) {
  // The item must have an attachment, which ApplyEdit checks before calling. The old one is copied
  // whole, and for types 0, 4 and 5 the new one receives just the record or records of its own
  // type.
  const DragItemEventData previous = *item.m_Event;
  auto next = std::make_unique<DragItemEventData>();
  next->m_Type = previous.m_Type;
  switch (previous.m_Type) {
    case 0: {
      timeline::EventCharaRecord c = previous.m_Chara.value_or(timeline::EventCharaRecord{});
      // FillCharacterRecord overwrites both values with the item's time, so they are saved here
      // and restored after it. A batch change does not alter the times held in the record.
      const int start = c.pageValues[0];
      const int length = c.pageValues[1];
      FillCharacterRecord(c, item);
      c.pageValues[0] = start;
      c.pageValues[1] = length;
      next->m_Chara = c;
      break;
    }
    case 4: {
      item.m_Flags &= ~timeline::item_flags::kContentMissing;
      timeline::EventSoundRecord s = previous.m_Sound.value_or(timeline::EventSoundRecord{});
      // Each item keeps its own sound unless a file was chosen for them all.
      if (m_fileChosen && !m_filePath.empty()) s.path = m_filePath;
      // The length and loop values of the record stay as they were; the path and this flag are
      // what a batch change can alter in a sound.
      s.bgmFlag = fields.useAsBgm;
      next->m_Sound = s;
      break;
    }
    case 5: {
      timeline::EventWeatherRecord w = previous.m_Weather.value_or(timeline::EventWeatherRecord{});
      timeline::EventWeatherExtra t = previous.m_WeatherExtra.value_or(timeline::EventWeatherExtra{});
      const int index = std::max(fields.weatherIndex, 0);
      // The lengths at index 1 of both records are not written, since the time fields are off
      // during a batch change.
      w.values[0] = index / 3;
      w.values[2] = fields.loop;
      t.values[0] = index % 3;
      next->m_Weather = w;
      next->m_WeatherExtra = t;
      break;
    }
    default:
      *next = previous;  // copies of the records; the name stays
      break;
  }
  // Types outside these three were copied unchanged, so there is nothing new to name.
  if (previous.m_Type == 0 || previous.m_Type == 4 || previous.m_Type == 5)
    if (std::optional<std::string> name = timeline::EventItemName(*next)) item.m_Name = *name;
  // The move comes last: the naming above still reads through next, which is null afterwards.
  item.m_Event = std::move(next);
}

// [SECTION] the action button

void EventPage::ApplyEdit() {
  // Reads the time fields into ticks, then acts by edit mode. Each branch fills keys and lists
  // side by side, one change list per row key, and sets opCode; FinishEdit then records them as
  // one step. The early returns skip FinishEdit, so a refused edit leaves the typed fields as they
  // are.
  const PageTimeContext t = Time();
  const int unit = UnitTicks();
  // An empty or zero length still gives one unit: one second is 120 ticks, one frame is
  // TicksPerFrame.
  int length = std::max(LeadingInt(fields.lengthText), 1);
  // A start below 0 can only come from a text set by the program; it is kept at 0.
  int start = std::max(LeadingInt(fields.startText), 0);
  start *= unit;
  length *= unit;
  // The sound's own length: read from the file, never through the player
  // that holds the project's music.
  if (m_category == kEventSound && !m_filePath.empty() && fields.fitLength && m_ports.soundSeconds)
    length = std::max(m_ports.soundSeconds(m_filePath), 0) * 120;

  SnapToBeats(t, start, length);
  // Taken after the snap, because ConfirmShift has to test the range the item is going to occupy.
  const int end = start + length;

  timeline::TimelinePanel* panel = m_ports.panel;
  // The row is null without a panel, so the insert and change branches test it before they use it.
  timeline::CCusCtrlTimeline* row = panel ? panel->GetLine(m_eventRow) : nullptr;
  std::vector<int> keys;
  std::vector<timeline::ChangeList> lists;
  int opCode = timeline::op_code::kNone;

  if (m_editMode == kEventInsert) {
    SetEditMode(kEventInsert, -1);
    if (m_category == kEventSound && m_filePath.empty()) {
      if (m_ports.showMessage) m_ports.showMessage(kNoSoundFileMessage);
      return;
    }
    // Asked before anything is added, so declining leaves the row untouched.
    if (!ConfirmShift(start, end, kInsertQuestion)) return;
    // Set even if AddItem then fails; in that case keys stays empty and FinishEdit records
    // nothing.
    opCode = timeline::op_code::kItemInsert;
    const int serial = GetNextEventId();
    DragItem* item = panel && row ? panel->AddItem(m_eventRow, serial, static_cast<double>(start), 0.0, 0, 1.0f,
                                                   length)
                                  : nullptr;
    if (item) {
      // The counter moves on only once an item has taken the number, so a failed insert uses up no
      // id.
      SetNextEventId(serial + 1);
      // An item's length is its source length times its speed plus this adjustment. With 0 here
      // and speed 1, the new item is exactly as long as the page asked.
      item->m_LengthAdjust = 0;
      item->m_Event = std::make_unique<DragItemEventData>();
      static constexpr int kTypeOfCategory[] = {0, 4, 5};
      // Categories 0, 1 and 2 create types 0, 4 and 5. With another category the item keeps an
      // attachment that has no record filled in.
      if (m_category >= 0 && m_category <= 2) BuildFromPage(*item, kTypeOfCategory[m_category]);
      timeline::TimelineItemSlide(*row);
      // The key packs the panel and row into one number: panel 2, row 3 gives 23.
      keys.push_back(panel->GetPanelIndex() * 10 + m_eventRow);
      // Read after the slide, when the row has settled, so that it is the item's final position.
      item->m_ListIndex = row->TimelineItemIndex(item);
      // An insert's list opens with the item and a null entry, while a change's list opens with
      // the item alone. Keep the two shapes apart; opCode tells the history which kind it
      // receives.
      timeline::ChangeList list{{item, false}, {nullptr, false}};
      AppendPushedItems(*row, list);
      lists.push_back(std::move(list));
    }
  } else if (m_editMode == kEventChangeItem) {
    DragItem* item = panel ? panel->FindItem(m_eventRow, m_editedId) : nullptr;
    // Asked while m_editMode is still the change mode, because ConfirmShift uses it to pass over
    // the edited item. Declining keeps the item loaded, with its mode and id.
    if (!ConfirmShift(start, end, kOverwriteQuestion)) return;
    if (item && row) {
      opCode = timeline::op_code::kItemChange;
      item->m_Flags &= ~timeline::item_flags::kContentMissing;
      // Start and source length must be set before BuildFromPage, which copies them into the
      // records.
      item->m_Start = start;
      // A speed of 0 would divide by zero below, so it counts as 1.
      const float stretch = item->m_Speed != 0 ? item->m_Speed : 1.0f;
      // Undoes the sum LoadItemForEdit shows. A length of 600 ticks with adjustment 40 and speed 2
      // gives (600 - 40) / 2 = 280, and loading gives 280 * 2 + 40 = 600 again.
      item->m_SourceLength = TruncToInt((length - item->m_LengthAdjust) / static_cast<double>(stretch));
      // The item keeps its type; the page can change the contents of an event but not turn it into
      // another kind.
      if (item->m_Event) BuildFromPage(*item, item->m_Event->m_Type);
      // The changed item takes its place by its new start and pushes the
      // items it now overlaps.
      MoveItemToEnd(*row, item);
      timeline::TimelineItemSlide(*row);
      keys.push_back(panel->GetPanelIndex() * 10 + m_eventRow);
      item->m_ListIndex = row->TimelineItemIndex(item);
      timeline::ChangeList list{{item, false}};
      AppendPushedItems(*row, list);
      lists.push_back(std::move(list));
    }
    // Reached also when the item was no longer on the row. Either way the page lets go of it and
    // the button inserts again.
    m_editMode = kEventInsert;
    SetEditMode(kEventInsert, -1);
  } else if (m_editMode == kEventBatchChange) {
    opCode = timeline::op_code::kItemChange;
    SetEditMode(kEventBatchChange, m_category);
    // Goes through every row of the panel, not just the event row. No question or slide is needed,
    // since no start or length changes.
    for (int r = 0; panel && r < panel->GetLineCount(); ++r) {
      // A key is added even for a row without a selected event, and its empty list is added below,
      // so keys and lists keep matching by position.
      keys.push_back(panel->GetPanelIndex() * 10 + r);
      timeline::ChangeList list;
      for (DragItem* item : panel->GetAllItems(r)) {
        // An item without an attachment must be skipped here, because RebuildForBatch dereferences
        // it.
        if (!item->m_Selected || !item->m_Event) continue;
        RebuildForBatch(*item);
        list.push_back({item, false});
      }
      lists.push_back(std::move(list));
    }
  }
  FinishEdit(keys, lists, opCode);
}

void EventPage::FinishEdit(const std::vector<int>& keys, const std::vector<timeline::ChangeList>& lists, int opCode) {
  for (std::string& text : m_carried) text.clear();
  // m_filePath itself is kept, so the next insert can use the same sound. With the flag down, a
  // batch change leaves each item its own sound until a file is chosen again.
  m_fileChosen = false;
  fields.startText = "0";
  // One second in the current unit: "1" in seconds, or "30" in frames at 30 fps.
  fields.lengthText = fields.timeUnit == 1 ? "1" : std::to_string(Time().fps);
  // The remembered ticks belonged to the replaced texts and would otherwise mislead the next unit
  // switch.
  m_exactStart = {};
  m_exactLength = {};
  if (m_ports.repaintRows) m_ports.repaintRows();
  // A change whose item was not found arrives here with kNone and no keys, and leaves no undo
  // step.
  if (opCode != timeline::op_code::kNone && m_ports.history && !keys.empty())
    m_ports.history->RecordTimelineHistory(keys, lists, opCode, 1);
  if (m_ports.poseScene) m_ports.poseScene();
}

// True means go on. The user is asked at most once, at the first item that starts inside the
// range.
bool EventPage::ConfirmShift(int start, int end, const std::string& question) {
  const timeline::TimelinePanel* panel = m_ports.panel;
  if (!panel) return true;
  for (const DragItem* item : panel->GetAllItems(m_eventRow)) {
    // Outside insert mode an item at the very same start is taken to be the edited one, which
    // should not raise a question about itself.
    if (m_editMode != kEventInsert && item->m_Start == start) continue;
    // The end is exclusive: for the range 240 to 480 an item at 300 asks, while one at 480 does
    // not. Without a question port the answer is yes.
    if (start <= item->m_Start && item->m_Start < end) return m_ports.askOkCancel ? m_ports.askOkCancel(question) : true;
  }
  return true;
}

// [SECTION] loading an item

int EventPage::LoadItemForEdit(const DragItem* item) {
  if (!item) return 0;
  const int type = item->m_Event ? item->m_Event->m_Type : -1;
  // Switches the button on and stores the item's category as the target. If the page shows another
  // category, the button goes off below, and SetCategory can turn it on when the matching page
  // opens.
  SetEditMode(kEventChangeItem, CategoryOfType(type));
  m_editedId = item->m_ContentId;
  const int unit = fields.timeUnit == 1 ? 120 : Time().TicksPerFrame();
  // Whole units are shown and the remainder is dropped: 250 ticks in seconds shows "2".
  fields.startText = std::to_string(item->m_Start / unit);
  fields.lengthText = std::to_string(TruncToInt(item->m_SourceLength * static_cast<double>(item->m_Speed) +
                                           item->m_LengthAdjust) / unit);
  m_exactStart = {};
  m_exactLength = {};
  // ValidateField falls back on these texts, so they are replaced here; otherwise a bad entry
  // could bring back the time of an earlier item.
  m_lastValid[static_cast<std::size_t>(EventField::kStart)] = fields.startText;
  m_lastValid[static_cast<std::size_t>(EventField::kLength)] = fields.lengthText;
  // Categories above kEventWeather accept an item of whatever type.
  const bool matches = m_category > kEventWeather || CategoryOfType(type) == m_category;
  if (!matches || !item->m_Event) {
    m_states.actionEnabled = false;
    return 0;
  }
  const DragItemEventData& e = *item->m_Event;
  // The path loaded below belongs to the item and is not a choice made for a batch.
  m_fileChosen = false;
  switch (type) {
    case 0: {
      const timeline::EventCharaRecord c = e.m_Chara.value_or(timeline::EventCharaRecord{});
      fields.character = std::clamp(c.character, 0, 2);
      // A float product gives back the typed tenths (0.7f x 10 is 7, in double 6.99...).
      for (int i = 0; i < 3; ++i)
        fields.placementTexts[static_cast<std::size_t>(i)] = std::to_string(TruncToInt(c.position[i] * 10.0f));
      fields.placementTexts[3] = std::to_string(TruncToInt(c.rotation[1]));
      fields.visibility = c.shown ? 0 : 1;
      fields.changePosition = c.positionSet;
      fields.axis = {c.xSet, c.ySet, c.zSet, c.directionSet};
      // Has to follow the flags above, since it works out from them which axis checks and edits
      // are enabled.
      OnChangeStandingPosition();
      m_carried[1] = c.named[0].text;
      m_carried[2] = c.named[1].text;
      break;
    }
    case 1: {
      const timeline::EventChangeRecord chara = e.m_Change.value_or(timeline::EventChangeRecord{});
      const timeline::EventChangeRecord costume = e.m_Costume.value_or(timeline::EventChangeRecord{});
      fields.character = std::clamp(chara.values[1], 0, 2);
      // Two file names joined for display. BuildFromPage leaves this type's records alone, so the
      // joined text does not end up in them as a path; the full paths are kept in m_carried.
      m_filePath = GetFileNameFromPathStd(chara.path) + "," + GetFileNameFromPathStd(costume.path);
      m_carried[1] = chara.path;
      m_carried[2] = costume.path;
      break;
    }
    case 3:
      m_filePath = e.m_Music.value_or(timeline::EventMusicRecord{}).path;
      break;
    case 4: {
      const timeline::EventSoundRecord s = e.m_Sound.value_or(timeline::EventSoundRecord{});
      m_filePath = s.path;
      fields.loop = s.values[1];
      fields.useAsBgm = s.bgmFlag;
      break;
    }
    case 5: {
      const int kind = e.m_Weather ? e.m_Weather->values[0] : 0;
      const int time = e.m_WeatherExtra ? e.m_WeatherExtra->values[0] : 0;
      // Kind 4 and time 2 give 14, the last of the 15 entries. Values that lead outside the list
      // fall back to entry 0.
      const int index = kind * 3 + time;
      fields.weatherIndex = index >= 0 && index < static_cast<int>(EventWeatherList().size()) ? index : 0;
      fields.loop = e.m_Weather ? e.m_Weather->values[2] : 0;
      break;
    }
    case 6: {
      const timeline::EventImageRecord m = e.m_Image.value_or(timeline::EventImageRecord{});
      fields.fadeInText = std::to_string(m.fadeInFrames);
      fields.fadeOutText = std::to_string(m.fadeOutFrames);
      // The limit of 1 matches the two entries of EventFadeKinds.
      fields.fadeInKind = std::clamp(m.fadeIn, 0, 1);
      fields.fadeOutKind = std::clamp(m.fadeOut, 0, 1);
      m_filePath = m.path;
      m_carried[6] = m.path;
      // The project's load made the event's movie player when its file is a movie.
      if (m_ports.previewImage) m_ports.previewImage(m.path, m.movieNumber != -1);
      break;
    }
    default:
      break;
  }
  // These types name a file, and by now their case has put it in m_filePath.
  if (type == 1 || type == 3 || type == 4 || type == 6) fields.fileLabel = m_filePath;
  return 0;
}

}  // namespace korvel::tabs
