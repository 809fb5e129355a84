// Draws the launcher's pictures into a folder, for the build to embed them as
// Qt resources (":/launcher/bitmap_<id>.png" and ":/launcher/icon_200_<size>.png").
//   tevora_launcher_art <output folder>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <array>
#include <cstdio>
#include <vector>

#include "launcher/resources/art/button_art.h"
#include "launcher/resources/art/menu_picture_art.h"
#include "launcher/resources/launcher_resources.h"
#include "platform/ui/own_runtime_folder.h"

namespace {

// Writes the picture as PNG through a temporary file, so that a failed run
// never leaves a half-written picture behind.
bool Save(const QImage& image, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) return false;
  return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  // Text needs a GUI application for its fonts, but no screen; and a runtime
  // folder, of its own where the build names none.
  const ui::OwnRuntimeFolder runtime;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }

  using launcher::art::ButtonKind;
  using launcher::art::ButtonLook;
  // The picture of each button of the resource table, top to bottom.
  const std::array<ButtonKind, launcher::kMenuButtons.size()> kinds = {
      ButtonKind::kKorvel, ButtonKind::kPindle, ButtonKind::kOstra, ButtonKind::kClassic, ButtonKind::kClose};
  struct Picture {
    int id;
    QImage image;
  };
  std::vector<Picture> pictures;
  for (size_t i = 0; i < launcher::kMenuButtons.size(); ++i) {
    const launcher::MenuButtonDef& def = launcher::kMenuButtons[i];
    pictures.push_back({def.normalBitmap, launcher::art::DrawButton(kinds[i], ButtonLook::kNormal)});
    pictures.push_back({def.hoverBitmap, launcher::art::DrawButton(kinds[i], ButtonLook::kHover)});
    pictures.push_back({def.pressedBitmap, launcher::art::DrawButton(kinds[i], ButtonLook::kPressed)});
  }
  pictures.push_back({launcher::kBitmapPicture, launcher::art::DrawMenuPicture()});
  pictures.push_back({launcher::kBitmapBar, launcher::art::DrawMenuBar()});

  bool ok = true;
  for (const Picture& picture : pictures) {
    ok &= Save(picture.image, out.filePath(QStringLiteral("bitmap_%1.png").arg(picture.id)));
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    ok &= Save(launcher::art::DrawProgramIcon(size),
               out.filePath(QStringLiteral("icon_%1_%2.png").arg(launcher::kIconProgram).arg(size)));
  }
  if (!ok) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
