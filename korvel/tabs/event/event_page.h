#pragma once
// The event page without its widgets. The page composes one timeline event at
// a time: a character shown, hidden or placed (category 0), a sound (1) or a
// weather and time-of-day change (2), with its start and length in frames or
// seconds. Its action button inserts the event into the page's row of the
// event panel, changes the item loaded for editing, or rebuilds every selected
// event item at once; each of them is one undo step. Loading a selected item
// fills the page from it.
//
// The page's values live here as the widgets show them (texts, checks,
// radios); the widget copies its controls in before a handler runs and the
// values out afterwards, and applies the enabled states and the captions kept
// here. Texts are UTF-8; the file path is CP932, as the event records store it.
//
// [SECTION] values and states the widget shows
// [SECTION] edit modes and categories (event_page.cpp)
// [SECTION] time fields and number fields (event_page.cpp)
// [SECTION] placement preview (event_page.cpp)
// [SECTION] item editing (event_item_edits.cpp)
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "korvel/tabs/shared/page_time.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {
class TimelinePanel;
}

namespace korvel::tabs {

enum EventCategory : int {
  kEventCharactor = 0,
  kEventSound = 1,
  kEventWeather = 2,
  kEventImage = 3,
  kEventChange = 4,
};

enum EventEditMode : int {
  kEventInsert = 0,
  kEventChangeItem = 1,
  kEventBatchChange = 2,
  kEventOff = 3,
};

// The placement the preview last applied: x, y, z in scene units, direction
// in degrees.
struct EventPreviewPlacement {
  float x = 0, y = 0, z = 0, direction = 0;
};

// What the placement preview moves: the characters of the 3D preview and the
// project's initial placement. The defaults do nothing and give zeros.
class EventScenePort {
 public:
  virtual ~EventScenePort() = default;
  // The project page's initial placement of character c (tenths are not used
  // here: scene units and degrees).
  virtual EventPreviewPlacement InitialPlacement(int c) const {
    (void)c;
    return {};
  }
  virtual bool SlotInUse(int c) const {
    (void)c;
    return false;
  }
  // The character's ground offset at the current position (its motion's).
  virtual std::array<float, 3> GroundOffset(int c) const {
    (void)c;
    return {};
  }
  virtual std::array<float, 3> CurrentPosition(int c) const {
    (void)c;
    return {};
  }
  virtual void SetOffset(int c, float x, float y, float z) {
    (void)c, (void)x, (void)y, (void)z;
  }
  // The body instance's rotation becomes (0, yaw, 0) degrees; with keepOther
  // only the yaw changes.
  virtual void SetYaw(int c, float yawDegrees, bool keepOther) {
    (void)c, (void)yawDegrees, (void)keepOther;
  }
  virtual float DirectionAtCurrentPosition(int c) const {
    (void)c;
    return 0;
  }
  // The body instance gets its stored position-table offset again.
  virtual void ApplyStoredOffset(int c) { (void)c; }
  virtual void RefreshCurrentPosition() {}
  virtual void PoseCharacterAtCurrentPosition(int c) { (void)c; }
  virtual void RenderPreviewOnce() {}
};

// What the page's edits reach. Any may be missing: without a panel nothing is
// inserted, without a history nothing is recorded, without a question every
// question is answered OK.
struct EventPagePorts {
  timeline::TimelinePanel* panel = nullptr;  // the event panel
  timeline::TimelineHistoryRecorder* history = nullptr;
  std::function<PageTimeContext()> time;
  // OK / Cancel question (UTF-8); true for OK.
  std::function<bool(const std::string& question)> askOkCancel;
  // A refusal shown to the user (UTF-8).
  std::function<void(const std::string& message)> showMessage;
  // The whole seconds of a sound file (CP932 path), 0 when it cannot be read.
  std::function<int(const std::string& pathCp932)> soundSeconds;
  // The picture preview of the image event loaded for editing: its file
  // (CP932) and whether it is a movie.
  std::function<void(const std::string& pathCp932, bool movie)> previewImage;
  // The event panel's rows are drawn again.
  std::function<void()> repaintRows;
  // The scene is posed again at the current position.
  std::function<void()> poseScene;
  EventScenePort* scene = nullptr;
  // The serial number the next inserted event takes: the project keeps it
  // (pasting events takes numbers from it too); without these the page counts.
  std::function<int()> nextSerial;
  std::function<void(int)> setNextSerial;
};

// The values the page's controls show, as dialog data exchange keeps them.
struct EventPageFields {
  int character = 0;   // radios "キャラクター1".."キャラクター3"
  int visibility = 0;  // 0 "表示する", 1 "表示しない"
  int timeUnit = 0;    // 0 "フレーム", 1 "秒"
  std::string startText = "0";
  std::string lengthText = "30";
  std::string oneSecondText = "一秒=30フレーム";
  std::array<std::string, 4> placementTexts{"0", "0", "0", "0"};  // X, Y, Z (tenths), direction (degrees)
  int changePosition = 1;                                       // "立ち位置を変更する"
  std::array<int, 4> axis{1, 1, 1, 1};                          // "X", "Y", "Z", "向き"
  int preview = 0;                                              // "プレビューで確認"
  int loop = 0;                                                 // "ループ" / "徐々に変化させる"
  int useAsBgm = 0;                                             // "BGMとして使う"
  int fitLength = 0;                                            // "音源の長さにアイテムの長さを合わせる"
  int weatherIndex = 0;                                         // weather x 3 + time of day
  std::string fadeInText = "0";
  std::string fadeOutText = "0";
  int fadeInKind = 0;
  int fadeOutKind = 0;
  std::string fileLabel;  // what the file-name label shows (CP932)
};

// Enabled states and captions that the page decides.
struct EventPageStates {
  bool actionEnabled = true;
  std::string actionCaption = "挿入";
  bool startEnabled = true;
  bool lengthEnabled = true;
  bool fitLengthEnabled = true;
  bool changePositionEnabled = true;
  std::array<bool, 4> axisChecksEnabled{true, true, true, true};
  std::array<bool, 4> axisEditsEnabled{true, true, true, true};
};

// The numeric fields of the page.
enum class EventField { kX, kY, kZ, kDirection, kLength, kStart, kFadeIn, kFadeOut };

// The weather list: fifteen entries, weather x 3 + time of day (UTF-8).
const std::vector<std::string>& EventWeatherList();
// " しない", " する".
const std::vector<std::string>& EventFadeKinds();

class EventPage {
 public:
  explicit EventPage(EventPagePorts ports = {});

  // [SECTION] values and states the widget shows
  EventPageFields fields;
  const EventPageStates& States() const { return m_states; }
  EventPagePorts& Ports() { return m_ports; }

  // [SECTION] edit modes and categories
  // Stores the mode; 0 insert "挿入", 1 change "変更" (the target becomes the
  // loaded item's category), 2 batch change "一括変更" with the target
  // category, 3 off (button disabled). Returns 0.
  int SetEditMode(int mode, int batchTarget);
  int GetEditMode() const { return m_editMode; }
  int GetBatchTarget() const { return m_batchTarget; }
  void EnableTimeFields(bool on);
  // The category shown; relays out, and with a batch target the button is
  // enabled only for that category.
  void SetCategory(int category);
  int GetCategory() const { return m_category; }
  // The values a category's layout sets (the widget moves the controls).
  void ShowCategoryControls();
  // Back to the defaults; the length shows one second once the timeline exists.
  void ResetFields(bool timelineExists);
  // The event panel's selection changed: none puts the page into insert
  // mode, one item is loaded for editing, several go to batch mode when they
  // all have the type of the page's category, else to off mode.
  void OnSelectionChanged(const std::vector<timeline::DragItem*>& selected);

  void SetEventRow(int row) { m_eventRow = row; }
  int GetEventRow() const { return m_eventRow; }
  int GetNextEventId() const { return m_ports.nextSerial ? m_ports.nextSerial() : m_nextId; }
  void SetNextEventId(int n) {
    m_nextId = n;
    if (m_ports.setNextSerial) m_ports.setNextSerial(n);
  }
  int GetEditedItemId() const { return m_editedId; }
  // The source length of the first event item with the number, -1 when none.
  int FindEventLength(int id) const;
  int GetCharacterIndex() const { return fields.character; }
  EventPreviewPlacement GetPreviewPlacement() const { return m_previewPlacement; }
  int IsPreviewCheck() const { return fields.preview; }

  // The sound file chosen with "Load" (CP932); only in the Sound category.
  void ChooseSoundFile(const std::string& pathCp932);
  // The file the page would store (CP932).
  const std::string& FilePath() const { return m_filePath; }
  const std::string& CarriedText(int n) const { return m_carried[static_cast<std::size_t>(n)]; }

  // [SECTION] time fields and number fields
  void OnUnitFrames();
  void OnUnitSeconds();
  // One second in the length field, and the label, for the unit shown.
  void RefreshTimeUnit();
  void UpdateOneSecondLabel();
  // The ruler's position (ticks) into the start field.
  void TakeCurrentTime(int rulerTicks);
  // Keeps a number field valid after a change (leaving false) or when it
  // loses the focus (true). Returns true when the text was replaced by the
  // last valid one (the caret moves one place back).
  bool ValidateField(EventField field, bool leaving);
  // The largest start or length the fields take in the unit shown.
  int TimeFieldMaximum() const;
  // Checks: an axis check enables its edit; the standing-position check
  // enables the axis checks; the fit check disables the length edit.
  void OnAxisCheck(int axis);
  void OnChangeStandingPosition();
  void OnFitLengthCheck();

  // [SECTION] placement preview
  void ApplyPlacementPreview();
  // After a placement field changed or lost the focus (already validated).
  void OnPlacementEdited(EventField field, bool leaving);
  void OnPreviewCheck();
  void OnCharacterRadio();
  // While the preview check is on: all three characters back at the
  // project's initial placement (offset and yaw), as the timeline's rows and
  // strips need it before a press poses the scene elsewhere. Nothing while
  // the check is off.
  void RestoreInitialPlacements();
  // The same whatever the check: the characters' offsets and yaws as the
  // project's initial placement has them.
  void PutCharactersBack();
  // Button 1065: the initial placement, or in the Sound category the file cleared.
  void OnTakeInitialPosition();
  // Button 1309: where the character stands now.
  void OnTakeCurrentPlacement();

  // [SECTION] item editing
  // The action button: insert, change or batch change by the edit mode.
  void ApplyEdit();
  // True to go on: no item starts inside [start, end), or the user said OK.
  bool ConfirmShift(int start, int end, const std::string& question);
  // Fills the page from the item and switches to change mode. Returns 0.
  int LoadItemForEdit(const timeline::DragItem* item);

 private:
  PageTimeContext Time() const;
  int UnitTicks() const;
  std::array<float, 3> CharacterBasePosition(int c) const;
  void FillPlacementFromInitial(int c);
  void FillCharacterRecord(timeline::EventCharaRecord& r, const timeline::DragItem& item) const;
  void FillSoundRecord(timeline::DragItemEventData& e, const timeline::DragItem& item) const;
  void FillWeatherRecords(timeline::DragItemEventData& e, const timeline::DragItem& item) const;
  void BuildFromPage(timeline::DragItem& item, int type);
  void RebuildForBatch(timeline::DragItem& item);
  void FinishEdit(const std::vector<int>& keys, const std::vector<timeline::ChangeList>& lists, int opCode);

  EventPagePorts m_ports;
  EventPageStates m_states;
  int m_category = kEventCharactor;
  int m_editMode = kEventInsert;
  int m_batchTarget = -1;
  int m_editedId = -1;
  int m_eventRow = 0;
  int m_nextId = 0;  // without the project's
  EventPreviewPlacement m_previewPlacement;
  std::array<std::string, 7> m_carried;
  std::string m_filePath;      // CP932
  bool m_fileChosen = false;   // chosen with "Load" since the last edit
  ExactTicks m_exactStart;
  ExactTicks m_exactLength;
  std::array<std::string, 8> m_lastValid{"0", "0", "0", "0", "30", "0", "0", "0"};
};

}  // namespace korvel::tabs
