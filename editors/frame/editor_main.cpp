#include "editors/frame/editor_main.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include "editors/edit_screen/screen_limits.h"
#include "editors/startup/editor_settings.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/start_picture.h"
#include "editors/wearing/part_selection.h"
#include "engine/graphics/device.h"
#include "engine/package/package_list.h"
#include "platform/gfx/draw_warm_up.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/start_draws.h"
#include "platform/os/command_line.h"
#include "platform/os/named_mutex.h"
#include "platform/os/paths.h"
#include "platform/gfx/shader_cache_home.h"
#include "platform/sound/sound_client_home.h"
#include "platform/ui/close_on_signals.h"
#include "platform/ui/font_loading.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_settings_home.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/window_functions.h"

namespace pindle::app {

int RunEditorMain(int argc, char** argv, const EditorMainConfig& config) {
  // Before any thread: these set the environment the sound library and the GL driver read.
  snd::KeepSoundClientFilesInTevoraHome();
  gfx::KeepShaderCacheInTevoraHome();
  const ui::FontLoading fonts;  // for the menu bar, before the window shows
  StartPictureLoading startPicture(config.applicationName);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(config.applicationName));
  ui::InstallMessageBoxHandler();
  ui::InstallSettingsNotices(config.titleUtf8);
  ui::InstallQtTranslations(app);  // Qt's own dialogs speak the programs' language
  ui::KeepQtSettingsInUserConfig();
  ui::EndOnSignalsDuringStartup();
  EditScreen::SetEditorTitle(config.titleUtf8);

  // The suite's lock is held until the process ends.
  os::NamedMutex mutex;
  StartupEnvironment env;
  env.colourDepth = ui::GetDisplayBitsPerPixel();
  env.screenWidth = ui::GetScreenWidth();
  env.screenHeight = ui::GetScreenHeight();
  env.mountPackages = [] { return static_cast<long>(MountPackages(nullptr)); };
  switch (RunStartupChecks(mutex, env)) {
    case StartupOutcome::kContinue: break;
    case StartupOutcome::kRefused:
    case StartupOutcome::kEndProcess: return 0;
  }

  const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
  PindleSettings settings = LoadPindleSettings(shift, config.registryKey);
  // A full-screen start only on the adapter of the last start. A windowed
  // start only records the adapter, once its engine is up, as asking for the
  // adapter waits for the GL driver to load.
  bool fullScreen = false;
  const auto checkAdapter = [&] {
    MultiSampleCapsRecord caps;
    if (CheckMultiSample(&caps) == 1)
      fullScreen = CheckDisplayInfo(settings.screenMode != 0,
                                    MakeDisplayInfo(caps.identifier.driver, caps.identifier.description),
                                    config.registryKey);
  };
  if (settings.screenMode != 0) checkAdapter();
  const std::unique_ptr<EditorFrame> frame = config.makeFrame(settings, fullScreen);
  const std::string pictureKey = startPicture.Key(StartPictureSettingsText(settings));
  frame->UseStartPicture(startPicture.Path(), pictureKey,
                         startPicture.Take(pictureKey, kScreenWidth, kScreenHeight));
  frame->ShowInMode();
  // The GL driver loads on a thread of its own while the window paints and
  // the view reads its data. Loading it holds the dynamic loader's lock for
  // a hundred milliseconds or more, and Qt's first menu bar and text layout
  // wait for that lock, so it starts only once the window is up.
  gfx::StartContextCreation();
  // Workers compile what this start links and draws, from the list the build
  // recorded beside the program, while the view loads and draws its screen.
  gfx::StartDrawWarmUp(os::AppFolder() / (std::string(config.applicationName) + gfx::kStartDrawsSuffix),
                       gfx::DefaultWarmUpWorkers());
  // However the program ends, the workers end before the frame takes the
  // device and the engine down.
  const struct WarmUpEnd {
    ~WarmUpEnd() { gfx::StopDrawWarmUp(); }
  } warmUpEnd;
  // A signal while the engine starts ends the process at once (nothing is
  // open yet, and the event loop that would close the window is not running);
  // from here on it closes the window as its close button does.
  const ViewStart start = frame->StartView();
  // Closed while it waited for its first paint: no window is left for the event loop.
  if (start == ViewStart::kClosed) return 0;
  if (settings.screenMode == 0) checkAdapter();
  if (start == ViewStart::kEndProcess1) return 1;
  ui::InstallCloseOnSignals([&frame] { frame->CloseWithoutQuestion(); });
  // A file named on the command line opens once the event loop runs, with
  // the engine and a new character up, as if the user had chosen it then.
  // QApplication has taken its own options out of argv.
  const os::CommandLineInfo commandLine = os::ParseCommandLine(argc, argv);
  if (start == ViewStart::kRunning && commandLine.shellCommand == os::CommandLineInfo::ShellCommand::kFileOpen)
    QTimer::singleShot(0, frame.get(), [&frame, file = commandLine.fileName] { frame->OpenDocumentFile(file); });
  return QApplication::exec();
}

}  // namespace pindle::app
