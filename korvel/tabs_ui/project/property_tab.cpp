/*
 * Builds the project page and joins its widgets to the objects that hold its logic: character
 * slots, initial positions, position presets, and the sound and time blocks. The constructor makes
 * the widgets; Connect then creates the logic objects over one project and wires their history
 * steps. Handlers follow one pattern: pass the action to a logic object, then redraw from it,
 * mostly through ShowSlot. The current slot held by CharacterSlots decides which character,
 * thumbnail and position values are shown. A new project enters through ResetFromProject and a
 * loaded one through ShowLoadedProject.
 */
#include "korvel/tabs_ui/project/property_tab.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/tabs/project/project_page_history.h"
#include "korvel/tabs/project/project_page_keys.h"
#include "korvel/tabs_ui/project/init_pos_dialog.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "korvel/tabs_ui/project/project_sound_block.h"
#include "korvel/tabs_ui/project/project_time_block.h"
#include "korvel/tabs_ui/shared/up_down_control.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "platform/ui/bitmap_resource.h"
#include "korvel/timeline_ui/category_pixmaps.h"
#include "korvel/timeline/project/edit_history.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {
namespace {

namespace page = tabs::project_page;

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
constexpr int kThumbnailWidth = 176;
constexpr int kThumbnailHeight = 247;
constexpr int kPresetPictureWidth = 160;
constexpr int kPresetPictureHeight = 120;

// The length is bounded by the field's size, so a text that fills the field without a closing zero
// is not read past its end.
std::string CatalogString(const CatalogText& text) { return std::string(text, strnlen(text, sizeof(CatalogText))); }

QString FromCp932(const std::string& text) { return QString::fromStdString(os::Cp932ToUtf8(text)); }

}  // namespace

// The widgets are children of the page, so Qt deletes them with it. Handlers can fire before
// Connect, which is why they test the logic objects for null.
CPropertyTab::CPropertyTab(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("PropertyTab"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);

  // Left column: the character group; right column: the placement with its
  // presets, the music and voice, the time and tempo fields.
  m_characterGroup = new CCusCtrlGroupBox(QString(), this);
  m_characterGroup->setObjectName(QStringLiteral("CharacterGroup"));
  m_characterGroup->SetColors(kPageGrey, kPageGrey, 0xFFFFFF);
  m_characterGroup->setGeometry(4, 2, 224, 424);
  ui::SetControlId(m_characterGroup, page::kCharacterGroup);

  // The thumbnail place; it also takes the focus after a command.
  m_thumbnail = new QLabel(this);
  m_thumbnail->setObjectName(QStringLiteral("CharacterThumbnail"));
  m_thumbnail->setGeometry(28, 22, kThumbnailWidth, kThumbnailHeight);
  m_thumbnail->setAutoFillBackground(true);
  QPalette tp = m_thumbnail->palette();
  tp.setColor(QPalette::Window, Qt::black);
  m_thumbnail->setPalette(tp);
  // A mouse click or setFocus can focus the picture, but the Tab key passes it by.
  m_thumbnail->setFocusPolicy(Qt::ClickFocus);
  ui::SetControlId(m_thumbnail, page::kThumbnail);

  m_prev = MakePageButton("≪", page::kPrevCharacter, this);
  m_prev->setObjectName(QStringLiteral("PrevCharacter"));
  // The two arrows line up with the picture's edges: this one starts at 28, and the other ends at
  // 164 + 40 = 204, which is 28 + 176.
  m_prev->setGeometry(28, 274, 40, 22);
  m_next = MakePageButton("≫", page::kNextCharacter, this);
  m_next->setObjectName(QStringLiteral("NextCharacter"));
  m_next->setGeometry(164, 274, 40, 22);

  auto* characterCaption = new QLabel(QString::fromUtf8("キャラクター"), this);
  characterCaption->setGeometry(14, 304, 200, 18);
  m_characterLabel = new QLabel(this);
  m_characterLabel->setObjectName(QStringLiteral("CharacterFileLabel"));
  m_characterLabel->setGeometry(24, 322, 198, 18);
  auto* costumeCaption = new QLabel(QString::fromUtf8("衣装"), this);
  costumeCaption->setGeometry(14, 344, 200, 18);
  m_costumeLabel = new QLabel(this);
  m_costumeLabel->setObjectName(QStringLiteral("CostumeFileLabel"));
  m_costumeLabel->setGeometry(24, 362, 198, 18);

  m_load = MakePageButton("Load", page::kLoadCharacter, this);
  m_load->setObjectName(QStringLiteral("LoadCharacter"));
  m_load->setGeometry(14, 390, 100, 24);
  m_discard = MakePageButton("データ破棄", page::kDiscardCharacter, this);
  m_discard->setObjectName(QStringLiteral("DiscardCharacter"));
  m_discard->setGeometry(120, 390, 100, 24);
  // Loads every slot from the page's paths; the project loader's own command.
  m_loadAll = new QPushButton(QString::fromUtf8("読み込み開始"), this);
  // The button stays hidden, but a call to click() still runs the handler connected below.
  m_loadAll->setObjectName(QStringLiteral("LoadCharacters"));
  ui::SetControlId(m_loadAll, page::kLoadCharacters);
  m_loadAll->hide();

  m_placementGroup = new CCusCtrlGroupBox(QString::fromUtf8("初期配置"), this);
  m_placementGroup->SetColors(kPageGrey, kPageGrey, 0xFFFFFF);
  m_placementGroup->setGeometry(232, 2, 222, 168);
  ui::SetControlId(m_placementGroup, page::kPlacementGroup);
  // The picker fills the group, inset as its frame and caption need.
  m_picker = new CInitPosDialog(this);
  // Group and picker share the page as parent, so the group's rectangle can be used directly:
  // (232, 2) with size 222 x 168 becomes (236, 18) with size 212 x 144.
  const QRect group = m_placementGroup->geometry();
  m_picker->setGeometry(group.adjusted(4, 16, -6, -8));
  connect(m_picker, &CInitPosDialog::Clicked, this, [this](QPoint point) { OnInitPosClicked(point); });

  // The three arrays and tabs::PositionField must keep the same order, because the loop index
  // selects from the arrays and is also cast to the field.
  const char* fieldNames[] = {"X", "Z", "向き"};
  const char* objectNames[] = {"X", "Z", "方向"};
  const int fieldIds[] = {page::kPositionX, page::kPositionZ, page::kDirection};
  for (int i = 0; i < 3; ++i) {
    // Columns are 72 apart. The first caption starts at 236, its edit covers 248 to 289, and the
    // arrows take 13 from 290, which leaves a gap of 5 before the next column at 308.
    const int fx = 236 + i * 72;
    constexpr int kFieldsY = 176;
    auto* caption = new QLabel(QString::fromUtf8(fieldNames[i]), this);
    caption->setGeometry(fx, kFieldsY, i == 2 ? 24 : 12, 20);
    const int ex = fx + (i == 2 ? 24 : 12);
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromUtf8(objectNames[i]) + QStringLiteral("Edit"));
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(ex, kFieldsY, i == 2 ? 30 : 42, 20);
    ui::SetControlId(edit, fieldIds[i]);
    edit->installEventFilter(this);
    m_positionEdits[std::size_t(i)] = edit;
    const auto field = static_cast<tabs::PositionField>(i);
    // Typing is checked at once by OnPositionEdited; editingFinished, sent on Enter or when the
    // focus leaves, runs the commit.
    connect(edit, &QLineEdit::textEdited, this, [this, field] { OnPositionEdited(field); });
    connect(edit, &QLineEdit::editingFinished, this, [this, field] { OnPositionCommitted(field); });
    // One beyond the field's bounds: the field's check clamps.
    const int limit = (i == 2 ? tabs::kDirectionEditLimit : tabs::kPositionEditLimit) + 1;
    auto* upDown = new CUpDownControl(edit, -limit, limit, this);
    upDown->setObjectName(QString::fromUtf8(objectNames[i]) + QStringLiteral("UpDown"));
    upDown->setGeometry(edit->geometry().right() + 1, kFieldsY, 13, 19);
    // An arrow step runs both the typing and the commit path, so it ends like a typed number that
    // has been confirmed.
    connect(upDown, &CUpDownControl::Stepped, this, [this, field] {
      OnPositionEdited(field);
      OnPositionCommitted(field);
    });
  }

  m_sound = new ProjectSoundBlock(this, 236, 202, m_thumbnail);
  m_time = new ProjectTimeBlock(this, 236, 298);
  // Needs the time block to exist. Its BPM edit lies at (272, 370) with size 48 x 20, so the
  // button lands at (329, 369) with size 92 x 22.
  const QRect tempo = m_time->Edit(tabs::TimeField::kBpm)->geometry();
  m_sound->CreateBpmButton()->setGeometry(tempo.right() + 10, tempo.top() - 1, 92, tempo.height() + 2);
  // These edits now have two filters. Qt calls the one installed last first, and this page's
  // filter lets events through, so the block still sees its FocusOut.
  for (int i = 0; i < tabs::kTimeFieldCount; ++i) m_time->Edit(static_cast<tabs::TimeField>(i))->installEventFilter(this);

  connect(m_prev, &QAbstractButton::clicked, this, [this] {
    OnPrevCharacter();
    m_prev->setFocus();
  });
  connect(m_next, &QAbstractButton::clicked, this, [this] {
    OnNextCharacter();
    m_next->setFocus();
  });
  connect(m_load, &QAbstractButton::clicked, this, [this] {
    OnLoadButton();
    m_load->setFocus();
  });
  // The focus goes to Load because ShowSlot may have just disabled the discard button, and a
  // disabled widget can't keep the focus. This overrides the thumbnail focus that
  // OnDiscardCharacter sets.
  connect(m_discard, &QAbstractButton::clicked, this, [this] {
    OnDiscardCharacter();
    m_load->setFocus();
  });
  connect(m_loadAll, &QAbstractButton::clicked, this, [this] { OnLoadCharacters(); });
  // With no slots yet, this shows the first character as not loaded.
  ShowSlot();
}

CPropertyTab::~CPropertyTab() = default;

// A shorter form for callers that need just these two links; the remaining ones keep their default
// values.
void CPropertyTab::Connect(korvel::timeline::CEditData* project, tabs::CharacterOpenRunner openDialog,
                           std::function<void(int slot)> afterCharacterChanged) {
  ProjectPageLinks links;
  links.openDialog = std::move(openDialog);
  links.afterCharacterChanged = std::move(afterCharacterChanged);
  Connect(project, std::move(links));
}

// The order matters. Presets keep a pointer to the positions, and the sound block takes the time
// block's model, so the positions and the time block come first. ShowSlot runs last, once its
// sources are in place.
void CPropertyTab::Connect(korvel::timeline::CEditData* project, ProjectPageLinks links) {
  m_project = project;
  tabs::CharacterSlotPorts ports;
  ports.project = project;
  ports.engine = &m_engine;
  // Without a catalogue these ports keep their defaults, and the preset count set further down is
  // 0.
  if (const ContentCatalog* catalog = m_services.catalog) {
    ports.database = &catalog->characterList;
    ports.packagedCharacters = &catalog->sampleCharacters;
    ports.packagedCostumes = &catalog->sampleCostumes;
    ports.stages = &catalog->stages;
  }
  ports.windows = m_services.windows;
  ports.history = links.history;
  m_engine.SetAfterChanged(std::move(links.afterCharacterChanged));
  m_slots = std::make_unique<tabs::CharacterSlots>(ports);
  tabs::InitialPositionPorts positionPorts;
  positionPorts.project = project;
  positionPorts.engine = &m_engine;
  positionPorts.windows = m_services.windows;
  // Copied by value into both recording functions, so they don't depend on links after this call.
  // They are set up with a history alone, so without one characterMoved is not called.
  const std::function<void(int slot)> moved = links.characterMoved;
  if (korvel::timeline::TimelineHistoryRecorder* history = links.history) {
    korvel::shell::EditorWindowsAccess* windows = m_services.windows;
    positionPorts.recordPositionStep = [history, windows, moved](int slot) {
      if (windows) windows->SetPendingOperationName(korvel::timeline::HistoryOperationWord(tabs::kOpInitialPosition));
      history->RecordTimelineHistoryForLine(slot * 10, tabs::kOpInitialPosition, 1);
      if (moved) moved(slot);
    };
  }
  m_positions = std::make_unique<tabs::InitialPositionEdits>(positionPorts);
  m_positions->ReadFromProject();
  tabs::InitialPositionPresetPorts presetPorts;
  presetPorts.project = project;
  presetPorts.engine = &m_engine;
  presetPorts.positions = m_positions.get();
  presetPorts.windows = m_services.windows;
  if (korvel::timeline::TimelineHistoryRecorder* history = links.history) {
    korvel::shell::EditorWindowsAccess* windows = m_services.windows;
    presetPorts.recordPresetStep = [history, windows, moved] {
      if (windows)
        windows->SetPendingOperationName(korvel::timeline::HistoryOperationWord(tabs::kOpInitialPositionPreset));
      history->RecordTimelineHistory({0, 10, 20}, {}, tabs::kOpInitialPositionPreset, 1);
      // A preset places several characters at once, so -1 is passed instead of a slot number.
      if (moved) moved(-1);
    };
  }
  m_presets = std::make_unique<tabs::InitialPositionPresets>(presetPorts);
  // Comes after m_presets exists, so that the count reaches it along with the picker.
  SetInitPosPresetCount(m_services.catalog ? static_cast<int>(m_services.catalog->initialPositions.size()) : 0);
  m_openDialog = std::move(links.openDialog);
  m_renderThumbnail = std::move(links.renderThumbnail);

  links.time.project = project;
  links.time.windows = m_services.windows;
  m_time->Connect(std::move(links.time));
  // The sound block gets the model just created by the line above. Reconnecting the time block
  // alone would leave it with a dead pointer.
  m_sound->Connect(project, TimeModel(), m_services.windows, links.soundMedia);
  // A sound command may change the time values, for example by fitting the timeline to the music,
  // so the time fields are shown again after it.
  m_sound->SetAfterCommand([this] { m_time->ShowModel(); });
  ShowSlot();
}

tabs::ProjectTimeModel* CPropertyTab::TimeModel() const { return m_time->Model(); }

void CPropertyTab::ResetFromProject() {
  // A new project's characters stand where the catalogue's first preset puts
  // them, facing forward.
  const ContentCatalog* catalog = m_services.catalog;
  if (m_project && catalog && !catalog->initialPositions.empty()) {
    // One flat array holds three values per slot: slot 2, axis 1 is index 2 * 3 + 1 = 7.
    const float* p = catalog->initialPositions.front().positions;
    for (int slot = 0; slot < tabs::kCharacterSlotCount; ++slot) {
      for (int axis = 0; axis < 3; ++axis) m_project->SetInitialPosition(slot, axis, p[slot * 3 + axis]);
      m_project->SetInitialDirection(slot, 0.0f);
    }
  }
  if (TimeModel()) TimeModel()->ResetFromProject();
  m_time->ShowModel();
  if (m_presets) m_presets->SetInitPosHighlight(0);
  ShowPresetCells();
  ShowSoundFiles();
  // Must follow the position writes above, because it reads the positions back from the project
  // before showing them.
  ResetCharacterSlots();
}

// Unlike ResetFromProject, this leaves the project's positions as they are and takes the
// highlighted preset from the project. The characters come last, since their step loads the files
// and ends with the redraw.
void CPropertyTab::ShowLoadedProject() {
  if (TimeModel()) TimeModel()->ShowProject();
  m_time->ShowModel();
  if (m_presets && m_project) m_presets->SetInitPosHighlight(m_project->GetInitialPositionPreset());
  ShowPresetCells();
  ShowSoundFiles();
  ShowLoadedCharacters();
}

void CPropertyTab::ShowSoundFiles() {
  if (m_sound->Fields()) m_sound->Fields()->UpdateSoundFileLabels();
  m_sound->Show();
}

// Calls the fields' DiscardBgm directly, not the button's OnDiscardBgm, and also clears the stored
// music length. It bypasses the sound block's Run, so the focus stays where it is and the
// after-command hook is not called.
void CPropertyTab::DiscardBgm() {
  if (tabs::SoundFileFields* fields = m_sound->Fields()) {
    fields->DiscardBgm();
    if (m_project) m_project->SetBgmLength(0);
  }
  ShowSoundFiles();
}

void CPropertyTab::DiscardVoice() {
  if (tabs::SoundFileFields* fields = m_sound->Fields()) fields->DiscardVoice();
  ShowSoundFiles();
}

// A sound path needs nothing more than new labels. Other codes go to RestoreProjectPageSetting,
// and when it returns false the page is left undrawn.
void CPropertyTab::OnSettingRestored(int code, int key) {
  if (code == tabs::kOpBgmPath || code == tabs::kOpVoicePath) {
    ShowSoundFiles();
    return;
  }
  tabs::ProjectPageParts parts{m_slots.get(), m_positions.get(), TimeModel(), m_presets.get()};
  if (!tabs::RestoreProjectPageSetting(code, key, parts)) return;
  m_time->ShowModel();
  ShowPresetCells();
  ShowSlot();
}

// [SECTION] the character thumbnail

void CPropertyTab::ShowCharacterThumbnail() {
  tabs::RefreshIfPlaying(m_services);
  const int slot = m_slots ? m_slots->Current() : 0;
  // A reference into the per-slot cache, so the assignments below also change what is shown when
  // the user returns to this slot.
  QPixmap& picture = m_thumbnails[std::size_t(slot)];
  const bool loaded = m_slots && m_slots->Slot(slot).loaded;
  if (!loaded) {
    picture = QPixmap();
  } else if (!m_slots->Slot(slot).thumbnailMade && m_renderThumbnail) {
    // The old picture stays until a new one exists; only a picture that was
    // really made counts as made.
    QImage rendered;
    // After a failed or empty render the slot stays unmarked, so the next call tries again.
    if (m_renderThumbnail(slot, &rendered) && !rendered.isNull()) {
      picture = QPixmap::fromImage(rendered);
      m_slots->MarkThumbnailMade(slot, true);
    }
  }
  // The empty-slot bitmap goes into the cache as well. A loaded slot without a render shows it
  // until one succeeds.
  if (picture.isNull()) picture = QPixmap::fromImage(ui::LoadBitmapResource(res::kBmpEmptyCharacterSlot));
  m_thumbnail->setPixmap(picture);
  m_thumbnail->update();
}

// [SECTION] the initial-position presets

void CPropertyTab::SetInitPosPresetCount(int count) {
  // A count that is not positive or is larger than the catalogue gives no presets at all, not a
  // shortened list: asking for 8 of 6 leaves 0.
  m_presetPictures.clear();
  m_presetMarkedPictures.clear();
  const ContentCatalog* catalog = m_services.catalog;
  if (count > 0 && catalog && count <= static_cast<int>(catalog->initialPositions.size())) {
    for (int i = 0; i < count; ++i) {
      const InitialPositionRecord& row = catalog->initialPositions[std::size_t(i)];
      // The plain and marked pictures are added in pairs, so one index finds both versions of a
      // preset.
      m_presetPictures.push_back(
          timeline_ui::DrawBmpFile(CatalogString(row.thumbnailA), kPresetPictureWidth, kPresetPictureHeight).pixmap);
      m_presetMarkedPictures.push_back(
          timeline_ui::DrawBmpFile(CatalogString(row.thumbnailB), kPresetPictureWidth, kPresetPictureHeight).pixmap);
    }
  }
  m_picker->SetImages(m_presetPictures);
  // Passes on the number of pictures made, not the requested count, so presets and picker agree.
  if (m_presets) m_presets->SetInitPosPresetCount(static_cast<int>(m_presetPictures.size()));
  ShowPresetCells();
}

// The cell number indexes the picture lists directly, so the picker must not hold more cells than
// they do; SetInitPosPresetCount fills it from the same list.
void CPropertyTab::ShowPresetCells() {
  for (int i = 0; i < m_picker->CellCount(); ++i) {
    const bool marked = m_presets && m_presets->IsHighlighted(i);
    m_picker->SetCellImage(i, (marked ? m_presetMarkedPictures : m_presetPictures)[std::size_t(i)]);
  }
}

// The hit test needs the scroll position to turn a point in the visible area into a cell. When the
// presets object returns false for the cell, there is nothing to redraw.
void CPropertyTab::OnInitPosClicked(QPoint point) {
  if (!m_presets) return;
  const int cell = tabs::HitTestInitPosCell(m_picker->CellCount(), m_picker->ScrollPosition(),
                                            m_picker->CellAreaWidth(), m_picker->height(), point.x(), point.y());
  if (!m_presets->OnInitPosClicked(cell)) return;
  ShowPresetCells();
  UpdatePositionEdits();
}

void CPropertyTab::SetMovieOutputActive(int active) {
  if (m_project) m_project->SetMovieOutputActive(active);
}

int CPropertyTab::IsMovieOutputActive() const { return m_project ? m_project->IsMovieOutputActive() : 0; }

// Escape is swallowed: a key event starts out accepted, and returning without the base call keeps
// it from the parent. Other keys except Enter go to the base class.
void CPropertyTab::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  QWidget* focused = focusWidget();
  // Without a focused child the control number is 0, and the route is looked up for that.
  const int control = focused ? ui::ControlIdOf(focused) : 0;
  const tabs::project_page::EnterRoute route = page::RouteEnter(control);
  switch (route.action) {
    case page::EnterAction::kTimeField:
    case page::EnterAction::kFrameRate: m_time->OnEnter(control); break;
    case page::EnterAction::kButton:
      if (auto* button = qobject_cast<QAbstractButton*>(focused)) button->click();
      // Runs after the click, so the route's target has the last word over the focus set by the
      // click's own handler.
      for (QWidget* w : findChildren<QWidget*>())
        if (ui::ControlIdOf(w) == route.focusAfter) w->setFocus();
      break;
    case page::EnterAction::kNothing: break;
  }
}

// Accepting ShortcutOverride makes Qt deliver the key to the widget as ordinary input instead of
// starting a shortcut. The event is not filtered out, so the widget receives it too.
bool CPropertyTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && page::KeepsKeysFromShortcuts(ui::ControlIdOf(widget))) event->accept();
  }
  return QWidget::eventFilter(watched, event);
}

// The common redraw after a change of slot or its contents. Slots count from 0 and the caption
// from 1, so slot 0 reads as character 1.
void CPropertyTab::ShowSlot() {
  const int slot = m_slots ? m_slots->Current() : 0;
  m_characterGroup->SetCaption(QString::fromUtf8("キャラクター %1").arg(slot + 1));
  m_characterLabel->setText(FromCp932(m_slots ? m_slots->CharacterLabel() : tabs::NotLoadedLabel()));
  m_costumeLabel->setText(FromCp932(m_slots ? m_slots->CostumeLabel() : tabs::NotLoadedLabel()));
  m_discard->setEnabled(m_slots && m_slots->DiscardEnabled());
  UpdatePositionEdits();
  ShowCharacterThumbnail();
  update();
}

void CPropertyTab::UpdatePositionEdits() {
  if (!m_positions) return;
  // The slot has to be set before Text is read, or the fields would show the previous character's
  // values.
  m_positions->SetCurrentSlot(m_slots ? m_slots->Current() : 0);
  for (int i = 0; i < 3; ++i) {
    QLineEdit* edit = m_positionEdits[std::size_t(i)];
    const QSignalBlocker blocker(edit);
    edit->setText(QString::fromStdString(m_positions->Text(static_cast<tabs::PositionField>(i))));
  }
}

void CPropertyTab::OnPositionEdited(tabs::PositionField field) {
  if (!m_positions) return;
  QLineEdit* edit = m_positionEdits[static_cast<std::size_t>(field)];
  // A value comes back when the typed text has to be replaced; otherwise the edit is not touched
  // and the caret stays put. When it is replaced, a caret at 4 in a new text of 3 characters moves
  // to 3.
  if (const auto written = m_positions->OnTextChanged(field, edit->text().toStdString())) {
    const QSignalBlocker blocker(edit);
    const int caret = edit->cursorPosition();
    edit->setText(QString::fromStdString(*written));
    edit->setCursorPosition(std::min(caret, int(edit->text().size())));
  }
}

// The text returned by the commit is written back without a comparison, so the field ends up
// showing what the positions object settled on.
void CPropertyTab::OnPositionCommitted(tabs::PositionField field) {
  if (!m_positions) return;
  QLineEdit* edit = m_positionEdits[static_cast<std::size_t>(field)];
  const std::string shown = m_positions->OnCommit(field, edit->text().toStdString());
  const QSignalBlocker blocker(edit);
  edit->setText(QString::fromStdString(shown));
}

void CPropertyTab::OnPrevCharacter() {
  if (!m_slots) return;
  m_slots->OnPrevCharacter();
  ShowSlot();
}

void CPropertyTab::OnNextCharacter() {
  if (!m_slots) return;
  m_slots->OnNextCharacter();
  ShowSlot();
}

// Without a dialog runner from Connect the button does nothing. ShowSlot runs whatever the
// outcome, so a cancelled dialog redraws the same state.
void CPropertyTab::OnLoadButton() {
  if (!m_slots || !m_openDialog) return;
  m_slots->OnLoadButton(m_openDialog);
  ShowSlot();
  m_thumbnail->setFocus();
}

void CPropertyTab::OnDiscardCharacter() {
  if (!m_slots) return;
  // The question is handed over as a callback, so CharacterSlots decides whether to ask and which
  // name to show.
  m_slots->OnDiscardCharacter([this](const std::string& name) { return ConfirmDiscard(name); });
  ShowSlot();
  m_thumbnail->setFocus();
}

void CPropertyTab::OnLoadCharacters() {
  if (!m_slots) return;
  m_slots->OnLoadCharacters();
  ShowSlot();
}

// The positions are read between the reset and the redraw, so ShowSlot doesn't put old numbers in
// the fields.
void CPropertyTab::ResetCharacterSlots() {
  if (!m_slots) return;
  m_slots->Reset();
  if (m_positions) m_positions->ReadFromProject();
  ShowSlot();
}

// The file paths must be taken from the project before OnLoadCharacters, which loads from them.
// The positions are read first too, because that call ends with ShowSlot.
void CPropertyTab::ShowLoadedCharacters() {
  if (!m_slots || !m_slots->Project()) return;
  m_slots->TakeProjectFiles();
  if (m_positions) m_positions->ReadFromProject();
  OnLoadCharacters();
}


}  // namespace korvel::tabs_ui
