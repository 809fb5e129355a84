#pragma once
// CPropertyTab: the project page of the side panel. Its character group shows
// the current slot ("キャラクター n"), the slot's character and costume file
// names, "≪" and "≫" to step the slots, "Load" to choose a character and
// costume through the open dialog and "データ破棄" to empty the slot; a
// hidden "読み込み開始" loads every slot from the paths the page holds. The
// slots' logic is tabs::CharacterSlots; the open dialog lives above the panel
// and arrives through Connect.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/engine_character_slots.h"
#include "korvel/tabs/project/initial_position_edits.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "korvel/tabs/project/project_time_model.h"
#include "korvel/tabs/project/sound_file_fields.h"
#include "korvel/tabs/shared/page_services.h"

class CCusCtrlColorButton;
class QComboBox;
class CCusCtrlGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel::tabs_ui {

class CInitPosDialog;
class ProjectSoundBlock;
class ProjectTimeBlock;

// What the program hands the page: the open dialog, the timeline's part after
// a slot changed, the timeline window's history recorder and the calls the
// time fields make of the other windows (the page fills in the project and
// the windows itself). Any may be missing.
struct ProjectPageLinks {
  tabs::CharacterOpenRunner openDialog;
  std::function<void(int slot)> afterCharacterChanged;
  // A slot's initial position or direction was changed on the page (-1: the
  // preset moved all three).
  std::function<void(int slot)> characterMoved;
  korvel::timeline::TimelineHistoryRecorder* history = nullptr;
  tabs::ProjectTimePorts time;
  // Renders slot 0..2's character into a 176 x 247 picture; false when no
  // picture could be made (the slot then keeps the picture it had).
  std::function<bool(int slot, QImage* out)> renderThumbnail;
  // The music and voice block's media layer (null: the program's).
  tabs::SoundFilePort* soundMedia = nullptr;
};

class CPropertyTab : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CPropertyTab() override;

  // The project state and the open dialog (both outlive the page); until they
  // come the buttons do nothing. The engine's part after a slot changed may
  // be empty.
  void Connect(korvel::timeline::CEditData* project, ProjectPageLinks links);
  void Connect(korvel::timeline::CEditData* project, tabs::CharacterOpenRunner openDialog,
               std::function<void(int slot)> afterCharacterChanged = {});

  // Null before Connect.
  tabs::CharacterSlots* Slots() const { return m_slots.get(); }

  // The commands of the character group.
  void OnPrevCharacter();
  void OnNextCharacter();
  void OnLoadButton();
  void OnDiscardCharacter();
  void OnLoadCharacters();
  // A new project: every slot empty, slot 1 shown.
  void ResetCharacterSlots();
  // A loaded project: the slots in use take the project's files (an empty
  // name as "デフォルト") and are loaded.
  void ShowLoadedCharacters();

  CCusCtrlColorButton* PrevButton() const { return m_prev; }
  CCusCtrlColorButton* NextButton() const { return m_next; }
  CCusCtrlColorButton* LoadButton() const { return m_load; }
  CCusCtrlColorButton* DiscardButton() const { return m_discard; }
  QLabel* CharacterLabel() const { return m_characterLabel; }
  QLabel* CostumeLabel() const { return m_costumeLabel; }
  // The current slot's X, Z (tenths) and direction fields.
  QLineEdit* PositionEdit(tabs::PositionField field) const { return m_positionEdits[static_cast<std::size_t>(field)]; }
  tabs::InitialPositionEdits* PositionEdits() const { return m_positions.get(); }
  // Shows the current slot's placement in the fields.
  void UpdatePositionEdits();

  // The time and tempo fields (their model is null before Connect).
  ProjectTimeBlock* TimeBlock() const { return m_time; }
  ProjectSoundBlock* SoundBlock() const { return m_sound; }
  // The music and voice labels from the project's paths.
  void ShowSoundFiles();
  // A new project: the music and the lip-sync voice are put away without a
  // question, and their labels say so.
  void DiscardBgm();
  void DiscardVoice();
  tabs::ProjectTimeModel* TimeModel() const;
  // A new project: the fields from the project (or their defaults), every
  // slot empty. A loaded project: every field and slot from the project.
  void ResetFromProject();
  void ShowLoadedProject();

  // The current slot's picture: its character's thumbnail, rendered the first
  // time it is shown after a load, or the empty-slot picture.
  void ShowCharacterThumbnail();
  QLabel* Thumbnail() const { return m_thumbnail; }

  // The catalogue's first count presets as pictures in the picker, preset 0
  // highlighted; 0 empties it.
  void SetInitPosPresetCount(int count);
  CInitPosDialog* Picker() const { return m_picker; }
  tabs::InitialPositionPresets* Presets() const { return m_presets.get(); }

  // Undo and redo of one of the page's setting steps (code and first key as
  // recorded): the page and the scene show what the project holds again.
  void OnSettingRestored(int code, int key);

  // 1 while a movie is written (kept in the project state, which the
  // playback thread reads); 0 without a project.
  void SetMovieOutputActive(int active);
  int IsMovieOutputActive() const;

 protected:
  // Enter acts on the focused control; Escape does nothing.
  void keyPressEvent(QKeyEvent* event) override;
  // The number fields keep the main frame's shortcuts away from their keys.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the slot caption, the labels and the discard button's state.
  void ShowSlot();
  void OnPositionEdited(tabs::PositionField field);
  // A click in the picker at a point of its own.
  void OnInitPosClicked(QPoint point);
  // Each cell shows its normal or its marked picture.
  void ShowPresetCells();
  void OnPositionCommitted(tabs::PositionField field);

  tabs::PageServices m_services;
  tabs::EngineCharacterSlotEngine m_engine;
  std::unique_ptr<tabs::CharacterSlots> m_slots;
  std::unique_ptr<tabs::InitialPositionEdits> m_positions;
  std::unique_ptr<tabs::InitialPositionPresets> m_presets;
  CInitPosDialog* m_picker = nullptr;
  std::vector<QPixmap> m_presetPictures;
  std::vector<QPixmap> m_presetMarkedPictures;
  std::array<QLineEdit*, 3> m_positionEdits{};
  tabs::CharacterOpenRunner m_openDialog;
  std::function<bool(int slot, QImage* out)> m_renderThumbnail;
  std::array<QPixmap, tabs::kCharacterSlotCount> m_thumbnails;
  korvel::timeline::CEditData* m_project = nullptr;
  ProjectTimeBlock* m_time = nullptr;
  ProjectSoundBlock* m_sound = nullptr;
  CCusCtrlGroupBox* m_characterGroup = nullptr;
  CCusCtrlGroupBox* m_placementGroup = nullptr;
  QLabel* m_thumbnail = nullptr;
  QLabel* m_characterLabel = nullptr;
  QLabel* m_costumeLabel = nullptr;
  CCusCtrlColorButton* m_prev = nullptr;
  CCusCtrlColorButton* m_next = nullptr;
  CCusCtrlColorButton* m_load = nullptr;
  CCusCtrlColorButton* m_discard = nullptr;
  QPushButton* m_loadAll = nullptr;
};

}  // namespace korvel::tabs_ui
