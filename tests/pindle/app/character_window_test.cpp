// Pindle's window on the sample content, driven through its widgets as a
// user would: clicks on the screen widget change parts, the save button's file
// dialog names the file, New starts again, and the open button's dialog reads
// the file back with the parts that were chosen.
#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/frame/screen_widget.h"
#include "editors/startup/editor_settings.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "engine/package/data_file_trouble.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/model/parts/face_part_morphs.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/graphics/device.h"
#include "engine/graphics/render_settings.h"
#include "pindle/app/main_frame.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/slider_table.h"
#include "pindle/screen/pindle_screen.h"
#include "platform/gfx/device.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "tests/editors/frame/screen_presses.h"
#include "tests/editors/frame/save_name_weighing.h"
#include "tests/support/gui/modal_watch.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kFacePageButton = 39;
constexpr int kHairPageButton = 40;
constexpr int kOpenButton = 3;
constexpr int kSaveAsButton = 4;
constexpr int kFirstCell = 6;
constexpr int kEyes = 3;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Answers the next file dialog with path once it is shown. The path goes into
// the name field itself: selectFile leaves a focused field alone, and whether
// the field has the focus yet at the first poll depends on the machine's load.
// A dialog still open after the answer is answered again; a box or a dialog
// still waiting after a few seconds is reported with its text and closed, so
// that the test fails instead of hanging.
void AnswerFileDialog(const QString& path) {
  auto* poll = new QTimer;
  auto pollsSinceAnswer = std::make_shared<int>(-1);
  auto answered = std::make_shared<QPointer<QFileDialog>>();
  QObject::connect(poll, &QTimer::timeout, [poll, path, pollsSinceAnswer, answered] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    const bool first = *pollsSinceAnswer < 0;
    if (first || (dialog && dialog == *answered && *pollsSinceAnswer % 10 == 9 && *pollsSinceAnswer < 100)) {
      if (!dialog) return;
      *answered = dialog;
      dialog->selectFile(path);
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
      static_cast<QDialog*>(dialog)->accept();  // the dialog's own accept, through the public slot
      if (first) *pollsSinceAnswer = 0;
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ADD_FAILURE() << "a box nobody answers: " << box->text().toStdString();
      box->done(QMessageBox::Cancel);
    } else if (dialog && dialog == *answered && *pollsSinceAnswer >= 100) {
      ADD_FAILURE() << "the file dialog stayed open on " << path.toStdString();
      static_cast<QDialog*>(dialog)->reject();
    }
    if (++*pollsSinceAnswer > 150) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(20);
}

class CharacterWindow : public ::testing::Test {
 protected:
  CharacterWindow()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
    EditScreen::SetEditorTitle(pindle::kEditorTitle);
    m_settings = LoadPindleSettings(false);
    m_settings.antiAlias = false;
    m_settings.requestedFactor = 1;
  }
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    m_frame = std::make_unique<pindle::app::MainFrame>(m_settings, false);
    m_frame->ShowInMode();
    QApplication::processEvents();
    ASSERT_EQ(m_frame->StartView(), pindle::ViewStart::kRunning);
    m_screen = m_frame->findChild<pindle::app::ScreenWidget*>();
    ASSERT_NE(m_screen, nullptr);
  }
  void TearDown() override {
    if (m_frame) m_frame->close();
    m_frame.reset();
  }

  // A click on the centre of a screen element, then a few idle passes.
  void Click(int element) {
    const EditScreen::ElementRect r = EditScreen::GetElementRect(element);
    QTest::mouseMove(m_screen, QPoint(r.x + r.w / 2, r.y + r.h / 2));
    QTest::mouseClick(m_screen, Qt::LeftButton, {}, QPoint(r.x + r.w / 2, r.y + r.h / 2));
    QTest::qWait(30);
  }
  // Clicks the first cell of the current list with a part the character does
  // not wear, and returns that part (-1 when the list offers none).
  int WearAnotherPart() {
    const EditScreenState& s = EditScreen::State();
    const PartList& list = s.lists[s.currentList];
    for (int k = 0; k < 8; ++k) {
      const PartListEntry e = GetPagePartEntry(list, k);
      if (!e.valid || e.worn || e.part == 999) continue;
      Click(kFirstCell + k);
      return e.part;
    }
    return -1;
  }
  QAction* MenuAction(const char* text) {
    for (QAction* menu : m_frame->menuBar()->actions())
      for (QAction* a : menu->menu()->actions())
        if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  PindleSettings m_settings;
  std::unique_ptr<pindle::app::MainFrame> m_frame;
  pindle::app::ScreenWidget* m_screen = nullptr;
};

TEST_F(CharacterWindow, a_new_character_with_changed_parts_is_saved_and_read_back_from_its_file) {
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string(pindle::kNewFileName) + " - " + pindle::kEditorTitle));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_screen->CurrentFrame().isNull(); }, 10000))
      << "the idle pump draws the character";

  Click(kFacePageButton);
  ASSERT_EQ(EditScreen::State().page, 1);
  ASSERT_EQ(EditScreen::State().currentList, kEyes);
  const int eyes = WearAnotherPart();
  ASSERT_GE(eyes, 0) << "the sample eyes list offers one part only";
  EXPECT_EQ(GetCharacterPartNumber(0, kEyes, 0, false), eyes);

  Click(kHairPageButton);
  ASSERT_EQ(EditScreen::State().page, 2);
  const int hairCategory = EditScreen::State().currentList;
  const int hair = WearAnotherPart();
  ASSERT_GE(hair, 0) << "the sample hair list offers one part only";
  EXPECT_EQ(GetCharacterPartNumber(0, hairCategory, 0, false), hair);
  EXPECT_TRUE(m_frame->View().Modified());
  // The idle pump puts the mark of unsaved changes in the title.
  const QString marked = Q(std::string(pindle::kNewFileName) + "* - " + pindle::kEditorTitle);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->windowTitle() == marked; }, 10000))
      << m_frame->windowTitle().toStdString();

  const QString path = Q((m_home.Path() / "dancer").string());
  AnswerFileDialog(path);
  Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists((m_home.Path() / "dancer.chf")));
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string("dancer.chf - ") + pindle::kEditorTitle));
  EXPECT_FALSE(m_frame->View().Modified());

  QAction* newCharacter = MenuAction("新規作成(&N)");
  ASSERT_NE(newCharacter, nullptr);
  newCharacter->trigger();  // nothing changed since the save: no question
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_NE(GetCharacterPartNumber(0, kEyes, 0, false), eyes);
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string(pindle::kNewFileName) + " - " + pindle::kEditorTitle));

  AnswerFileDialog(path + ".chf");
  Click(kOpenButton);
  EXPECT_EQ(GetCharacterPartNumber(0, kEyes, 0, false), eyes);
  EXPECT_EQ(GetCharacterPartNumber(0, hairCategory, 0, false), hair);
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string("dancer.chf - ") + pindle::kEditorTitle));
  EXPECT_TRUE(m_frame->View().HasFileName());
  EXPECT_FALSE(m_frame->View().Modified());
  EXPECT_EQ(m_boxes.Count(), 0u) << "the file opens without notices";
}

TEST_F(CharacterWindow, after_an_open_the_body_page_shows_every_slider_with_its_thumb) {
  ASSERT_EQ(EditScreen::State().page, 0);
  const int knobs[] = {176, 182, 188, 194, 200};  // the first body tab's five sliders
  for (int knob : knobs) ASSERT_EQ(EditScreen::Element(knob)->state, 1) << knob;
  const QString path = Q((m_home.Path() / "body").string());
  AnswerFileDialog(path);
  Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists(m_home.Path() / "body.chf"));
  AnswerFileDialog(path + ".chf");
  Click(kOpenButton);
  ASSERT_TRUE(m_frame->View().HasFileName());
  for (int knob : knobs) EXPECT_EQ(EditScreen::Element(knob)->state, 1) << knob;
}

// The file the command line names reaches the window once it is up (the
// program's start calls OpenDocumentFile from its event loop): it is read as
// the open button reads a chosen file, whatever characters its name holds.
TEST_F(CharacterWindow, a_character_file_named_at_start_opens_as_the_open_command_opens_it) {
  Click(kFacePageButton);
  const int eyes = WearAnotherPart();
  ASSERT_GE(eyes, 0) << "the sample eyes list offers one part only";
  const std::filesystem::path file = m_home.Path() / "キャラ_café.chf";
  AnswerFileDialog(Q(file.string()));
  Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists(file));
  QAction* newCharacter = MenuAction("新規作成(&N)");
  ASSERT_NE(newCharacter, nullptr);
  newCharacter->trigger();
  ASSERT_NE(GetCharacterPartNumber(0, kEyes, 0, false), eyes);

  m_frame->OpenDocumentFile(file.string());
  EXPECT_EQ(GetCharacterPartNumber(0, kEyes, 0, false), eyes);
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string("キャラ_café.chf - ") + pindle::kEditorTitle));
  EXPECT_EQ(m_frame->View().FilePath(), file.string());
  EXPECT_FALSE(m_frame->View().Modified());
  EXPECT_EQ(m_boxes.Count(), 0u) << "the file opens without notices";

  // A file that is not there is told as a failed read, and what is shown stays.
  const std::string gone = (m_home.Path() / "どこにもない.chf").string();
  m_frame->OpenDocumentFile(gone);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), std::string(pindle::kMsgLoadFailed) + "\n" + kMsgFileMissing + "\n\n" +
                                           os::WrapPathForMessage(gone, 48));
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), gone);
  EXPECT_EQ(GetCharacterPartNumber(0, kEyes, 0, false), eyes);
  EXPECT_EQ(m_frame->View().FilePath(), file.string());
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string("キャラ_café.chf - ") + pindle::kEditorTitle));
}

// A lost device whose buffers cannot all be made again ends the program: the
// engine says so in its box and asks to quit, and the window closes and its
// event loop ends with code 0, as the box says it must. While the box waits
// for the user the program's events go on (the pointer crosses the window on
// its way to the button), and no frame is drawn without the buffers.
TEST_F(CharacterWindow, a_lost_device_that_cannot_be_rebuilt_is_told_and_ends_the_program) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_screen->CurrentFrame().isNull(); }, 10000))
      << "the idle pump draws the character";
  std::vector<std::pair<std::string, std::string>> boxes;
  const os::MessageBoxHandler script = os::SetMessageBoxHandler(
      [&](std::string_view text, std::string_view title, unsigned flags) {
        boxes.emplace_back(os::Cp932ToUtf8(text), os::Cp932ToUtf8(title));
        for (int i = 0; i < 20; ++i) {
          QTest::mouseMove(m_screen, QPoint(400 + 5 * i, 300));
          QTest::qWait(20);
        }
        return os::FirstButtonOf(flags);
      });
  gfx::Device* device = GetD3DDevice();
  ASSERT_NE(device, nullptr);
  // Another program takes the display, and gives back less memory than the
  // engine's buffers take.
  device->SetVideoMemoryBudgetForTesting(device->VideoBytesInUse() - 1);
  device->SetCooperativeLevelForTesting(gfx::CooperativeLevel::NotReset);
  QTest::mouseMove(m_screen, QPoint(500, 400));  // the pump draws after the user's move

  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  bound.start(60000);
  EXPECT_EQ(QApplication::exec(), 0) << "the event loop ends at the engine's request";
  EXPECT_TRUE(bound.isActive());
  os::SetMessageBoxHandler(script);
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "デバイスロストからメモリの再確保に失敗しました.起動を継続できません");
  EXPECT_EQ(boxes[0].second, "デバイスロスト");
  EXPECT_EQ(boxes.size(), 1u) << "told once";
  EXPECT_FALSE(m_frame->isVisible());
  EXPECT_EQ(GetD3DDevice(), nullptr) << "the engine went with the window";
}

TEST(EditorFrameTitle, the_unsaved_mark_follows_the_documents_name) {
  const struct {
    const char* title;
    bool modified;
    const char* shown;
  } cases[] = {
      {"dancer.chf - Pindle", true, "dancer.chf* - Pindle"},
      {"dancer.chf - Pindle", false, "dancer.chf - Pindle"},
      {"Pindle", true, "Pindle*"},
      {"a - b - Pindle", true, "a - b* - Pindle"},
      {" - Pindle", true, " - Pindle*"},
  };
  for (const auto& c : cases) EXPECT_EQ(pindle::app::TitleWithMark(c.title, "Pindle", c.modified), c.shown) << c.title;
}

// A stored multisampling mode the machine cannot draw (×8 on the software
// rasteriser): the settings dialog shows 無し, and after OK the settings kept
// for the next start say 無し too, and the engine draws without it.
class CharacterWindowOnAStoredMultisampleMode : public CharacterWindow {
 protected:
  CharacterWindowOnAStoredMultisampleMode() {
    // The highest multisampling mode the machine lacks; ×8 where it has every one.
    for (int mode = 7; mode >= 5; --mode)
      if (!IsMultiSampleSupported(AntiAliasMode(mode).samples)) {
        m_storedMode = mode;
        break;
      }
    ApplyAntiAliasMode(m_settings, m_storedMode);
  }
  int m_storedMode = 7;
};

TEST_F(CharacterWindowOnAStoredMultisampleMode, a_mode_the_machine_cannot_draw_is_not_kept_for_the_next_start) {
  const bool drawable = IsMultiSampleSupported(AntiAliasMode(m_storedMode).samples) != 0;
  QAction* settings = MenuAction("設定(&C)");
  ASSERT_NE(settings, nullptr);
  QString shown;
  QTimer::singleShot(0, [&shown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* modes = dialog->findChild<QComboBox*>()) shown = modes->currentText();
    dialog->accept();
  });
  settings->trigger();
  ASSERT_FALSE(shown.isEmpty()) << "the settings dialog did not come up";
  if (drawable) {
    // A machine that draws every mode keeps the stored one.
    EXPECT_EQ(m_settings.antiAliasMode, m_storedMode);
    return;
  }
  EXPECT_EQ(shown, QString::fromUtf8(AntiAliasMode(0).text));
  EXPECT_EQ(GetRenderSettings().AntiAliasSetting, 0);
  EXPECT_EQ(m_settings.antiAliasMode, 0);
  EXPECT_FALSE(m_settings.antiAlias);
  m_frame->close();
  m_frame.reset();
  EXPECT_EQ(LoadPindleSettings(false).antiAliasMode, 0) << "the next start would try the mode again";
}

// Pixels of the area the character stands in, left of the editing screen and
// above its buttons, that are not black.
int LitPixelsOfTheCharacterArea(const QImage& frame) {
  int n = 0;
  for (int y = 0; y < std::min(560, frame.height()); ++y)
    for (int x = 0; x < std::min(600, frame.width()); ++x) n += (frame.pixel(x, y) & 0xffffffu) != 0;
  return n;
}

// Started on the mode the machine lacks, the window draws the character at
// once (without anti-aliasing), and still after the settings dialog.
TEST_F(CharacterWindowOnAStoredMultisampleMode, the_character_is_drawn_from_the_start_and_after_the_dialog) {
  if (IsMultiSampleSupported(AntiAliasMode(m_storedMode).samples)) GTEST_SKIP() << "the machine draws every mode";
  const auto drawn = [this] { return LitPixelsOfTheCharacterArea(m_screen->CurrentFrame()) > 5000; };
  EXPECT_TRUE(QTest::qWaitFor(drawn, 20000)) << "the character area stays black";
  EXPECT_FALSE(m_settings.antiAlias);
  QAction* settings = MenuAction("設定(&C)");
  ASSERT_NE(settings, nullptr);
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  settings->trigger();
  // Frames drawn after the dialog: the shown picture is replaced a few times.
  qint64 key = m_screen->CurrentFrame().cacheKey();
  int newFrames = 0;
  const auto drawnAgain = [&] {
    if (m_screen->CurrentFrame().cacheKey() != key) {
      key = m_screen->CurrentFrame().cacheKey();
      ++newFrames;
    }
    return newFrames >= 3 && drawn();
  };
  EXPECT_TRUE(QTest::qWaitFor(drawnAgain, 20000)) << "black after the dialog";
}

TEST_F(CharacterWindow, the_fixed_size_window_offers_no_maximise_button) {
  EXPECT_FALSE(m_frame->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(m_frame->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(m_frame->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(CharacterWindow, the_manual_command_says_so_when_the_manual_is_not_installed) {
  // A program folder without the manual the build puts beside the programs.
  const testsupport::TempDir bare;
  os::SetAppFolderForTesting(bare.Path());
  QAction* manual = MenuAction("マニュアル(&H)...");
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(manual->isEnabled()) << "F1 must reach the command";
  manual->trigger();
  os::SetAppFolderForTesting(m_app);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            std::string(pindle::kMsgManualMissing) + "\n" + (bare.Path() / pindle::kManualFileName).string());
}

TEST_F(CharacterWindow, the_manual_command_says_so_when_no_program_can_show_the_manual) {
  // The manual is there, but the desktop finds no viewer for it.
  const testsupport::TempDir bare;
  std::ofstream(bare.Path() / pindle::kManualFileName) << "%PDF-1.4\n";
  os::SetAppFolderForTesting(bare.Path());
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bare.Path().string()));
  QAction* manual = MenuAction("マニュアル(&H)...");
  ASSERT_NE(manual, nullptr);
  manual->trigger();
  qputenv("PATH", path);
  os::SetAppFolderForTesting(m_app);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            std::string(pindle::kMsgManualNotOpened) + "\n" + (bare.Path() / pindle::kManualFileName).string());
}

// The tour of the editor's menu on a new character: each entry the menu bar
// offers, pressed through its own action, shows the window it stands for
// (closed again at once) or is greyed while it cannot act. The frame's menu
// is Ostra's too.
TEST_F(CharacterWindow, each_menu_entry_shows_its_window_or_stays_greyed_until_it_can_act) {
  struct Entry {
    const char* text;
    bool enabled;
    const char* window;  // the start of "ClassName: title", "" none
  };
  const Entry entries[] = {
      {"新規作成(&N)", true, ""},
      {"読み込み(&O)...", true, "QFileDialog: "},
      // A new character is named "新規ファイル.chf" and asks for a name when saved.
      {"上書き保存(&S)", true, "QFileDialog: "},
      {"名前を付けて保存(&A)...", true, "QFileDialog: "},
      {"設定(&C)", true, "QDialog: 設定"},
      {"バージョン情報(&A)...", true, "QDialog: Tevora -ピンドル-"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    QAction* action = MenuAction(e.text);
    ASSERT_NE(action, nullptr);
    for (QMenu* popup : m_frame->menuBar()->findChildren<QMenu*>()) emit popup->aboutToShow();  // opened anew
    EXPECT_EQ(action->isEnabled(), e.enabled);
    if (!e.enabled) continue;
    testsupport::ExpectOneStartingWith(testsupport::ModalWindowsOfPress([action] { action->trigger(); }), e.window);
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// Save As weighs a typed name with the ".chf" the view adds to it: a name
// of 252 bytes typed without it gets the too-long note and no Save, where
// Save and Enter took it and the write failed. Nothing is told.
TEST_F(CharacterWindow, save_as_weighs_a_name_with_the_suffix_the_save_adds) {
  QAction* saveAs = MenuAction("名前を付けて保存(&A)...");
  ASSERT_NE(saveAs, nullptr);
  EXPECT_TRUE(testsupport::ExpectSaveAsWeighsNamesWithTheViewsSuffix([saveAs] { saveAs->trigger(); }, "chf"));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// Alt+N typed on the window minimises it.
TEST_F(CharacterWindow, alt_n_minimises_the_window) {
  m_frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
  QTest::keyClick(m_frame.get(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->isMinimized(); }, 5000));
  m_frame->showNormal();
}

// The editing screen's tour: the window starts with the preview motion and
// the physics off (as a user can set them in the settings dialog), so that
// the character stands still and a press's effect is all that changes the
// picture.
class CharacterScreenTour : public CharacterWindow {
 protected:
  CharacterScreenTour() : m_presses(nullptr) {
    m_settings.animation = false;
    m_settings.physical = false;
  }
  void SetUp() override {
    CharacterWindow::SetUp();
    if (HasFatalFailure()) return;
    m_presses = editortest::ScreenPresses(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LitPixelsOfTheCharacterArea(m_screen->CurrentFrame()) > 5000; }, 20000))
        << "the character is never drawn";
    // The first frames lay the screen and then the character: the tour starts once they are done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->View().FrameWanted(); }, 20000));
  }
  // The tour leaves changes no file holds: the window goes without asking.
  void TearDown() override {
    if (m_frame) m_frame->CloseWithoutQuestion();
    m_frame.reset();
  }

  // Targets the table names by what they hold, found on the screen as it is:
  // a cell by the part it shows, a swatch by its group, column and row.
  static constexpr int kUnwornCell = -2;  // the first cell of the list with a part not worn
  static constexpr int Swatch(int group, int column, int row) { return 2000 + 100 * group + 10 * column + row; }
  static int ResolveCell(int target) {
    if (target != kUnwornCell) return target;
    const EditScreenState& s = EditScreen::State();
    if (s.currentList < 0) return -1;
    const PartList& list = s.lists[s.currentList];
    for (int k = 0; k < 8; ++k) {
      const PartListEntry e = GetPagePartEntry(list, k);
      if (e.valid && e.part != 999 && !e.worn) return kFirstCell + k;
    }
    return -1;
  }
  // The point a press on the target is made at, and the element the screen
  // must find there (a swatch: any swatch, -2).
  static QPoint PointOf(int target, editortest::Spot spot, int* element) {
    if (target >= 2000) {
      const int g = (target - 2000) / 100, c = (target / 10) % 10, r = target % 10;
      *element = -2;
      return {EditScreen::SwatchX(g, c) + 4, EditScreen::SwatchY(g, r) + 4};
    }
    *element = ResolveCell(target);
    return editortest::ScreenPresses::PointOf(*element, spot);
  }
  static bool Under(QPoint at, int element) {
    const int hit = EditScreen::HitTest(at.x(), at.y());
    return element == -2 ? hit >= 321 && hit <= 1184 : element >= 0 && hit == element;
  }
  // Starts a new character on its body page, the changes before not kept.
  void StartAgain() {
    QAction* newCharacter = MenuAction("新規作成(&N)");
    ASSERT_NE(newCharacter, nullptr);
    if (m_frame->View().Modified()) m_boxes.Answer(os::IDNO);
    newCharacter->trigger();
    // A group's palette or sliders survive the new character: each is back on its sliders.
    const struct {
      int page, tab, group, slidersButton;
    } groups[] = {{39, 76, 0, 52}, {39, 76, 1, 55}, {40, 72, 2, 58},  {40, 72, 3, 61},
                  {40, 72, 4, 64}, {40, 72, 5, 67}, {38, 257, 6, 261}, {38, 257, 7, 296}};
    for (const auto& g : groups) {
      if (!EditScreen::State().paletteFlags[g.group]) continue;
      m_presses.Click(g.page);
      if (EditScreen::Element(g.tab)->state != 3) m_presses.Click(g.tab);
      m_presses.Click(g.slidersButton);
    }
    m_presses.Click(38);
    if (EditScreen::Element(252)->state != 3) m_presses.Click(252);
  }

  // Sets the switch of the settings dialog "設定" titled `title` and closes
  // the dialog with OK, as the user does.
  void SwitchInSettings(const char* title, bool on) {
    QAction* settings = MenuAction("設定(&C)");
    ASSERT_NE(settings, nullptr);
    bool found = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        const QList<QRadioButton*> radios = box->findChildren<QRadioButton*>();
        if (box->title() != QString::fromUtf8(title) || radios.size() != 2) continue;
        QTest::mouseClick(radios[on ? 0 : 1], Qt::LeftButton);  // "使用する" / "使用しない"
        found = true;
      }
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK")) QTest::mouseClick(button, Qt::LeftButton);
    });
    settings->trigger();
    ASSERT_TRUE(found) << "no switch " << title << " in the settings dialog";
  }

  editortest::ScreenPresses m_presses;
};

// The tour with the preview motion playing.
class CharacterScreenTourWithTheMotion : public CharacterScreenTour {
 protected:
  CharacterScreenTourWithTheMotion() { m_settings.animation = true; }
};

// Where a press's effect shows on the screen.
const QRect kCharacterArea(0, 0, 600, 560);
const QRect kListArea(612, 246, 366, 450);  // the panel below the tabs: cells, rows, colour groups
const QRect kPresetRows(637, 253, 283, 410);
const QRect kFigure(0, 0, 600, 768);  // the character down to the screen's bottom, hands and legs too

// The three digits of a slider from the first one's element.
QRect DigitsFrom(int first) {
  const EditScreen::ElementRect a = EditScreen::GetElementRect(first);
  return QRect(a.x, a.y, 30, 15);
}

// Every element of the editing screen, pressed as a user presses it after
// the clicks that bring it up, changes what the screen shows where its
// effect belongs: a page or tab its panel, a part cell, a slider, a swatch
// or a preset the character, a slider's digits and a reset the number shown;
// an element the screen gives no work there leaves it as it was. One table
// per part of the screen.
using editortest::Press;
using editortest::Spot;

struct Row {
  std::string control;
  std::vector<int> path;  // clicked first, in order
  int target;
  Press press;
  Spot spot;
  QRect where;      // an empty rect: the digits from `digits`
  int least = 200;  // differing pixels at the least; 0: the press changes nothing there
  int digits = -1;
};

class CharacterScreenTable : public CharacterScreenTour {
 protected:
  void Tour(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.control);
      TourRow(r);
    }
  }
  void TourRow(const Row& r) {
    StartAgain();
    for (int step : r.path) {
      if (step < 2000 && EditScreen::Element(step)->state == 3) continue;  // the tab shown already
      int element = -1;
      const QPoint at = PointOf(step, editortest::Spot::kCentre, &element);
      ASSERT_TRUE(Under(at, element)) << "the path's " << step << " is not on the screen: "
                                      << EditScreen::HitTest(at.x(), at.y()) << " boxes " << m_boxes.Count();
      m_presses.Press(at, Press::kClick);
    }
    int element = -1;
    const QPoint at = PointOf(r.target, r.spot, &element);
    ASSERT_TRUE(Under(at, element)) << "element " << r.target << " is not under the pointer: "
                                    << EditScreen::HitTest(at.x(), at.y());
    const QRect where = r.where.isEmpty() ? DigitsFrom(r.digits) : r.where;
    m_presses.Hover(at);
    const QImage before = m_presses.FrameAfterEvents();
    // A knob is dragged away from the end of the track it is nearer.
    Press press = r.press;
    if (press == Press::kDragRight) {
      const EditScreen::ElementRect track = EditScreen::GetElementRect(EditScreen::Element(element)->parent);
      if (at.x() > track.x + track.w / 2) press = Press::kDragLeft;
    }
    if (r.least == 0) {
      m_presses.Press(at, press, m_presses.TwoFramesDrawn());
      EXPECT_EQ(editortest::DifferingPixels(before, m_presses.FrameAfterEvents(), where), 0)
          << "element " << element << " changed what it should leave";
      return;
    }
    m_presses.Press(at, press, [&] {
      return editortest::DifferingPixels(before, m_screen->CurrentFrame(), where) >= r.least;
    });
    const int changed = m_presses.WaitForChange(before, where, r.least);
    EXPECT_GE(changed, r.least) << "element " << element << " changed " << changed << " pixels where it acts";
  }
};

TEST_F(CharacterScreenTable, the_page_buttons_tabs_and_part_cells_show_their_lists_and_put_the_part_on) {
  Tour({
      // Pages and tabs: the panel below the tabs shows the page's or tab's own content.
      {"page button 顔", {}, 39, Press::kClick, Spot::kCentre, kListArea},
      {"page button 髪", {}, 40, Press::kClick, Spot::kCentre, kListArea},
      {"page button 体", {40}, 38, Press::kClick, Spot::kCentre, kListArea},
      {"face tab eyebrows", {39}, 74, Press::kClick, Spot::kCentre, kListArea},
      {"face tab 2", {39}, 75, Press::kClick, Spot::kCentre, kListArea},
      {"face tab colours", {39}, 76, Press::kClick, Spot::kCentre, kListArea},
      {"face tab eyes", {39, 74}, 73, Press::kClick, Spot::kCentre, kListArea},
      {"hair tab 1", {40}, 69, Press::kClick, Spot::kCentre, kListArea},
      {"hair tab 2", {40}, 70, Press::kClick, Spot::kCentre, kListArea},
      {"hair tab 3", {40}, 71, Press::kClick, Spot::kCentre, kListArea},
      {"hair tab colours", {40}, 72, Press::kClick, Spot::kCentre, kListArea},
      {"hair tab 0", {40, 69}, 68, Press::kClick, Spot::kCentre, kListArea},
      {"body tab 1", {}, 253, Press::kClick, Spot::kCentre, kListArea},
      {"body tab 2", {}, 254, Press::kClick, Spot::kCentre, kListArea},
      {"body tab presets", {}, 255, Press::kClick, Spot::kCentre, kListArea},
      {"body tab specials", {}, 256, Press::kClick, Spot::kCentre, kListArea},
      {"body tab skin colours", {}, 257, Press::kClick, Spot::kCentre, kListArea},
      {"body tab 0", {253}, 252, Press::kClick, Spot::kCentre, kListArea},
      // Part cells: the part is put on the character.
      {"eyes cell", {39}, kUnwornCell, Press::kClick, Spot::kCentre, kCharacterArea},
      {"eyebrows cell", {39, 74}, kUnwornCell, Press::kClick, Spot::kCentre, kCharacterArea},
      {"front hair cell", {40}, kUnwornCell, Press::kClick, Spot::kCentre, kCharacterArea},
  });
}

TEST_F(CharacterScreenTable, the_body_sliders_and_their_resets_shape_the_character_and_show_their_values) {
  std::vector<Row> rows = {
      // Body sliders: the track beside the knob held, the knob dragged, the digits and the wheel.
      {"body size track", {}, 175, Press::kHold, Spot::kLeftEnd, kCharacterArea},
      {"body size digits click", {}, 177, Press::kClick, Spot::kCentre, {}, 1, 177},
      {"body size digits right click", {}, 177, Press::kRightClick, Spot::kCentre, {}, 1, 177},
      {"body size digits wheel up", {}, 178, Press::kWheelUp, Spot::kCentre, {}, 1, 177},
      {"body size track wheel down", {}, 175, Press::kWheelDown, Spot::kLeftEnd, {}, 1, 177},
      {"subpage reset", {183}, 277, Press::kClick, Spot::kCentre, {}, 1, 183},
  };
  // Each body slider's knob dragged, its row's reset after a step of its digits.
  struct BodyRow {
    const char* label;
    int tab, row;
  };
  const BodyRow bodyRows[] = {
      {"体の大きさ", 252, 174}, {"頭の大きさ", 252, 180}, {"顔の長さ", 252, 186}, {"首の太さ", 252, 192},
      {"首の長さ", 252, 198},   {"体つき", 253, 43},     {"肩幅", 253, 204},     {"胴の長さ", 253, 210},
      {"胴の太さ", 253, 216},   {"腕の横幅", 253, 222}, {"腕の太さ", 253, 228}, {"手の大きさ", 254, 234},
      {"腰の幅", 254, 240},     {"脚の長さ", 254, 246},
  };
  const int resetRows[14] = {174, 246, 180, 186, 192, 198, 43, 204, 210, 216, 222, 228, 234, 240};
  for (const BodyRow& b : bodyRows) {
    const int knob = b.row == 43 ? 80 : b.row + 2;
    const bool neck = b.row == 192 || b.row == 198;  // a short neck under the chin
    rows.push_back({std::string(b.label) + " knob", {b.tab}, knob, Press::kDragRight, Spot::kCentre, kFigure,
                    neck ? 50 : 200});
    const int reset = 278 + static_cast<int>(std::find(std::begin(resetRows), std::end(resetRows), b.row) -
                                             std::begin(resetRows));
    rows.push_back({std::string(b.label) + " reset", {b.tab, knob + 3}, reset, Press::kClick, Spot::kCentre, {}, 1,
                    knob + 1});
  }
  Tour(rows);
}

TEST_F(CharacterScreenTable, the_colour_groups_sliders_palettes_swatches_and_copies_colour_the_character) {
  Tour({
      // Colour groups of the face: sliders, the palette and sliders buttons, a swatch.
      {"eye colour knob", {39, 76}, 87, Press::kDragRight, Spot::kCentre, kCharacterArea, 20},
      {"eye colour digits", {39, 76}, 92, Press::kRightClick, Spot::kCentre, {}, 1, 90},
      {"eye colour palette button", {39, 76}, 51, Press::kClick, Spot::kCentre, kListArea},
      {"eye colour sliders button", {39, 76, 51}, 52, Press::kClick, Spot::kCentre, kListArea},
      {"eye colour swatch", {39, 76, 51}, Swatch(0, 8, 2), Press::kClick, Spot::kCentre, kCharacterArea, 20},
      {"eyebrow colour knob", {39, 76}, 102, Press::kDragRight, Spot::kCentre, kCharacterArea, 20},
      {"eyebrow colour palette button", {39, 76}, 54, Press::kClick, Spot::kCentre, kListArea},
      {"eyebrow colour sliders button", {39, 76, 54}, 55, Press::kClick, Spot::kCentre, kListArea},
      {"face colour copied to the hair", {39, 76, 54, Swatch(1, 8, 2)}, 77, Press::kClick, Spot::kCentre,
       kCharacterArea},
      // Colour groups of the hair.
      {"hair colour 1 knob", {40, 72}, 117, Press::kDragRight, Spot::kCentre, kCharacterArea},
      {"hair colour 2 knob", {40, 72}, 147, Press::kDragRight, Spot::kCentre, {}, 1, 150},
      {"hair colour 3 knob", {40, 72}, 132, Press::kDragRight, Spot::kCentre, kCharacterArea},
      {"hair colour 4 knob", {40, 72}, 162, Press::kDragRight, Spot::kCentre, kCharacterArea},
      {"hair colour 1 palette button", {40, 72}, 57, Press::kClick, Spot::kCentre, kListArea},
      {"hair colour 2 palette button", {40, 72}, 63, Press::kClick, Spot::kCentre, kListArea},
      {"hair colour 3 palette button", {40, 72}, 60, Press::kClick, Spot::kCentre, kListArea},
      {"hair colour 4 palette button", {40, 72}, 66, Press::kClick, Spot::kCentre, kListArea},
      {"hair colour 1 sliders button", {40, 72, 57}, 58, Press::kClick, Spot::kCentre, kListArea},
      {"hair swatch", {40, 72, 57}, Swatch(2, 8, 2), Press::kClick, Spot::kCentre, kCharacterArea},
      {"first hair colour copied to the others", {40, 72, 57, Swatch(2, 8, 2)}, 78, Press::kClick, Spot::kCentre,
       QRect(612, 361, 366, 330)},
      // The two skin colours.
      {"skin colour knob", {257}, 265, Press::kDragRight, Spot::kCentre, kCharacterArea},
      {"second skin colour knob", {257}, 300, Press::kDragRight, Spot::kCentre, {}, 1, 303},
      {"skin palette button", {257}, 260, Press::kClick, Spot::kCentre, kListArea},
      {"second skin palette button", {257}, 295, Press::kClick, Spot::kCentre, kListArea},
      {"skin sliders button", {257, 260}, 261, Press::kClick, Spot::kCentre, kListArea},
      {"skin swatch", {257, 260}, Swatch(6, 8, 2), Press::kClick, Spot::kCentre, kCharacterArea},
      // The resets after a step of the green digits (red stands at 255).
      {"skin colour reset", {257, 273}, 292, Press::kClick, Spot::kCentre, {}, 1, 271},
      {"second skin colour reset", {257, 308}, 312, Press::kClick, Spot::kCentre, {}, 1, 306},
      // A skin colour's reset still answers once its group has shown its palette, and in it.
      {"skin colour reset after the palette", {257, 260, 261, 273}, 292, Press::kClick, Spot::kCentre, {}, 1, 271},
      {"second skin colour reset after the palette", {257, 295, 296, 308}, 312, Press::kClick, Spot::kCentre, {}, 1,
       306},
      {"skin colour reset in palette mode", {257, 273, 260}, 292, Press::kClick, Spot::kCentre, kCharacterArea, 20},
  });
}

TEST_F(CharacterScreenTable, the_preset_lists_and_the_camera_buttons_change_the_body_and_the_view) {
  std::vector<Row> rows = {
      // The preset list: its rows, arrows, track, grip and the wheel over it.
      // The arrows, the track and the wheel move the part lists only: beside the
      // preset rows they change nothing (the grip alone scrolls them).
      {"preset arrow down", {255}, 32, Press::kHold, Spot::kCentre, kPresetRows, 0},
      {"preset scroll track", {255}, 30, Press::kHold, Spot::kBottom, kPresetRows, 0},
      {"preset list wheel", {255}, 313, Press::kWheelDown, Spot::kCentre, kPresetRows, 0},
      {"preset grip", {255}, 34, Press::kDragDown, Spot::kCentre, kListArea},
      // The camera buttons below the picture.
      {"zoom in button", {}, 0, Press::kHold, Spot::kCentre, kCharacterArea},
      {"zoom out button", {}, 2, Press::kHold, Spot::kCentre, kCharacterArea},
  };
  // Each visible row of the preset and special lists gives the character its body.
  for (int row = 0; row < 7; ++row)
    rows.push_back({"preset row " + std::to_string(row), {255}, 313 + row, Press::kClick, Spot::kCentre, kCharacterArea});
  for (int row = 0; row < 6; ++row)
    rows.push_back({"special row " + std::to_string(row), {256}, 313 + row, Press::kClick, Spot::kCentre,
                    kCharacterArea});
  Tour(rows);
}

}  // namespace

namespace {

// The mouse on the character: a left drag turns it, a right drag pans it, the
// wheel zooms; a middle click on it and the camera reset button bring the
// first picture back.
TEST_F(CharacterScreenTour, the_mouse_turns_pans_and_zooms_the_character_and_the_reset_brings_the_first_view_back) {
  const QPoint character(300, 300);
  ASSERT_EQ(EditScreen::HitTest(character.x(), character.y()), 320) << "the character's background";
  m_presses.Hover(character);
  const QImage home = m_presses.FrameAfterEvents();
  const struct {
    const char* control;
    editortest::Press press;
    bool middleResets;  // brought back by the middle click, else by the reset button
  } moves[] = {
      {"left drag turns", editortest::Press::kDragRight, true},
      {"right drag pans", editortest::Press::kRightDrag, false},
      {"wheel zooms in", editortest::Press::kWheelUp, true},
      {"wheel zooms out", editortest::Press::kWheelDown, false},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.control);
    m_presses.Press(character, m.press);
    EXPECT_GE(m_presses.WaitForChange(home, kCharacterArea, 2000), 2000);
    if (m.middleResets)
      m_presses.Press(character, editortest::Press::kMiddleClick);
    else
      m_presses.Click(1);
    m_presses.Hover(character);
    // The camera comes home; the eyes, which follow it, may settle a pixel or so apart.
    int apart = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (apart = editortest::DifferingPixels(home, m_screen->CurrentFrame(), kCharacterArea)) < 300; },
        5000))
        << "the first picture does not come back: " << apart << " pixels apart";
  }
}

// The camera moves of the gaze tests, each made from the first view: the
// character turned 45 degrees to either side by left drags (the editor turns
// the character for the camera's turn), and brought near and far to one side
// by the wheel and right drags, which leaves its head well off the camera's
// axis. The eyes' horizontal gaze weight at the end: 45 degrees on a full
// turn of 60 (a little more, the head standing off the turning axis), towards
// the camera; the head far to the side turns them the other way.
struct CameraMove {
  const char* name;
  editortest::Press press;
  int presses;
  int wheelStepsNear;
  float leastYaw, mostYaw;
};
constexpr CameraMove kGazeMoves[] = {
    {"turned left", editortest::Press::kDragLeft, 3, 0, 0.6f, 0.95f},
    {"turned right", editortest::Press::kDragRight, 3, 0, -0.95f, -0.6f},
    {"near and to the side", editortest::Press::kRightDrag, 8, 8, -1.0f, -0.3f},
};

void MakeCameraMove(editortest::ScreenPresses& presses, const CameraMove& move) {
  const QPoint character(300, 300);
  presses.Press(character, editortest::Press::kMiddleClick);  // the first view
  for (int i = 0; i < move.wheelStepsNear; ++i) presses.Press(character, editortest::Press::kWheelDown);
  for (int i = 0; i < move.presses; ++i) presses.Press(character, move.press);
}

// With the motion off and 目線追従 on (the tour's settings), the eyes reach
// the camera after each move, and then the program rests; the picture shows
// them turned (switching 目線追従 off moves the pupils back), and back in the
// first view they look straight ahead again.
TEST_F(CharacterScreenTour, with_the_motion_off_the_eyes_reach_the_camera_after_a_move_and_the_pump_rests) {
  ASSERT_TRUE(m_settings.morph);
  for (const CameraMove& move : kGazeMoves) {
    SCOPED_TRACE(move.name);
    MakeCameraMove(m_presses, move);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->View().FrameWanted(); }, 30000)) << "the program never rests";
    const FacePartState gaze(GetCharacterSlot(0));
    EXPECT_GE(gaze.Yaw(), move.leastYaw) << "the eyes stopped short of the camera";
    EXPECT_LE(gaze.Yaw(), move.mostYaw);
    EXPECT_FALSE(GazeOnItsWay(0)) << "the pump rested before the eyes were there";
  }
  // Turned again, the picture with 目線追従 switched off.
  MakeCameraMove(m_presses, kGazeMoves[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->View().FrameWanted(); }, 30000));
  const QImage followed = m_screen->CurrentFrame();
  SwitchInSettings("目線追従", false);
  EXPECT_GE(m_presses.WaitForChange(followed, kCharacterArea, 40), 40) << "the pupils were not turned in the picture";
  SwitchInSettings("目線追従", true);
  m_presses.Press(QPoint(300, 300), editortest::Press::kMiddleClick);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->View().FrameWanted(); }, 30000));
  EXPECT_EQ(FacePartState(GetCharacterSlot(0)).Yaw(), 0.0f) << "in the first view the eyes stay turned";
}

// The same moves with the motion playing: the eyes end where they end with
// the motion off (give or take the head's own sway), and it is the motion's
// frames that carry them on; the gaze draws no frames of its own between them.
TEST_F(CharacterScreenTourWithTheMotion, the_eyes_end_where_they_do_without_the_motion_and_draw_no_frames_of_their_own) {
  ASSERT_TRUE(m_settings.morph);
  ASSERT_TRUE(m_frame->View().Playing());
  constexpr float kSway = 0.2f;
  for (const CameraMove& move : kGazeMoves) {
    SCOPED_TRACE(move.name);
    MakeCameraMove(m_presses, move);
    pindle::EditorView& view = m_frame->View();
    // Past the frames that follow the user's input, a frame drawn while the
    // eyes are still on their way wants no next one before the motion's key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GazeOnItsWay(0) && !view.FrameWanted(view.LastFrameMs()); }, 15000))
        << "the gaze keeps the pump drawing between the motion's frames";
    // The head's sway can take the camera into the gaze's dead zone for a
    // moment, which sets the eyes straight; they come back on the next frames.
    const FacePartState gaze(GetCharacterSlot(0));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return gaze.Yaw() >= move.leastYaw - kSway && gaze.Yaw() <= move.mostYaw + kSway; }, 5000))
        << "the eyes stay at " << gaze.Yaw();
  }
}

}  // namespace

namespace {

// Each switch of the settings dialog "設定", clicked to its other choice,
// is kept after OK for the next start; after キャンセル nothing is. The mouse
// over a switch shows its description.
TEST_F(CharacterWindow, each_switch_of_the_settings_dialog_is_kept_after_ok_and_none_after_cancel) {
  struct Switch {
    const char* title;
    bool PindleSettings::*field;
  };
  const Switch switches[] = {
      {"グローエフェクト", &PindleSettings::hdr},   {"ソフトフィルタ", &PindleSettings::softFilter},
      {"セルフシャドウ", &PindleSettings::shadow},  {"ソフトシャドウ", &PindleSettings::softShadow},
      {"物理演算の使用", &PindleSettings::physical}, {"アニメーション", &PindleSettings::animation},
      {"目線追従", &PindleSettings::morph},
  };
  const PindleSettings before = m_settings;
  QAction* settings = MenuAction("設定(&C)");
  ASSERT_NE(settings, nullptr);
  // Clicks every enabled switch over to its other choice, then the button named `close`.
  const auto flipAll = [&](const char* close, std::vector<std::string>* flipped, std::vector<std::string>* described) {
    QTimer::singleShot(0, [=] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      QLabel* description = nullptr;
      for (QGroupBox* box : dialog->findChildren<QGroupBox*>())
        if (box->title() == QString::fromUtf8("説明")) description = box->findChild<QLabel*>();
      for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        const QList<QRadioButton*> radios = box->findChildren<QRadioButton*>();
        if (radios.size() != 2) continue;
        const QPoint middle(box->width() / 2, box->height() / 2);
        QMouseEvent move(QEvent::MouseMove, middle, box->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        const std::string shown = description ? description->text().toStdString() : std::string();
        if (!shown.empty() && std::find(described->begin(), described->end(), shown) == described->end())
          described->push_back(shown);
        if (!box->isEnabled()) continue;
        QRadioButton* other = radios[0]->isChecked() ? radios[1] : radios[0];
        QTest::mouseClick(other, Qt::LeftButton);
        if (other->isChecked()) flipped->push_back(box->title().toStdString());
      }
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(close)) QTest::mouseClick(button, Qt::LeftButton);
    });
    settings->trigger();
  };

  std::vector<std::string> flipped, described;
  flipAll("キャンセル", &flipped, &described);
  for (const Switch& s : switches) EXPECT_EQ(m_settings.*s.field, before.*s.field) << s.title << " after キャンセル";

  flipped.clear();
  described.clear();
  flipAll("OK", &flipped, &described);
  EXPECT_GE(flipped.size(), 6u) << "the switches that could be clicked";
  EXPECT_EQ(described.size(), 7u) << "each switch shows its own description under the mouse";
  m_frame->close();
  m_frame.reset();
  const PindleSettings kept = LoadPindleSettings(false);
  for (const Switch& s : switches) {
    const bool wasFlipped = std::find(flipped.begin(), flipped.end(), s.title) != flipped.end();
    EXPECT_EQ(kept.*s.field, wasFlipped ? !(before.*s.field) : before.*s.field) << s.title;
  }
}

}  // namespace
namespace {

// The back hair hangs behind the head, out of the front view: with the
// character turned to the side (a left drag on it), a cell of the back hair
// tab puts the hair on where the user sees it.
TEST_F(CharacterScreenTour, a_back_hair_cell_puts_the_hair_on_the_turned_character) {
  m_presses.Click(40);
  m_presses.Click(69);
  ASSERT_EQ(EditScreen::State().currentList, 10) << "the back hair tab";
  for (int i = 0; i < 4; ++i) m_presses.Press(QPoint(200, 300), editortest::Press::kDragRight);
  const QImage turned = m_presses.FrameAfterEvents();
  const int cell = ResolveCell(kUnwornCell);
  ASSERT_GE(cell, 0) << "the sample back hair list offers one part only";
  m_presses.Click(cell);
  EXPECT_GE(m_presses.WaitForChange(turned, kFigure, 500), 500);
}

}  // namespace

namespace {

// What the file dialog that a press brings up lists in its type list, and
// whether it takes existing files only; the dialog is cancelled at once.
struct ShownFileDialog {
  bool shown = false;
  QStringList types;
  bool existingOnly = false;
};
ShownFileDialog CancelFileDialogOfPress(const std::function<void()>& press) {
  ShownFileDialog seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      seen.shown = true;
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i) seen.types << types->itemText(i);
      seen.existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
    } else {
      ADD_FAILURE() << "another window: " << modal->windowTitle().toStdString();
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  poll.start(10);
  press();
  QCoreApplication::processEvents();
  return seen;
}

// Answers the file dialogs the next press brings up, one path each in turn
// (in the name field, as AnswerFileDialog does); gives up after a bound.
void AnswerFileDialogsInTurn(std::vector<QString> paths) {
  auto* poll = new QTimer;
  auto answered = std::make_shared<QPointer<QFileDialog>>();
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, paths, answered, polls]() mutable {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog != *answered && !paths.empty()) {
      *answered = dialog;
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(paths.front());
      paths.erase(paths.begin());
      static_cast<QDialog*>(dialog)->accept();
    }
    if (paths.empty() || ++*polls > 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(20);
}

// ファイル › 読み込み, Ctrl+O and the screen's open button each bring up the
// file dialog; a character file chosen there replaces what is shown (its
// name in the title, its hair on the character's pixels), while a cancelled
// file dialog, a file that cannot be read or キャンセル on the question about
// unsaved changes leave the character, its title and its pixels as they were;
// はい saves the changes under a name first. The file is saved from the
// window first, with another front hair on.
TEST_F(CharacterScreenTour, the_open_commands_load_the_chosen_file_and_every_cancel_leaves_the_character) {
  m_presses.Click(kHairPageButton);
  const int hairCategory = EditScreen::State().currentList;
  const int cell = ResolveCell(kUnwornCell);
  ASSERT_GE(cell, 0) << "the sample hair list offers one part only";
  m_presses.Click(cell);
  const int hair = GetCharacterPartNumber(0, hairCategory, 0, false);
  const std::filesystem::path file = m_home.Path() / "ダンサー.chf";
  AnswerFileDialog(Q(file.string()));
  m_presses.Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::filesystem::path broken = m_home.Path() / "壊れた.chf";
  testsupport::WriteFileBytes(broken, "not a character");

  enum class Open { kMenu, kKey, kButton };
  const struct {
    const char* what;
    Open open;
    bool changed;        // an eyes part put on first: the question comes
    int answer;          // to the question, when it comes
    const char* chosen;  // "file", "broken" or "" for a cancelled file dialog (none shown after キャンセル)
    bool loads;
  } attempts[] = {
      {"menu, the file chosen", Open::kMenu, false, 0, "file", true},
      {"Ctrl+O, the file dialog cancelled", Open::kKey, false, 0, "", false},
      {"open button, a file that cannot be read", Open::kButton, false, 0, "broken", false},
      {"menu on a changed character, キャンセル on the question", Open::kMenu, true, os::IDCANCEL, "", false},
      {"open button on a changed character, いいえ, the file chosen", Open::kButton, true, os::IDNO, "file", true},
      {"Ctrl+O on a changed character, はい: saved under a name, then the file chosen", Open::kKey, true, os::IDYES,
       "file", true},
  };
  for (const auto& a : attempts) {
    SCOPED_TRACE(a.what);
    StartAgain();
    ASSERT_NE(GetCharacterPartNumber(0, hairCategory, 0, false), hair);
    if (a.changed) {
      m_presses.Click(kFacePageButton);
      const int eyes = ResolveCell(kUnwornCell);
      ASSERT_GE(eyes, 0);
      m_presses.Click(eyes);
      ASSERT_TRUE(m_frame->View().Modified());
    }
    m_presses.Hover(QPoint(300, 300));
    const QImage before = m_presses.FrameAfterEvents();
    const QString title = m_frame->windowTitle();
    const int eyes = GetCharacterPartNumber(0, kEyes, 0, false);
    const size_t boxes = m_boxes.Count();
    if (a.changed) m_boxes.Answer(a.answer);
    const auto press = [&] {
      switch (a.open) {
        case Open::kMenu:
          MenuAction("読み込み(&O)...")->trigger();
          break;
        case Open::kKey:
          m_frame->activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
          QTest::keyClick(m_frame.get(), Qt::Key_O, Qt::ControlModifier);
          break;
        case Open::kButton:
          m_presses.Click(kOpenButton);
          break;
      }
    };
    ASSERT_NE(MenuAction("読み込み(&O)..."), nullptr);
    const std::filesystem::path changes = m_home.Path() / "変更.chf";
    if (a.answer == os::IDYES) {
      AnswerFileDialogsInTurn({Q(changes.string()), Q(file.string())});
      press();
      ASSERT_TRUE(std::filesystem::exists(changes)) << "the changes were not saved";
      // The saved file holds the eyes just put on (read into a slot the window does not show).
      ASSERT_EQ(LoadCharacterFileFromDisk(1, os::Utf8ToCp932Path(changes.string()).c_str(), false), S_OK);
      EXPECT_EQ(GetCharacterPartNumber(1, kEyes, 0, false), eyes);
    } else if (*a.chosen) {
      AnswerFileDialog(Q((std::string(a.chosen) == "file" ? file : broken).string()));
      press();
    } else if (a.answer == os::IDCANCEL) {
      testsupport::ExpectOneStartingWith(testsupport::ModalWindowsOfPress(press), "");
    } else {
      const ShownFileDialog shown = CancelFileDialogOfPress(press);
      EXPECT_TRUE(shown.shown) << "no file dialog";
      EXPECT_EQ(shown.types, QStringList{QStringLiteral("Tevora Character Files (*.chf)")});
      EXPECT_TRUE(shown.existingOnly);
    }
    const size_t question = a.changed ? 1 : 0;
    if (a.changed) {
      char text[1200];
      std::snprintf(text, sizeof text, pindle::kMsgSaveChangesFormat, pindle::kNewFileName);
      ASSERT_GT(m_boxes.Count(), boxes);
      EXPECT_EQ(m_boxes.Requests()[boxes].TextUtf8(), text);
    }
    m_presses.Hover(QPoint(300, 300));
    if (a.loads) {
      EXPECT_EQ(m_boxes.Count(), boxes + question) << m_boxes.Last().TextUtf8();
      EXPECT_EQ(m_frame->windowTitle(), Q("ダンサー.chf - " + std::string(pindle::kEditorTitle)));
      EXPECT_EQ(GetCharacterPartNumber(0, hairCategory, 0, false), hair);
      EXPECT_EQ(m_frame->View().FilePath(), file.string());
      EXPECT_FALSE(m_frame->View().Modified());
      EXPECT_GE(m_presses.WaitForChange(before, kCharacterArea, 200), 200) << "the file's hair on the character";
      continue;
    }
    if (std::string(a.chosen) == "broken") {
      ASSERT_EQ(m_boxes.Count(), boxes + 1);
      EXPECT_EQ(m_boxes.Last().TextUtf8().rfind(pindle::kMsgLoadFailed, 0), 0u) << m_boxes.Last().TextUtf8();
    } else {
      EXPECT_EQ(m_boxes.Count(), boxes + question) << m_boxes.Last().TextUtf8();
    }
    EXPECT_EQ(m_frame->windowTitle(), title);
    EXPECT_NE(GetCharacterPartNumber(0, hairCategory, 0, false), hair);
    EXPECT_EQ(GetCharacterPartNumber(0, kEyes, 0, false), eyes);
    EXPECT_EQ(m_frame->View().Modified(), a.changed);
    EXPECT_LT(editortest::DifferingPixels(before, m_presses.FrameAfterEvents(), kCharacterArea), 100)
        << "the character changed";
  }
}

}  // namespace
