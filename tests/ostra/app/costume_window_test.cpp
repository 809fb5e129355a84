// Ostra's window on the sample content, driven through its widgets as a user
// would: the open button's dialog loads a preset character, a list cell puts
// an accessory on, the space key brings up the palettes and a right click on
// a palette slot takes a piece off, the save button's file dialog names the
// costume, and the file reads back with what was worn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/frame/screen_widget.h"
#include "editors/open_dialog_ui/character_open_dialog.h"
#include "editors/startup/editor_settings.h"
#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/limits.h"
#include "ostra/app/main_frame.h"
#include "ostra/editor/ostra_texts.h"
#include "ostra/screen/costume_element_table.h"
#include "ostra/screen/costume_screen.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/ui/qt_message_box.h"
#include "tests/editors/frame/screen_presses.h"
#include "tests/editors/frame/save_name_weighing.h"
#include "tests/support/gui/modal_watch.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kOpenButton = 3;
constexpr int kSaveAsButton = 4;
constexpr int kFirstCell = 6;
constexpr int kOuterPage = 39, kFirstOuterTab = 44;          // tabs 44..47: categories 14, 21, 15, 22
constexpr int kAccessoryPage = 40, kFirstAccessoryTab = 48;  // tabs 48..53: categories 27, 23, 28, 24, 25, 26

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Runs `answer` on the next modal dialog of type T once it is shown.
template <typename T>
void AnswerDialog(std::function<void(T*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    answer(dialog);
  });
  poll->start(20);
}

class CostumeWindow : public ::testing::Test {
 protected:
  CostumeWindow()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
    EditScreen::SetEditorTitle(ostra::kOstraTitle);
    m_settings = LoadPindleSettings(false, kOstraRegistryKey);
    m_settings.antiAlias = false;
    m_settings.requestedFactor = 1;
  }
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    m_frame = std::make_unique<ostra::app::MainFrame>(m_settings, false);
    m_frame->ShowInMode();
    QApplication::processEvents();
    ASSERT_EQ(m_frame->StartView(), pindle::ViewStart::kRunning);
    m_screen = m_frame->findChild<pindle::app::ScreenWidget*>();
    ASSERT_NE(m_screen, nullptr);
  }
  void TearDown() override {
    if (m_frame) m_frame->CloseWithoutQuestion();
    m_frame.reset();
    EditScreen::SetEditorTitle(pindle::kEditorTitle);
  }

  void ClickAt(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseMove(m_screen, QPoint(x, y));
    QTest::mouseClick(m_screen, button, {}, QPoint(x, y));
    QTest::qWait(30);
  }
  void Click(int element, Qt::MouseButton button = Qt::LeftButton) {
    const EditScreen::ElementRect r = EditScreen::GetElementRect(element);
    ClickAt(r.x + r.w / 2, r.y + r.h / 2, button);
  }
  // The open button's dialog: the first preset, no costume file.
  void OpenFirstPreset() {
    AnswerDialog<editors::CFileOpenDlg>([](editors::CFileOpenDlg* dialog) {
      ASSERT_GE(dialog->SourceCombo()->count(), 2);
      dialog->SourceCombo()->setCurrentIndex(1);
      emit dialog->SourceCombo()->activated(1);
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Click(kOpenButton);
  }
  // Puts on the first listed part the character does not wear, from the tabs
  // of a page (its button and its first tab's); its category, -1 when none is left.
  int WearFromPage(int pageButton, int firstTab, int tabs, int32_t* part) {
    Click(pageButton);
    for (int tab = 0; tab < tabs; ++tab) {
      Click(firstTab + tab);
      const EditScreenState& s = EditScreen::State();
      const int category = s.currentList;
      if (category < 0) continue;
      const PartList& list = s.lists[category];
      for (int k = 0; k < 8; ++k) {
        const PartListEntry e = GetPagePartEntry(list, k);
        if (!e.valid || e.worn || e.part == 999) continue;
        Click(kFirstCell + k);
        const bool worn = category >= kFirstAccessory ? FindAccessory(0, category, e.part) >= 0
                                                      : GetCharacterPartNumber(0, category, 0, false) == e.part;
        if (!worn) continue;
        *part = e.part;
        return category;
      }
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
  std::unique_ptr<ostra::app::MainFrame> m_frame;
  pindle::app::ScreenWidget* m_screen = nullptr;
};

TEST_F(CostumeWindow, a_preset_is_dressed_through_the_list_and_a_palette_and_the_costume_reads_back) {
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string(ostra::kNewCostumeName) + " - " + ostra::kOstraTitle));
  QTest::qWait(50);
  ASSERT_FALSE(m_screen->CurrentFrame().isNull()) << "the pump draws the character";

  OpenFirstPreset();
  ASSERT_EQ(m_frame->View().LastOpenResult(), 2u | 0x10u | 0x1000000u);
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_EQ(m_frame->windowTitle(),
            Q(std::string(ostra::kNewCostumeName) + "(サンプルダンサーA) - " + ostra::kOstraTitle));

  // An accessory and an outer piece from their lists.
  int32_t accessory = -1, outer = -1;
  const int category = WearFromPage(kAccessoryPage, kFirstAccessoryTab, 6, &accessory);
  ASSERT_GE(category, 0) << "the sample content offers no accessory to put on";
  const int piece = WearFromPage(kOuterPage, kFirstOuterTab, 4, &outer);
  ASSERT_GE(piece, 0) << "the sample content offers no outer piece to put on";
  ASSERT_TRUE(m_frame->View().Modified());

  // Space brings up the palettes with both in their slots; a right click on
  // the piece's slot takes it off.
  QTest::keyClick(m_frame.get(), Qt::Key_Space);
  QTest::qWait(30);
  ASSERT_EQ(CostumeScreen::State().paletteMode, 1);
  const int accessorySlot = CostumeScreen::SlotOfPart(FindAccessory(0, category, accessory), category);
  ASSERT_GE(accessorySlot, 0);
  EXPECT_EQ(CostumeScreen::State().wearSlots[accessorySlot].occupied, 1);
  const int pieceSlot = CostumeScreen::SlotOfPart(0, piece);
  ASSERT_EQ(CostumeScreen::State().wearSlots[pieceSlot].occupied, 1);
  const ScreenElement* thumb = EditScreen::Element(CostumeScreen::SlotThumbElement(pieceSlot));
  ASSERT_EQ(EditScreen::HitTest(thumb->absX + 34, thumb->absY + 25), thumb->id);
  ClickAt(thumb->absX + 34, thumb->absY + 25, Qt::RightButton);
  EXPECT_EQ(GetCharacterPartNumber(0, piece, 0, false), 999);
  EXPECT_GE(FindAccessory(0, category, accessory), 0);
  EXPECT_EQ(CostumeScreen::State().paletteMode, 1) << "the palettes stay up after the change";
  EXPECT_EQ(CostumeScreen::State().wearSlots[pieceSlot].occupied, 0);

  // The save button names the costume.
  const std::string path = (m_home.Path() / "outfit.drf").string();
  AnswerDialog<QFileDialog>([path](QFileDialog* dialog) {
    dialog->selectFile(Q(path));
    // selectFile leaves the name field alone once it has the focus.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(Q(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(m_frame->View().Modified());
  EXPECT_EQ(m_frame->windowTitle(), Q("outfit.drf(サンプルダンサーA) - " + std::string(ostra::kOstraTitle)));

  ASSERT_EQ(ReadDressFile(1, nullptr, testsupport::EnginePath(path).c_str(), false), S_OK);
  EXPECT_GE(FindAccessory(1, category, accessory), 0);
  EXPECT_EQ(GetCharacterPartNumber(1, piece, 0, false), 999);
}

// A file the command line names reaches the window once it is up (the
// program's start calls OpenDocumentFile from its event loop) and is opened as
// the open dialog's OK opens it with that file in its field: a costume on the
// character it was made for, a character file on its default costume, and a
// file that cannot be read is told, with the costume left as it was.
TEST_F(CostumeWindow, a_costume_or_character_file_named_at_start_opens_as_the_open_dialog_opens_it) {
  OpenFirstPreset();
  ASSERT_EQ(GetCharacterDbNumber(0), 1);
  int32_t accessory = -1;
  const int category = WearFromPage(kAccessoryPage, kFirstAccessoryTab, 6, &accessory);
  ASSERT_GE(category, 0) << "the sample content offers no accessory to put on";
  const std::filesystem::path costume = m_home.Path() / "衣装_café.drf";
  AnswerDialog<QFileDialog>([costume](QFileDialog* dialog) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(Q(costume.string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  Click(kSaveAsButton);
  ASSERT_TRUE(std::filesystem::exists(costume));
  const std::filesystem::path character = m_home.Path() / "キャラ_café.chf";
  std::vector<uint8_t> history(kIdDataBytes, 0);
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, history.data(), os::Utf8ToCp932Path(character.string()).c_str()),
            S_OK);
  m_frame->View().FileNew();
  ASSERT_LT(FindAccessory(0, category, accessory), 0);
  ASSERT_EQ(GetCharacterDbNumber(0), 0);

  m_frame->OpenDocumentFile(costume.string());
  EXPECT_EQ(m_frame->View().LastOpenResult(), 2u | 4u | 0x1000000u) << "the costume's own character and the costume";
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_GE(FindAccessory(0, category, accessory), 0);
  EXPECT_EQ(m_frame->windowTitle(), Q("衣装_café.drf(サンプルダンサーA) - " + std::string(ostra::kOstraTitle)));
  EXPECT_EQ(m_boxes.Count(), 0u);

  m_frame->OpenDocumentFile(character.string());
  EXPECT_EQ(m_frame->View().LastOpenResult(), 1u | 0x10u | 0x1000000u) << "the file's character on its default costume";
  EXPECT_EQ(m_frame->View().CharacterPath(), character.string());
  EXPECT_LT(FindAccessory(0, category, accessory), 0);
  EXPECT_EQ(m_frame->windowTitle(),
            Q(std::string(ostra::kNewCostumeName) + "(サンプルダンサーA) - " + ostra::kOstraTitle));
  EXPECT_EQ(m_boxes.Count(), 0u);

  const std::filesystem::path broken = m_home.Path() / "壊れた.drf";
  testsupport::WriteFileBytes(broken, "not a costume");
  m_frame->OpenDocumentFile(broken.string());
  ASSERT_EQ(m_boxes.Count(), 1u);
  // The words, what is wrong with the file and its path.
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            "衣装データのロードに失敗しました\n別の種類のファイルです。\n\n" + os::WrapPathForMessage(broken.string(), 48));
  // The costume before had no file and was unchanged, so nothing is lost:
  // the character's default costume stands in for the one not read.
  EXPECT_EQ(m_frame->View().LastOpenResult() & (0x10u | 0x20000000u), 0x10u);
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_EQ(m_frame->windowTitle(),
            Q(std::string(ostra::kNewCostumeName) + "(サンプルダンサーA) - " + ostra::kOstraTitle));
}

// ヘルプ › バージョン情報: the caption is the program's title, shown whole
// (the box is wide enough for it); the title and the version run together.
TEST_F(CostumeWindow, the_about_box_shows_its_whole_caption) {
  QAction* about = nullptr;
  for (QAction* a : m_frame->findChildren<QAction*>())
    if (a->text() == QString::fromUtf8("バージョン情報(&A)...")) about = a;
  ASSERT_NE(about, nullptr);
  QString caption, version;
  int width = 0;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      width = box->width();
      for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text().contains("Version")) version = label->text();
      box->reject();
    }
  });
  about->trigger();
  EXPECT_EQ(caption, QString::fromUtf8(ostra::kOstraTitle));
  EXPECT_GE(width, ui::BoxWidthForTitle(caption));
  EXPECT_EQ(version, QString::fromUtf8("Tevora -オストラ-Version 1.0.0.0"));
}

// Every entry of Ostra's menu bar, chosen as a user chooses it on a new
// costume: the window it opens (closed again at once) or none.
TEST_F(CostumeWindow, each_menu_entry_shows_its_window) {
  struct Entry {
    const char* text;
    const char* window;  // the start of "ClassName: title", "" none
  };
  const Entry entries[] = {
      {"新規作成(&N)", ""},
      {"読み込み(&O)...", "editors::CFileOpenDlg: "},
      // A new costume is named "新規ファイル.drf" and asks for a name when saved.
      {"上書き保存(&S)", "QFileDialog: "},
      {"名前を付けて保存(&A)...", "QFileDialog: "},
      {"設定(&C)...", "QDialog: 設定"},
      {"バージョン情報(&A)...", "QDialog: Tevora -オストラ-"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    QAction* action = MenuAction(e.text);
    ASSERT_NE(action, nullptr);
    for (QMenu* popup : m_frame->menuBar()->findChildren<QMenu*>()) emit popup->aboutToShow();  // opened anew
    ASSERT_TRUE(action->isEnabled());
    testsupport::ExpectOneStartingWith(testsupport::ModalWindowsOfPress([action] { action->trigger(); }), e.window);
  }
  EXPECT_EQ(m_frame->windowTitle(), Q(std::string(ostra::kNewCostumeName) + " - " + ostra::kOstraTitle));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// Save As weighs a typed name with the ".drf" the view adds to it: a name
// of 252 bytes typed without it gets the too-long note and no Save, where
// Save and Enter took it and the write failed. Nothing is told.
TEST_F(CostumeWindow, save_as_weighs_a_name_with_the_suffix_the_save_adds) {
  QAction* saveAs = MenuAction("名前を付けて保存(&A)...");
  ASSERT_NE(saveAs, nullptr);
  EXPECT_TRUE(testsupport::ExpectSaveAsWeighsNamesWithTheViewsSuffix([saveAs] { saveAs->trigger(); }, "drf"));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// Alt+N typed on the window minimises it.
TEST_F(CostumeWindow, alt_n_minimises_the_window) {
  m_frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
  QTest::keyClick(m_frame.get(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->isMinimized(); }, 5000));
  m_frame->showNormal();
}

}  // namespace

namespace {

// The costume screen's tour: the window starts with the preview motion and
// the physics off, so that the character stands still and a press's effect
// is all that changes the picture; the tour dresses the first preset.
class CostumeScreenTour : public CostumeWindow {
 protected:
  CostumeScreenTour() : m_presses(nullptr) {
    m_settings.animation = false;
    m_settings.physical = false;
  }
  void SetUp() override {
    CostumeWindow::SetUp();
    if (HasFatalFailure()) return;
    m_presses = editortest::ScreenPresses(m_screen);
    OpenFirstPreset();
    ASSERT_EQ(GetCharacterDbNumber(0), 1);
  }

  // Targets found on the screen as it is.
  static constexpr int kUnwornCell = -2;       // the first cell of the list with a part not worn
  static constexpr int kOtherVariation = -3;  // the first shown variation of the strip that is not worn
  static constexpr int kWornCell = -4;         // the cell of the list with the part worn
  static int Resolve(int target) {
    if (target == kUnwornCell || target == kWornCell) {
      const EditScreenState& s = EditScreen::State();
      if (s.currentList < 0) return -1;
      for (int k = 0; k < 8; ++k) {
        const PartListEntry e = GetPagePartEntry(s.lists[s.currentList], k);
        if (e.valid && e.part != 999 && e.worn == (target == kWornCell)) return kFirstCell + k;
      }
      return -1;
    }
    if (target == kOtherVariation) {
      for (int k = 0; k < 10; ++k)
        if (EditScreen::Element(55 + k)->state != 0 && EditScreen::Element(75 + k)->state == 0) return 55 + k;
      return -1;
    }
    return target;
  }

  editortest::ScreenPresses m_presses;
};

const QRect kCostumeCharacterArea(0, 0, 600, 560);
const QRect kCostumeListArea(612, 250, 366, 440);  // below the tabs: cells, the variation strip

// Every element of the costume screen, pressed as a user presses it after the
// clicks that bring it up, changes what the window shows where its effect
// belongs: a page or tab the list, a cell or a variation the character, the
// palette mode button the screen.
TEST_F(CostumeScreenTour, each_element_of_the_costume_screen_changes_what_it_stands_for) {
  using editortest::Press;
  struct Row {
    const char* control;
    std::vector<int> path;  // clicked first, in order
    int target;
    Press press;
    QRect where;
    int least = 200;
  };
  const Row rows[] = {
      {"page button inner", {39}, 38, Press::kClick, kCostumeListArea},
      {"page button outer", {}, 39, Press::kClick, kCostumeListArea},
      {"page button accessories", {}, 40, Press::kClick, kCostumeListArea},
      {"inner tab 1", {38}, 42, Press::kClick, kCostumeListArea},
      {"inner tab 2", {38}, 43, Press::kClick, kCostumeListArea},
      {"inner tab 0", {38, 42}, 41, Press::kClick, kCostumeListArea},
      {"outer tab 1", {39}, 45, Press::kClick, kCostumeListArea},
      {"outer tab 2", {39}, 46, Press::kClick, kCostumeListArea},
      {"outer tab 3", {39}, 47, Press::kClick, kCostumeListArea},
      {"outer tab 0", {39, 45}, 44, Press::kClick, kCostumeListArea},
      {"accessory tab 1", {40}, 49, Press::kClick, kCostumeListArea},
      {"accessory tab 2", {40}, 50, Press::kClick, kCostumeListArea},
      {"accessory tab 3", {40}, 51, Press::kClick, kCostumeListArea},
      {"accessory tab 4", {40}, 52, Press::kClick, kCostumeListArea},
      {"accessory tab 5", {40}, 53, Press::kClick, kCostumeListArea},
      {"accessory tab 0", {40, 49}, 48, Press::kClick, kCostumeListArea},
      {"inner cell", {38, 41}, kUnwornCell, Press::kClick, kCostumeCharacterArea},
      {"outer cell", {39, 44}, kUnwornCell, Press::kClick, kCostumeCharacterArea},
      // The outer top just worn, taken off (a worn inner top or bottom stays on).
      {"worn outer cell, right click", {39, 44}, kWornCell, Press::kRightClick, kCostumeCharacterArea},
      {"colour variation", {38, 41}, kOtherVariation, Press::kClick, kCostumeCharacterArea},
      {"palette mode button", {}, 35, Press::kClick, QRect(0, 0, 1024, 768)},
      {"zoom in button", {}, 0, Press::kHold, kCostumeCharacterArea},
      {"zoom out button", {}, 2, Press::kHold, kCostumeCharacterArea},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    if (CostumeScreen::State().paletteMode) m_presses.Click(35);
    for (int step : r.path)
      if (EditScreen::Element(step)->state != 3) m_presses.Click(step);
    const int element = Resolve(r.target);
    if (element < 0) {
      ADD_FAILURE() << "nothing to press";
      continue;
    }
    const QPoint at = editortest::ScreenPresses::Centre(element);
    if (EditScreen::HitTest(at.x(), at.y()) != element) {
      ADD_FAILURE() << "element " << element << " is not under the pointer: " << EditScreen::HitTest(at.x(), at.y());
      continue;
    }
    m_presses.Hover(at);
    const QImage before = m_presses.FrameAfterEvents();
    m_presses.Press(at, r.press,
                    [&] { return editortest::DifferingPixels(before, m_screen->CurrentFrame(), r.where) >= r.least; });
    const int changed = m_presses.WaitForChange(before, r.where, r.least);
    EXPECT_GE(changed, r.least) << "element " << element << " changed " << changed << " pixels where it acts";
  }
}

}  // namespace

namespace {

// In palette mode: a left click on a worn piece's slot brings up the page and
// tab of its list. A palette's grip takes no drag: the palette stays where
// it is placed (a release on it only lays the palettes again).
TEST_F(CostumeScreenTour, a_palette_slot_shows_its_list_and_a_palette_stays_put_under_a_drag_of_its_grip) {
  m_presses.Click(40);  // the accessories' page: the slot's list is elsewhere
  m_presses.Hover(QPoint(300, 300));
  const QImage accessories = m_presses.FrameAfterEvents();
  m_presses.Click(35);
  ASSERT_EQ(CostumeScreen::State().paletteMode, 1);
  int slot = -1;
  for (int s = 0; s < kWearSlotCount && slot < 0; ++s)
    if (CostumeScreen::State().wearSlots[s].occupied) slot = s;
  ASSERT_GE(slot, 0) << "the preset wears nothing the palettes show";
  const ScreenElement* thumb = EditScreen::Element(CostumeScreen::SlotThumbElement(slot));
  const QPoint onThumb(thumb->absX + 34, thumb->absY + 25);
  ASSERT_EQ(EditScreen::HitTest(onThumb.x(), onThumb.y()), thumb->id);
  m_presses.Hover(onThumb);
  m_presses.Press(onThumb, editortest::Press::kClick);
  m_presses.Click(35);  // the palettes away: the list they covered shows
  m_presses.Hover(QPoint(300, 300));
  EXPECT_GE(m_presses.WaitForChange(accessories, kCostumeListArea, 500), 500) << "the slot's list";

  // The grip of the first palette on screen (found under the pointer; it draws nothing), dragged down.
  m_presses.Click(35);
  QPoint onGrip(-1, -1);
  for (int y = 0; y < 768 && onGrip.x() < 0; y += 3)
    for (int x = 0; x < 1024 && onGrip.x() < 0; x += 3)
      if (CostumeScreen::IsPaletteRoot(EditScreen::HitTest(x, y))) onGrip = QPoint(x, y);
  ASSERT_GE(onGrip.x(), 0) << "no palette grip on the screen";
  const int grip = EditScreen::HitTest(onGrip.x(), onGrip.y());
  m_presses.Press(onGrip, editortest::Press::kDragDown);
  (void)m_presses.FrameAfterEvents();
  EXPECT_EQ(EditScreen::HitTest(onGrip.x(), onGrip.y()), grip) << "the palette moved";
  EXPECT_EQ(CostumeScreen::State().paletteMode, 1) << "the palettes stay up";
}

}  // namespace

namespace {

// The mouse on the costume editor's character: a left drag turns it, a right
// drag pans, the wheel zooms in and out, and the middle button or the camera
// reset button brings the first view back.
TEST_F(CostumeScreenTour, the_mouse_turns_pans_and_zooms_the_character_and_the_reset_brings_the_first_view_back) {
  const QPoint character(300, 300);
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
    EXPECT_GE(m_presses.WaitForChange(home, kCostumeCharacterArea, 2000), 2000);
    if (m.middleResets)
      m_presses.Press(character, editortest::Press::kMiddleClick);
    else
      m_presses.Click(1);
    m_presses.Hover(character);
    // The camera comes home; the eyes, which follow it, may settle a pixel or so apart.
    int apart = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return (apart = editortest::DifferingPixels(home, m_screen->CurrentFrame(), kCostumeCharacterArea)) < 300;
        },
        5000))
        << "the first picture does not come back: " << apart << " pixels apart";
  }
}

}  // namespace

namespace {

// Ostra's open dialog as the window runs it: opened by ファイル › 読み込み or
// the screen's open button on a new costume, filled as a user fills it (the
// 参照 buttons answered through the real file dialog, the check box clicked,
// the paths typed, the list stepped with the arrow key) and closed with OK or
// キャンセル. A character file written from the sample's first preset and a
// costume saved from the window on it are what the dialog opens.
class CostumeOpenDialogTour : public CostumeScreenTour {
 protected:
  void SetUp() override {
    CostumeScreenTour::SetUp();
    if (HasFatalFailure()) return;
    // The preset's body in a file of its own, as the character editor writes
    // one: a file character names no database character.
    m_character = m_home.Path() / "ダンサー.chf";
    auto record = std::make_unique<CharacterRecord>();
    CopyCharacterRecordOut(record.get(), 0);
    record->SetInt32At(chr::kDbNumber, 0);
    CopyCharacterRecordIn(1, record.get());
    std::vector<uint8_t> history(kIdDataBytes, 0);
    ASSERT_EQ(
        WriteCharacterFile(1, kCharacterFileKind, history.data(), os::Utf8ToCp932Path(m_character.string()).c_str()),
        S_OK);
    m_costume = m_home.Path() / "衣装.drf";
  }

  // Runs `fill` on the open dialog that `open` brings up; a dialog `fill`
  // left open is cancelled, so that a failed step never hangs the test.
  void WithOpenDialog(const std::function<void()>& open, std::function<void(editors::CFileOpenDlg*)> fill) {
    bool shown = false;
    AnswerDialog<editors::CFileOpenDlg>([&shown, fill](editors::CFileOpenDlg* dialog) {
      shown = true;
      fill(dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        dialog->reject();
      }
    });
    open();
    EXPECT_TRUE(shown) << "no open dialog";
  }
  void OpenByMenu() {
    QAction* open = MenuAction("読み込み(&O)...");
    ASSERT_NE(open, nullptr);
    open->trigger();
  }
  void NewCostume() {
    QAction* fresh = MenuAction("新規作成(&N)");
    ASSERT_NE(fresh, nullptr);
    fresh->trigger();
  }
  // A click on a 参照 button, its file dialog answered with `path`. The
  // dialog offers the files of the path's kind only, and existing ones.
  static void Browse(QPushButton* button, const std::filesystem::path& path) {
    AnswerDialog<QFileDialog>([path](QFileDialog* dialog) {
      const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      EXPECT_TRUE(types && types->count() == 1 &&
                  types->itemText(0) == (path.extension() == ".chf" ? QStringLiteral("Tevora Character Files (*.chf)")
                                                                     : QStringLiteral("Tevora Dress Files (*.drf)")))
          << (types ? types->itemText(0).toStdString() : "no type list");
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(Q(path.string()));
      static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Replaces a field's text by typing, each letter a key press carrying it.
  static void Type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar letter : Q(text)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
      QCoreApplication::sendEvent(field, &press);
    }
  }
  static void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }
  static QPushButton* CancelButton(editors::CFileOpenDlg* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8("キャンセル")) return b;
    return nullptr;
  }
  // Puts on an accessory from its list and saves the costume as m_costume
  // with the save button; the accessory's category, its part in *part.
  int DressAndSave(int32_t* part) {
    const int category = WearFromPage(kAccessoryPage, kFirstAccessoryTab, 6, part);
    if (category < 0) return -1;
    AnswerDialog<QFileDialog>([this](QFileDialog* dialog) {
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(Q(m_costume.string()));
      static_cast<QDialog*>(dialog)->accept();
    });
    m_presses.Click(kSaveAsButton);
    return std::filesystem::exists(m_costume) ? category : -1;
  }
  // A new costume, then the files opened through the menu's dialog, each
  // chosen with its 参照 (the costume only when one is given), and OK.
  void OpenFilesOnANewCostume(const std::filesystem::path& character, const std::filesystem::path& costume) {
    NewCostume();
    WithOpenDialog([&] { OpenByMenu(); }, [&](editors::CFileOpenDlg* dialog) {
      Browse(dialog->CharacterBrowseButton(), character);
      if (!costume.empty()) Browse(dialog->CostumeBrowseButton(), costume);
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
  }
  static QString Title(const std::string& costume, const char* character) {
    return Q(costume + "(" + character + ") - " + ostra::kOstraTitle);
  }

  std::filesystem::path m_character, m_costume;
};

// The character file and then a costume on it, each chosen through a 参照
// button; then the costume opened on a new costume in each way a user can fill
// the dialog: both 参照 buttons, the costume's 参照 with the check box before
// or after it (the box fills in the character the costume was made on, found
// beside the costume when it was moved there), the box left unchecked (the
// default character wears the costume), both paths typed. Each OK shows the
// costume's file and character in the title, wears its piece on the
// character's pixels and keeps the character's file.
TEST_F(CostumeOpenDialogTour, ok_loads_the_character_and_costume_chosen_by_browse_check_box_or_typing) {
  NewCostume();
  ASSERT_EQ(GetCharacterDbNumber(0), 0);
  WithOpenDialog([&] { OpenByMenu(); }, [&](editors::CFileOpenDlg* dialog) {
    EXPECT_EQ(dialog->SourceCombo()->currentIndex(), 0) << "a new costume opens on the file entry";
    Browse(dialog->CharacterBrowseButton(), m_character);
    EXPECT_EQ(dialog->CharacterEdit()->text(), Q(m_character.string()));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_frame->View().CharacterPath(), m_character.string());
  EXPECT_EQ(m_frame->windowTitle(), Title(ostra::kNewCostumeName, "ダンサー.chf"));
  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";

  // Last, the character file is moved beside a copy of the costume: the check
  // box finds it there.
  const std::filesystem::path moved = m_home.Path() / "移動先";
  const std::filesystem::path movedCostume = moved / "衣装.drf", movedCharacter = moved / "ダンサー.chf";

  enum class Fill { kBothBrowsed, kCostumeThenBox, kBoxThenCostume, kCostumeOnly, kBothTyped, kMovedThenBox };
  const struct {
    const char* way;
    Fill fill;
    bool byMenu;            // else the screen's open button
    bool characterFromFile;  // else the default character
  } ways[] = {
      {"both 参照 buttons", Fill::kBothBrowsed, true, true},
      {"the costume's 参照, then the check box", Fill::kCostumeThenBox, false, true},
      {"the check box, then the costume's 参照", Fill::kBoxThenCostume, true, true},
      {"the costume's 参照 with the box left unchecked", Fill::kCostumeOnly, false, false},
      {"both paths typed, Enter", Fill::kBothTyped, true, true},
      {"a moved character found beside the costume by the check box", Fill::kMovedThenBox, false, true},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    NewCostume();
    ASSERT_LT(FindAccessory(0, category, accessory), 0);
    ASSERT_EQ(m_frame->windowTitle(), Q(std::string(ostra::kNewCostumeName) + " - " + ostra::kOstraTitle));
    if (w.fill == Fill::kMovedThenBox) {
      std::filesystem::create_directories(moved);
      std::filesystem::copy_file(m_costume, movedCostume);
      std::filesystem::rename(m_character, movedCharacter);
    }
    const std::filesystem::path character = w.fill == Fill::kMovedThenBox ? movedCharacter : m_character;
    const std::filesystem::path costume = w.fill == Fill::kMovedThenBox ? movedCostume : m_costume;
    m_presses.Hover(QPoint(300, 300));
    const QImage before = m_presses.FrameAfterEvents();
    const auto fill = [&](editors::CFileOpenDlg* dialog) {
      switch (w.fill) {
        case Fill::kBothBrowsed:
          Browse(dialog->CharacterBrowseButton(), character);
          Browse(dialog->CostumeBrowseButton(), costume);
          break;
        case Fill::kCostumeThenBox:
        case Fill::kMovedThenBox:
          Type(dialog->CharacterEdit(), "");
          Browse(dialog->CostumeBrowseButton(), costume);
          EXPECT_EQ(dialog->CharacterEdit()->text(), QString()) << "the box is not checked yet";
          ClickBox(dialog->CostumeCharacterBox());
          EXPECT_TRUE(dialog->CostumeCharacterBox()->isChecked());
          break;
        case Fill::kBoxThenCostume:
          Type(dialog->CharacterEdit(), "");
          ClickBox(dialog->CostumeCharacterBox());
          EXPECT_TRUE(dialog->CostumeCharacterBox()->isChecked());
          Browse(dialog->CostumeBrowseButton(), costume);
          break;
        case Fill::kCostumeOnly:
          Type(dialog->CharacterEdit(), "");
          Browse(dialog->CostumeBrowseButton(), costume);
          break;
        case Fill::kBothTyped:
          Type(dialog->CharacterEdit(), character.string());
          Type(dialog->CostumeEdit(), costume.string());
          break;
      }
      EXPECT_EQ(dialog->CharacterEdit()->text(), w.characterFromFile ? Q(character.string()) : QString());
      EXPECT_EQ(dialog->CostumeEdit()->text(), Q(costume.string()));
      if (w.fill == Fill::kBothTyped)
        QTest::keyClick(dialog->CostumeEdit(), Qt::Key_Return);  // OK is the default button
      else
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    };
    WithOpenDialog([&] { w.byMenu ? OpenByMenu() : m_presses.Click(kOpenButton); }, fill);
    EXPECT_EQ(m_frame->View().LastOpenResult(), (w.characterFromFile ? 1u : 9u) | 4u | 0x1000000u);
    EXPECT_EQ(m_frame->windowTitle(), w.characterFromFile ? Title("衣装.drf", "ダンサー.chf")
                                                          : Q("衣装.drf - " + std::string(ostra::kOstraTitle)));
    EXPECT_EQ(m_frame->View().CharacterPath(), w.characterFromFile ? character.string() : std::string());
    EXPECT_GE(FindAccessory(0, category, accessory), 0) << "the costume's piece";
    EXPECT_FALSE(m_frame->View().Modified());
    m_presses.Hover(QPoint(300, 300));
    EXPECT_GE(m_presses.WaitForChange(before, kCostumeCharacterArea, 200), 200) << "the character as it was";
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
  }
}

// The preset list stepped with the arrow key and OK dresses the preset on its
// default costume; キャンセル, Escape or the close box after every control of
// the dialog was used loads nothing: the title, the character, its costume
// and its pixels stay.
TEST_F(CostumeOpenDialogTour, the_list_stepped_by_key_loads_its_preset_and_each_way_to_cancel_changes_nothing) {
  NewCostume();
  ASSERT_EQ(GetCharacterDbNumber(0), 0);
  m_presses.Hover(QPoint(300, 300));
  const QImage plain = m_presses.FrameAfterEvents();
  WithOpenDialog([&] { m_presses.Click(kOpenButton); }, [&](editors::CFileOpenDlg* dialog) {
    dialog->SourceCombo()->setFocus();
    QTest::keyClick(dialog->SourceCombo(), Qt::Key_Down);
    EXPECT_EQ(dialog->SourceCombo()->currentIndex(), 1);
    EXPECT_TRUE(dialog->CharacterEdit()->isReadOnly()) << "the preset decides the character";
    EXPECT_FALSE(dialog->CharacterBrowseButton()->isEnabled());
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_EQ(m_frame->windowTitle(), Title(ostra::kNewCostumeName, "サンプルダンサーA"));
  m_presses.Hover(QPoint(300, 300));
  EXPECT_GE(m_presses.WaitForChange(plain, kCostumeCharacterArea, 200), 200) << "the preset on the screen";

  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";
  const QString title = m_frame->windowTitle();
  m_presses.Hover(QPoint(300, 300));
  const QImage dressed = m_presses.FrameAfterEvents();

  enum class Close { kCancelButton, kEscape, kCloseBox };
  const struct {
    const char* way;
    Close close;
  } closes[] = {{"キャンセル", Close::kCancelButton}, {"Escape", Close::kEscape}, {"the close box", Close::kCloseBox}};
  for (const auto& c : closes) {
    SCOPED_TRACE(c.way);
    WithOpenDialog([&] { OpenByMenu(); }, [&](editors::CFileOpenDlg* dialog) {
      dialog->SourceCombo()->setFocus();
      QTest::keyClick(dialog->SourceCombo(), Qt::Key_Up);
      EXPECT_EQ(dialog->SourceCombo()->currentIndex(), 0);
      Browse(dialog->CharacterBrowseButton(), m_character);
      Browse(dialog->CostumeBrowseButton(), m_costume);
      ClickBox(dialog->CostumeCharacterBox());
      Type(dialog->CostumeEdit(), (m_home.Path() / "別の.drf").string());
      switch (c.close) {
        case Close::kCancelButton: {
          QPushButton* cancel = CancelButton(dialog);
          ASSERT_NE(cancel, nullptr);
          QTest::mouseClick(cancel, Qt::LeftButton);
          break;
        }
        case Close::kEscape:
          QTest::keyClick(dialog->CostumeEdit(), Qt::Key_Escape);
          break;
        case Close::kCloseBox:
          dialog->close();
          break;
      }
    });
    EXPECT_EQ(m_frame->View().LastOpenResult(), 0x10000000u);
    EXPECT_EQ(m_frame->windowTitle(), title);
    EXPECT_EQ(GetCharacterDbNumber(0), 1);
    EXPECT_EQ(m_frame->View().CharacterPath(), "");
    EXPECT_GE(FindAccessory(0, category, accessory), 0);
    EXPECT_FALSE(m_frame->View().Modified());
    m_presses.Hover(QPoint(300, 300));
    EXPECT_LT(editortest::DifferingPixels(dressed, m_presses.FrameAfterEvents(), kCostumeCharacterArea), 100);
  }
  EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
}

}  // namespace

namespace {

// The dialog opened on a costume loaded from its file shows that file and its
// character's; with the costume's field emptied, OK dresses the character in
// its default costume under the name "新規ファイル.drf", so that 上書き保存
// asks for a name and the costume's file is left as it was.
TEST_F(CostumeOpenDialogTour, the_character_opened_without_its_costume_wears_its_default_and_save_asks_for_a_name) {
  OpenFilesOnANewCostume(m_character, {});
  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";
  const std::string saved = testsupport::ReadFileBytes(m_costume);
  OpenFilesOnANewCostume(m_character, m_costume);
  ASSERT_GE(FindAccessory(0, category, accessory), 0);
  m_presses.Hover(QPoint(300, 300));
  const QImage dressed = m_presses.FrameAfterEvents();

  WithOpenDialog([&] { m_presses.Click(kOpenButton); }, [&](editors::CFileOpenDlg* dialog) {
    EXPECT_EQ(dialog->CharacterEdit()->text(), Q(m_character.string()));
    EXPECT_EQ(dialog->CostumeEdit()->text(), Q(m_costume.string()));
    Type(dialog->CostumeEdit(), "");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_frame->View().LastOpenResult(), 1u | 0x10u | 0x1000000u);
  EXPECT_EQ(m_frame->windowTitle(), Title(ostra::kNewCostumeName, "ダンサー.chf"));
  EXPECT_LT(FindAccessory(0, category, accessory), 0) << "the costume's piece stays on";
  m_presses.Hover(QPoint(300, 300));
  EXPECT_GE(m_presses.WaitForChange(dressed, kCostumeCharacterArea, 200), 200) << "the piece on the screen";

  QAction* save = MenuAction("上書き保存(&S)");
  ASSERT_NE(save, nullptr);
  testsupport::ExpectOneStartingWith(testsupport::ModalWindowsOfPress([save] { save->trigger(); }), "QFileDialog: ");
  EXPECT_EQ(testsupport::ReadFileBytes(m_costume), saved) << "the costume's file was written over";
  EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
}

}  // namespace

namespace {

// A costume file that cannot be read, chosen in the dialog: its message, and
// then on a new unchanged costume the character's default costume, while a
// costume opened from its file stays on under its name.
TEST_F(CostumeOpenDialogTour, an_unreadable_costume_is_told_and_leaves_a_costume_from_a_file_on) {
  OpenFilesOnANewCostume(m_character, {});
  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";
  const std::filesystem::path broken = m_home.Path() / "壊れた.drf";
  testsupport::WriteFileBytes(broken, "not a costume");

  const struct {
    const char* start;
    bool fromFile;  // the costume opened from its file first, else a new costume
  } cases[] = {{"a new costume", false}, {"a costume from its file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    if (c.fromFile) {
      OpenFilesOnANewCostume(m_character, m_costume);
      ASSERT_GE(FindAccessory(0, category, accessory), 0);
    } else {
      NewCostume();
    }
    const QString title = m_frame->windowTitle();
    const size_t boxes = m_boxes.Count();
    WithOpenDialog([&] { m_presses.Click(kOpenButton); }, [&](editors::CFileOpenDlg* dialog) {
      Type(dialog->CharacterEdit(), m_character.string());
      Type(dialog->CostumeEdit(), broken.string());
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(m_boxes.Count(), boxes + 1);
    EXPECT_EQ(m_boxes.Last().TextUtf8(),
              "衣装データのロードに失敗しました\n別の種類のファイルです。\n\n" + os::WrapPathForMessage(broken.string(), 48));
    EXPECT_EQ(m_frame->View().LastOpenResult(), 1u | (c.fromFile ? 0x20000000u : 0x10u) | 0x1000000u);
    EXPECT_EQ(m_frame->windowTitle(), c.fromFile ? title : Title(ostra::kNewCostumeName, "ダンサー.chf"));
    EXPECT_EQ(FindAccessory(0, category, accessory) >= 0, c.fromFile);
    EXPECT_FALSE(m_frame->View().Modified());
  }
}

}  // namespace

namespace {

// A typed path longer than the paths the costume and its character keep (a
// folder of Hangul letters, which take seven bytes each in stored form) is
// refused on OK with the message a chosen one gets: the dialog stays open to
// correct it, and nothing is loaded under a cut name that a later 上書き保存
// would write to. A file named at start with such a path is refused alike.
TEST_F(CostumeOpenDialogTour, a_typed_path_too_long_to_keep_is_refused_and_the_dialog_stays) {
  OpenFilesOnANewCostume(m_character, {});
  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";
  std::string folder;
  while (os::Utf8ToCp932Path((m_home.Path() / folder / "衣装.drf").string()).size() < size_t(editors::kRequestPathBytes))
    folder += "한";
  const std::filesystem::path far = m_home.Path() / folder / "衣装.drf";
  std::filesystem::create_directories(far.parent_path());
  std::filesystem::copy_file(m_costume, far);
  NewCostume();
  const QString title = m_frame->windowTitle();
  // The path on lines that fit a box, and why it is refused.
  const std::string refusal =
      os::WrapPathForMessage(far.string(), 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。";

  bool stayed = false;
  WithOpenDialog([&] { OpenByMenu(); }, [&](editors::CFileOpenDlg* dialog) {
    Type(dialog->CharacterEdit(), m_character.string());
    Type(dialog->CostumeEdit(), far.string());
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    stayed = dialog->isVisible();
    EXPECT_EQ(dialog->CostumeEdit()->text(), Q(far.string())) << "the typed path stays to be corrected";
    if (QPushButton* cancel = CancelButton(dialog)) QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_TRUE(stayed) << "OK closed the dialog";
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), refusal);
  // Shown as the program shows it, the box is as wide as its lines, well
  // within the smallest screen the editors start on (1024 wide).
  {
    const os::MessageBoxHandler script = os::SetMessageBoxHandler(nullptr);
    ui::InstallMessageBoxHandler();
    int width = 0;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        width = box->width();
        box->done(QMessageBox::Ok);
      }
    });
    os::ShowMessageBox(m_boxes.Last().textCp932, m_boxes.Last().titleCp932, m_boxes.Last().flags);
    os::SetMessageBoxHandler(script);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 560);
  }
  EXPECT_EQ(m_frame->windowTitle(), title);
  EXPECT_LT(FindAccessory(0, category, accessory), 0) << "the far costume was loaded";

  m_frame->OpenDocumentFile(far.string());
  ASSERT_EQ(m_boxes.Count(), 2u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), refusal);
  EXPECT_EQ(m_frame->windowTitle(), title);
  EXPECT_LT(FindAccessory(0, category, accessory), 0) << "the far costume was loaded";
}

}  // namespace

namespace {

// A costume made on a preset character, chosen with the check box: the list
// shows that preset and locks the character's field and 参照, and OK dresses
// the preset in the costume.
TEST_F(CostumeOpenDialogTour, the_check_box_on_a_costume_made_on_a_preset_selects_the_preset) {
  int32_t accessory = -1;
  const int category = DressAndSave(&accessory);  // on the first preset, which the tour starts with
  ASSERT_GE(category, 0) << "no accessory to put on, or the costume was not saved";
  NewCostume();
  ASSERT_EQ(GetCharacterDbNumber(0), 0);
  m_presses.Hover(QPoint(300, 300));
  const QImage plain = m_presses.FrameAfterEvents();
  WithOpenDialog([&] { m_presses.Click(kOpenButton); }, [&](editors::CFileOpenDlg* dialog) {
    ClickBox(dialog->CostumeCharacterBox());
    Browse(dialog->CostumeBrowseButton(), m_costume);
    EXPECT_EQ(dialog->SourceCombo()->currentText(), QString::fromUtf8("サンプルダンサーA"));
    EXPECT_TRUE(dialog->CharacterEdit()->isReadOnly());
    EXPECT_FALSE(dialog->CharacterBrowseButton()->isEnabled());
    EXPECT_EQ(dialog->CharacterEdit()->text(), QString());
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_frame->View().LastOpenResult(), 2u | 4u | 0x1000000u);
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_EQ(m_frame->windowTitle(), Title("衣装.drf", "サンプルダンサーA"));
  EXPECT_GE(FindAccessory(0, category, accessory), 0) << "the costume's piece";
  m_presses.Hover(QPoint(300, 300));
  EXPECT_GE(m_presses.WaitForChange(plain, kCostumeCharacterArea, 200), 200) << "the dressed preset on the screen";
  EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
}

}  // namespace
