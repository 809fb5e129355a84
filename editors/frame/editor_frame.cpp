#include "editors/frame/editor_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "editors/frame/editor_dialogs.h"
#include "editors/frame/held_user_input.h"
#include "editors/frame/screen_widget.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/startup/start_picture.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "engine/util/quit_request.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/ui/programs.h"
#include "platform/ui/startup_window_trace.h"
#include "platform/ui/window_functions.h"

namespace pindle::app {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// How long a shown window waits for the window manager to frame it once the
// event loop runs: a minute, as a manager on a loaded machine can be that
// late; a desktop without a window manager has no frame to wait for.
constexpr qint64 kFrameWaitMs = 60000;

// How long the start waits for the shown window to be mapped and painted
// before the engine starts all the same: a window manager on a loaded
// machine can take seconds, and the GL driver goes on loading meanwhile.
constexpr int kFirstPaintWaitMs = 5000;

QString ManualPath() {
  return QString::fromStdString((os::AppFolder() / kManualFileName).string());
}

}  // namespace

std::string TitleWithMark(const std::string& titleUtf8, const std::string& programTitleUtf8, bool modified) {
  if (!modified) return titleUtf8;
  const std::string suffix = " - " + programTitleUtf8;
  if (titleUtf8.size() > suffix.size() && titleUtf8.ends_with(suffix))
    return titleUtf8.substr(0, titleUtf8.size() - suffix.size()) + "*" + suffix;
  return titleUtf8 + "*";
}

EditorFrame::EditorFrame(PindleSettings& settings, bool fullScreenStart, EditorFrameConfig config)
    : m_settings(settings), m_config(std::move(config)), m_sight([this](bool seen) { SightChanged(seen); }) {
  m_modes.Create(fullScreenStart, ui::GetScreenWidth(), ui::GetScreenHeight());
  // The window's client is the fixed 1024 x 768 screen: no maximise button
  // (full screen is the program's own display mode).
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  QPalette palette = central->palette();
  palette.setColor(QPalette::Window, Qt::black);
  central->setPalette(palette);
  m_screen = new ScreenWidget(central);
  m_screen->SetPlaceholderText(Q("読み込み中..."));
  // Placed by hand in the client area (PlaceScreen), not by a layout: a full
  // screen's menu bar, shown while the pointer is at the top, takes its rows
  // from the client, which must not make the window taller than the screen.
  // A window's client is the screen's size (ApplyLayout frees it for a full screen).
  central->setFixedSize(m_screen->size());
  setCentralWidget(central);
  central->setMouseTracking(true);
  central->installEventFilter(this);
  m_screen->SetPointerWatcher([this](int y) { PointerAt(y); });

  ViewServices services;
  services.chooseOpenFile = [this](const char* filter) { return ChooseOpenFile(this, filter); };
  services.chooseSaveFile = [this](const char* filter, const std::string& initial) {
    return ChooseSaveFile(this, filter, initial);
  };
  services.setWindowTitle = [this](const std::string& title) { SetTitle(title); };
  services.runOversizedWarning = [this] { return RunOversizedWarning(this); };
  services.setWaitCursor = [](bool wait) {
    if (wait)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  m_view = m_config.makeView(m_settings, std::move(services), this);
  m_screen->SetInput(&m_view->Screen());
  BuildMenu();
  SetTitle(m_config.titleUtf8);

  // The pump looks every 16 ms (the engine's frame pacing), or when the
  // motion's next frame is due, whether the view wants a frame, while the
  // window can be seen (shown, not minimised, not fully covered, not on
  // another desktop); the view draws only when the picture can change, so an
  // untouched window costs next to nothing. Every input event of the
  // program, its dialogs' too, may change the picture.
  qApp->installEventFilter(this);
  m_pump.setTimerType(Qt::PreciseTimer);
  m_pump.setInterval(static_cast<int>(EditorView::kPumpLookMs));
  connect(&m_pump, &QTimer::timeout, this, &EditorFrame::Pump);
  m_placeTimer.setInterval(50);
  connect(&m_placeTimer, &QTimer::timeout, this, &EditorFrame::PlaceOnceFramed);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    connect(screen, &QScreen::geometryChanged, this, &EditorFrame::ScreenChanged);
  // The engine ends the program when it cannot go on (a lost device whose
  // buffers cannot be made again). The request comes from inside an engine
  // call, so the window closes once that call is over, as a posted quit
  // message ends the message loop; until then nothing more is drawn.
  SetQuitHandler([this](int exitCode) {
    m_quitRequested = true;
    QMetaObject::invokeMethod(this, [this, exitCode] { EndOnQuitRequest(exitCode); }, Qt::QueuedConnection);
  });
}

void EditorFrame::ShowInMode() {
  ui::TraceStartupWindow(this);
  ApplyLayout(m_modes.Mode() == 0 ? FrameLayout::kWindowed : FrameLayout::kFullScreen);
  // A window starts in the middle of the screen's free area, clear of the desktop's panels.
  if (m_modes.Mode() == 0) {
    // The window manager gives the shown window its title bar and border a
    // little later: placed before they are known, a window taller than the
    // free area would get its client at the top and its title bar above the
    // screen, out of the user's reach.
    // On a loaded machine they may come much later, so the window is
    // placed again once they are there.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Not framed yet, the window is left where the manager puts it: a move
    // asked for before the frame is there can outlast the one made once it
    // is (a manager late to frame the window carries both out, the first
    // one last), putting the title bar above the screen again.
    if (frameGeometry() != geometry()) PlaceInFreeArea();
    // The minute runs from the first check: the engine starts before the
    // event loop runs, which on a loaded machine takes a while itself.
    m_placeDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    m_placeTimer.start();
  }
}

void EditorFrame::PlaceInFreeArea() {
  QRect frame = frameGeometry();
  frame.moveCenter(ui::AvailableAreaFor(frame).center());
  move(ui::FitFrameInArea(frame, ui::AvailableAreaFor(frame)).topLeft());
}

void EditorFrame::PlaceOnceFramed() {
  if (m_placeDeadline.isForever()) m_placeDeadline.setRemainingTime(kFrameWaitMs);
  if (!isVisible() || isFullScreen() || m_placeDeadline.hasExpired()) {
    m_placeTimer.stop();
    return;
  }
  // Not framed yet: the window manager's frame (its title bar and border) is
  // what the placement needs, however late it comes.
  if (frameGeometry() == geometry()) return;
  m_placeTimer.stop();
  KeepTitleBarInReach();
}

void EditorFrame::KeepTitleBarInReach() {
  if (!isVisible() || isFullScreen() || isMinimized()) return;
  const QRect frame = frameGeometry();
  if (frame == geometry() || frame.top() >= ui::AvailableAreaFor(frame).top()) return;
  PlaceInFreeArea();
}

void EditorFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // A move the window manager carries out late (one the window asked for
  // before it was framed, or its own placement) may put the title bar above
  // the free area again; for as long as the frame is waited for, it is
  // brought back.
  if (!m_placeDeadline.hasExpired() && !m_placeTimer.isActive()) KeepTitleBarInReach();
}

void EditorFrame::ApplyLayout(FrameLayout layout) {
  switch (layout) {
    case FrameLayout::kWindowed:
      // The client area is exactly the 1024 x 768 screen; the frame cannot be resized.
      centralWidget()->setFixedSize(m_screen->size());
      menuBar()->show();
      showNormal();
      adjustSize();
      break;
    case FrameLayout::kFullScreen:
      menuBar()->hide();
      centralWidget()->setMinimumSize(0, 0);
      centralWidget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      showFullScreen();
      break;
    case FrameLayout::kMinimise:
      showMinimized();
      break;
    case FrameLayout::kUnchanged:
      break;
  }
}

void EditorFrame::ScreenChanged() {
  m_view->SetDrawingEnabled(false);
  ApplyLayout(m_modes.DisplayChanged(ui::GetScreenWidth(), ui::GetScreenHeight(), ui::GetDisplayBitsPerPixel(),
                                     isMinimized()));
  if (!m_modes.DisplayTooSmall()) m_view->SetDrawingEnabled(m_view->Initialised());
  m_view->RequestFrames();
}

void EditorFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const bool minimised = isMinimized();
  if (minimised && !m_wasMinimised) {
    m_wasMinimised = true;
    // Full screen entered by the program goes back to a window while minimised.
    if (m_modes.Minimised() == FrameLayout::kWindowed) menuBar()->show();
  } else if (!minimised && m_wasMinimised) {
    m_wasMinimised = false;
    ResumePump();
    bool refused = false;
    const FrameLayout layout = m_modes.Restore(ui::GetScreenWidth(), ui::GetScreenHeight(), &refused);
    if (refused) {
      ShowEditorMessage(kMsgRestoreTooSmall, os::MB_OK);
      QTimer::singleShot(0, this, [this] { showMinimized(); });
      return;
    }
    if (layout != FrameLayout::kUnchanged) QTimer::singleShot(0, this, [this, layout] { ApplyLayout(layout); });
  }
}

namespace {

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EditorFrame::eventFilter(QObject* watched, QEvent* event) {
  if (m_view && IsInputEvent(event->type())) m_view->RequestFrames();
  if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceScreen();
  if (watched == centralWidget() && event->type() == QEvent::MouseMove)
    PointerAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
  return QMainWindow::eventFilter(watched, event);
}

void EditorFrame::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_view->Initialised()) {
    m_view->Screen().SpaceReleased();
    return;
  }
  QMainWindow::keyReleaseEvent(event);
}

void EditorFrame::PlaceScreen() {
  // Centred in the client: exactly it in a window, in the middle of a full
  // screen. A client lower than the screen (a full screen's menu bar shown)
  // keeps the screen's top at the client's top and hides its bottom rows.
  const QSize client = centralWidget()->size();
  m_screen->move(std::max(0, (client.width() - m_screen->width()) / 2),
                 std::max(0, (client.height() - m_screen->height()) / 2));
}

void EditorFrame::PointerAt(int clientY) {
  if (m_modes.Mode() == 0) return;
  menuBar()->setVisible(clientY <= 1);
}

EditorFrame::~EditorFrame() {
  SetQuitHandler(nullptr);
  m_pump.stop();
  if (m_view) m_view->ReleaseEngine();
  if (m_startPictureWriter.joinable()) m_startPictureWriter.join();
}

void EditorFrame::UseStartPicture(std::filesystem::path file, std::string key, std::optional<StartPicture> picture) {
  m_startPictureFile = std::move(file);
  m_startPictureKey = std::move(key);
  if (!picture) return;
  const auto w = static_cast<int>(picture->width), h = static_cast<int>(picture->height);
  if (QSize(w, h) != m_screen->size()) return;
  // The image takes the pixels over rather than copying them.
  auto* pixels = new std::vector<uint32_t>(std::move(picture->pixels));
  m_startPicture = QImage(
      reinterpret_cast<const uchar*>(pixels->data()), w, h, static_cast<qsizetype>(w) * 4, QImage::Format_RGB32,
      [](void* owned) { delete static_cast<std::vector<uint32_t>*>(owned); }, pixels);
  m_screen->SetStartPicture(m_startPicture);
}

void EditorFrame::KeepStartPicture() {
  const QImage frame = m_screen->CurrentFrame();
  if (frame.isNull() || frame.size() != m_screen->size() || frame.format() != QImage::Format_RGB32) return;
  const bool same = !m_startPicture.isNull() && m_startPicture == frame;
  m_startPicture = QImage();
  if (same || m_startPictureWriter.joinable()) return;
  // The frame's pixels are shared, never changed: the view's next frame is a new image.
  if (m_startPictureFile.empty()) return;
  m_startPictureWriter = std::thread([frame, key = m_startPictureKey, file = m_startPictureFile] {
    StartPicture picture;
    picture.width = static_cast<uint32_t>(frame.width());
    picture.height = static_cast<uint32_t>(frame.height());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < frame.height(); ++y)
      std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.width, frame.constScanLine(y),
                  static_cast<size_t>(picture.width) * 4);
    WriteStartPicture(file, key, picture);
  });
}

ViewStart EditorFrame::StartView() {
  // The engine and the parts load for seconds before the first frame, with no
  // event loop running: the window shows its start picture or placeholder
  // first, and the pointer waits meanwhile.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  WaitForFirstPaint();
  if (m_closed) {
    // Closed before the engine came up: its settings are written, and the
    // program ends without starting what nobody will see.
    QApplication::restoreOverrideCursor();
    m_screen->SetStartPicture(QImage());
    return ViewStart::kClosed;
  }
  const ViewStart start = m_view->Start(m_screen);
  QApplication::restoreOverrideCursor();
  if (start == ViewStart::kRunning)
    m_pump.start();
  else
    m_screen->SetStartPicture(QImage());  // no screen is coming
  return start;
}

void EditorFrame::WaitForFirstPaint() {
  if (m_closed || m_screen->Painted() || !isVisible() || isMinimized()) return;
  // Every event but the user's input: a click or a key before the engine is
  // up waits for it, while the window manager's close ends the wait at once.
  // (QEventLoop::ExcludeUserInputEvents would hold that close too, on X.)
  const HeldUserInput held;
  QEventLoop loop;
  connect(m_screen, &ui::FrameView::FirstPainted, &loop, &QEventLoop::quit);
  QTimer::singleShot(kFirstPaintWaitMs, &loop, &QEventLoop::quit);
  m_firstPaintWait = &loop;
  loop.exec();
  m_firstPaintWait = nullptr;
}

void EditorFrame::Pump() {
  if (m_closed || m_quitRequested) return;
  // Hidden, minimised or out of sight: nothing to draw for until the window is seen again.
  if (isMinimized() || !isVisible() || !Seen()) {
    m_pump.stop();
    return;
  }
  // The title's unsaved mark follows the document whether or not a frame is drawn.
  if (m_view->Modified() != m_titleMarked) ShowTitle();
  // A held button repeats its work (held buttons, a camera drag) without new events.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) m_view->RequestFrames();
  uint32_t wait = m_view->PumpWaitMs();
  if (m_view->FrameWanted()) {
    const bool first = m_view->ScreenFirstPending();
    m_view->DrawFrame();
    if (first && !m_view->ScreenFirstPending()) KeepStartPicture();
    wait = std::max(m_view->PumpWaitMs(), EditorView::kPumpRestAfterFrameMs);
  }
  // The next look comes when the motion's next frame is due, if that is sooner than a tick.
  m_pump.setInterval(static_cast<int>(wait));
}

void EditorFrame::ResumePump() {
  if (m_closed || m_quitRequested || !m_view || !m_view->Initialised() || PumpRunning()) return;
  // The picture is drawn whole again, and the motion goes on where its clock is now.
  m_view->RequestFrames();
  m_pump.start(0);
}

void EditorFrame::SightChanged(bool seen) {
  if (seen)
    ResumePump();
  else
    m_pump.stop();
}

void EditorFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  m_sight.Watch(this);
  ResumePump();
}

void EditorFrame::OpenDocumentFile(const std::string& pathUtf8) {
  m_view->OpenDocumentFile(pathUtf8);
  m_view->RequestFrames();
}

void EditorFrame::SetTitle(const std::string& titleUtf8) {
  m_title = titleUtf8;
  ShowTitle();
}

void EditorFrame::ShowTitle() {
  m_titleMarked = m_view && m_view->Modified();
  setWindowTitle(QString::fromStdString(TitleWithMark(m_title, m_config.titleUtf8, m_titleMarked)));
}

void EditorFrame::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  const auto add = [this](QMenu* menu, const char* text, const QKeySequence& key, auto handler) {
    QAction* action = menu->addAction(Q(text));
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add(file, "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_view->FileNew(); });
  add(file, "読み込み(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_view->FileOpen(); });
  QAction* save = add(file, "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_view->FileSave(); });
  QAction* saveAs = add(file, "名前を付けて保存(&A)...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                        [this] { m_view->FileSaveAs(); });
  file->addSeparator();
  add(file, "終了(&X)", QKeySequence(), [this] { close(); });
  connect(file, &QMenu::aboutToShow, this, [this, save, saveAs] {
    const bool named = !m_view->DocumentName().empty();
    save->setEnabled(named);
    saveAs->setEnabled(named);
  });

  QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
  add(options, m_config.settingsItemUtf8, QKeySequence(), [this] { OpenSettings(); });
  options->addSeparator();

  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  add(help, "マニュアル(&H)...", QKeySequence(Qt::Key_F1), [this] { OpenManual(); });
  help->addSeparator();
  add(help, "バージョン情報(&A)...", QKeySequence(),
      [this] { RunAboutDialog(this, m_config.aboutCaptionUtf8, m_config.titleUtf8, m_config.aboutTextUtf8); });

  // Alt+N minimises the window.
  auto* minimise = new QAction(this);
  minimise->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
  minimise->setShortcutContext(Qt::ApplicationShortcut);
  connect(minimise, &QAction::triggered, this, [this] { showMinimized(); });
  addAction(minimise);
}

void EditorFrame::OpenManual() {
  if (!QFileInfo(ManualPath()).isFile()) {
    // F1 works whether or not the manual is installed, so a missing one is said aloud.
    const std::string text = std::string(kMsgManualMissing) + "\n" + ManualPath().toStdString();
    os::ShowMessageBox(os::Utf8ToCp932Shown(text), os::Utf8ToCp932Shown(m_config.titleUtf8),
                       os::MB_OK | os::MB_ICONWARNING);
    return;
  }
  // A desktop without a viewer for the manual says so rather than nothing.
  if (!ui::ShellOpen(os::Utf8ToCp932Path(ManualPath().toStdString()).c_str())) {
    const std::string text = std::string(kMsgManualNotOpened) + "\n" + ManualPath().toStdString();
    os::ShowMessageBox(os::Utf8ToCp932Shown(text), os::Utf8ToCp932Shown(m_config.titleUtf8),
                       os::MB_OK | os::MB_ICONWARNING);
  }
}

void EditorFrame::OpenSettings() {
  m_view->SetDrawingEnabled(false);
  SettingsDialogInput in;
  const RenderSettings& r = GetRenderSettings();
  in.antiAlias = r.AntiAliasSetting != 0;
  in.antiAliasType = r.AntiAliasType;
  in.allocatedFactor = AntiAliasFactorY;
  in.glow = m_settings.hdr;
  in.softFilter = m_settings.softFilter;
  in.animation = m_settings.animation;
  in.shadow = m_settings.shadow;
  in.softShadow = m_settings.softShadow;
  in.physics = m_settings.physical;
  in.morph = m_settings.morph;
  in.shaderModel3 = GetShaderModel3Flag() != 0;
  in.multiSampleWorks = [](int samples) { return IsMultiSampleSupported(samples) != 0; };
  int block[11] = {};
  bool switchOff = false;
  const bool ok = RunSettingsDialog(this, in, block, &switchOff);
  // An unsupported stored mode is switched off at once, even on Cancel, and
  // the settings written at the end say so.
  if (switchOff) m_view->SwitchOffAntiAliasing();
  if (ok) m_view->ApplySettingsBlock(block);
  m_view->SetDrawingEnabled(m_view->Initialised());
}

void EditorFrame::CloseWithoutQuestion() {
  m_skipQuestion = true;
  close();
}

void EditorFrame::EndOnQuitRequest(int exitCode) {
  CloseWithoutQuestion();
  QCoreApplication::exit(exitCode);
}

void EditorFrame::closeEvent(QCloseEvent* event) {
  if (!m_skipQuestion && m_view->Initialised() && !m_view->QuerySaveChanges()) {
    event->ignore();
    return;
  }
  m_closed = true;
  m_pump.stop();
  if (m_firstPaintWait) m_firstPaintWait->quit();
  SavePindleSettings(m_settings, m_modes.Mode(), AntiAliasFactorX, m_config.registryKey);
  m_view->ReleaseEngine();
  event->accept();
}

}  // namespace pindle::app
