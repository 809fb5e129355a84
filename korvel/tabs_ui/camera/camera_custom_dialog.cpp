/*
 * Builds the custom-camera window by hand and carries values between its controls, the editor
 * model and the preview session. An edit goes from the control through OnField into the model, and
 * WriteFields then shows what the model holds, so the model and not the widgets is the source of
 * truth. Files pass through the model too: loading fills it, and saving takes its current state. A
 * timer drives OnKickIdle, which feeds mouse input to the session's camera and advances playback.
 * The controls must exist before the session opens, because it presents into the picture, and the
 * session must close while the picture still exists.
 */
#include "korvel/tabs_ui/camera/camera_custom_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "engine/util/folders.h"
#include "korvel/tabs/shared/save_name.h"
#include "korvel/tabs_ui/camera/camera_preview_picture.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "korvel/tabs_ui/shared/up_down_control.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/message_event.h"

// [SECTION] Contents: layout; fields; files; preview and playback.

namespace korvel::tabs_ui {
namespace {

using tabs::CharacterField;
using tabs::PointField;

// Control ids of the dialog's template.
constexpr int kPictureId = 1307, kListId = 1303, kFolderLabelId = 1305, kSliderId = 1156, kUnitLabelId = 1353;
constexpr int kFramesId = 1161, kSecondsId = 1165, kRepeatId = 1454;
constexpr int kPathId = 1075, kEase1Id = 1076, kEase2Id = 1409;
// The edits of the point fields: [point][look-at][axis].
constexpr int kPointIds[3][2][3] = {{{1170, 1242, 1309}, {1173, 1245, 1312}},
                                    {{1172, 1244, 1311}, {1174, 1246, 1313}},
                                    {{1171, 1243, 1310}, {1175, 1247, 1314}}};
constexpr int kMiddleTimeId = 1354, kEndTimeId = 1355, kFovId = 1403, kTimePositionId = 1405;
// The character edits have consecutive ids, four to a row, so the id of a field is this value plus
// the field's offset from the first character field.
constexpr int kFirstCharacterId = 1427;
// Up-down ranges one past the fields' bounds, so that the field's check clamps.
constexpr int kPointSpin = 10001, kFovSpin = 181, kCharacterSpin = 5000, kDirectionSpin = 360;
constexpr int kIdleMilliseconds = 10;
// The play button switches between this caption and the next, and the code that stops, ends or
// starts playback must set the matching one.
constexpr char kPlayCaption[] = "プレビュー再生";
constexpr char kPauseCaption[] = "一時停止";
constexpr char kSaveTitle[] = "カメラカスタムセ－ブ";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

int Ask(const std::string& textUtf8, const char* captionUtf8) {
  return os::ShowMessageBoxUtf8(textUtf8, captionUtf8, os::MB_YESNO | os::MB_ICONQUESTION);
}

// Point fields are numbered point first, then position or look-at, then axis, with six fields to a
// point. Field 10 gives 10 / 6 = 1, (10 / 3) % 2 = 1 and 10 % 3 = 1, which is id 1246. The
// character fields fall to the default: an offset of 5 gives 1427 + 5 = 1432.
int FieldId(int field) {
  if (field < tabs::kPointFieldCount) return kPointIds[field / 6][(field / 3) % 2][field % 3];
  switch (field) {
    case tabs::kMiddleTimeField: return kMiddleTimeId;
    case tabs::kEndTimeField: return kEndTimeId;
    case tabs::kFovField: return kFovId;
    case tabs::kTimePositionField: return kTimePositionId;
    default: return kFirstCharacterId + field - tabs::kFirstCharacterField;
  }
}

}  // namespace

// The session keeps working on m_model, so m_model has to stay declared before m_session in the
// class.
CCameraCustomDialog::CCameraCustomDialog(tabs::CameraEditorScene& scene, const tabs::CustomCameraFilePorts& files,
                                         int fps, QWidget* parent)
    : QDialog(parent), m_model(fps), m_session(scene, m_model), m_files(files) {
  setObjectName(QStringLiteral("CameraCustomDialog"));
  setWindowTitle(Q("カスタムカメラ"));
  setFixedSize(1180, 600);
  BuildControls();
  // OnField ignores fields other than the time position until this is set, so it comes only after
  // BuildControls has filled the edit table.
  m_ready = true;
  m_session.Open(static_cast<gfx::PresentTarget*>(m_picture));
  // Whether a row can be edited is asked of the session, so this has to follow Open.
  for (int row = 0; row < 3; ++row) {
    const bool enabled = m_session.IsRowEnabled(row);
    for (int column = 0; column < 4; ++column) Field(CharacterField(row, column))->setEnabled(enabled);
  }
  WriteFields();
  RefreshFileList();
  // The timer comes last, so no idle step can run on a half-built dialog. Until here m_idle is
  // null, which is why done() tests it.
  m_idle = new QTimer(this);
  connect(m_idle, &QTimer::timeout, this, &CCameraCustomDialog::OnKickIdle);
  m_idle->start(kIdleMilliseconds);
}

// Runs before the QWidget base deletes the child widgets, so the session lets go of the picture
// while it is still alive. After done() this is a second Close, which therefore has to be
// harmless.
CCameraCustomDialog::~CCameraCustomDialog() { m_session.Close(); }

// The close button, Escape and the window's close box all arrive here through reject(). The timer
// stops first, so that no idle step follows the closing of the session.
void CCameraCustomDialog::done(int result) {
  if (m_idle) m_idle->stop();
  m_session.Close();
  QDialog::done(result);
}

// [SECTION] layout

QLineEdit* CCameraCustomDialog::AddField(int field, int x, int y, int spinMin, int spinMax) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("CameraCustom%1").arg(FieldId(field)));
  ui::SetControlId(edit, FieldId(field));
  // Turns input-method composition off, so typed characters go straight into the edit.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->setGeometry(x, y, 52, 22);
  // WriteFields walks the whole table without a null test, so each field index needs one AddField
  // call before the first WriteFields.
  m_edits[static_cast<std::size_t>(field)] = edit;
  // textEdited reports typing only, not setText, so WriteFields does not set it off.
  // editingFinished, connected below, comes with Enter or the loss of focus and counts as leaving
  // the field.
  connect(edit, &QLineEdit::textEdited, this, [this, field] { OnField(field, false); });
  connect(edit, &QLineEdit::editingFinished, this, [this, field] { OnField(field, true); });
  // An empty range, such as the 0, 0 passed for the time fields, means an edit without an up-down
  // control.
  if (spinMax > spinMin) {
    auto* spin = new CUpDownControl(edit, spinMin, spinMax, this);
    spin->setGeometry(x + 52, y, 16, 22);
    connect(spin, &CUpDownControl::Stepped, this, [this, field] { OnField(field, false); });
  }
  return edit;
}

QPushButton* CCameraCustomDialog::AddButton(int id, const char* caption, int x, int y, int w) {
  auto* button = new QPushButton(Q(caption), this);
  button->setObjectName(QStringLiteral("CameraCustom%1").arg(id));
  ui::SetControlId(button, id);
  // Buttons in a QDialog are auto-default otherwise, and Enter in an edit would then press one of
  // them.
  button->setAutoDefault(false);
  button->setGeometry(x, y, w, 24);
  return button;
}

void CCameraCustomDialog::BuildControls() {
  const auto label = [this](const char* text, int x, int y, int w) {
    auto* l = new QLabel(Q(text), this);
    l->setGeometry(x, y, w, 22);
    return l;
  };
  const auto group = [this](const char* text, int x, int y, int w, int h) {
    auto* g = new QGroupBox(Q(text), this);
    g->setGeometry(x, y, w, h);
    // The group boxes are siblings of the controls they surround, not their parents, so they must
    // lie at the bottom of the stacking order or they would cover controls created earlier.
    g->lower();
  };

  // The preview and its playback.
  m_picture = new CameraPreviewPicture(this);
  ui::SetControlId(m_picture, kPictureId);
  m_picture->setGeometry(10, 10, 656, 370);
  AddField(tabs::kTimePositionField, 10, 390, 0, 0);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QStringLiteral("CameraCustom%1").arg(kSliderId));
  m_slider->setGeometry(70, 390, 480, 22);
  m_slider->setRange(0, 0);
  // actionTriggered comes from the user's handling of the slider and not from setValue, so
  // ShowTime can move the slider during playback without stopping it.
  connect(m_slider, &QSlider::actionTriggered, this, [this](int) {
    // The slider's new position is set after this signal.
    QTimer::singleShot(0, this, [this] {
      StopPreviewPlayback();
      m_model.SetTimePositionInUnit(m_slider->value());
      WriteFields();
    });
  });
  connect(AddButton(1406, "更新", 560, 389, 106), &QPushButton::clicked, this,
          &CCameraCustomDialog::OnUpdatePreview);
  m_frames = new QRadioButton(Q("フレーム"), this);
  m_frames->setGeometry(10, 418, 80, 22);
  m_frames->setChecked(true);
  m_seconds = new QRadioButton(Q("秒"), this);
  m_seconds->setGeometry(95, 418, 50, 22);
  ui::SetControlId(m_frames, kFramesId);
  ui::SetControlId(m_seconds, kSecondsId);
  connect(m_frames, &QRadioButton::clicked, this, [this] { OnTimeUnit(tabs::kCameraUnitFrames); });
  connect(m_seconds, &QRadioButton::clicked, this, [this] { OnTimeUnit(tabs::kCameraUnitSeconds); });
  m_unitLabel = label("", 160, 418, 200);
  ui::SetControlId(m_unitLabel, kUnitLabelId);
  m_play = AddButton(1349, kPlayCaption, 10, 448, 110);
  connect(m_play, &QPushButton::clicked, this, &CCameraCustomDialog::OnPlay);
  connect(AddButton(1452, "停止", 126, 448, 90), &QPushButton::clicked, this, &CCameraCustomDialog::OnStop);
  m_restore = AddButton(1453, "再生前の座標", 222, 448, 110);
  // Becomes available with OnPlay or OnApplyToPreview, and OnKickIdle turns it off again once the
  // user flies the camera by mouse.
  m_restore->setEnabled(false);
  connect(m_restore, &QPushButton::clicked, this, &CCameraCustomDialog::OnRestoreCamera);
  connect(AddButton(1067, "原点に戻る", 338, 448, 100), &QPushButton::clicked, this,
          &CCameraCustomDialog::OnResetCamera);
  m_repeat = new QCheckBox(Q("リピートする"), this);
  ui::SetControlId(m_repeat, kRepeatId);
  m_repeat->setGeometry(450, 448, 120, 24);
  connect(m_repeat, &QCheckBox::toggled, this, [this](bool on) { m_model.repeat = on; });

  // The character rows.
  group("キャラクターの位置", 10, 480, 656, 110);
  const char* columns[] = {"X", "Y", "Z", "向き"};
  for (int column = 0; column < 4; ++column) label(columns[column], 90 + column * 90, 496, 60);
  for (int row = 0; row < 3; ++row) {
    label(row == 0 ? "キャラ1" : row == 1 ? "キャラ2" : "キャラ3", 20, 516 + row * 24, 60);
    for (int column = 0; column < 4; ++column) {
      const int spin = column == tabs::kDirectionColumn ? kDirectionSpin : kCharacterSpin;
      AddField(CharacterField(row, column), 90 + column * 90, 516 + row * 24, -spin, spin);
    }
  }

  // The files.
  auto* folder = label("新規作成", 680, 8, 490);
  ui::SetControlId(folder, kFolderLabelId);
  // The folder comes as CP932 and is converted before it joins the UTF-8 literals in a QString.
  folder->setText(Q("保存先 [ ") + QString::fromStdString(os::Cp932ToUtf8(GetUserDataFolder())) + Q("/cameradat ]"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("CameraCustom%1").arg(kListId));
  ui::SetControlId(m_list, kListId);
  // Several files may be selected at once. Deleting takes them all, overwriting takes the first,
  // and applying to the preview needs exactly one.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setGeometry(680, 32, 490, 120);
  connect(AddButton(1306, "プレビューに反映", 1050, 156, 120), &QPushButton::clicked, this,
          &CCameraCustomDialog::OnApplyToPreview);

  // The three points.
  const char* groups[] = {"始点", "中間点", "終点"};
  const int takeIds[] = {1402, 1065, 1066};
  const int tops[] = {186, 266, 370};
  for (int p = 0; p < 3; ++p) {
    const int top = tops[p];
    group(groups[p], 680, top, 490, p == 0 ? 76 : 100);
    for (int q = 0; q < 2; ++q) {
      label(q == 0 ? "座標" : "注視点", 690, top + 20 + q * 26, 50);
      for (int a = 0; a < 3; ++a)
        AddField(PointField(p, q, a), 745 + a * 76, top + 20 + q * 26, -kPointSpin, kPointSpin);
    }
    connect(AddButton(takeIds[p], "プレビュー位置取得", 1030, top + 20, 130), &QPushButton::clicked, this,
            [this, p] { OnTakePosition(p); });
    // The start point has no segment leading to it, so it gets neither an easing nor a time.
    if (p == 0) continue;
    label("種類", 690, top + 72, 40);
    auto* ease = new QComboBox(this);
    ui::SetControlId(ease, p == 1 ? kEase1Id : kEase2Id);
    ease->setObjectName(QStringLiteral("CameraCustom%1").arg(p == 1 ? kEase1Id : kEase2Id));
    for (const char* caption : tabs::kCameraEaseCaptions) ease->addItem(Q(caption));
    ease->setGeometry(735, top + 72, 130, 22);
    // Slot 0 is the path shape, so the middle and end points use slots 1 and 2, while the model
    // counts the easings from 0: p = 2 is Ease(1).
    m_choices[static_cast<std::size_t>(p)] = ease;
    // Connected after the items are in, because the first addItem moves the index from -1 to 0 and
    // would write that into the model. WriteFields can also trigger this, but it then only stores
    // back the value it has just read.
    connect(ease, &QComboBox::currentIndexChanged, this, [this, p](int index) { m_model.SetEase(p - 1, index); });
    label("時間", 880, top + 72, 40);
    AddField(p == 1 ? tabs::kMiddleTimeField : tabs::kEndTimeField, 920, top + 72, 0, 0);
  }

  // The rest.
  group("その他", 680, 474, 490, 52);
  label("画角", 690, 494, 40);
  AddField(tabs::kFovField, 730, 494, -kFovSpin, kFovSpin);
  label("移動方法", 830, 494, 60);
  auto* path = new QComboBox(this);
  ui::SetControlId(path, kPathId);
  path->setObjectName(QStringLiteral("CameraCustom%1").arg(kPathId));
  for (const char* caption : tabs::kCameraPathCaptions) path->addItem(Q(caption));
  path->setGeometry(895, 494, 120, 22);
  m_choices[0] = path;
  // Connected after filling, for the same reason as the easing boxes.
  connect(path, &QComboBox::currentIndexChanged, this, [this](int index) { m_model.SetPathKind(index); });

  connect(AddButton(1350, "追加登録", 680, 540, 110), &QPushButton::clicked, this, &CCameraCustomDialog::OnNewSave);
  connect(AddButton(1059, "上書き保存", 796, 540, 110), &QPushButton::clicked, this,
          &CCameraCustomDialog::OnOverwriteSave);
  connect(AddButton(1060, "削除", 912, 540, 110), &QPushButton::clicked, this, &CCameraCustomDialog::OnDelete);
  // reject() leads to done(), which shuts the session down.
  connect(AddButton(2, "閉じる", 1060, 570, 110), &QPushButton::clicked, this, &CCameraCustomDialog::reject);
}

// [SECTION] fields

void CCameraCustomDialog::OnField(int field, bool leaving) {
  // Only the time position is checked while the dialog is being set up.
  if (m_writing || (!m_ready && field != tabs::kTimePositionField)) return;
  // From here the model checks the text, WriteFields shows the outcome, and the caret is put back
  // because setText moves it to the end. A restored text lost the character just typed, so the
  // caret goes back one: "12x" with the caret at 3 becomes "12" with the caret at 2.
  QLineEdit* edit = Field(field);
  const int caret = edit->cursorPosition();
  const bool restored = m_model.ClampEditValue(field, edit->text().toStdString()).restored;
  WriteFields();
  edit->setCursorPosition(std::clamp(caret - (restored ? 1 : 0), 0, static_cast<int>(edit->text().size())));
  if (field == tabs::kMiddleTimeField || field == tabs::kEndTimeField) {
    // The slider waits until the user leaves the field. Otherwise typing 120 would rescale it for
    // 1, 12 and 120 in turn and throw its position back to 0 each time.
    if (leaving) UpdateSlider(0);
  } else if (field == tabs::kFovField) {
    m_session.PushFieldOfView();
  } else if (field >= tabs::kFirstCharacterField) {
    // A character row has four fields, so offsets 4 to 7 all give row 1, and the whole row is
    // applied again.
    m_session.ApplyCharacterRow((field - tabs::kFirstCharacterField) / 4);
  }
}

// Copies the model into the edits, the choices and the unit label. m_writing makes OnField return
// at once, so a signal raised meanwhile cannot feed a half-updated window back into the model.
void CCameraCustomDialog::WriteFields() {
  m_writing = true;
  for (int f = 0; f < tabs::kCameraEditorFieldCount; ++f) {
    const QString text = Q(m_model.Text(f));
    // Setting a text resets the caret and the selection, so edits that already show the right text
    // are left alone.
    if (Field(f)->text() != text) Field(f)->setText(text);
  }
  m_choices[0]->setCurrentIndex(m_model.PathKind());
  m_choices[1]->setCurrentIndex(m_model.Ease(0));
  m_choices[2]->setCurrentIndex(m_model.Ease(1));
  m_unitLabel->setText(Q(m_model.UnitLabel()));
  m_writing = false;
}

// position is in the current time unit. The range is set before the value because QSlider clamps a
// value to the range it has at that moment.
void CCameraCustomDialog::UpdateSlider(int position) {
  m_slider->setRange(0, m_model.TotalInUnit());
  // Keeps the page step at 1 or more, so that paging moves the slider even on a very short move.
  m_slider->setPageStep(std::max(1, m_model.SliderPage()));
  m_slider->setValue(position);
}

void CCameraCustomDialog::OnTimeUnit(int unit) {
  // A click on the radio button that is already checked also arrives here and must change nothing.
  if (unit == m_model.TimeUnit()) return;
  m_model.SetTimeUnit(unit);
  WriteFields();
  // The position is read back from the model after the switch, so the slider gets it in the new
  // unit. A text that is no whole number counts as 0.
  UpdateSlider(QString::fromStdString(m_model.Text(tabs::kTimePositionField)).toInt());
}

// [SECTION] files

void CCameraCustomDialog::RefreshFileList() {
  // m_names and the list rows must stay in the same order, since SelectedNames finds the CP932
  // name by row number. Refilling the list also drops the selection.
  m_names = tabs::ListCustomCameraNames();
  m_list->clear();
  for (const std::string& name : m_names) m_list->addItem(QString::fromStdString(os::Cp932ToUtf8(name)));
}

// Returns copies in list order, whatever order the user clicked in, and they stay valid when
// RefreshFileList replaces m_names.
std::vector<std::string> CCameraCustomDialog::SelectedNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->isSelected() && row < static_cast<int>(m_names.size()))
      names.push_back(m_names[static_cast<std::size_t>(row)]);
  return names;
}

void CCameraCustomDialog::OnApplyToPreview() {
  StopPreviewPlayback();
  const std::vector<std::string> selected = SelectedNames();
  // With none or several selected it is unclear which file is meant, so nothing is loaded.
  if (selected.size() != 1) return;
  CustomCameraFile file{};
  // A file that cannot be read leaves the model and the fields as they were.
  if (!tabs::ReadCustomCameraFile(tabs::CustomCameraPath(selected[0]), &file)) return;
  m_model.LoadFile(file);
  WriteFields();
  m_session.PushFieldOfView();
  // The loaded move may have another length, so the range is taken anew and the slider starts at
  // 0.
  UpdateSlider(0);
  m_restore->setEnabled(true);
}

// Writes the move as the model holds it now, then reads the list again so that a new file appears
// in it.
void CCameraCustomDialog::SaveTo(const std::string& pathCp932) {
  tabs::SaveCustomCameraAndRelink(m_files, pathCp932, m_model.ToFile());
  RefreshFileList();
}

void CCameraCustomDialog::OnNewSave() {
  StopPreviewPlayback();
  CCusCtrlFaceSaveDialog names(tabs::SaveNameKind::kCustomCamera, Q(kSaveTitle), this);
  if (names.DoModal() != QDialog::Accepted) return;
  const std::string path = names.GetFullPath();
  // An empty path means there is no target, so nothing is written even though the dialog was
  // accepted.
  if (!path.empty()) SaveTo(path);
}

void CCameraCustomDialog::OnOverwriteSave() {
  StopPreviewPlayback();
  const std::vector<std::string> selected = SelectedNames();
  if (selected.empty()) return;
  // The first selected entry in list order.
  const std::string& name = selected.front();
  if (Ask(tabs::CustomCameraOverwriteQuestion(os::Cp932ToUtf8(name)), tabs::kCustomCameraOverwriteCaption) !=
      os::IDYES)
    return;
  SaveTo(tabs::CustomCameraPath(name));
}

void CCameraCustomDialog::OnDelete() {
  const std::vector<std::string> selected = SelectedNames();
  if (selected.empty()) return;
  // The question shows UTF-8 names, while the deletion below uses the CP932 names, so both lists
  // are kept.
  std::vector<std::string> shown;
  for (const std::string& name : selected) shown.push_back(os::Cp932ToUtf8(name));
  if (Ask(tabs::CustomCameraDeleteQuestion(shown), tabs::kCustomCameraDeleteCaption) != os::IDYES) return;
  tabs::DeleteCustomCamerasAndRelink(m_files, selected);
  RefreshFileList();
}

// [SECTION] preview and playback

void CCameraCustomDialog::OnTakePosition(int point) {
  // A running playback would keep overwriting the camera that is about to be read.
  StopPreviewPlayback();
  m_model.TakePoint(point, m_session.Camera().eye, m_session.Camera().target);
  WriteFields();
}

// Leaves the caption alone when nothing is playing, so a caller that needs it reset in that case
// must do so itself, as OnUpdatePreview does.
void CCameraCustomDialog::StopPreviewPlayback() {
  if (!m_session.Playback().IsPlaying()) return;
  m_session.Playback().Stop();
  m_play->setText(Q(kPlayCaption));
}

// Takes a frame number and shows it in the current unit. Seconds are cut down to whole ones: frame
// 95 at 30 frames per second shows 3.
void CCameraCustomDialog::ShowTime(int frame) {
  const int shown = m_model.TimeUnit() == tabs::kCameraUnitSeconds ? frame / m_model.Fps() : frame;
  m_model.SetTimePositionInUnit(shown);
  WriteFields();
  m_slider->setValue(shown);
}

// Takes one step of the playback and, if there is one, sets the camera, pushes it to the engine
// and shows the time. False means no frame came, and the camera stays where it was.
bool CCameraCustomDialog::StepPreviewPlayback() {
  tabs::PreviewFrame frame;
  if (!m_session.Playback().Step(m_model.repeat, &frame)) {
    m_play->setText(Q(kPlayCaption));
    return false;
  }
  tabs::EditorCamera& camera = m_session.Camera();
  const float eye[3] = {frame.eye.x, frame.eye.y, frame.eye.z};
  const float target[3] = {frame.target.x, frame.target.y, frame.target.z};
  std::copy(eye, eye + 3, camera.eye);
  std::copy(target, target + 3, camera.target);
  m_session.PushCameraToEngine();
  ShowTime(frame.frame);
  return true;
}

// One button both starts and pauses. Starting hands over the model's present move and begins at
// the slider, so a pause is resumed from the position the slider shows.
void CCameraCustomDialog::OnPlay() {
  if (m_session.Playback().IsPlaying()) {
    StopPreviewPlayback();  // a pause: the counter stays
    return;
  }
  m_restore->setEnabled(true);
  // The slider counts in the chosen unit but Start wants frames: position 3 in seconds at 30
  // frames per second becomes frame 90.
  const int unit = m_model.TimeUnit() == tabs::kCameraUnitSeconds ? m_model.Fps() : 1;
  m_session.Playback().Start(m_model.ToFile(), m_model.TicksPerFrame(), m_slider->value() * unit);
  m_play->setText(Q(kPauseCaption));
}

void CCameraCustomDialog::OnStop() {
  StopPreviewPlayback();
  m_session.Playback().SetCounter(0);
  ShowTime(0);
  // Without keys there is no move to take a camera from, so only the time goes back to 0.
  // Otherwise one step shows the beginning of the move.
  if (m_session.Playback().HasKeys()) StepPreviewPlayback();
}

void CCameraCustomDialog::OnUpdatePreview() {
  StopPreviewPlayback();
  // Start is used here only to load the current move and set the counter from the time position
  // field. Playback stops straight away, and the single step below shows that one frame.
  m_session.Playback().Start(m_model.ToFile(), m_model.TicksPerFrame(), m_model.TimePositionFrames());
  StopPreviewPlayback();
  m_play->setText(Q(kPlayCaption));
  StepPreviewPlayback();
  // Saves the camera just shown, so that OnRestoreCamera returns to it.
  m_session.Camera().Save();
}

void CCameraCustomDialog::OnRestoreCamera() {
  m_session.Camera().Restore();
  // Changes to the session's camera reach the engine through this push, so it has to follow
  // Restore.
  m_session.PushCameraToEngine();
}

void CCameraCustomDialog::OnResetCamera() {
  m_session.Camera().GoHome();
  m_session.PushCameraToEngine();
  m_session.Camera().Save();
}

// Runs on each timer tick: first the user's mouse camera, then the session's own step.
void CCameraCustomDialog::OnKickIdle() {
  if (!m_session.IsOpen()) return;
  const MouseCameraInput input = m_picture->TakeInput();
  tabs::EditorCamera& camera = m_session.Camera();
  // Changes eye and target in place. When it reports a change, the new camera is saved and going
  // back is switched off.
  if (StepMouseCamera(input, camera.eye, camera.target)) {
    camera.Save();
    m_restore->setEnabled(false);
  }
  // Read before Idle, because Idle can end the playback. Asked afterwards, a move that has just
  // ended would look the same as one that was not playing.
  const bool playing = m_session.Playback().IsPlaying();
  tabs::PreviewFrame frame;
  if (m_session.Idle(&frame)) {
    ShowTime(frame.frame);
  } else if (playing) {
    m_play->setText(Q(kPlayCaption));  // the move came to its end
  }
}

}  // namespace korvel::tabs_ui
