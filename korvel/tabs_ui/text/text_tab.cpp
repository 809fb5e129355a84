/*
 * Carries a text item's form between its widgets and a page model that holds the fields. A typical
 * handler calls ReadPage to copy the widgets into m_page.fields, then a method of m_page, then
 * WritePage to show the result; without the read, the write would replace what the user typed with
 * older values. Controls are found by id in the map that Add fills, and the event filter Add
 * installs supplies the key and focus-leave handling. m_ready holds edit handlers back during
 * construction, and m_writing does so while WritePage sets the widgets. Connect later supplies the
 * project, panel and history.
 */
#include "korvel/tabs_ui/text/text_tab.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "korvel/controls/color_button.h"
#include "korvel/controls/font_dialog.h"
#include "korvel/controls/group_box.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "korvel/tabs_ui/text/text_font_mapping.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {
namespace {

using namespace text_ctl;

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
constexpr ui::COLORREF kLightGrey = 0xF3F3F3;
// Add files the group boxes in the same map as the controls of text_ctl, so an id used twice would
// replace the earlier entry.
constexpr int kGroupTime = 1200;
constexpr int kGroupShow = 1201;
constexpr int kGroupAnchor = 1193;
constexpr int kGroupTarget = 1202;
constexpr int kGroupColour = 1191;
constexpr int kGroupShadow = 1192;
constexpr int kGroupFont = 1190;
// The trackbar's default page: a fifth of its range.
constexpr int kSliderPage = 51;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Gives the place in the 3 by 3 grid counted row by row, so 5 is the right end of the middle row;
// -1 tells eventFilter that the id is no grid button.
int AnchorIndexOf(int id) {
  for (int i = 0; i < 9; ++i)
    if (kRadioAnchors[i] == id) return i;
  return -1;
}

// The sample: "サンプルテキスト" drawn transparent in a colour and font.
QLabel* MakeSample(QWidget* parent) {
  auto* sample = new QLabel(QStringLiteral("サンプルテキスト"), parent);
  sample->setAttribute(Qt::WA_TranslucentBackground);
  sample->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return sample;
}

void SetSample(QLabel* sample, const QFont& font, timeline::ColorRef colour) {
  sample->setFont(font);
  QPalette p = sample->palette();
  p.setColor(QPalette::WindowText, ui::ToQColor(colour));
  sample->setPalette(p);
}

// Blocks until the dialog closes. The empty result stands for a dismissed dialog, on which
// OnChooseFont changes nothing.
std::optional<QFont> RunFontDialog(const QFont& initial, bool japaneseOnly, QWidget* parent) {
  CCusFontDialog dialog(initial, parent);
  if (japaneseOnly) dialog.ShowOnlyWritingSystem(QFontDatabase::Japanese);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFont();
}

}  // namespace

CTextTab::CTextTab(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_page({}, shell::kScreenWidth, shell::kScreenHeight) {
  StyleFormPage(this, "TextTab");
  // The ports set here need no project or panel; Connect adds those that do.
  tabs::TextPagePorts& ports = m_page.Ports();
  ports.askOkCancel = AskPageQuestion;
  ports.showMessage = [](const std::string& message) { ShowPageMessage(message, os::MB_ICONEXCLAMATION); };
  ports.showInformation = [](const std::string& message) { ShowPageMessage(message, os::MB_ICONINFORMATION); };
  ports.poseScene = [this] {
    if (m_services.windows) m_services.windows->PoseSceneAtCurrentPosition();
  };
  m_chooseFont = RunFontDialog;
  BuildControls();
  LayOut();
  WritePage();
  // Set last: the sliders and fields are already connected, and their handlers must not run on a
  // half-built page.
  m_ready = true;
}

CTextTab::~CTextTab() = default;

void CTextTab::Connect(TextPageLinks links) {
  m_project = links.project;
  tabs::TextPagePorts& ports = m_page.Ports();
  ports.panel = links.textPanel;
  ports.history = links.history;
  ports.repaintRows = std::move(links.repaintRows);
  // Without a project the time and serial ports keep what they had. The lambdas hold the raw
  // project pointer, so it must outlive their use, and another project needs a new Connect.
  if (m_project) {
    ports.time = [project = m_project, windows = m_services.windows] {
      return tabs::PageTimeOf(*project, windows == nullptr || windows->TimelineViewExists());
    };
    // The project keeps the next serial, so pasted texts and the page's
    // inserts never share one.
    ports.nextSerial = [project = m_project] { return project->GetNextTextSerial(); };
    ports.setNextSerial = [project = m_project](int n) { project->SetNextTextSerial(n); };
  }
  ReadPage();
  m_page.UpdateUnitLabel();
  WritePage();
}

// [SECTION] controls

void CTextTab::Add(int id, QWidget* control) {
  // The id on the widget is what eventFilter reads back, and the map is what Control searches; a
  // control made without Add gets no key or focus handling here.
  ui::SetControlId(control, id);
  control->setObjectName(QStringLiteral("Text%1").arg(id));
  control->installEventFilter(this);
  m_controls[id] = control;
}

void CTextTab::BuildControls() {
  const auto group = [this](int id, const char* caption, ui::COLORREF inside) {
    auto* box = new CCusCtrlGroupBox(QString::fromUtf8(caption), this);
    box->SetColors(kPageGrey, kPageGrey, inside);
    Add(id, box);
  };
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  const auto radio = [this](int id, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text), this);
    // The radio buttons share this parent, so Qt's auto-exclusion would allow one checked button
    // among units, anchors and targets together. WritePage sets each group from its own field
    // instead.
    r->setAutoExclusive(false);
    Add(id, r);
    return r;
  };
  const auto numberEdit = [this](int id) {
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    // Numbers only: no input method.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    Add(id, edit);
    return edit;
  };

  group(kGroupTime, "時間　　　　　　　　　　", kPageGrey);
  group(kGroupShow, "表示", kPageGrey);
  group(kGroupAnchor, "", kLightGrey);
  group(kGroupTarget, "", kPageGrey);
  group(kGroupColour, "文字色", kLightGrey);
  group(kGroupShadow, "文字の影色", kLightGrey);
  group(kGroupFont, "フォント", kPageGrey);

  label("表示文字")->setGeometry(4, 0, 60, 14);
  label("[ルビの振り方,るびのふりかた]")->setGeometry(70, 0, 260, 14);
  auto* text = new QLineEdit(this);
  text->setMaxLength(tabs::kTextByteLimit);
  Add(kEditText, text);

  radio(kRadioFrames, "フレーム");
  radio(kRadioSeconds, "秒");
  auto* unit = new QLabel(this);
  Add(kLabelUnit, unit);
  label("挿入位置")->setObjectName(QStringLiteral("TextStartLabel"));
  numberEdit(kEditStart);
  label("表示時間")->setObjectName(QStringLiteral("TextLengthLabel"));
  numberEdit(kEditLength);
  for (int i = 0; i < 9; ++i) radio(kRadioAnchors[i], "");
  label("横")->setObjectName(QStringLiteral("TextXLabel"));
  numberEdit(kEditX);
  label("縦")->setObjectName(QStringLiteral("TextYLabel"));
  numberEdit(kEditY);
  radio(kRadioTextTarget, "表示文字");
  radio(kRadioRubyTarget, "ルビ");
  // Indexes 0 to 2 are red, green and blue of the text colour, 3 to 5 those of the shadow, so 4 is
  // the shadow's green. ReadPage, WritePage and LayOut use the same numbering.
  for (int i = 0; i < 6; ++i) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, 255);
    slider->setPageStep(kSliderPage);
    Add(kSliders[i], slider);
    // valueChanged also reports values set by code; WritePage blocks the slider's signals so its
    // own setValue does not come back here.
    connect(slider, &QSlider::valueChanged, this, [this, i](int value) {
      Guarded([this, i, value] {
        ReadPage();
        m_page.OnSlider(i, value);
        WritePage();
      });
    });
    auto* rgb = new QLabel(QString::fromLatin1(i % 3 == 0 ? "R" : (i % 3 == 1 ? "G" : "B")), this);
    rgb->setObjectName(QStringLiteral("TextRgb%1").arg(i));
    QLineEdit* edit = numberEdit(kColourEdits[i]);
    edit->setMaxLength(3);
    // textEdited reports typing, not setText. The false marks a field still being edited;
    // eventFilter and FlushEditFocus pass true when it is left.
    connect(edit, &QLineEdit::textEdited, this, [this, i] {
      Guarded([this, i] {
        ReadPage();
        m_page.OnColourField(i, false);
        WritePage();
      });
    });
  }
  // Made before the sample, so it lies under it; LayOut sets it one pixel further right and down.
  Add(kSampleShadow, MakeSample(this));
  Add(kSample, MakeSample(this));
  auto* japanese = new QCheckBox(QStringLiteral("日本語フォントのみを使用する"), this);
  Add(kCheckJapaneseOnly, japanese);
  CCusCtrlColorButton* fontButton = MakePageButton("変更...", kButtonFont, this);
  Add(kButtonFont, fontButton);
  CCusCtrlColorButton* action = MakePageButton("挿入", kButtonAction, this);
  Add(kButtonAction, action);
  CCusCtrlColorButton* preview = MakePageButton("プレビュー", kButtonPreview, this);
  Add(kButtonPreview, preview);
  preview->setVisible(false);
  preview->setEnabled(false);

  // Radio pairs and the anchor grid: one of each is checked.
  const auto check = [this](int id, bool on) {
    QAbstractButton* b = Button(id);
    const QSignalBlocker blocker(b);
    b->setChecked(on);
  };
  // Without auto-exclusion a click on the checked button turns it off, so it is switched on again
  // first, with its signals blocked.
  connect(Button(kRadioFrames), &QAbstractButton::clicked, this, [this, check] {
    check(kRadioFrames, true);
    Guarded([this] {
      // The page's unit is still the one shown before the click.
      const int shown = m_page.fields.timeUnit;
      ReadPage();
      m_page.fields.timeUnit = shown;
      m_page.OnUnitFrames();
      WritePage();
    });
  });
  connect(Button(kRadioSeconds), &QAbstractButton::clicked, this, [this, check] {
    check(kRadioSeconds, true);
    Guarded([this] {
      // After the click ReadPage takes seconds, 1, from the radio button. The former value is put
      // back so that OnUnitSeconds starts from the unit shown until now.
      const int shown = m_page.fields.timeUnit;
      ReadPage();
      m_page.fields.timeUnit = shown;
      m_page.OnUnitSeconds();
      WritePage();
    });
  });
  for (int i = 0; i < 9; ++i) {
    connect(Button(kRadioAnchors[i]), &QAbstractButton::clicked, this, [this, i] {
      Guarded([this, i] {
        ReadPage();
        // The clicked index is passed on because ReadPage takes the last checked button: with 6
        // checked and 2 clicked, both are on and it reads 6. WritePage then checks just the button
        // of fields.anchor.
        m_page.ApplyAnchor(i);
        WritePage();
      });
    });
  }
  connect(Button(kRadioTextTarget), &QAbstractButton::clicked, this, [this] {
    Guarded([this] {
      ReadPage();
      m_page.OnColourTarget(0);
      WritePage();
    });
  });
  connect(Button(kRadioRubyTarget), &QAbstractButton::clicked, this, [this] {
    Guarded([this] {
      ReadPage();
      m_page.OnColourTarget(1);
      WritePage();
    });
  });
  connect(japanese, &QCheckBox::clicked, this, [this] { Guarded([this] { ReadPage(); }); });
  for (int id : {kEditStart, kEditLength, kEditX, kEditY}) {
    connect(Edit(id), &QLineEdit::textEdited, this, [this, id] { OnNumberField(id, false); });
  }
  connect(fontButton, &QAbstractButton::clicked, this, &CTextTab::OnChooseFont);
  connect(action, &QAbstractButton::clicked, this, &CTextTab::ApplyEdit);
}

// Places everything at fixed coordinates and has to run after BuildControls, since Control(id) is
// used without a null check. The plain labels have no id and are found by object name.
void CTextTab::LayOut() {
  const auto at = [this](int id, int x, int y, int w, int h) { Control(id)->setGeometry(x, y, w, h); };
  const auto labelAt = [this](const char* name, int x, int y, int w) {
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setGeometry(x, y, w, 14);
  };
  at(kEditText, 4, 16, 430, 20);

  at(kGroupTime, 0, 44, 438, 66);
  at(kRadioFrames, 40, 42, 70, 16);
  at(kRadioSeconds, 112, 42, 40, 16);
  labelAt("TextStartLabel", 14, 70, 50);
  at(kEditStart, 66, 68, 80, 18);
  labelAt("TextLengthLabel", 160, 70, 50);
  at(kEditLength, 212, 68, 80, 18);
  at(kLabelUnit, 306, 70, 120, 14);

  at(kGroupShow, 0, 116, 438, 96);
  at(kGroupAnchor, 14, 132, 84, 72);
  // Index 5 is column 2 and row 1, so it lands at x 24 + 48 = 72 and y 144 + 18 = 162.
  for (int i = 0; i < 9; ++i) at(kRadioAnchors[i], 24 + (i % 3) * 24, 144 + (i / 3) * 18, 16, 16);
  labelAt("TextXLabel", 120, 150, 20);
  at(kEditX, 140, 148, 60, 18);
  labelAt("TextYLabel", 120, 176, 20);
  at(kEditY, 140, 174, 60, 18);

  at(kGroupTarget, 0, 216, 438, 30);
  at(kRadioTextTarget, 14, 224, 90, 16);
  at(kRadioRubyTarget, 110, 224, 60, 16);

  for (int g = 0; g < 2; ++g) {
    const int left = g * 222;
    at(g == 0 ? kGroupColour : kGroupShadow, left, 252, 216, 90);
    for (int c = 0; c < 3; ++c) {
      // Group 1 with channel 2 is slider 5, at x 222 + 24 = 246 and y 270 + 44 = 314.
      const int k = g * 3 + c;
      const int y = 270 + c * 22;
      if (auto* l = findChild<QLabel*>(QStringLiteral("TextRgb%1").arg(k))) l->setGeometry(left + 10, y + 2, 12, 14);
      at(kSliders[k], left + 24, y, 140, 18);
      at(kColourEdits[k], left + 168, y, 36, 18);
    }
  }

  at(kGroupFont, 0, 348, 438, 84);
  at(kSample, 10, 364, 300, 48);
  at(kSampleShadow, 11, 365, 300, 48);
  at(kCheckJapaneseOnly, 10, 412, 200, 16);
  at(kButtonFont, 330, 380, 96, 24);
  at(kButtonAction, 330, 440, 104, 26);
  at(kButtonPreview, 220, 440, 104, 26);
  // The group boxes stand behind their controls.
  for (int id : {kGroupTime, kGroupShow, kGroupAnchor, kGroupTarget, kGroupColour, kGroupShadow, kGroupFont})
    Control(id)->lower();
}

// An unknown id gives null, and the typed lookups below also give null for a control of another
// class. Callers such as ReadPage use the result untested, so each id they name has to be added in
// BuildControls.
QWidget* CTextTab::Control(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}
QLineEdit* CTextTab::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QAbstractButton* CTextTab::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
QSlider* CTextTab::Slider(int id) const { return qobject_cast<QSlider*>(Control(id)); }
QLabel* CTextTab::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }

// [SECTION] data exchange

void CTextTab::ReadPage() {
  // Copies what is on screen as strings, half-typed numbers included. Fonts and captions are not
  // read back; the page model keeps those.
  tabs::TextPageFields& f = m_page.fields;
  f.text = Edit(kEditText)->text().toStdString();
  f.timeUnit = Button(kRadioSeconds)->isChecked() ? 1 : 0;
  f.startText = Edit(kEditStart)->text().toStdString();
  f.lengthText = Edit(kEditLength)->text().toStdString();
  f.xText = Edit(kEditX)->text().toStdString();
  f.yText = Edit(kEditY)->text().toStdString();
  for (int i = 0; i < 9; ++i)
    if (Button(kRadioAnchors[i])->isChecked()) f.anchor = i;
  f.colourTarget = Button(kRadioRubyTarget)->isChecked() ? 1 : 0;
  f.japaneseOnly = Button(kCheckJapaneseOnly)->isChecked() ? 1 : 0;
  for (std::size_t k = 0; k < 6; ++k) {
    f.sliders[k] = Slider(kSliders[k])->value();
    f.colourTexts[k] = Edit(kColourEdits[k])->text().toStdString();
  }
}

void CTextTab::WritePage() {
  // While this is set, Guarded, OnNumberField and the focus handling do nothing, so setting a
  // widget cannot start another round of reading and writing.
  m_writing = true;
  const tabs::TextPageFields& f = m_page.fields;
  const auto setChecked = [this](int id, bool on) {
    QAbstractButton* b = Button(id);
    const QSignalBlocker blocker(b);
    b->setChecked(on);
  };
  const auto setText = [this](int id, const std::string& text) {
    QLineEdit* e = Edit(id);
    // setText moves the caret to the end and drops the undo history, so a field that already shows
    // the text is left alone.
    if (e->text().toStdString() == text) return;
    const QSignalBlocker blocker(e);
    e->setText(Utf8(text));
  };
  setText(kEditText, f.text);
  setChecked(kRadioFrames, f.timeUnit == 0);
  setChecked(kRadioSeconds, f.timeUnit == 1);
  Label(kLabelUnit)->setText(Utf8(f.unitLabel));
  setText(kEditStart, f.startText);
  setText(kEditLength, f.lengthText);
  setText(kEditX, f.xText);
  setText(kEditY, f.yText);
  for (int i = 0; i < 9; ++i) setChecked(kRadioAnchors[i], f.anchor == i);
  setChecked(kRadioTextTarget, f.colourTarget == 0);
  setChecked(kRadioRubyTarget, f.colourTarget == 1);
  setChecked(kCheckJapaneseOnly, f.japaneseOnly != 0);
  for (std::size_t k = 0; k < 6; ++k) {
    QSlider* s = Slider(kSliders[k]);
    const QSignalBlocker blocker(s);
    s->setValue(f.sliders[k]);
    setText(kColourEdits[k], f.colourTexts[k]);
  }
  const QFont font = FontFromDesc(m_page.TargetFont());
  SetSample(Label(kSample), font, m_page.SampleColor());
  SetSample(Label(kSampleShadow), font, m_page.SampleShadowColor());

  const tabs::TextPageStates& s = m_page.States();
  Button(kButtonAction)->setText(Utf8(s.actionCaption));
  // Disabling the field with the focus can make it lose the focus; m_writing is still set, so
  // eventFilter ignores that.
  for (int id : {kEditX, kEditY, kEditStart, kEditLength}) Control(id)->setEnabled(s.itemFieldsEnabled);
  for (int id : kRadioAnchors) Control(id)->setEnabled(s.itemFieldsEnabled);
  m_writing = false;
}

// A call that comes too early or out of WritePage is dropped, not kept for later.
void CTextTab::Guarded(const std::function<void()>& handler) {
  if (!m_ready || m_writing) return;
  tabs::RefreshIfPlaying(m_services);
  handler();
}

void CTextTab::OnNumberField(int id, bool leaving) {
  if (m_writing || !m_ready) return;
  QLineEdit* edit = Edit(id);
  const int caret = edit->cursorPosition();
  ReadPage();
  // The last branch takes any other id as Y, so only the four number fields may be passed.
  const tabs::TextField field = id == kEditStart    ? tabs::TextField::kStart
                                : id == kEditLength ? tabs::TextField::kLength
                                : id == kEditX      ? tabs::TextField::kX
                                                    : tabs::TextField::kY;
  const bool restored = m_page.ValidateField(field, leaving);
  WritePage();
  // A restored field has lost the character just typed: if 12a goes back to 12, the caret was at 3
  // and returns to 2. The limits keep it inside the new text.
  edit->setCursorPosition(std::max(0, std::min(caret - (restored ? 1 : 0), static_cast<int>(edit->text().size()))));
}

// [SECTION] what the panel and the timeline call

int CTextTab::SetEditMode(int mode) {
  // Read first, so that the write afterwards keeps what the user had typed except where the page
  // changed it. The calls below follow the same order.
  ReadPage();
  const int result = m_page.SetEditMode(mode);
  WritePage();
  return result;
}

void CTextTab::OpenForNewText(int startTicks, int lengthTicks) {
  ReadPage();
  m_page.OpenForNewText(startTicks, lengthTicks);
  WritePage();
}

void CTextTab::ResetFields() {
  ReadPage();
  m_page.ResetFields();
  WritePage();
}

int CTextTab::LoadItemForEdit(const korvel::timeline::DragItem& item) {
  // An item without a text leaves the page as it is and gives 0.
  if (!item.m_Text) return 0;
  ReadPage();
  const int result = m_page.LoadItemForEdit(*item.m_Text, item.m_Start, item.m_LengthAdjust, item.m_ContentId,
                                            item.m_Speed);
  WritePage();
  return result;
}

void CTextTab::OnSelectionChanged(const std::vector<korvel::timeline::DragItem*>& selected) {
  ReadPage();
  m_page.OnSelectionChanged(selected);
  WritePage();
}

void CTextTab::FlushEditFocus() {
  // Each field's leave handler, as a focus walk over the page would run them.
  if (!m_ready) return;
  for (int id : {kEditStart, kEditLength, kEditX, kEditY}) OnNumberField(id, true);
  // Each OnNumberField has written its result to the widgets, so this read takes the validated
  // values; the colour and text checks then share one write.
  ReadPage();
  for (int k = 0; k < 6; ++k) m_page.OnColourField(k, true);
  m_page.OnTextKillFocus();
  WritePage();
}

void CTextTab::UpdateUnitLabel() {
  ReadPage();
  m_page.UpdateUnitLabel();
  WritePage();
}

// [SECTION] the handlers

void CTextTab::ApplyEdit() {
  tabs::RefreshIfPlaying(m_services);
  ReadPage();
  m_page.ApplyEdit();
  WritePage();
  // Leaves the caret where the next text is typed; eventFilter moves the focus back when Enter on
  // the button led here.
  Edit(kEditText)->setFocus();
}

void CTextTab::OnChooseFont() {
  tabs::RefreshIfPlaying(m_services);
  ReadPage();
  // A copy, because the record is still needed after the dialog: DescFromFont takes from it the
  // fields that a QFont cannot carry.
  const timeline::FontDesc base = m_page.TargetFont();
  const bool japaneseOnly = m_page.fields.japaneseOnly != 0;
  if (m_chooseFont) {
    if (const std::optional<QFont> chosen = m_chooseFont(FontFromDesc(base), japaneseOnly, this)) {
      m_page.SetTargetFont(DescFromFont(*chosen, base, japaneseOnly));
      WritePage();
    }
  }
  Edit(kEditText)->setFocus();
}

// [SECTION] keys and focus

void CTextTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateUnitLabel();
}

void CTextTab::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never close the page.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CTextTab::OnAnchorArrow(int key) {
  // An arrow gives a step along one axis and 0 along the other: Up is dx 0, dy -1, as rows count
  // downward.
  const int dx = key == Qt::Key_Left ? -1 : (key == Qt::Key_Right ? 1 : 0);
  const int dy = key == Qt::Key_Up ? -1 : (key == Qt::Key_Down ? 1 : 0);
  tabs::RefreshIfPlaying(m_services);
  ReadPage();
  if (!m_page.MoveAnchorByArrow(dx, dy)) return;
  WritePage();
  // The focus follows the anchor, so the next arrow key is again handled as a grid key. A refused
  // move has returned above and leaves the focus alone.
  Control(kRadioAnchors[m_page.fields.anchor])->setFocus();
}

// Sees the events of the controls registered by Add before they do; returning true keeps an event
// from the control, otherwise it goes on to it after the handling here.
bool CTextTab::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const int id = widget ? ui::ControlIdOf(widget) : 0;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepting this claims the key for the focused control, so a shortcut of the window does
      // not take it and it arrives as a normal key press.
      event->accept();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
                         key->key() == Qt::Key_Down;
      // Swallowing press and release keeps Qt's own arrow navigation between the buttons out.
      // Auto-repeat releases are skipped, so a held key moves one place.
      if (arrow && AnchorIndexOf(id) >= 0) {
        // The press is swallowed; the release moves the anchor.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) OnAnchorArrow(key->key());
        return true;
      }
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      // Enter works the font and action buttons and is swallowed on the other controls. Both
      // actions end with the focus in the text field, so it is put back on the button.
      if (enter && event->type() == QEvent::KeyPress) {
        if (id == kButtonFont) {
          OnChooseFont();
          Control(kButtonFont)->setFocus();
        } else if (id == kButtonAction) {
          ApplyEdit();
          Control(kButtonAction)->setFocus();
        }
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      if (!m_ready || m_writing) break;
      if (id == kEditStart || id == kEditLength || id == kEditX || id == kEditY) {
        OnNumberField(id, true);
      } else if (id == kEditText) {
        ReadPage();
        if (m_page.OnTextKillFocus()) WritePage();
      } else {
        // An id that is none of the colour fields matches nothing, and the event just passes on.
        for (int k = 0; k < 6; ++k) {
          if (id != kColourEdits[k]) continue;
          ReadPage();
          m_page.OnColourField(k, true);
          WritePage();
        }
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvel::tabs_ui
