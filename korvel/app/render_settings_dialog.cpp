/*
 * Lets the user edit the preview's render settings. The constructor reads the current choice and
 * builds one group box per kLayout row; Choice() turns the controls back into a settings value,
 * which accept() applies before the dialog closes. The group number links everything: it indexes
 * the initial states and the arrays of boxes and radio buttons, whatever the order on screen.
 * Mouse moves over the dialog and its children pass through eventFilter to TrackMouse, which
 * updates the help line.
 */
#include "korvel/app/render_settings_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "korvel/shell/shell_limits.h"
#include "platform/ui/font_map.h"
#include "platform/ui/qt_message_box.h"

namespace korvel::app {

using namespace korvel::shell;

namespace {

// Top to bottom as the dialog shows them: title, "on" text, "off" text.
struct GroupLayout {
  // Index into m_groups, m_on and m_off, independent of the row's place in kLayout.
  int group;
  const char* title;
  const char* on;
  const char* off;
};
// Each group needs a row here: the constructor fills the widget arrays from these rows, and
// TrackMouse and Choice use the pointers without a null check. The anti-alias row has null texts
// because it gets a combo box instead of radio buttons.
constexpr GroupLayout kLayout[] = {
    {kGroupGlow, "グローエフェクト", "使用する", "使用しない"},
    {kGroupAntiAlias, "アンチエイリアス", nullptr, nullptr},
    {kGroupSoftFilter, "ソフトフィルタ", "使用する", "使用しない"},
    {kGroupDepth, "被写界深度", "使用する", "使用しない"},
    {kGroupSelfShadow, "セルフシャドウ", "使用する", "使用しない"},
    {kGroupSoftShadow, "ソフトシャドウ", "使用する", "使用しない"},
    {kGroupPhysics, "物理演算の使用", "使用する", "使用しない"},
    {kGroupFps, "FPS", "表示する", "表示しない"},
};

constexpr int kTemplateWidthUnits = 186;

// Horizontal dialog units in pixels: a unit is a quarter of the font's average
// width of the Latin letters.
int DialogUnitsWide(const QFont& font, int units) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The 52 letters' width divided by 26 is twice the average; adding 1 before halving rounds it. A
  // width of 390 gives 15, then 16 / 2 = 8, so 186 units become 186 * 8 / 4 = 372 pixels.
  const int average = (QFontMetrics(font).horizontalAdvance(kLetters) / 26 + 1) / 2;
  return units * average / 4;
}

}  // namespace

CSetingDialog::CSetingDialog(std::function<bool(int)> supported, RenderBufferRebuild& rebuild, QWidget* parent)
    : QDialog(parent), m_supported(std::move(supported)), m_rebuild(rebuild) {
  setWindowTitle(QString::fromUtf8("プレビュー用画面表示設定"));
  setFont(ui::DialogFont());
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);

  // Uses the member, as the supported parameter has already been moved from.
  const RenderSettingsChoice choice = ReadRenderSettingsChoice(m_supported);
  // Indexed by group number, so the values must stay in the order of the group constants. The
  // anti-alias slot is a mere placeholder, and physics is inverted because the setting stores
  // "off" while the button says "on".
  const bool on[kRenderSettingsGroupCount] = {choice.glow,       false,           choice.softFilter, choice.depthOfField,
                                              choice.selfShadow, choice.softShadow, !choice.physicsOff, choice.fpsOverlay};
  for (const GroupLayout& g : kLayout) {
    auto* box = new QGroupBox(QString::fromUtf8(g.title), this);
    auto* row = new QHBoxLayout(box);
    if (g.group == kGroupAntiAlias) {
      m_antiAlias = new QComboBox(box);
      m_codes = AntiAliasLineCodes(m_supported);
      // The code travels as item data, so Choice() reads it directly and does not depend on which
      // lines the device's support leaves in the list.
      for (int code : m_codes) m_antiAlias->addItem(QString::fromUtf8(AntiAliasLineText(code)), code);
      m_antiAlias->setCurrentIndex(AntiAliasLineOf(m_codes, choice.antiAliasCode));
      row->addWidget(m_antiAlias);
    } else {
      m_on[size_t(g.group)] = new QRadioButton(QString::fromUtf8(g.on), box);
      // Both buttons have the group box as parent, which makes them exclusive within their own
      // group only.
      m_off[size_t(g.group)] = new QRadioButton(QString::fromUtf8(g.off), box);
      (on[g.group] ? m_on : m_off)[size_t(g.group)]->setChecked(true);
      row->addWidget(m_on[size_t(g.group)]);
      row->addWidget(m_off[size_t(g.group)]);
    }
    row->addStretch(1);
    m_groups[size_t(g.group)] = box;
    layout->addWidget(box);
  }
  auto* helpBox = new QGroupBox(QString::fromUtf8("説明"), this);
  auto* helpLayout = new QVBoxLayout(helpBox);
  m_help = new QLabel(helpBox);
  m_help->setMinimumHeight(32);
  m_help->setWordWrap(true);
  helpLayout->addWidget(m_help);
  layout->addWidget(helpBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSetingDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog is as wide as its template (186 dialog units): the groups
  // alone would make it narrower than its caption, which the window manager
  // would then cut.
  setMinimumWidth(std::max(DialogUnitsWide(font(), kTemplateWidthUnits), ui::BoxWidthForTitle(windowTitle())));

  // Mouse moves over any child go to the help line.
  installEventFilter(this);
  // Runs after all controls exist, since a child created later would get no filter. Without mouse
  // tracking a widget reports moves only while a button is held.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->setMouseTracking(true);
    child->installEventFilter(this);
  }
}

RenderSettingsChoice CSetingDialog::Choice() const {
  RenderSettingsChoice c;
  c.glow = m_on[kGroupGlow]->isChecked();
  c.antiAliasCode = m_antiAlias->currentData().toInt();
  c.softFilter = m_on[kGroupSoftFilter]->isChecked();
  c.depthOfField = m_on[kGroupDepth]->isChecked();
  c.selfShadow = m_on[kGroupSelfShadow]->isChecked();
  c.softShadow = m_on[kGroupSoftShadow]->isChecked();
  // Read from the "off" button, mirroring the inversion in the constructor.
  c.physicsOff = m_off[kGroupPhysics]->isChecked();
  c.fpsOverlay = m_on[kGroupFps]->isChecked();
  return c;
}

void CSetingDialog::TrackMouse(int y) {
  std::vector<VerticalSpan> spans;
  // The spans are pushed in group number order, not screen order, so a span's position in the list
  // is its group number. QRect's bottom is inclusive: a box at 40 with height 50 spans 40 to 89.
  for (QGroupBox* box : m_groups) spans.push_back({box->geometry().top(), box->geometry().bottom()});
  if (m_helpState.OnMouseMove(y, spans)) m_help->setText(QString::fromStdString(m_helpState.Text()));
}

// Child positions are mapped to dialog coordinates first, because TrackMouse compares them with
// the group boxes' geometry. isAncestorOf keeps out widgets of other windows, for which mapTo
// would not be valid. The event is passed on, so the controls still react to the mouse.
bool CSetingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint p = mouse->position().toPoint();
    if (widget == this)
      TrackMouse(p.y());
    else if (widget && isAncestorOf(widget))
      TrackMouse(widget->mapTo(this, p).y());
  }
  return QDialog::eventFilter(watched, event);
}

void CSetingDialog::accept() {
  ApplyRenderSettingsChoice(Choice(), m_rebuild, kEditorKeyPath);
  QDialog::accept();
}

}  // namespace korvel::app
