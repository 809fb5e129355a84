/*
 * Runs the tempo dialog: the constructor builds fixed-place controls, taps arrive as window
 * messages, and m_tap does the counting and formatting that ShowFields copies into the five
 * read-only fields. Music runs beside this through m_player, which exists only from a successful
 * OnPlayBgm until OnStopBgm. Callers set path and volume before DoModal and read the rounded
 * average, path and volume afterwards from the same object.
 */
#include "korvel/tabs_ui/project/bpm_create_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "engine/util/path_names.h"
#include "korvel/controls/fast_tap_button.h"
#include "korvel/controls/tap_state.h"
#include "korvel/media/audio_file_player.h"
#include "korvel/media/media_player.h"
#include "korvel/resources/bitmap_ids.h"
#include "platform/os/clock.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/ui/message_event.h"
#include "platform/ui/open_file_dialog.h"

namespace korvel::tabs_ui {
namespace {

// 208 x 116 dialog units in the pixels of the dialog font.
constexpr int kClientWidth = 312;
// Dialog units are quarters of the font's average width and eighths of its height, so a font of 6
// by 13 pixels gives 208 * 6 / 4 = 312 and 116 * 13 / 8 = 188.5, rounded up to 189.
constexpr int kClientHeight = 189;
constexpr int kTapWidth = 137;
constexpr int kTapHeight = 73;

// The ids also form the object names, such as BpmButton1240, and the constructor looks three of
// them up as literal text. Changing kLoadBgmId, kStopBgmId or kPlayBgmId means changing that text
// too, or the button's click stays unconnected.
constexpr int kFileLabelId = 1241;
constexpr int kLoadBgmId = 1240;
constexpr int kStopBgmId = 1066;
constexpr int kPlayBgmId = 1059;
constexpr int kTapButtonId = 1060;
constexpr int kCountId = 1102;
constexpr int kBpmId = 1100;
constexpr int kAverageBpmId = 1078;
constexpr int kIntervalId = 1079;
constexpr int kAverageIntervalId = 1080;
constexpr int kResetId = 1065;

// The same filter as "BGM選択"; FFmpeg reads Ogg and MP3 as well.
constexpr const char* kMusicFilterUtf8 = "\tオーディオ ファイル(*.wav;*.wma;*.ogg;*.mp3)|*.wav;*.wma;*.ogg;*.mp3|";

QString FromCp932(const std::string& text) { return QString::fromStdString(os::Cp932ToUtf8(text)); }

}  // namespace

// An empty clock falls back to the system's TimeGetTime; a test can pass its own to time the taps
// exactly.
CBpmCreateDialog::CBpmCreateDialog(QWidget* parent, tabs::TapTempo::Clock clock)
    : QDialog(parent), m_tap(clock ? std::move(clock) : tabs::TapTempo::Clock(os::TimeGetTime)) {
  setObjectName(QStringLiteral("BpmCreateDialog"));
  setWindowTitle(QString::fromUtf8("BPM作成"));
  setFixedSize(kClientWidth, kClientHeight);

  auto* soundCaption = new QLabel(QString::fromUtf8("サウンド名"), this);
  soundCaption->setGeometry(10, 8, 60, 18);
  m_fileLabel = new QLabel(QString::fromUtf8("BGMが読み込まれていません"), this);
  m_fileLabel->setObjectName(QStringLiteral("BpmMusicName"));
  m_fileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_fileLabel->setGeometry(72, 8, kClientWidth - 82, 18);
  ui::SetControlId(m_fileLabel, kFileLabelId);

  MakeButton("BGM 読み込み", kLoadBgmId, QRect(10, 32, 92, 22));
  MakeButton("BGM 停止", kStopBgmId, QRect(110, 32, 92, 22));
  MakeButton("BGM 再生", kPlayBgmId, QRect(210, 32, 92, 22));

  m_tapButton = new CButtonFast(this);
  m_tapButton->setObjectName(QStringLiteral("BpmTapButton"));
  ui::SetControlId(m_tapButton, kTapButtonId);
  m_tapButton->setGeometry(10, 62, kTapWidth, kTapHeight);
  m_tapButton->SetImages(korvel::res::kTapButtonImages, 4, kTapWidth, kTapHeight);
  m_tapButton->ShowImage(3);

  m_count = MakeField("BEAT", "", kCountId, 62);
  m_bpm = MakeField("BPM", "", kBpmId, 82);
  m_averageBpm = MakeField("average", "", kAverageBpmId, 102);
  m_interval = MakeField("time", "ms", kIntervalId, 122);
  m_averageInterval = MakeField("ave time", "ms", kAverageIntervalId, 142);

  QPushButton* reset = MakeButton("リセット", kResetId, QRect(10, 160, 92, 22));
  QPushButton* cancel = MakeButton("キャンセル", 2, QRect(110, 160, 92, 22));
  QPushButton* apply = MakeButton("反映", 1, QRect(210, 160, 92, 22));
  connect(reset, &QPushButton::clicked, this, &CBpmCreateDialog::OnReset);
  connect(cancel, &QPushButton::clicked, this, &CBpmCreateDialog::reject);
  connect(apply, &QPushButton::clicked, this, &CBpmCreateDialog::accept);
  connect(findChild<QPushButton*>(QStringLiteral("BpmButton1240")), &QPushButton::clicked, this,
          &CBpmCreateDialog::OnLoadBgm);
  connect(findChild<QPushButton*>(QStringLiteral("BpmButton1066")), &QPushButton::clicked, this,
          &CBpmCreateDialog::OnStopBgm);
  connect(findChild<QPushButton*>(QStringLiteral("BpmButton1059")), &QPushButton::clicked, this,
          &CBpmCreateDialog::OnPlayBgm);
  // The dialog opens ready for tapping from the keyboard.
  m_tapButton->setFocus();
}

CBpmCreateDialog::~CBpmCreateDialog() { OnStopBgm(); }

// The object name is built from the control id (1066 gives BpmButton1066), which is what findChild
// relies on in the constructor.
QPushButton* CBpmCreateDialog::MakeButton(const char* textUtf8, int controlId, const QRect& place) {
  auto* button = new QPushButton(QString::fromUtf8(textUtf8), this);
  button->setObjectName(QStringLiteral("BpmButton%1").arg(controlId));
  ui::SetControlId(button, controlId);
  // Enter clicks the push button that has the focus and nothing else; the
  // template's default button is the tap button, which has no command.
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

QLineEdit* CBpmCreateDialog::MakeField(const char* labelUtf8, const char* unitUtf8, int controlId, int y) {
  auto* label = new QLabel(QString::fromUtf8(labelUtf8), this);
  label->setGeometry(156, y, 56, 18);
  auto* field = new QLineEdit(this);
  field->setObjectName(QStringLiteral("BpmField%1").arg(controlId));
  ui::SetControlId(field, controlId);
  field->setReadOnly(true);
  // The fields only display results; without focus they cannot take the keyboard away from the tap
  // button.
  field->setFocusPolicy(Qt::NoFocus);
  field->setGeometry(214, y, 64, 18);
  // An empty unit string, as for BEAT and BPM, makes no unit label.
  if (*unitUtf8) {
    auto* unit = new QLabel(QString::fromUtf8(unitUtf8), this);
    unit->setGeometry(282, y, 24, 18);
  }
  return field;
}

// Finds a field by its control id and returns null for an id that belongs to none of the five.
QLineEdit* CBpmCreateDialog::Field(int controlId) const {
  for (QLineEdit* field : {m_count, m_bpm, m_averageBpm, m_interval, m_averageInterval}) {
    if (ui::ControlIdOf(field) == controlId) return field;
  }
  return nullptr;
}

void CBpmCreateDialog::SetBgmPath(const std::string& pathCp932) {
  m_bgmPath = pathCp932;
  ShowFileName();
}

void CBpmCreateDialog::ShowFileName() {
  // An empty path leaves the label as it is, at first the constructor's text that no music is
  // loaded.
  if (!m_bgmPath.empty()) m_fileLabel->setText(FromCp932(GetFileNameFromPath(m_bgmPath)));
}

int CBpmCreateDialog::DoModal() { return exec(); }

void CBpmCreateDialog::ShowFields() {
  m_count->setText(QString::fromStdString(m_tap.CountText()));
  m_bpm->setText(QString::fromStdString(m_tap.BpmText()));
  m_averageBpm->setText(QString::fromStdString(m_tap.AverageBpmText()));
  m_interval->setText(QString::fromStdString(m_tap.IntervalText()));
  m_averageInterval->setText(QString::fromStdString(m_tap.AverageIntervalText()));
}

bool CBpmCreateDialog::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    const auto* message = static_cast<ui::WindowMessageEvent*>(event);
    // Taps come as this message and not through a clicked signal, so without this branch they
    // would never reach m_tap.
    if (message->Message() == korvel::kTapMessage) {
      OnTap();
      return true;
    }
  }
  return QDialog::event(event);
}

void CBpmCreateDialog::OnTap() {
  // The tap is recorded first, so the fields show the values that include it.
  m_tap.OnTap();
  ShowFields();
}

void CBpmCreateDialog::OnReset() {
  m_tap.OnReset();
  ShowFields();
  // The click moved the focus to the reset button; giving it back lets the next key press count as
  // a tap.
  m_tapButton->setFocus();
  m_tapButton->ShowImage(2);
}

// The music plays from its start at the dialog's volume; a file that cannot
// be played plays nothing and says nothing.
void CBpmCreateDialog::OnPlayBgm() {
  // Stopping first makes a second click start the music over, and leaves no old player running
  // when the path is empty.
  OnStopBgm();
  if (m_bgmPath.empty()) return;
  m_player = std::make_unique<AudioFilePlayer>();
  AudioFilePlayer::Options options;
  options.device = MediaOutputDevice();
  options.exactLength = false;
  if (!m_player->Open(os::ToFileSystemPath(m_bgmPath), options)) {
    // Dropping the unopened player keeps Player() null whenever nothing could be started.
    m_player.reset();
    return;
  }
  // The volume is limited only here: a stored 130 plays at 100, while GetVolume still returns 130.
  m_player->SetVolume(std::clamp(m_volume, 0, 100), -1);
  m_player->Run();
}

void CBpmCreateDialog::OnStopBgm() { m_player.reset(); }

void CBpmCreateDialog::OnLoadBgm() {
  OnStopBgm();
  std::string path;
  // A cancelled choice keeps the earlier path and label, but the music has already been stopped. A
  // new file is not started either; that waits for OnPlayBgm.
  if (ui::ShowOpenFileDialog("", os::Utf8ToCp932(kMusicFilterUtf8), &path, this) != 1 || path.empty()) return;
  m_bgmPath = path;
  ShowFileName();
}

void CBpmCreateDialog::accept() {
  // The dialog object outlives DoModal, so its destructor would stop the music too late.
  OnStopBgm();
  QDialog::accept();
}

void CBpmCreateDialog::reject() {
  // Escape, the cancel button and closing the window all end here, so each of them silences the
  // player.
  OnStopBgm();
  QDialog::reject();
}

// Escape is "キャンセル"; Enter clicks the focused push button only (on the
// tap button, it is a tap like any other key).
void CBpmCreateDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With the focus on anything but a push button the cast gives null and Enter does nothing.
    // Returning either way keeps QDialog from looking for a default button to click.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace korvel::tabs_ui
