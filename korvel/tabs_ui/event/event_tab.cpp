/*
 * Ties the event form's controls to the page model m_page. Handlers follow one pattern: ReadPage
 * copies the controls into the model's fields, a model method works on them, and WritePage shows
 * the fields and enabled states again; without the first step, WritePage would put old values over
 * what the user typed. m_ready and m_writing hold back handlers while the page is being built or
 * written. The model reaches the project, the timeline and the preview through the ports that the
 * constructor and Connect fill in.
 */
#include "korvel/tabs_ui/event/event_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs/event/engine_event_scene.h"
#include "korvel/tabs/event/event_media_probe.h"
#include "korvel/tabs/event/event_page_layout.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "korvel/tabs_ui/shared/up_down_control.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/message_event.h"
#include "platform/ui/open_file_dialog.h"

namespace korvel::tabs_ui {
namespace {

using namespace tabs::event_ctl;

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
constexpr ui::COLORREF kLightGrey = 0xF3F3F3;
constexpr const char* kSoundFilterUtf8 = "\tオーディオ ファイル(*.wav;*.wma)|*.wav;*.wma|";

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
QString FromCp932(const std::string& text) { return QString::fromStdString(os::Cp932ToUtf8(text)); }

// The number fields and their controls.
struct NumberField {
  int id;
  tabs::EventField field;
};
// ReadPage and OnNumberField both go through this table. A number field left out would not be
// read, and OnNumberField would check it as kX, its starting value.
constexpr NumberField kNumberFields[] = {
    {kEditX, tabs::EventField::kX},         {kEditY, tabs::EventField::kY},
    {kEditZ, tabs::EventField::kZ},         {kEditDirection, tabs::EventField::kDirection},
    {kEditLength, tabs::EventField::kLength}, {kEditStart, tabs::EventField::kStart},
    {kEditFadeIn, tabs::EventField::kFadeIn}, {kEditFadeOut, tabs::EventField::kFadeOut},
};

bool IsPlacementField(int id) { return id == kEditX || id == kEditY || id == kEditZ || id == kEditDirection; }

}  // namespace

CEventTab::CEventTab(const tabs::PageServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
  StyleFormPage(this, "EventTab");
  BuildControls();
  // The layouts find controls by id and skip missing ones, so the controls must exist by now. This
  // one comes before the category layout, which may leave places and captions as they are.
  ApplyLayout(tabs::EventTemplateLayout());
  tabs::EventPagePorts& ports = m_page.Ports();
  ports.askOkCancel = AskPageQuestion;
  ports.showMessage = [](const std::string& message) { ShowPageMessage(message, os::MB_ICONEXCLAMATION); };
  // The model hands over paths in CP932, while the probe takes UTF-8.
  ports.soundSeconds = [](const std::string& pathCp932) { return tabs::SoundFileSeconds(os::Cp932ToUtf8(pathCp932)); };
  ports.previewImage = [this](const std::string& pathCp932, bool movie) { m_imagePreview->Load(pathCp932, movie); };
  ports.poseScene = [this] {
    if (m_services.windows) m_services.windows->PoseSceneAtCurrentPosition();
  };
  m_page.ResetFields(false);
  m_page.fields.lengthText = "30";
  ApplyLayout(tabs::EventCategoryLayout(m_page.GetCategory()));
  WritePage();
  // From here on Guarded lets handlers through.
  m_ready = true;
}

// Defined here because unique_ptr needs the full types of what it deletes, and this file includes
// them.
CEventTab::~CEventTab() = default;

void CEventTab::Connect(EventPageLinks links) {
  m_project = links.project;
  tabs::EventPagePorts& ports = m_page.Ports();
  ports.panel = links.eventPanel;
  ports.history = links.history;
  ports.repaintRows = std::move(links.repaintRows);
  if (m_project) {
    // The callbacks keep the pointer itself, so the project has to outlive their use, and a later
    // change of m_project does not reach them.
    ports.time = [project = m_project] { return tabs::PageTimeOf(*project, true); };
    // The project keeps the next serial, so pasted events and the page's
    // inserts never share one.
    ports.nextSerial = [project = m_project] { return project->GetNextEventSerial(); };
    ports.setNextSerial = [project = m_project](int n) { project->SetNextEventSerial(n); };
  }
  m_scene = std::make_unique<tabs::EngineEventScene>(m_project, m_services.windows, std::move(links.motion));
  // The page borrows the scene. A second Connect destroys the former one in the assignment above,
  // so the port must be set again before the page is used.
  ports.scene = m_scene.get();
  ReadPage();
  m_page.UpdateOneSecondLabel();
  WritePage();
}

// [SECTION] controls

void CEventTab::Add(int id, QWidget* control) {
  // The id is both the key for Control() and part of the object name, so it has to be unique: a
  // second control with the same id would take the first one's place in the map.
  ui::SetControlId(control, id);
  control->setObjectName(QStringLiteral("Event%1").arg(id));
  control->installEventFilter(this);
  m_controls[id] = control;
}

void CEventTab::AddEdit(int id, int spinId, int spinMin, int spinMax) {
  auto* edit = new QLineEdit(QStringLiteral("0"), this);
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  Add(id, edit);
  // The flag is false while the text is being edited and true on Enter or loss of focus; the model
  // gets it as leaving.
  connect(edit, &QLineEdit::textEdited, this, [this, id] { OnNumberField(id, false); });
  connect(edit, &QLineEdit::editingFinished, this, [this, id] { OnNumberField(id, true); });
  if (spinId == 0) return;
  auto* spin = new CUpDownControl(edit, spinMin, spinMax, this);
  Add(spinId, spin);
  // textEdited does not fire for text set by code, so the arrows report their steps separately.
  connect(spin, &CUpDownControl::Stepped, this, [this, id] { OnNumberField(id, false); });
}

void CEventTab::BuildControls() {
  const auto group = [this](int id, const char* caption) {
    auto* box = new CCusCtrlGroupBox(QString::fromUtf8(caption), this);
    box->SetColors(kPageGrey, kPageGrey, kLightGrey);
    Add(id, box);
  };
  const auto label = [this](int id, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    Add(id, l);
    return l;
  };
  const auto button = [this](int id, const char* text) {
    CCusCtrlColorButton* b = MakePageButton(text, id, this);
    Add(id, b);
    return b;
  };
  const auto check = [this](int id, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    Add(id, c);
    connect(c, &QCheckBox::clicked, this, [this, id] {
      Guarded([this, id] {
        // The box has already changed when clicked arrives, so ReadPage picks up its new state.
        // kCheckLoop and kCheckUseAsBgm need no more than that and fall to the default case.
        ReadPage();
        switch (id) {
          case kCheckX: m_page.OnAxisCheck(0); break;
          case kCheckY: m_page.OnAxisCheck(1); break;
          case kCheckZ: m_page.OnAxisCheck(2); break;
          case kCheckDirection: m_page.OnAxisCheck(3); break;
          case kCheckChangePosition: m_page.OnChangeStandingPosition(); break;
          case kCheckFitLength: m_page.OnFitLengthCheck(); break;
          case kCheckPreview: m_page.OnPreviewCheck(); break;
          default: break;
        }
        WritePage();
      });
    });
    return c;
  };
  const auto radio = [this](int id, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text), this);
    // Qt's own exclusion covers all radio buttons of one parent. The characters, visibility and
    // unit share this page, so a pick in one group would clear the others; radioGroup below does
    // the exclusion instead.
    r->setAutoExclusive(false);
    Add(id, r);
    return r;
  };

  // The group boxes first, so that they stand behind their controls.
  group(kGroupCharacter, "キャラクター");
  group(kGroupPosition, "位置");
  group(kGroupVisibility, "表示・非表示");
  group(kGroupTime, "時間　　　　　　　　　　　　　");
  group(kGroupFadeIn, "フェードイン");
  group(kGroupFadeOut, "フェードアウト");

  radio(kRadioCharacter1, "キャラクター1");
  radio(kRadioCharacter2, "キャラクター2");
  radio(kRadioCharacter3, "キャラクター3");
  check(kCheckX, "X");
  check(kCheckY, "Y");
  check(kCheckZ, "Z");
  check(kCheckDirection, "向き");
  AddEdit(kEditX, kSpinX, -5001, 5001);
  AddEdit(kEditY, kSpinY, 0, 5001);
  AddEdit(kEditZ, kSpinZ, -5001, 5001);
  AddEdit(kEditDirection, kSpinDirection, -361, 361);
  check(kCheckChangePosition, "立ち位置を変更する");
  check(kCheckPreview, "プレビューで確認");
  button(kButtonInitialPosition, "初期位置取得");
  button(kButtonCurrentPlacement, "現在位置取得");
  radio(kRadioShow, "表示する");
  radio(kRadioHide, "表示しない");
  radio(kRadioFrames, "フレーム");
  radio(kRadioSeconds, "秒");
  label(kLabelLength, "変更時間");
  // A spin id of 0 means no arrows, so the limits are unused.
  AddEdit(kEditLength, 0, 0, 0);
  label(kLabelOneSecond, "一秒=30フレーム");
  label(kLabelStart, "挿入位置");
  AddEdit(kEditStart, 0, 0, 0);
  button(kButtonCurrentTime, "現在位置取得");
  label(kLabelFadeInTime, "時間");
  label(kLabelFadeOutTime, "時間");
  AddEdit(kEditFadeIn, 0, 0, 0);
  AddEdit(kEditFadeOut, 0, 0, 0);
  label(kLabelFadeInKind, "種類");
  label(kLabelFadeOutKind, "種類");
  for (int id : {kComboFadeIn, kComboFadeOut}) {
    auto* combo = new QComboBox(this);
    // Nothing listens to the fade and weather lists; the index is taken up by the next ReadPage.
    for (const std::string& kind : tabs::EventFadeKinds()) combo->addItem(Utf8(kind));
    Add(id, combo);
  }
  button(kButtonLoad, "Load");
  label(kLabelFile, "ファイル名")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  check(kCheckLoop, "ループ");
  label(kLabelWeather, "天候");
  auto* weather = new QComboBox(this);
  for (const std::string& entry : tabs::EventWeatherList()) weather->addItem(Utf8(entry));
  Add(kComboWeather, weather);
  button(kButtonAction, "挿入");
  check(kCheckUseAsBgm, "BGMとして使う");
  check(kCheckFitLength, "音源の長さにアイテムの長さを合わせる");
  // The picture frame that view slot 1 draws the image preview into.
  auto* picture = new ui::FrameView(this);
  Add(kPicture, picture);
  // Members are destroyed before QWidget deletes the child widgets, so the frame outlives the
  // preview that was given it.
  m_imagePreview = std::make_unique<tabs::EventImagePreview>(static_cast<gfx::PresentTarget*>(picture));

  // Radio groups: one of each group is checked.
  const auto radioGroup = [this](std::initializer_list<int> ids, std::function<void(int)> picked) {
    // Copied, because the array behind an initializer_list ends with the call while the click
    // handlers live on.
    std::vector<int> group(ids);
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      auto* r = static_cast<QRadioButton*>(m_controls[group[static_cast<std::size_t>(i)]]);
      connect(r, &QRadioButton::clicked, this, [this, group, i, picked] {
        // Sets the whole group, the clicked button included: without auto-exclusion, a click on a
        // checked radio button would clear it and leave the group with none. A click on the third
        // character gives off, off, on.
        for (int k = 0; k < static_cast<int>(group.size()); ++k)
          static_cast<QRadioButton*>(m_controls[group[static_cast<std::size_t>(k)]])->setChecked(k == i);
        Guarded([picked, i] { picked(i); });
      });
    }
  };
  radioGroup({kRadioCharacter1, kRadioCharacter2, kRadioCharacter3}, [this](int) {
    ReadPage();
    m_page.OnCharacterRadio();
    WritePage();
  });
  radioGroup({kRadioShow, kRadioHide}, [this](int) { ReadPage(); });
  radioGroup({kRadioFrames, kRadioSeconds}, [this](int i) {
    // The page's unit is still the one shown before the click.
    const int previous = m_page.fields.timeUnit;
    ReadPage();
    // ReadPage has just taken the new unit from the buttons. Going from frames to seconds it reads
    // 1, and this puts 0 back, so OnUnitSeconds still sees which unit the texts are in.
    m_page.fields.timeUnit = previous;
    if (i == 0) {
      m_page.OnUnitFrames();
    } else {
      m_page.OnUnitSeconds();
    }
    WritePage();
  });

  connect(Button(kButtonAction), &QAbstractButton::clicked, this, &CEventTab::ApplyEdit);
  connect(Button(kButtonLoad), &QAbstractButton::clicked, this, &CEventTab::OnLoadSound);
  connect(Button(kButtonInitialPosition), &QAbstractButton::clicked, this, [this] {
    Guarded([this] {
      ReadPage();
      m_page.OnTakeInitialPosition();
      WritePage();
    });
  });
  connect(Button(kButtonCurrentPlacement), &QAbstractButton::clicked, this, [this] {
    tabs::RefreshIfPlaying(m_services);
    Guarded([this] {
      ReadPage();
      m_page.OnTakeCurrentPlacement();
      WritePage();
    });
  });
  connect(Button(kButtonCurrentTime), &QAbstractButton::clicked, this, [this] {
    Guarded([this] {
      ReadPage();
      // Without a window service the time taken is position 0.
      m_page.TakeCurrentTime(m_services.windows ? m_services.windows->GetCurrentPosition() : 0);
      WritePage();
    });
  });
}

QWidget* CEventTab::Control(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}
// These give null both for an unknown id and for a control of another type. ReadPage and WritePage
// use the results unchecked, so the ids they name must be made in BuildControls with the matching
// type.
QLineEdit* CEventTab::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QAbstractButton* CEventTab::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
QComboBox* CEventTab::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QLabel* CEventTab::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }

void CEventTab::ApplyLayout(const std::vector<tabs::EventControlLayout>& layout) {
  for (const tabs::EventControlLayout& entry : layout) {
    QWidget* control = Control(entry.id);
    if (!control) continue;
    // Entries change a control only where they say so: a width of 0 keeps the place, a null
    // caption keeps the text, and -1 keeps the visible or enabled state.
    if (entry.rect.width > 0) control->setGeometry(entry.rect.x, entry.rect.y, entry.rect.width, entry.rect.height);
    if (entry.caption) {
      const QString caption = QString::fromUtf8(entry.caption);
      if (auto* box = qobject_cast<CCusCtrlGroupBox*>(control)) {
        box->SetCaption(caption);
      } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(caption);
      } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(caption);
      }
    }
    // The file label shows whatever name was chosen: that one is not shrunk.
    if ((entry.rect.width > 0 || entry.caption) && entry.id != kLabelFile) FitCaptionInWidth(control);
    if (entry.visible != -1) control->setVisible(entry.visible == 1);
    if (entry.enabled != -1) control->setEnabled(entry.enabled == 1);
  }
  update();
}

// [SECTION] data exchange

void CEventTab::ReadPage() {
  tabs::EventPageFields& f = m_page.fields;
  const auto checked = [this](int id) { return Button(id)->isChecked() ? 1 : 0; };
  // With neither the second nor the third button checked the character is 0, so it stays valid
  // even if none is.
  f.character = checked(kRadioCharacter2) ? 1 : (checked(kRadioCharacter3) ? 2 : 0);
  f.visibility = checked(kRadioHide);
  f.timeUnit = checked(kRadioSeconds);
  for (const NumberField& n : kNumberFields) {
    std::string text = Edit(n.id)->text().toStdString();
    switch (n.field) {
      case tabs::EventField::kX: f.placementTexts[0] = text; break;
      case tabs::EventField::kY: f.placementTexts[1] = text; break;
      case tabs::EventField::kZ: f.placementTexts[2] = text; break;
      case tabs::EventField::kDirection: f.placementTexts[3] = text; break;
      case tabs::EventField::kLength: f.lengthText = text; break;
      case tabs::EventField::kStart: f.startText = text; break;
      case tabs::EventField::kFadeIn: f.fadeInText = text; break;
      case tabs::EventField::kFadeOut: f.fadeOutText = text; break;
    }
  }
  f.changePosition = checked(kCheckChangePosition);
  // The order X, Y, Z, direction is shared with placementTexts, the numbers given to OnAxisCheck
  // and the state arrays in WritePage.
  f.axis = {checked(kCheckX), checked(kCheckY), checked(kCheckZ), checked(kCheckDirection)};
  f.preview = checked(kCheckPreview);
  f.loop = checked(kCheckLoop);
  f.useAsBgm = checked(kCheckUseAsBgm);
  f.fitLength = checked(kCheckFitLength);
  f.weatherIndex = Combo(kComboWeather)->currentIndex();
  f.fadeInKind = Combo(kComboFadeIn)->currentIndex();
  f.fadeOutKind = Combo(kComboFadeOut)->currentIndex();
}

void CEventTab::WritePage() {
  // Signal blockers cover the value changes, but disabling the field with the focus makes it lose
  // the focus, and that can emit editingFinished. The flag makes OnNumberField drop such a call,
  // which would otherwise read a half-written page.
  m_writing = true;
  const tabs::EventPageFields& f = m_page.fields;
  const auto setChecked = [this](int id, bool on) {
    QAbstractButton* b = Button(id);
    const QSignalBlocker blocker(b);
    b->setChecked(on);
  };
  // Relies on the three character ids being consecutive.
  for (int c = 0; c < 3; ++c) setChecked(kRadioCharacter1 + c, f.character == c);
  setChecked(kRadioShow, f.visibility == 0);
  setChecked(kRadioHide, f.visibility == 1);
  setChecked(kRadioFrames, f.timeUnit == 0);
  setChecked(kRadioSeconds, f.timeUnit == 1);
  const auto setText = [this](int id, const std::string& text) {
    QLineEdit* e = Edit(id);
    // setText moves the caret to the end and clears the undo history, so a field whose text is
    // unchanged is left alone.
    if (e->text().toStdString() == text) return;
    const QSignalBlocker blocker(e);
    e->setText(Utf8(text));
  };
  setText(kEditX, f.placementTexts[0]);
  setText(kEditY, f.placementTexts[1]);
  setText(kEditZ, f.placementTexts[2]);
  setText(kEditDirection, f.placementTexts[3]);
  setText(kEditLength, f.lengthText);
  setText(kEditStart, f.startText);
  setText(kEditFadeIn, f.fadeInText);
  setText(kEditFadeOut, f.fadeOutText);
  if (const QString oneSecond = Utf8(f.oneSecondText); Label(kLabelOneSecond)->text() != oneSecond) {
    Label(kLabelOneSecond)->setText(oneSecond);
    FitCaptionInWidth(Label(kLabelOneSecond));
  }
  // The file label is CP932 in the model, unlike the other texts, which are shown as UTF-8.
  Label(kLabelFile)->setText(FromCp932(f.fileLabel));
  setChecked(kCheckChangePosition, f.changePosition != 0);
  setChecked(kCheckX, f.axis[0] != 0);
  setChecked(kCheckY, f.axis[1] != 0);
  setChecked(kCheckZ, f.axis[2] != 0);
  setChecked(kCheckDirection, f.axis[3] != 0);
  setChecked(kCheckPreview, f.preview != 0);
  setChecked(kCheckLoop, f.loop != 0);
  setChecked(kCheckUseAsBgm, f.useAsBgm != 0);
  setChecked(kCheckFitLength, f.fitLength != 0);
  const auto setIndex = [this](int id, int index) {
    QComboBox* c = Combo(id);
    const QSignalBlocker blocker(c);
    c->setCurrentIndex(index);
  };
  setIndex(kComboWeather, f.weatherIndex);
  setIndex(kComboFadeIn, f.fadeInKind);
  setIndex(kComboFadeOut, f.fadeOutKind);

  const tabs::EventPageStates& s = m_page.States();
  Button(kButtonAction)->setEnabled(s.actionEnabled);
  Button(kButtonAction)->setText(Utf8(s.actionCaption));
  Edit(kEditStart)->setEnabled(s.startEnabled);
  Edit(kEditLength)->setEnabled(s.lengthEnabled);
  Button(kCheckFitLength)->setEnabled(s.fitLengthEnabled);
  // Other categories leave the enabled state of the placement controls to their layout.
  if (m_page.GetCategory() == tabs::kEventCharactor) {
    Button(kCheckChangePosition)->setEnabled(s.changePositionEnabled);
    static constexpr int kChecks[4] = {kCheckX, kCheckY, kCheckZ, kCheckDirection};
    static constexpr int kEdits[4] = {kEditX, kEditY, kEditZ, kEditDirection};
    for (std::size_t i = 0; i < 4; ++i) {
      Button(kChecks[i])->setEnabled(s.axisChecksEnabled[i]);
      Edit(kEdits[i])->setEnabled(s.axisEditsEnabled[i]);
    }
  }
  m_writing = false;
}

void CEventTab::Guarded(const std::function<void()>& handler) {
  if (!m_ready || m_writing) return;
  handler();
}

void CEventTab::OnNumberField(int id, bool leaving) {
  // The placement fields ignore notifications until the page is set up.
  if (m_writing || (!m_ready && IsPlacementField(id))) return;
  QLineEdit* edit = Edit(id);
  const int caret = edit->cursorPosition();
  ReadPage();
  tabs::EventField field = tabs::EventField::kX;
  for (const NumberField& n : kNumberFields)
    if (n.id == id) field = n.field;
  const bool restored = m_page.ValidateField(field, leaving);
  if (IsPlacementField(id)) m_page.OnPlacementEdited(field, leaving);
  WritePage();
  // Typing x into "30" gives "3x0" with the caret at 2; if the old text is restored, the caret
  // goes to 1, behind the 3. The limits keep it inside a text that became shorter.
  edit->setCursorPosition(std::max(0, std::min(caret - (restored ? 1 : 0), static_cast<int>(edit->text().size()))));
}

// [SECTION] what the panel and the timeline call

void CEventTab::SetCategory(int category) {
  ReadPage();
  m_page.SetCategory(category);
  // Applied before WritePage, whose states may differ from the enabled flags in the layout and
  // must win.
  ApplyLayout(tabs::EventCategoryLayout(category));
  WritePage();
}

int CEventTab::SetEditMode(int mode, int batchTarget) {
  ReadPage();
  const int result = m_page.SetEditMode(mode, batchTarget);
  WritePage();
  return result;
}

void CEventTab::RefreshTimeUnit() {
  ReadPage();
  m_page.RefreshTimeUnit();
  WritePage();
}

void CEventTab::UpdateOneSecondLabel() {
  ReadPage();
  m_page.UpdateOneSecondLabel();
  WritePage();
}

void CEventTab::ResetFields() {
  ReadPage();
  // The model is told whether a timeline view exists; a missing window service counts as none. The
  // layout is applied again afterwards, for the category the model then holds.
  m_page.ResetFields(m_services.windows && m_services.windows->TimelineViewExists());
  ApplyLayout(tabs::EventCategoryLayout(m_page.GetCategory()));
  WritePage();
}

int CEventTab::LoadItemForEdit(const korvel::timeline::DragItem* item) {
  ReadPage();
  const int result = m_page.LoadItemForEdit(item);
  WritePage();
  return result;
}

void CEventTab::OnSelectionChanged(const std::vector<korvel::timeline::DragItem*>& selected) {
  ReadPage();
  m_page.OnSelectionChanged(selected);
  WritePage();
}

void CEventTab::ApplyEdit() {
  tabs::RefreshIfPlaying(m_services);
  ReadPage();
  m_page.ApplyEdit();
  WritePage();
}

void CEventTab::OnLoadSound() {
  // Remembered so that the field in use gets the focus back before the dialog opens; the page
  // itself takes it at the end, with or without a file.
  QWidget* focus = focusWidget();
  if (m_services.windows) m_services.windows->RefreshCurrentPositionKeepFocus();
  if (focus) focus->setFocus();
  // In other categories the button opens no dialog.
  if (m_page.GetCategory() == tabs::kEventSound) {
    std::string path;
    // Any result but 1 leaves the fields as they were.
    if (ui::ShowOpenFileDialog("", os::Utf8ToCp932(kSoundFilterUtf8), &path, this) == 1) {
      ReadPage();
      m_page.ChooseSoundFile(path);
      WritePage();
    }
  }
  setFocus();
}

// [SECTION] keys

void CEventTab::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never close the page.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CEventTab::eventFilter(QObject* watched, QEvent* event) {
  // Accepting the override makes Qt deliver the key to the control as a normal key press instead
  // of running a shortcut, so typing in a field does not set off a command. Add installs this
  // filter on the controls, and the event still goes on to them.
  if (event->type() == QEvent::ShortcutOverride) event->accept();
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvel::tabs_ui
