/*
 * Keeps the event page's fields, control states and edit mode in step with the timeline selection,
 * the category and the time unit. A selection change picks the mode, and mode and category
 * together decide whether the action button works. Time texts hold whole seconds or frames, with
 * exact ticks remembered beside them for unit switches. Typed numbers pass through one check that
 * falls back on the last valid text. On the character page the placement texts can also drive a
 * scene preview, in which offset and yaw are set before the character is posed and drawn.
 */
#include "korvel/tabs/event/event_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "korvel/tabs/shared/field_values.h"
#include "korvel/tabs/shared/number_text.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::tabs {
namespace {

std::string IntText(int v) { return std::to_string(v); }

std::string OneSecondText(int fps) {
  char text[64];
  std::snprintf(text, sizeof text, "一秒=%dフレーム", fps);
  return text;
}

constexpr const char* kSecondsText = "秒単位";

}  // namespace

// The order is part of the stored data: records keep index / 3 and index % 3. A new kind of
// weather therefore needs three entries, and they belong at the end, or existing events would
// change their weather.
const std::vector<std::string>& EventWeatherList() {
  static const std::vector<std::string> kList = {
      " 晴れ(昼)", " 晴れ(夕)", " 晴れ(夜)", " 雨(昼)",       " 雨(夕)",       " 雨(夜)",       " 雪(昼)",
      " 雪(夕)",   " 雪(夜)",   " 紙ふぶき(昼)", " 紙ふぶき(夕)", " 紙ふぶき(夜)", " 桜の花びら(昼)", " 桜の花びら(夕)",
      " 桜の花びら(夜)"};
  return kList;
}

// The position in this list is the stored value. LoadItemForEdit clamps it to 0 and 1, so a third
// entry would need that limit raised too.
const std::vector<std::string>& EventFadeKinds() {
  static const std::vector<std::string> kKinds = {" しない", " する"};
  return kKinds;
}

EventPage::EventPage(EventPagePorts ports) : m_ports(std::move(ports)) {}

// Without a time port the page works with a default-made context.
PageTimeContext EventPage::Time() const { return m_ports.time ? m_ports.time() : PageTimeContext{}; }

// Ticks in one unit of the time fields. One second is always 120 ticks, while a frame depends on
// the project's time context.
int EventPage::UnitTicks() const { return fields.timeUnit == 1 ? 120 : Time().TicksPerFrame(); }

// [SECTION] edit modes and categories

int EventPage::SetEditMode(int mode, int batchTarget) {
  // Every mode but off enables the button, also when the page comes from off
  // mode (else an insert after a mixed selection could not be made).
  if (mode >= kEventInsert && mode <= kEventBatchChange) m_states.actionEnabled = true;
  m_editMode = mode;
  switch (mode) {
    case kEventInsert:
      EnableTimeFields(true);
      m_states.actionCaption = "挿入";
      // With -1 as the target, SetCategory does not touch the button, so inserting stays possible
      // on whichever page is opened.
      m_batchTarget = -1;
      // The mode forgets the edited item, and for a change LoadItemForEdit sets the id after
      // calling here.
      m_editedId = -1;
      break;
    case kEventChangeItem:
      // The target is the loaded item's category, so that a batch selection
      // made before does not keep the button off for this item.
      EnableTimeFields(true);
      m_states.actionCaption = "変更";
      m_batchTarget = batchTarget;
      break;
    case kEventBatchChange:
      // Batch editing leaves every item at its own start and length, so the time fields have no
      // use.
      EnableTimeFields(false);
      m_states.actionCaption = "一括変更";
      m_batchTarget = batchTarget;
      break;
    case kEventOff:
      m_states.actionEnabled = false;
      EnableTimeFields(false);
      // Without a target, changing the category cannot switch the button back on; that takes
      // another mode.
      m_batchTarget = -1;
      break;
    default:
      break;
  }
  return 0;
}

void EventPage::EnableTimeFields(bool on) {
  m_states.startEnabled = on;
  // While the length is fitted to the sound, the length field stays off whatever the mode asks
  // for.
  if (fields.fitLength) {
    m_states.lengthEnabled = false;
  } else {
    m_states.lengthEnabled = on;
    m_states.fitLengthEnabled = on;
  }
}

void EventPage::SetCategory(int category) {
  // Stored before ShowCategoryControls, which reads it to choose the defaults.
  m_category = category;
  ShowCategoryControls();
  // While an item or a batch is being edited, the button works just on the page of the target
  // category.
  if (m_batchTarget != -1) m_states.actionEnabled = m_category == m_batchTarget;
}

void EventPage::ShowCategoryControls() {
  // The file state is dropped for every category, also for those that return early below, so a
  // path picked on one page does not carry over to another.
  for (std::string& text : m_carried) text.clear();
  fields.fileLabel.clear();
  m_filePath.clear();
  m_fileChosen = false;
  const bool character = m_category == kEventCharactor;
  if (m_category > kEventWeather) return;  // image and change have no layout
  // The character page starts with all four axes and the position change checked; the other pages
  // start with them off.
  fields.axis = {character, character, character, character};
  fields.changePosition = character;
  fields.preview = 0;
  fields.useAsBgm = 0;
  fields.loop = 0;
  fields.fitLength = 0;
  // fitLength was just cleared, so the mode alone decides. Batch and off modes keep the length
  // field closed, as EnableTimeFields does.
  m_states.lengthEnabled = m_editMode == kEventInsert || m_editMode == kEventChangeItem;
  if (character) {
    m_states.axisChecksEnabled = {true, true, true, true};
    m_states.axisEditsEnabled = {true, true, true, true};
    m_states.changePositionEnabled = true;
  }
}

void EventPage::ResetFields(bool timelineExists) {
  fields.fadeInKind = 0;
  fields.fadeOutKind = 0;
  fields.weatherIndex = 0;
  fields.startText = "0";
  // Without a timeline the length text is left as it is.
  if (timelineExists) fields.lengthText = IntText(Time().fps);
  for (int i = 0; i < 3; ++i) fields.placementTexts[static_cast<std::size_t>(i)] = "0";
  fields.fadeInText = "0";
  fields.fadeOutText = "0";
  fields.character = 0;
  fields.timeUnit = 0;
  fields.visibility = 0;
  fields.changePosition = 1;
  fields.oneSecondText = OneSecondText(Time().fps);
  m_exactStart = {};
  m_exactLength = {};
  // Comes last because, for categories up to weather, it sets changePosition and the axis checks
  // again and so replaces the 1 given above.
  ShowCategoryControls();
}

void EventPage::OnSelectionChanged(const std::vector<timeline::DragItem*>& selected) {
  if (selected.empty()) {
    SetEditMode(kEventInsert, -1);
  } else if (selected.size() == 1) {
    LoadItemForEdit(selected.front());
  } else {
    // The panel names the type; the page compares it with its category's.
    static constexpr int kTypeOfCategory[] = {0, 4, 5};
    const int type = m_category >= 0 && m_category <= 2 ? kTypeOfCategory[m_category] : -1;
    // A page whose category has no type here can never match, so a multiple selection turns the
    // button off there. An item without an attachment also makes the selection count as mixed.
    bool same = type != -1;
    for (const timeline::DragItem* item : selected)
      same = same && item && item->m_Event && item->m_Event->m_Type == type;
    if (same) {
      SetEditMode(kEventBatchChange, m_category);
    } else {
      SetEditMode(kEventOff, -1);
    }
  }
}

// Gives the source length in ticks of the first item with this id on any row, without the speed
// and adjustment that the length field includes. -1 means not found.
int EventPage::FindEventLength(int id) const {
  const timeline::TimelinePanel* panel = m_ports.panel;
  if (!panel) return -1;
  for (int r = 0; r < panel->GetLineCount(); ++r)
    for (int n = 0; n < panel->GetItemCount(r); ++n)
      if (const timeline::DragItem* item = panel->GetItemAt(r, n); item && item->m_ContentId == id)
        return item->m_SourceLength;
  return -1;
}

void EventPage::ChooseSoundFile(const std::string& pathCp932) {
  // An empty path does not replace the current one; emptying the file is done in
  // OnTakeInitialPosition.
  if (m_category != kEventSound || pathCp932.empty()) return;
  m_carried[4] = pathCp932;
  fields.fileLabel = pathCp932;
  m_filePath = pathCp932;
  // Lets a batch change put this file into all the selected sounds; without it each keeps its own.
  m_fileChosen = true;
}

// [SECTION] time fields and number fields

// A switch keeps the exact ticks behind each field (ExactTicks).
void EventPage::OnUnitFrames() {
  // Running again in the same unit would read frame counts as seconds, 120 ticks each.
  if (fields.timeUnit == 0) return;
  const PageTimeContext t = Time();
  // Both tick values are taken with the old unit, before the unit and the texts change.
  const int startTicks = m_exactStart.Of(fields.startText, 120);
  const int lengthTicks = m_exactLength.Of(fields.lengthText, 120);
  fields.timeUnit = 0;
  fields.oneSecondText = OneSecondText(t.fps);
  // If a frame is 4 ticks, 2 seconds are 240 ticks and show as 60. A length never shows less than
  // 1.
  fields.lengthText = IntText(std::max(lengthTicks / t.TicksPerFrame(), 1));
  fields.startText = IntText(startTicks / t.TicksPerFrame());
  // Pairs the shown text with its exact ticks. A start of 250 ticks shows "2" in seconds, and
  // going back to frames of 4 ticks gives 62, where the text alone would give 60.
  m_exactStart = {fields.startText, startTicks, true};
  m_exactLength = {fields.lengthText, lengthTicks, true};
}

void EventPage::OnUnitSeconds() {
  if (fields.timeUnit == 1) return;
  const PageTimeContext t = Time();
  const int startTicks = m_exactStart.Of(fields.startText, t.TicksPerFrame());
  const int lengthTicks = m_exactLength.Of(fields.lengthText, t.TicksPerFrame());
  fields.timeUnit = 1;
  fields.oneSecondText = kSecondsText;
  // A length of 100 ticks shows as "1", while the 100 is remembered below for the way back.
  fields.lengthText = IntText(std::max(lengthTicks / 120, 1));
  fields.startText = IntText(startTicks / 120);
  m_exactStart = {fields.startText, startTicks, true};
  m_exactLength = {fields.lengthText, lengthTicks, true};
}

void EventPage::RefreshTimeUnit() {
  // Puts the length back to one second in the current unit, as a changed frame rate alters how
  // many frames that is. The start is left alone.
  const int fps = Time().fps;
  if (fields.timeUnit == 0) {
    fields.oneSecondText = OneSecondText(fps);
    fields.lengthText = IntText(fps);
  } else {
    fields.oneSecondText = kSecondsText;
    fields.lengthText = "1";
  }
  m_exactLength = {};
}

void EventPage::UpdateOneSecondLabel() {
  if (fields.timeUnit == 0) fields.oneSecondText = OneSecondText(Time().fps);
}

void EventPage::TakeCurrentTime(int rulerTicks) {
  const PageTimeContext t = Time();
  // Rounds down twice: 250 ticks at 4 ticks per frame are 62 frames, which at 30 fps give 2
  // seconds.
  int v = rulerTicks / t.TicksPerFrame();
  if (fields.timeUnit == 1) v /= t.fps;
  fields.startText = IntText(v);
  // The start now stands for a new time, so the ticks remembered for the old text must not be
  // reused.
  m_exactStart = {};
}

int EventPage::TimeFieldMaximum() const {
  const PageTimeContext t = Time();
  // The project's length in the current unit, used as the upper bound for start and length. 3600
  // ticks at 4 per frame are 900 frames, or 30 seconds at 30 fps.
  int v = t.projectLength / t.TicksPerFrame();
  if (fields.timeUnit == 1) v /= t.fps;
  return v;
}

bool EventPage::ValidateField(EventField field, bool leaving) {
  std::string* text = nullptr;
  int minimum = 0;
  int maximum = 0;
  // Chooses the text and its bounds; a minimum that is not set stays 0. Every field needs a case
  // here, because text is dereferenced below.
  switch (field) {
    case EventField::kX:
    case EventField::kZ:
      text = &fields.placementTexts[field == EventField::kX ? 0 : 2];
      // In tenths, like all position texts, so the limits are -500 and 500 in the scene.
      minimum = -5000;
      maximum = 5000;
      break;
    case EventField::kY:
      text = &fields.placementTexts[1];
      maximum = 5000;
      break;
    case EventField::kDirection:
      text = &fields.placementTexts[3];
      minimum = -360;
      maximum = 360;
      break;
    case EventField::kLength:
      text = &fields.lengthText;
      minimum = 1;
      maximum = TimeFieldMaximum();
      break;
    case EventField::kStart:
      text = &fields.startText;
      maximum = TimeFieldMaximum();
      break;
    case EventField::kFadeIn:
    case EventField::kFadeOut: {
      const bool in = field == EventField::kFadeIn;
      text = in ? &fields.fadeInText : &fields.fadeOutText;
      maximum = 10000;
      // On leaving, the two fades share the length; the bound never goes
      // below 0, so a short length cannot give a negative fade.
      if (leaving) {
        const int other = LeadingInt(in ? fields.fadeOutText : fields.fadeInText);
        // With a length of 30 and the other fade at 20, this one may be at most 10; with the other
        // at 40 it may be only 0.
        maximum = std::max(0, LeadingInt(fields.lengthText) - other);
      }
      break;
    }
  }
  const bool placement = field == EventField::kX || field == EventField::kY || field == EventField::kZ ||
                         field == EventField::kDirection;
  // The placement fields count just on the character page; elsewhere they are neither checked nor
  // changed.
  if (placement && m_category != kEventCharactor) return false;
  // A minus sign may be typed first in the fields that take negative values.
  if (!leaving && *text == "-" && (field == EventField::kX || field == EventField::kZ ||
                                   field == EventField::kDirection))
    return false;
  // A reference, so the assignment after the check also updates the text to fall back on next
  // time.
  std::string& last = m_lastValid[static_cast<std::size_t>(field)];
  const std::string before = *text;
  const CheckedNumber checked = CheckNumberText(ToHalfWidth(*text), last, minimum, maximum);
  *text = checked.text;
  last = checked.text;
  // When the check replaced the typed text, the ticks remembered for the start no longer belong to
  // it.
  if (field == EventField::kStart && *text != before) m_exactStart = {};
  if (field == EventField::kLength && *text != before) m_exactLength = {};
  return checked.restored;
}

void EventPage::OnAxisCheck(int axis) {
  if (axis < 0 || axis > 3) return;
  m_states.axisEditsEnabled[static_cast<std::size_t>(axis)] = fields.axis[static_cast<std::size_t>(axis)] != 0;
}

void EventPage::OnChangeStandingPosition() {
  const bool on = fields.changePosition != 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The checks follow the position change as a whole, while an edit field also needs its own
    // axis checked.
    m_states.axisChecksEnabled[i] = on;
    m_states.axisEditsEnabled[i] = on && fields.axis[i] != 0;
  }
}

void EventPage::OnFitLengthCheck() { m_states.lengthEnabled = fields.fitLength == 0; }

// [SECTION] placement preview

std::array<float, 3> EventPage::CharacterBasePosition(int c) const {
  // Where the character stands, in scene units. An unloaded one stands at its initial x and z with
  // height 0; a loaded one adds its ground offset to them and takes its height from that offset
  // alone.
  if (!m_ports.scene) return {};
  const EventPreviewPlacement initial = m_ports.scene->InitialPlacement(c);
  if (!m_ports.scene->SlotInUse(c)) return {initial.x, 0.0f, initial.z};
  const std::array<float, 3> g = m_ports.scene->GroundOffset(c);
  return {g[0] + initial.x, g[1], g[2] + initial.z};
}

void EventPage::ApplyPlacementPreview() {
  EventScenePort* scene = m_ports.scene;
  if (!scene) return;
  const int c = fields.character;
  // An unchecked axis previews as 0, not as its typed text. Positions are divided by 10 and the
  // direction is used as typed.
  const auto axisValue = [&](std::size_t i, double scale) {
    return fields.axis[i] ? static_cast<float>(DecimalOf(fields.placementTexts[i]) / scale) : 0.0f;
  };
  const float x = axisValue(0, 10), y = axisValue(1, 10), z = axisValue(2, 10), d = axisValue(3, 1);
  // The character is moved by the distance from where it stands to the
  // placement typed. A loaded character stands where its posed body is (its
  // ground offset, measured on the body as the offset, the direction and
  // the motion at the current position put it), so it is turned and posed
  // first: the distance then holds whatever the previous preview left. One
  // without a body stands at its offset.
  const std::array<float, 3> cur = scene->CurrentPosition(c);
  std::array<float, 3> standing = cur;
  if (scene->SlotInUse(c)) {
    scene->SetYaw(c, d, false);
    scene->PoseCharacterAtCurrentPosition(c);
    standing = CharacterBasePosition(c);
  }
  // With 2.5 typed, the body standing at 1.0 and a current position of 0.4, the offset becomes
  // 1.9, which is 0.4 plus the missing 1.5. Without a body, standing equals cur and the offset is
  // simply the typed value.
  scene->SetOffset(c, x - standing[0] + cur[0], y - standing[1] + cur[1], z - standing[2] + cur[2]);
  // Needed for a character without a body, which the branch above did not turn.
  scene->SetYaw(c, d, false);
  m_previewPlacement = {x, y, z, d};
}

void EventPage::OnPlacementEdited(EventField field, bool leaving) {
  EventScenePort* scene = m_ports.scene;
  if (!scene) return;
  const bool character = m_category == kEventCharactor;
  if (field == EventField::kDirection && !leaving) {
    // Typing a direction turns the character whatever its check says, and
    // moves nothing.
    if (fields.preview && character) {
      const float d = static_cast<float>(DecimalOf(fields.placementTexts[3]));
      scene->SetYaw(fields.character, d, true);
      m_previewPlacement = {static_cast<float>(DecimalOf(fields.placementTexts[0]) / 10),
                            static_cast<float>(DecimalOf(fields.placementTexts[1]) / 10),
                            static_cast<float>(DecimalOf(fields.placementTexts[2]) / 10), d};
    }
  } else if (fields.preview && character) {
    ApplyPlacementPreview();
  }
  if (fields.preview) {
    // Posing and drawing come after the offset and yaw are set, or the picture would show the
    // previous placement.
    scene->PoseCharacterAtCurrentPosition(fields.character);
    scene->RenderPreviewOnce();
  }
}

void EventPage::OnPreviewCheck() {
  EventScenePort* scene = m_ports.scene;
  if (!scene) return;
  if (m_category == kEventCharactor) {
    if (fields.preview) {
      ApplyPlacementPreview();
    } else {
      // Switching the preview off returns the character to its stored offset. The drawing below
      // runs in both cases, so the picture follows.
      scene->ApplyStoredOffset(fields.character);
      scene->RefreshCurrentPosition();
    }
  }
  scene->PoseCharacterAtCurrentPosition(fields.character);
  scene->RenderPreviewOnce();
}

void EventPage::RestoreInitialPlacements() {
  // Nothing was moved by the page while the preview is off, so there is nothing to put back.
  if (fields.preview) PutCharactersBack();
}

void EventPage::PutCharactersBack() {
  EventScenePort* scene = m_ports.scene;
  if (!scene) return;
  for (int c = 0; c < 3; ++c) {
    const EventPreviewPlacement p = scene->InitialPlacement(c);
    scene->SetOffset(c, p.x, p.y, p.z);
    scene->SetYaw(c, p.direction, false);
  }
}

void EventPage::FillPlacementFromInitial(int c) {
  const EventPreviewPlacement i = m_ports.scene ? m_ports.scene->InitialPlacement(c) : EventPreviewPlacement{};
  // Whole tenths, cut off: an initial x of 1.25 shows as 12.
  fields.placementTexts = {IntText(TruncToInt(i.x * 10.0)), IntText(TruncToInt(i.y * 10.0)),
                           IntText(TruncToInt(i.z * 10.0)), IntText(TruncToInt(i.direction))};
  // Relies on the first four EventField values having the same order as the placement texts, since
  // ValidateField looks up its fallback by field.
  for (std::size_t k = 0; k < 4; ++k) m_lastValid[k] = fields.placementTexts[k];
}

void EventPage::OnCharacterRadio() {
  const int c = fields.character;
  FillPlacementFromInitial(c);
  EventScenePort* scene = m_ports.scene;
  // Earlier previews may have moved the other two characters, so they go back to their initial
  // placement before the newly chosen one is previewed.
  if (scene && fields.preview && m_category == kEventCharactor) {
    for (int i = 0; i < 3; ++i) {
      if (i == c) continue;
      const EventPreviewPlacement p = scene->InitialPlacement(i);
      scene->SetOffset(i, p.x, p.y, p.z);
      scene->SetYaw(i, p.direction, false);
    }
  }
  if (fields.preview) OnPreviewCheck();
}

void EventPage::OnTakeInitialPosition() {
  // On the sound page the same action empties the chosen file and leaves the placement alone.
  if (m_category == kEventSound) {
    m_carried[4].clear();
    fields.fileLabel.clear();
    m_filePath.clear();
    m_fileChosen = true;  // an emptied file is a choice too
    return;
  }
  FillPlacementFromInitial(fields.character);
  if (fields.preview && m_category == kEventCharactor) {
    ApplyPlacementPreview();
    if (m_ports.scene) {
      // ApplyPlacementPreview sets just the offset and yaw at the end, so the pose and the picture
      // are brought up to date here.
      m_ports.scene->PoseCharacterAtCurrentPosition(fields.character);
      m_ports.scene->RenderPreviewOnce();
    }
  }
}

void EventPage::OnTakeCurrentPlacement() {
  EventScenePort* scene = m_ports.scene;
  // Done first, because the position and direction below are read from the scene's current
  // position.
  if (scene && fields.preview) scene->RefreshCurrentPosition();
  const int c = fields.character;
  const std::array<float, 3> base = CharacterBasePosition(c);
  // A character that is not loaded has no current direction, so its initial one is used.
  float d = scene ? scene->InitialPlacement(c).direction : 0.0f;
  if (scene && scene->SlotInUse(c)) d = scene->DirectionAtCurrentPosition(c);
  fields.placementTexts = {IntText(TruncToInt(base[0] * 10.0)), IntText(TruncToInt(base[1] * 10.0)),
                           IntText(TruncToInt(base[2] * 10.0)), IntText(TruncToInt(d))};
  for (std::size_t k = 0; k < 4; ++k) m_lastValid[k] = fields.placementTexts[k];
}

}  // namespace korvel::tabs
