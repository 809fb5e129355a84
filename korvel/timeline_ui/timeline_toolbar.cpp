/*
 * Builds the thin control strip and carries its changes to the controller and the project state.
 * The zoom combo and the slider show one shared index: a change in either is copied to the other
 * with signals blocked and then passed on once. The check boxes write their option to the project
 * state and store it under the key path. Values coming from outside are shown with signals
 * blocked, so showing a value never counts as a user's choice.
 */
#include "korvel/timeline_ui/timeline_toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "engine/graphics/render_settings.h"
#include "platform/ui/font_map.h"
#include "korvel/timeline_ui/window_parts.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

QLabel* MakeLabel(const char* textUtf8, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(textUtf8), parent);
  label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  return label;
}

QComboBox* MakeCombo(int id, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  ui::SetControlId(combo, id);
  // Focus comes by click only, so the Tab key doesn't stop at the combo.
  combo->setFocusPolicy(Qt::ClickFocus);
  return combo;
}

}  // namespace

CTimelineComonDialog::CTimelineComonDialog(timeline::TimelineController& controller, timeline::CEditData& edit,
                                           const char* keyPath, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_edit(edit), m_keyPath(keyPath) {
  setObjectName(QStringLiteral("TimelineToolbar"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  // Without this a child widget lets its parent's background show and the white set above would
  // not appear.
  setAutoFillBackground(true);
  // The strip's own small dialog font, so that its controls fit the part of
  // it that the window shows (from x 913 to the window's right edge).
  setFont(ui::MakeFont("ＭＳ ＵＩ Ｇｏｔｈｉｃ", -11));

  m_zoomLabel = MakeLabel("表示倍率", this);
  ui::SetControlId(m_zoomLabel, 1271);
  m_zoomLabel->setGeometry(0, 6, 46, 18);
  m_zoom = MakeCombo(kZoomComboId, this);
  // An entry's row in the table is its zoom index, the same number the slider uses as its value.
  for (const timeline::ZoomEntry& entry : timeline::kZoomTable) m_zoom->addItem(QString::fromUtf8(entry.text));
  m_zoom->setGeometry(46, 4, 62, 22);

  m_slider = new QSlider(Qt::Horizontal, this);
  ui::SetControlId(m_slider, kZoomSliderId);
  m_slider->setRange(0, timeline::kZoomCount - 1);
  m_slider->setPageStep(1);
  m_slider->setFocusPolicy(Qt::ClickFocus);
  m_slider->setGeometry(110, 4, 60, 22);

  m_snap = new QCheckBox(QString::fromUtf8("拍吸い付き"), this);
  ui::SetControlId(m_snap, kSnapCheckId);
  m_snap->setGeometry(172, 4, 76, 22);
  m_preview = new QCheckBox(QString::fromUtf8("プレビュー反映"), this);
  ui::SetControlId(m_preview, kPreviewCheckId);
  m_preview->setGeometry(248, 4, 94, 22);

  // Hidden in the strip: the play speed and the interpolation of new items.
  m_speed = MakeCombo(kPlaySpeedComboId, this);
  for (const char* text : timeline::kPlaySpeedTexts) m_speed->addItem(QString::fromUtf8(text));
  m_speed->setCurrentIndex(m_controller.GetPlaySpeedIndex());
  m_speed->hide();
  m_interpolation = MakeCombo(kInterpolationComboId, this);
  m_interpolation->hide();

  // The first values are set before the signals are connected below, so building the strip neither
  // changes the zoom nor writes an option.
  ShowZoomIndex();
  SetChecks(m_edit.GetStickTempo(), m_edit.IsPreviewEnabled());

  connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A combo without a selection reports -1, which is no zoom index.
    if (index < 0) return;
    {
      // Without the block the slider would report the change too and the zoom would be applied
      // twice. The inner scope lifts the block before the zoom is passed on.
      const QSignalBlocker block(m_slider);
      m_slider->setValue(index);
    }
    OnZoomChosen(index);
  });
  connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
    {
      const QSignalBlocker block(m_zoom);
      m_zoom->setCurrentIndex(value);
    }
    OnZoomChosen(value);
  });
  connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_controller.SetPlaySpeedIndex(index);
    m_controller.UpdateTimelineGui();
  });
  connect(m_snap, &QCheckBox::toggled, this, &CTimelineComonDialog::OnSnapToggled);
  connect(m_preview, &QCheckBox::toggled, this, &CTimelineComonDialog::OnPreviewToggled);
}

// Both controls are blocked, as the index comes from the controller and must not go back to it as
// a new choice.
void CTimelineComonDialog::ShowZoomIndex() {
  const QSignalBlocker blockCombo(m_zoom);
  const QSignalBlocker blockSlider(m_slider);
  m_zoom->setCurrentIndex(m_controller.GetZoomIndex());
  m_slider->setValue(m_controller.GetZoomIndex());
}

// Any value but 0 ticks a box. Unblocked, the toggle handlers would store the options again and
// could pause the preview.
void CTimelineComonDialog::SetChecks(int stickTempo, int previewEnabled) {
  const QSignalBlocker blockSnap(m_snap);
  const QSignalBlocker blockPreview(m_preview);
  m_snap->setChecked(stickTempo != 0);
  m_preview->setChecked(previewEnabled != 0);
}

void CTimelineComonDialog::OnZoomChosen(int index) {
  // The window applies the zoom after the current event, as a posted
  // selection change would reach it.
  QTimer::singleShot(0, this, [this, index] { m_controller.OnZoomSelected(index); });
}

void CTimelineComonDialog::OnSnapToggled(bool checked) {
  m_edit.SetStickTempo(checked ? 1 : 0);
  // RegSaveBool takes the address of a byte, so the flag needs a variable of its own.
  const uint8_t flag = checked ? 1 : 0;
  RegSaveBool(m_keyPath, "StickTempo", &flag);
}

void CTimelineComonDialog::OnPreviewToggled(bool checked) {
  PauseWhilePlaying();
  // The old state has to be read before SetPreviewOption overwrites it; the test below needs the
  // change from off to on.
  const bool was = m_edit.IsPreviewEnabled() != 0;
  m_edit.SetPreviewOption(checked ? 1 : 0);
  const uint8_t flag = checked ? 1 : 0;
  RegSaveBool(m_keyPath, "Preview", &flag);
  // Switching on with the dirty flag at 1 rebuilds the tracks; with the flag at 0, or when
  // switching off, nothing is rebuilt.
  if (!was && checked && m_controller.TracksDirty() != 0 && m_rebuildTracks) m_rebuildTracks();
}

void CTimelineComonDialog::PauseWhilePlaying() {
  if (m_controller.IsPreviewPlaying()) m_controller.RefreshCurrentPosition();
}

void CTimelineComonDialog::keyPressEvent(QKeyEvent* event) {
  if (SwallowCloseKey(event)) return;
  QWidget::keyPressEvent(event);
}

// A press that a child control accepts does not arrive here, so OnPreviewToggled pauses for
// itself.
void CTimelineComonDialog::mousePressEvent(QMouseEvent* event) {
  PauseWhilePlaying();
  QWidget::mousePressEvent(event);
}

}  // namespace korvel::timeline_ui
