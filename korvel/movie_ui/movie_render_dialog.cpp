/*
 * Builds the movie output dialog's widgets and keeps them in step with MovieDialogModel. A user's
 * event enters Run, where ReadControls copies the fields into the model's controls record, a
 * handler works on that record and ShowModel writes it back to the widgets. A timer drives the
 * movie run through OnIdleStep, one StepMovieOutput at a time. The flags m_busy, m_showing and
 * m_closed are shared by these paths and turn away events that come from nested loops, from the
 * dialog's own writes or from its hiding. Close requests from the button, Esc and the window meet
 * in OnCancelCommand.
 */
#include "korvel/movie_ui/movie_render_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/file_dialog_folder.h"
#include "platform/ui/frame_view.h"

namespace korvel::movie_ui {
namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string S(const QString& text) { return text.toStdString(); }

template <typename W>
W* Named(W* w, int item) {
  w->setObjectName(QStringLiteral("item%1").arg(item));
  return w;
}

// Digits only, at most maxLength of them.
QLineEdit* DigitEdit(QWidget* parent, int item, int maxLength) {
  auto* e = Named(new QLineEdit(parent), item);
  e->setMaxLength(maxLength);
  int top = 1;
  // Ends at the first number with one digit too many: maxLength 5 gives 100000 and so a range of 0
  // to 99999, and 4 gives 0 to 9999. A maxLength above 9 would overflow int. An empty edit does
  // not satisfy the validator, so leaving it empty raises no editingFinished.
  for (int i = 0; i < maxLength; ++i) top *= 10;
  e->setValidator(new QIntValidator(0, top - 1, e));
  return e;
}

void SetItems(QComboBox* box, const std::vector<std::string>& items, int32_t current) {
  box->clear();
  for (const std::string& item : items) box->addItem(Q(item));
  // Set last, because clearing the box drops its selection and the first item added becomes the
  // current one.
  box->setCurrentIndex(current);
}

std::string ChooseAviFile(QWidget*) {
  ui::FileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets this one: "clip" comes back as "clip.avi".
  dialog.setDefaultSuffix("avi");
  // The filter's text as the dialog shows it, then its pattern.
  dialog.setNameFilter(QStringLiteral("AviFile(*.avi) (*.avi)"));
  ui::PrepareFileDialog(dialog);  // the movies' folder
  // The empty string stands for a cancelled choice, and OnBrowseOutput then leaves the path alone.
  // The folder is remembered only after an accepted one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  ui::RememberFileDialogChoice(dialog);
  return S(dialog.selectedFiles().front());
}

// Rows of both tables are indexed by the option's number, so a new option needs its row at the
// same place in each. Within a row the first id belongs to the 使用する radio button and the second to
// 使用しない.
constexpr int kOptionItems[movie::kMovieOptionCount][2] = {{1288, 1289}, {1293, 1294}, {1295, 1296},
                                                           {1175, 1297}, {1298, 1299}, {1176, 1300}};
constexpr const char* kOptionTitles[movie::kMovieOptionCount] = {"グローエフェクト", "ソフトフィルタ", "被写界深度",
                                                                 "セルフシャドウ",   "物理演算の使用", "ソフトシャドウ"};

}  // namespace

CMovieRenderDlg::CMovieRenderDlg(movie::MovieRunHost& host, const std::filesystem::path& settingsPath,
                                 QWidget* parent)
    : QDialog(parent), m_model(host), m_run(m_model, host) {
  setWindowTitle(QStringLiteral("- 動画出力　-"));
  // Gives the run a way to update the elapsed time, the prediction and the progress bar alone,
  // without the full ShowModel that refills the lists.
  m_run.SetShowRunDisplays([this] { ShowRunDisplays(); });
  auto* columns = new QHBoxLayout(this);

  // [SECTION] Left: the picture, the path and the figures.
  auto* left = new QVBoxLayout();
  columns->addLayout(left);
  // A run presents its frames here through view slot 0.
  m_preview = Named(new ui::FrameView(this), 1055);
  m_preview->setFixedSize(256, 144);
  left->addWidget(m_preview);
  // The host gets a plain pointer; the picture remains a child widget owned by this dialog.
  host.SetMoviePicture(static_cast<gfx::PresentTarget*>(m_preview));
  m_progress = Named(new QProgressBar(this), 1082);
  m_progress->setRange(0, 100);
  left->addWidget(m_progress);
  left->addWidget(new QLabel(QStringLiteral("出力先"), this));
  auto* pathRow = new QHBoxLayout();
  m_path = Named(new QLineEdit(this), 1053);
  m_path->setMaxLength(260);
  m_browse = Named(new QPushButton(QStringLiteral("参照"), this), 1054);
  pathRow->addWidget(m_path);
  pathRow->addWidget(m_browse);
  left->addLayout(pathRow);
  auto* figures = new QGridLayout();
  // Adds a row of caption and value and returns the value's label, the part that is rewritten
  // later.
  const auto figure = [&](int row, const char* title, int item) {
    figures->addWidget(new QLabel(QString::fromUtf8(title), this), row, 0);
    auto* value = Named(new QLabel(this), item);
    value->setAlignment(Qt::AlignRight);
    figures->addWidget(value, row, 1);
    return value;
  };
  m_temporaryUse = figure(0, "予想一時ファイル使用量", 1056);
  m_diskFree = figure(1, "ディスク空領域", 1057);
  m_elapsed = figure(2, "経過時間", 1059);
  m_predicted = figure(3, "終了予測時間", 1060);
  left->addLayout(figures);

  // [SECTION] Middle: range, picture settings, options.
  auto* middle = new QVBoxLayout();
  columns->addLayout(middle);
  auto* range = new QGroupBox(QStringLiteral("ムービー出力範囲"), this);
  auto* rangeLayout = new QGridLayout(range);
  m_unitFrames = Named(new QRadioButton(QStringLiteral("フレーム"), range), 1161);
  m_unitSeconds = Named(new QRadioButton(QStringLiteral("秒"), range), 1162);
  auto* units = new QButtonGroup(range);
  units->addButton(m_unitFrames);
  units->addButton(m_unitSeconds);
  rangeLayout->addWidget(m_unitFrames, 0, 0);
  rangeLayout->addWidget(m_unitSeconds, 0, 1);
  rangeLayout->addWidget(new QLabel(QStringLiteral("開始"), range), 1, 0);
  m_rangeStart = DigitEdit(range, 1064, 5);
  rangeLayout->addWidget(m_rangeStart, 1, 1);
  rangeLayout->addWidget(new QLabel(QStringLiteral("～　終了"), range), 1, 2);
  m_rangeEnd = DigitEdit(range, 1065, 5);
  rangeLayout->addWidget(m_rangeEnd, 1, 3);
  m_unitCaption = Named(new QLabel(range), 1301);
  rangeLayout->addWidget(m_unitCaption, 2, 0, 1, 4);
  middle->addWidget(range);

  auto* video = new QGroupBox(QStringLiteral("動画設定"), this);
  auto* videoLayout = new QGridLayout(video);
  m_aspect = Named(new QComboBox(video), 1174);
  m_aspect->addItems({QStringLiteral("4：3"), QStringLiteral("16：9")});
  m_frameRate = Named(new QComboBox(video), 1017);
  m_frameRate->addItems({"24fps", "30fps", "60fps"});
  m_resolution = Named(new QComboBox(video), 1047);
  m_width = DigitEdit(video, 1172, 4);
  m_height = DigitEdit(video, 1173, 4);
  m_video = Named(new QComboBox(video), 1046);
  m_videoDetails = Named(new QPushButton(QStringLiteral("詳細"), video), 1048);
  m_audio = Named(new QComboBox(video), 1049);
  m_audioDetails = Named(new QPushButton(QStringLiteral("詳細"), video), 1058);
  videoLayout->addWidget(new QLabel(QStringLiteral("アスペクト比"), video), 0, 0);
  videoLayout->addWidget(m_aspect, 0, 1, 1, 3);
  videoLayout->addWidget(new QLabel(QStringLiteral("フレームレート"), video), 1, 0);
  videoLayout->addWidget(m_frameRate, 1, 1, 1, 3);
  videoLayout->addWidget(new QLabel(QStringLiteral("解像度(選択または入力)"), video), 2, 0);
  videoLayout->addWidget(m_resolution, 2, 1, 1, 3);
  videoLayout->addWidget(m_width, 3, 1);
  videoLayout->addWidget(new QLabel(QStringLiteral("×"), video), 3, 2);
  videoLayout->addWidget(m_height, 3, 3);
  videoLayout->addWidget(new QLabel(QStringLiteral("動画圧縮コーデックの選択"), video), 4, 0);
  videoLayout->addWidget(m_video, 4, 1, 1, 2);
  videoLayout->addWidget(m_videoDetails, 4, 3);
  videoLayout->addWidget(new QLabel(QStringLiteral("音声圧縮コーデックの選択"), video), 5, 0);
  videoLayout->addWidget(m_audio, 5, 1, 1, 2);
  videoLayout->addWidget(m_audioDetails, 5, 3);
  middle->addWidget(video);

  auto* options = new QGroupBox(QStringLiteral("オプション"), this);
  auto* optionsLayout = new QHBoxLayout(options);
  m_bgm = Named(new QCheckBox(QStringLiteral("BGM出力"), options), 1050);
  m_se = Named(new QCheckBox(QStringLiteral("SE出力"), options), 1051);
  m_tempCompression = Named(new QCheckBox(QStringLiteral("一時ファイル圧縮"), options), 1086);
  optionsLayout->addWidget(m_bgm);
  optionsLayout->addWidget(m_se);
  optionsLayout->addWidget(m_tempCompression);
  middle->addWidget(options);

  // [SECTION] Right: the picture options of the movie, and the buttons.
  auto* right = new QVBoxLayout();
  columns->addLayout(right);
  auto* screen = Named(new QGroupBox(QStringLiteral("動画用画面表示設定"), this), 1282);
  auto* screenLayout = new QVBoxLayout(screen);
  // Button i of an option is stored at m_options[option][i], the position that ReadControls and
  // ShowModel rely on: 0 for 使用する, 1 for 使用しない.
  const auto optionGroup = [&](int option) {
    auto* box = new QGroupBox(QString::fromUtf8(kOptionTitles[option]), screen);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
      auto* radio = Named(new QRadioButton(i == 0 ? QStringLiteral("使用する") : QStringLiteral("使用しない"), box),
                          kOptionItems[option][i]);
      group->addButton(radio, i);
      row->addWidget(radio);
      m_options[size_t(option)][size_t(i)] = radio;
    }
    screenLayout->addWidget(box);
  };
  optionGroup(movie::kOptionGlow);
  auto* aaBox = new QGroupBox(QStringLiteral("アンチエイリアス"), screen);
  auto* aaRow = new QHBoxLayout(aaBox);
  m_antiAlias = Named(new QComboBox(aaBox), 1075);
  aaRow->addWidget(m_antiAlias);
  screenLayout->addWidget(aaBox);
  // Glow already has its group above the anti-aliasing box, so the loop takes up the order at the
  // soft filter.
  for (int option = movie::kOptionSoftFilter; option < movie::kMovieOptionCount; ++option) optionGroup(option);
  right->addWidget(screen);
  auto* buttons = new QHBoxLayout();
  m_startButton = Named(new QPushButton(QStringLiteral("開始"), this), 1044);
  m_close = Named(new QPushButton(this), 2);
  // Push buttons in a QDialog are auto-default, so Enter would click one of them. With that off,
  // the key reaches keyPressEvent, which applies the focused edit instead.
  for (QPushButton* b : {m_startButton, m_close, m_browse, m_videoDetails, m_audioDetails}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  buttons->addWidget(m_startButton);
  buttons->addWidget(m_close);
  right->addLayout(buttons);

  // [SECTION] Events to the model's handlers.
  using M = movie::MovieDialogModel;
  // Wraps a model handler that takes no arguments into a slot that goes through Run. The handler
  // pointer is captured by value because the slot lives on after this constructor returns.
  const auto on = [this](void (M::*handler)()) { return [this, handler] { Run([&] { (m_model.*handler)(); }); }; };
  connect(m_startButton, &QPushButton::clicked, this, [this] { Run([&] { m_run.StartMovieOutput(); }); });
  connect(m_close, &QPushButton::clicked, this, [this] { OnCancelCommand(); });
  connect(m_videoDetails, &QPushButton::clicked, this, [this] { Run([&] { m_model.OnVideoCompressorDetails(this); }); });
  connect(m_audioDetails, &QPushButton::clicked, this, [this] { Run([&] { m_model.OnAudioCompressorDetails(this); }); });
  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowseOutput(); });
  // The boxes use activated, which follows the user's choice and not setCurrentIndex, so refilling
  // them starts no handler. It also comes when the same entry is chosen again.
  connect(m_resolution, &QComboBox::activated, this, on(&M::OnResolutionChange));
  connect(m_rangeStart, &QLineEdit::editingFinished, this, on(&M::UpdateMovieEstimate));
  connect(m_rangeEnd, &QLineEdit::editingFinished, this, on(&M::UpdateMovieEstimate));
  connect(m_frameRate, &QComboBox::activated, this, on(&M::OnFrameRateChange));
  connect(m_tempCompression, &QCheckBox::clicked, this, on(&M::OnTempCompressionClicked));
  connect(m_video, &QComboBox::activated, this, on(&M::OnVideoCompressorChange));
  connect(m_audio, &QComboBox::activated, this, on(&M::OnAudioCompressorChange));
  connect(m_aspect, &QComboBox::activated, this, on(&M::OnAspectChange));
  connect(m_width, &QLineEdit::editingFinished, this, [this] { Run([&] { m_model.ApplySizeEdit(true); }); });
  connect(m_height, &QLineEdit::editingFinished, this, [this] { Run([&] { m_model.ApplySizeEdit(false); }); });
  connect(m_path, &QLineEdit::editingFinished, this, on(&M::CommitOutputPath));
  connect(m_bgm, &QCheckBox::clicked, this, on(&M::OnBgmClicked));
  connect(m_unitFrames, &QRadioButton::clicked, this, on(&M::OnUnitFrames));
  connect(m_unitSeconds, &QRadioButton::clicked, this, on(&M::OnUnitSeconds));

  // The model is set up first, since ShowModel takes the lists, captions and enabled states from
  // it. Both need the widgets above; the timer starts only when everything is filled.
  m_model.OnInitDialog(settingsPath);
  ShowModel();

  m_idle = new QTimer(this);
  m_idle->setInterval(kIdlePollMs);
  connect(m_idle, &QTimer::timeout, this, [this] { OnIdleStep(); });
  m_idle->start();
}

CMovieRenderDlg::~CMovieRenderDlg() {
  m_idle->stop();
  // The base class deletes the child widgets after m_model and m_run are already gone. Silencing
  // them here keeps a late signal, such as an edit losing focus while the dialog hides, from
  // calling into destroyed members.
  for (QObject* o : findChildren<QObject*>()) o->blockSignals(true);
  hide();
}

void CMovieRenderDlg::OnIdleStep() {
  if (m_busy || m_model.RunState() == movie::kRunStateIdle) return;
  m_busy = true;
  // A step that changes the run state may also change captions and which controls are enabled, so
  // that case needs the full ShowModel. Between such changes only the figures move, and refilling
  // every list at each frame would be wasted work.
  const int32_t before = m_model.RunState();
  m_run.StepMovieOutput();
  m_busy = false;
  if (m_model.RunState() != before)
    ShowModel();
  else
    ShowRunDisplays();
  PaceIdleSteps();
}

void CMovieRenderDlg::PaceIdleSteps() {
  const int interval = m_model.RunState() == movie::kRunStateIdle ? kIdlePollMs : 0;
  // Setting the interval of a running timer starts it afresh, so it is done only on a change and
  // not after each step.
  if (m_idle->interval() != interval) m_idle->setInterval(interval);
}

void CMovieRenderDlg::ShowRunDisplays() {
  const movie::MovieDialogControls& c = m_model.Controls();
  // Labels are written only when their text differs, since this runs after every step and the
  // times often stay the same from one frame to the next.
  if (m_elapsed->text() != Q(c.elapsed)) m_elapsed->setText(Q(c.elapsed));
  if (m_predicted->text() != Q(c.predicted)) m_predicted->setText(Q(c.predicted));
  m_progress->setValue(c.progress);
}

// Takes over only what the user can edit; lists, captions and enabled states flow the other way,
// in ShowModel. A box without entries reads as -1. The edits are passed on as text, with no
// conversion here.
void CMovieRenderDlg::ReadControls() {
  movie::MovieDialogControls& c = m_model.Controls();
  c.outputPath = S(m_path->text());
  c.rangeStart = S(m_rangeStart->text());
  c.rangeEnd = S(m_rangeEnd->text());
  c.width = S(m_width->text());
  c.height = S(m_height->text());
  c.aspect = m_aspect->currentIndex();
  c.resolution = m_resolution->currentIndex();
  c.frameRate = m_frameRate->currentIndex();
  c.videoCompressor = m_video->currentIndex();
  c.audioCompressor = m_audio->currentIndex();
  c.antiAlias = m_antiAlias->currentIndex();
  c.bgm = m_bgm->isChecked();
  c.se = m_se->isChecked();
  c.tempCompression = m_tempCompression->isChecked();
  // An option's number is the index of its checked button, so 1 means 使用しない. Looking at the second
  // button is enough, as the two exclude each other.
  for (size_t i = 0; i < c.options.size(); ++i) c.options[i] = m_options[i][1]->isChecked() ? 1 : 0;
  c.rangeUnit = m_unitSeconds->isChecked() ? 1 : 0;
}

void CMovieRenderDlg::ShowModel() {
  // Filling the controls moves focus and edits; none of it is an event of
  // the user's.
  m_showing = true;
  const movie::MovieDialogControls& c = m_model.Controls();
  // The controls' own signals only: the parts inside them (a line edit's text
  // control, a list's view) keep theirs, or a new text would never be painted.
  std::vector<QSignalBlocker> blocks;
  // The blockers last until the function returns, so the signals are still held when m_showing is
  // cleared at the end.
  for (QObject* o : std::initializer_list<QObject*>{m_path, m_rangeStart, m_rangeEnd, m_width, m_height, m_aspect,
                                                    m_resolution, m_frameRate, m_video, m_audio, m_antiAlias, m_bgm,
                                                    m_se, m_tempCompression, m_unitFrames, m_unitSeconds})
    blocks.emplace_back(o);
  for (auto& pair : m_options)
    for (QRadioButton* r : pair) blocks.emplace_back(r);
  m_path->setText(Q(c.outputPath));
  m_rangeStart->setText(Q(c.rangeStart));
  m_rangeEnd->setText(Q(c.rangeEnd));
  m_width->setText(Q(c.width));
  m_height->setText(Q(c.height));
  m_aspect->setCurrentIndex(c.aspect);
  SetItems(m_resolution, c.resolutions, c.resolution);
  m_frameRate->setCurrentIndex(c.frameRate);
  SetItems(m_video, c.videoCompressors, c.videoCompressor);
  SetItems(m_audio, c.audioCompressors, c.audioCompressor);
  SetItems(m_antiAlias, c.antiAliasEntries, c.antiAlias);
  m_bgm->setChecked(c.bgm);
  m_se->setChecked(c.se);
  m_tempCompression->setChecked(c.tempCompression);
  // Checking one button of a pair unchecks the other through their group: a stored 1 checks 使用しない,
  // and 0 checks 使用する.
  for (size_t i = 0; i < c.options.size(); ++i) m_options[i][c.options[i] ? 1 : 0]->setChecked(true);
  (c.rangeUnit ? m_unitSeconds : m_unitFrames)->setChecked(true);
  m_unitCaption->setText(Q(c.unitCaption));
  m_diskFree->setText(Q(c.diskFree));
  m_temporaryUse->setText(Q(c.temporaryUse));
  m_elapsed->setText(Q(c.elapsed));
  m_predicted->setText(Q(c.predicted));
  m_progress->setValue(c.progress);
  m_close->setText(Q(c.closeCaption));
  m_startButton->setEnabled(c.startEnabled);
  // The close button is left out on purpose of this list: it has to stay usable during a run so
  // that the run can be aborted. The start, detail and temporary compression controls follow flags
  // of their own.
  for (QWidget* w : std::initializer_list<QWidget*>{m_browse, m_video, m_resolution, m_frameRate, m_path, m_bgm, m_se,
                                                    m_rangeStart, m_rangeEnd, m_audio, m_width, m_height, m_aspect,
                                                    m_antiAlias, m_unitFrames, m_unitSeconds})
    w->setEnabled(c.settingsEnabled);
  for (auto& pair : m_options)
    for (QRadioButton* r : pair) r->setEnabled(c.settingsEnabled);
  m_tempCompression->setEnabled(c.tempCompressionEnabled);
  m_videoDetails->setEnabled(c.videoDetailsEnabled);
  m_audioDetails->setEnabled(c.audioDetailsEnabled);
  // Steps come as fast as the loop allows during a run; while idle the timer
  // only keeps watch.
  if (m_idle) m_idle->setInterval(m_model.RunState() != movie::kRunStateIdle ? 0 : 50);
  m_showing = false;
}

void CMovieRenderDlg::Run(const std::function<void()>& handler) {
  // An event that arrives at a bad moment is dropped, not queued. m_busy matters most while a
  // handler shows a message box, whose loop still delivers the dialog's timers and focus changes.
  if (m_showing || m_busy || m_closed) return;
  m_busy = true;
  // The handler must see what the widgets hold now, because ShowModel afterwards overwrites them
  // with the model's values and an edit not read here would be lost.
  ReadControls();
  handler();
  m_busy = false;
  ShowModel();
  PaceIdleSteps();
}

void CMovieRenderDlg::OnOK() {
  // Each edit gets the same handler as its editingFinished signal. With the focus anywhere else
  // Enter does nothing.
  QWidget* focus = focusWidget();
  if (focus == m_path) Run([&] { m_model.CommitOutputPath(); });
  else if (focus == m_rangeStart || focus == m_rangeEnd) Run([&] { m_model.UpdateMovieEstimate(); });
  else if (focus == m_width) Run([&] { m_model.ApplySizeEdit(true); });
  else if (focus == m_height) Run([&] { m_model.ApplySizeEdit(false); });
}

void CMovieRenderDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnOK();
    event->accept();
    return;
  }
  // Enter never gets this far, as QDialog would use it to click a default button. Esc does, and
  // QDialog answers it by calling reject, which leads to OnCancelCommand.
  QDialog::keyPressEvent(event);
}

void CMovieRenderDlg::OnCancelCommand() {
  if (m_busy) return;
  m_busy = true;
  ReadControls();
  // The run decides: true lets the dialog close, false keeps it open, and the controls are then
  // shown again because the run's state may have changed.
  const bool close = m_run.OnCancelCommand();
  m_busy = false;
  if (close) {
    m_idle->stop();
    // Set before the dialog hides, because hiding takes the focus from an edit and its
    // editingFinished would otherwise still get through Run.
    m_closed = true;
    // The base version is named explicitly; a plain reject() would come back to this method
    // through the override.
    QDialog::reject();
  } else {
    ShowModel();
    PaceIdleSteps();
  }
}

void CMovieRenderDlg::reject() { OnCancelCommand(); }

int CMovieRenderDlg::exec() {
  const int result = QDialog::exec();
  // The loop returns with nothing of the dialog's under way: no step or
  // handler runs, and any box of theirs has returned.
  if (!m_closed) {
    m_idle->stop();
    m_closed = true;
    ReadControls();
    m_run.CloseWithoutQuestion();
  }
  return result;
}

void CMovieRenderDlg::showEvent(QShowEvent* event) {
  // Lets the handlers work again when a dialog that was closed before is shown once more.
  m_closed = false;
  QDialog::showEvent(event);
}

void CMovieRenderDlg::closeEvent(QCloseEvent* event) {
  // Qt must not close the window by itself; if the run agrees, OnCancelCommand hides it through
  // QDialog::reject.
  event->ignore();
  OnCancelCommand();
}

void CMovieRenderDlg::OnBrowseOutput() {
  // The file dialog is opened outside Run, so m_busy is not held while the user browses. Run then
  // reads the other controls before the chosen path replaces the old one.
  const std::string chosen = ChooseAviFile(this);
  if (chosen.empty()) return;
  Run([&] { m_model.SetBrowsedPath(chosen); });
}

}  // namespace korvel::movie_ui
