#include "pindle/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <string>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "pindle/app/pindle_dialogs.h"
#include "pindle/app/screen_widget.h"
#include "pindle/editor/pindle_texts.h"
#include "pindle/editor/pindle_startup.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/ui/window_functions.h"

namespace pindle::app {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QString ManualPath() {
  return QString::fromStdString((os::AppFolder() / kManualFileName).string());
}

}  // namespace

MainFrame::MainFrame(PindleSettings& settings, bool fullScreenStart) : m_settings(settings) {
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
  auto* layout = new QGridLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  m_screen = new ScreenWidget(central);
  // Centred in the client area: exactly it in a window, in the middle of a full screen.
  layout->addWidget(m_screen, 0, 0, Qt::AlignCenter);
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
  m_view = std::make_unique<CharacterView>(m_rules, m_settings, std::move(services));
  m_screen->SetInput(&m_view->Input());
  BuildMenu();
  SetTitle(kEditorTitle);

  // One frame per pass through the event loop while the window is not minimised.
  m_pump.setInterval(0);
  connect(&m_pump, &QTimer::timeout, this, &MainFrame::Pump);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    connect(screen, &QScreen::geometryChanged, this, &MainFrame::ScreenChanged);
}

void MainFrame::ShowInMode() {
  ApplyLayout(m_modes.Mode() == 0 ? FrameLayout::kWindowed : FrameLayout::kFullScreen);
  // A window starts in the middle of the screen's free area, clear of the desktop's panels.
  if (m_modes.Mode() == 0) {
    QRect frame = frameGeometry();
    frame.moveCenter(ui::AvailableAreaFor(frame).center());
    move(ui::FitFrameInArea(frame, ui::AvailableAreaFor(frame)).topLeft());
  }
}

void MainFrame::ApplyLayout(FrameLayout layout) {
  switch (layout) {
    case FrameLayout::kWindowed:
      menuBar()->show();
      showNormal();
      // The client area is exactly the 1024 x 768 screen; the frame cannot be resized.
      centralWidget()->layout()->setSizeConstraint(QLayout::SetFixedSize);
      adjustSize();
      break;
    case FrameLayout::kFullScreen:
      menuBar()->hide();
      centralWidget()->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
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

void MainFrame::ScreenChanged() {
  m_view->SetDrawingEnabled(false);
  ApplyLayout(m_modes.DisplayChanged(ui::GetScreenWidth(), ui::GetScreenHeight(), ui::GetDisplayBitsPerPixel(),
                                     isMinimized()));
  if (!m_modes.DisplayTooSmall()) m_view->SetDrawingEnabled(m_view->Initialised());
}

void MainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const bool minimised = isMinimized();
  if (minimised && !m_wasMinimised) {
    m_wasMinimised = true;
    // Full screen entered by the program goes back to a window while minimised.
    if (m_modes.Minimised() == FrameLayout::kWindowed) menuBar()->show();
  } else if (!minimised && m_wasMinimised) {
    m_wasMinimised = false;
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

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::MouseMove)
    PointerAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
  return QMainWindow::eventFilter(watched, event);
}

void MainFrame::PointerAt(int clientY) {
  if (m_modes.Mode() == 0) return;
  menuBar()->setVisible(clientY <= 1);
}

MainFrame::~MainFrame() {
  m_pump.stop();
  if (m_view) m_view->ReleaseEngine();
}

ViewStart MainFrame::StartView() {
  const ViewStart start = m_view->Start(m_screen);
  if (start == ViewStart::kRunning) m_pump.start();
  return start;
}

void MainFrame::Pump() {
  if (isMinimized() || m_closed) return;
  m_view->DrawFrame();
}

void MainFrame::SetTitle(const std::string& titleUtf8) { setWindowTitle(QString::fromStdString(titleUtf8)); }

void MainFrame::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  const auto add = [this](QMenu* menu, const char* text, const QKeySequence& key, auto handler) {
    QAction* action = menu->addAction(Q(text));
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add(file, "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_view->NewCharacter(); });
  add(file, "読み込み(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_view->LoadCharacterFile(); });
  QAction* save = add(file, "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_view->SaveCharacterFile(); });
  QAction* saveAs = add(file, "名前を付けて保存(&A)...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                        [this] { m_view->SaveCharacterFileAs(); });
  file->addSeparator();
  add(file, "終了(&X)", QKeySequence(), [this] { close(); });
  connect(file, &QMenu::aboutToShow, this, [this, save, saveAs] {
    const bool named = !m_view->FilePath().empty();
    save->setEnabled(named);
    saveAs->setEnabled(named);
  });

  QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
  add(options, "設定(&C)", QKeySequence(), [this] { OpenSettings(); });
  options->addSeparator();

  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  add(help, "マニュアル(&H)...", QKeySequence(Qt::Key_F1), [this] { OpenManual(); });
  help->addSeparator();
  add(help, "バージョン情報(&A)...", QKeySequence(), [this] { RunAboutDialog(this); });

  // Alt+N minimises the window.
  auto* minimise = new QAction(this);
  minimise->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
  minimise->setShortcutContext(Qt::ApplicationShortcut);
  connect(minimise, &QAction::triggered, this, [this] { showMinimized(); });
  addAction(minimise);
}

void MainFrame::OpenManual() {
  if (!QFileInfo(ManualPath()).isFile()) {
    // F1 works whether or not the manual is installed, so a missing one is said aloud.
    const std::string text = std::string(kMsgManualMissing) + "\n" + ManualPath().toStdString();
    os::ShowMessageBox(os::Utf8ToCp932(text), os::Utf8ToCp932(kEditorTitle), os::MB_OK | os::MB_ICONWARNING);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(ManualPath()));
}

void MainFrame::OpenSettings() {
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
  // An unsupported stored mode is switched off at once, even on Cancel.
  if (switchOff) GetRenderSettings().AntiAliasSetting = 0;
  if (ok) m_view->ApplySettingsBlock(block);
  m_view->SetDrawingEnabled(m_view->Initialised());
}

void MainFrame::CloseWithoutQuestion() {
  m_skipQuestion = true;
  close();
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (!m_skipQuestion && m_view->Initialised() && !m_view->QuerySaveChanges()) {
    event->ignore();
    return;
  }
  m_closed = true;
  m_pump.stop();
  SavePindleSettings(m_settings, m_modes.Mode(), AntiAliasFactorX);
  m_view->ReleaseEngine();
  event->accept();
}

}  // namespace pindle::app
