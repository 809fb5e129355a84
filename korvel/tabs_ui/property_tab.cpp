/*
 * Builds the page at fixed pixel positions and ties its buttons and number fields to two models,
 * one for the character slots and one for the initial placement. Both models are created in
 * Connect(); until then their pointers are null and the handlers return at once. A slot command
 * goes to the slot model first and then through ShowSlot(), which fills the caption, labels,
 * discard button and number fields from the models again, so the widgets hold no slot state of
 * their own.
 */
#include "korvel/tabs_ui/property_tab.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QPushButton>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {
namespace {

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
constexpr int kThumbnailWidth = 176;
constexpr int kThumbnailHeight = 247;

// The slot model's labels are CP932 bytes, which Qt would misread as UTF-8 without this
// conversion.
QString FromCp932(const std::string& text) { return QString::fromStdString(os::Cp932ToUtf8(text)); }

CCusCtrlColorButton* MakeButton(const char* textUtf8, QWidget* parent) {
  auto* button = new CCusCtrlColorButton(parent);
  button->setText(QString::fromUtf8(textUtf8));
  button->SetButtonColors(0x000000, 0xFFFFFF, kPageGrey);
  return button;
}

}  // namespace

CPropertyTab::CPropertyTab(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("PropertyTab"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);

  m_characterGroup = new CCusCtrlGroupBox(QString(), this);
  m_characterGroup->setObjectName(QStringLiteral("CharacterGroup"));
  m_characterGroup->SetColors(kPageGrey, kPageGrey, 0xFFFFFF);
  m_characterGroup->setGeometry(8, 4, 442, 300);

  // The thumbnail place; it also takes the focus after a command.
  m_thumbnail = new QLabel(this);
  m_thumbnail->setObjectName(QStringLiteral("CharacterThumbnail"));
  m_thumbnail->setGeometry(20, 24, kThumbnailWidth, kThumbnailHeight);
  m_thumbnail->setAutoFillBackground(true);
  QPalette tp = m_thumbnail->palette();
  tp.setColor(QPalette::Window, Qt::black);
  m_thumbnail->setPalette(tp);
  // A click or setFocus() can put the focus here, but the Tab key passes the picture by.
  m_thumbnail->setFocusPolicy(Qt::ClickFocus);

  m_prev = MakeButton("≪", this);
  m_prev->setObjectName(QStringLiteral("PrevCharacter"));
  m_prev->setGeometry(20, 274, 40, 22);
  m_next = MakeButton("≫", this);
  m_next->setObjectName(QStringLiteral("NextCharacter"));
  m_next->setGeometry(156, 274, 40, 22);

  auto* characterCaption = new QLabel(QString::fromUtf8("キャラクター"), this);
  characterCaption->setGeometry(210, 28, 230, 18);
  m_characterLabel = new QLabel(this);
  m_characterLabel->setObjectName(QStringLiteral("CharacterFileLabel"));
  m_characterLabel->setGeometry(218, 48, 222, 18);
  auto* costumeCaption = new QLabel(QString::fromUtf8("衣装"), this);
  costumeCaption->setGeometry(210, 74, 230, 18);
  m_costumeLabel = new QLabel(this);
  m_costumeLabel->setObjectName(QStringLiteral("CostumeFileLabel"));
  m_costumeLabel->setGeometry(218, 94, 222, 18);

  m_load = MakeButton("Load", this);
  m_load->setObjectName(QStringLiteral("LoadCharacter"));
  m_load->setGeometry(210, 130, 100, 24);
  m_discard = MakeButton("データ破棄", this);
  m_discard->setObjectName(QStringLiteral("DiscardCharacter"));
  m_discard->setGeometry(320, 130, 100, 24);
  // Loads every slot from the page's paths; the project loader's own command.
  m_loadAll = new QPushButton(QString::fromUtf8("読み込み開始"), this);
  m_loadAll->setObjectName(QStringLiteral("LoadCharacters"));
  // A hidden button still emits clicked when code calls its click(), so the command stays
  // reachable.
  m_loadAll->hide();

  auto* placementGroup = new CCusCtrlGroupBox(QString::fromUtf8("初期配置"), this);
  placementGroup->SetColors(kPageGrey, kPageGrey, 0xFFFFFF);
  placementGroup->setGeometry(8, 312, 442, 64);
  const char* fieldNames[] = {"X", "Z", "方向"};
  // The index doubles as the PositionField value, so fieldNames has to keep the order of that
  // enum. Columns are 140 pixels apart: the captions start at x 24, 164 and 304, the edits at 60,
  // 200 and 340.
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(QString::fromUtf8(fieldNames[i]), this);
    caption->setGeometry(24 + i * 140, 336, 36, 22);
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromUtf8(fieldNames[i]) + QStringLiteral("Edit"));
    edit->setGeometry(60 + i * 140, 336, 80, 22);
    m_positionEdits[std::size_t(i)] = edit;
    const auto field = static_cast<tabs::PositionField>(i);
    // textEdited comes from the user's typing and not from setText(), so filling a field from the
    // model does not come back here as an edit. editingFinished comes on Enter or when the field
    // loses the focus.
    connect(edit, &QLineEdit::textEdited, this, [this, field] { OnPositionEdited(field); });
    connect(edit, &QLineEdit::editingFinished, this, [this, field] { OnPositionCommitted(field); });
  }

  connect(m_prev, &QAbstractButton::clicked, this, [this] {
    OnPrevCharacter();
    m_prev->setFocus();
  });
  connect(m_next, &QAbstractButton::clicked, this, [this] {
    OnNextCharacter();
    m_next->setFocus();
  });
  // OnLoadButton() leaves the focus on the thumbnail; after a real click it is moved on to the
  // button, while a direct call of the handler keeps it on the thumbnail.
  connect(m_load, &QAbstractButton::clicked, this, [this] {
    OnLoadButton();
    m_load->setFocus();
  });
  connect(m_discard, &QAbstractButton::clicked, this, [this] {
    OnDiscardCharacter();
    // The focus goes to the load button because ShowSlot() may just have disabled the discard
    // button, and a disabled widget cannot take the focus.
    m_load->setFocus();
  });
  connect(m_loadAll, &QAbstractButton::clicked, this, [this] { OnLoadCharacters(); });
  // With no models yet this shows slot 1 as not loaded, with the discard button disabled.
  ShowSlot();
}

CPropertyTab::~CPropertyTab() = default;

void CPropertyTab::Connect(korvel::timeline::CEditData* project, tabs::CharacterOpenRunner openDialog,
                           std::function<void(int slot)> afterCharacterChanged) {
  tabs::CharacterSlotPorts ports;
  ports.project = project;
  // Both models are handed a pointer to m_engine. It is declared before them in the class, so it
  // is destroyed after them; keep that order.
  ports.engine = &m_engine;
  // Without a catalogue the four content ports stay at their default values.
  if (const ContentCatalog* catalog = m_services.catalog) {
    ports.database = &catalog->characterList;
    ports.packagedCharacters = &catalog->sampleCharacters;
    ports.packagedCostumes = &catalog->sampleCostumes;
    ports.stages = &catalog->stages;
  }
  ports.windows = m_services.windows;
  m_engine.SetAfterChanged(std::move(afterCharacterChanged));
  m_slots = std::make_unique<tabs::CharacterSlots>(ports);
  tabs::InitialPositionPorts positionPorts;
  positionPorts.project = project;
  positionPorts.engine = &m_engine;
  positionPorts.windows = m_services.windows;
  m_positions = std::make_unique<tabs::InitialPositionEdits>(positionPorts);
  // The placement has to be read before ShowSlot() below, which copies the model's texts into the
  // fields.
  m_positions->ReadFromProject();
  m_openDialog = std::move(openDialog);
  ShowSlot();
}

void CPropertyTab::ShowSlot() {
  const int slot = m_slots ? m_slots->Current() : 0;
  // Slots count from 0 in the code and from 1 on the page: slot 0 reads "キャラクター 1".
  m_characterGroup->SetCaption(QString::fromUtf8("キャラクター %1").arg(slot + 1));
  m_characterLabel->setText(FromCp932(m_slots ? m_slots->CharacterLabel() : tabs::NotLoadedLabel()));
  m_costumeLabel->setText(FromCp932(m_slots ? m_slots->CostumeLabel() : tabs::NotLoadedLabel()));
  m_discard->setEnabled(m_slots && m_slots->DiscardEnabled());
  UpdatePositionEdits();
  update();
}

void CPropertyTab::UpdatePositionEdits() {
  if (!m_positions) return;
  // Text() takes only a field, so the model must be told the slot first or the fields would show
  // another slot's placement.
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
  // A value comes back only when the model wants different text in the field; otherwise the typed
  // text and the caret are left alone.
  if (const auto written = m_positions->OnTextChanged(field, edit->text().toStdString())) {
    const QSignalBlocker blocker(edit);
    // The caret is read before setText(), which moves it to the end. It is then limited to the new
    // length: caret 5 in a text cut to 3 characters ends at 3.
    const int caret = edit->cursorPosition();
    edit->setText(QString::fromStdString(*written));
    edit->setCursorPosition(std::min(caret, int(edit->text().size())));
  }
}

void CPropertyTab::OnPositionCommitted(tabs::PositionField field) {
  if (!m_positions) return;
  QLineEdit* edit = m_positionEdits[static_cast<std::size_t>(field)];
  // Unlike during typing, the field is rewritten on each commit with the text the model returns.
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

void CPropertyTab::OnLoadButton() {
  if (!m_slots || !m_openDialog) return;
  m_slots->OnLoadButton(m_openDialog);
  ShowSlot();
  m_thumbnail->setFocus();
}

void CPropertyTab::OnDiscardCharacter() {
  if (!m_slots) return;
  // The model receives the question as a callback and decides itself whether to ask it; the page
  // has no say in whether the slot was really emptied and just shows the outcome.
  m_slots->OnDiscardCharacter([this](const std::string& name) { return ConfirmDiscard(name); });
  ShowSlot();
  m_thumbnail->setFocus();
}

void CPropertyTab::OnLoadCharacters() {
  if (!m_slots) return;
  m_slots->OnLoadCharacters();
  ShowSlot();
}

void CPropertyTab::ResetCharacterSlots() {
  if (!m_slots) return;
  m_slots->Reset();
  // The placement is read again before ShowSlot(), or the fields would keep the previous project's
  // numbers.
  if (m_positions) m_positions->ReadFromProject();
  ShowSlot();
}

void CPropertyTab::ShowLoadedCharacters() {
  if (!m_slots || !m_slots->Project()) return;
  const korvel::timeline::CEditData& project = *m_slots->Project();
  // The shown slot is remembered across Reset() and selected again once the names are set.
  const int current = m_slots->Current();
  m_slots->Reset();
  for (int slot = 0; slot < tabs::kCharacterSlotCount; ++slot) {
    // A header value of 0 marks a slot the project does not use. It is skipped and gets no names,
    // not even the default one.
    if (project.GetHeaderValue(slot) == 0) continue;
    for (int kind = 0; kind < 2; ++kind) {
      const std::string name = project.GetCharacterFile(slot, kind);
      m_slots->SetCharacterFileName(slot, kind, name.empty() ? tabs::DefaultCharacterName() : name);
    }
  }
  m_slots->SelectSlot(current);
  if (m_positions) m_positions->ReadFromProject();
  // Loading comes last, when names, slot and placement are in place; it also refreshes the page
  // through ShowSlot().
  OnLoadCharacters();
}

bool CPropertyTab::ConfirmDiscard(const std::string& nameUtf8) {
  const std::string text = os::Utf8ToCp932(nameUtf8 + "を破棄しますか？");
  const std::string caption = os::Utf8ToCp932(nameUtf8 + "破棄");
  // The name arrives in UTF-8 and the box takes CP932. Any answer but Yes, including closing the
  // box, keeps the character.
  return os::ShowMessageBox(text, caption, os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
}

}  // namespace korvel::tabs_ui
