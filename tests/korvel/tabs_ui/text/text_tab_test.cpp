// The text page as the user meets it in the side panel: a text with ruby is
// typed, a colour picked with a slider and the anchor moved with the arrow
// keys, and the inserted item on the text row carries them; a font picked in
// the font dialog goes into the item's font record; a selected text loads
// back for a change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <memory>

#include "korvel/controls/font_dialog.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/text/text_font_mapping.h"
#include "korvel/tabs_ui/text/text_tab.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/gui/font_dialog_families.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

using namespace text_ctl;

class TextTabTest : public ::testing::Test {
 protected:
  TextTabTest() {
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{nullptr, &m_windows, nullptr});
    TextPageLinks links;
    links.project = m_project.get();
    links.textPanel = &m_model.Text();
    links.history = &m_history;
    Page().Connect(std::move(links));
    tabs::TextPagePorts& ports = Page().Page().Ports();
    ports.askOkCancel = [](const std::string&) { return true; };
    ports.showMessage = [this](const std::string& m) { m_messages.push_back(m); };
    ports.showInformation = [this](const std::string& m) { m_messages.push_back(m); };
    m_panel->SelectTab(tabs::kPageText);
    m_panel->move(0, 0);
    m_panel->show();
    QApplication::processEvents();
  }

  CTextTab& Page() { return *m_panel->GetTextTab(); }
  timeline::DragItem* Item(int n) { return m_model.Text().GetItemAt(0, n); }
  // Types the text into the field as key presses with their characters.
  void Type(int id, const char* text) {
    QLineEdit* edit = Page().Edit(id);
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : QString::fromUtf8(text)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit, &press);
    }
  }
  void Key(int id, Qt::Key key) {
    Page().Control(id)->setFocus();
    QTest::keyClick(Page().Control(id), key);
  }

  testsupport::TempHome m_home;
  std::unique_ptr<timeline::CEditData> m_project = std::make_unique<timeline::CEditData>();
  tabs::fixtures::RecordingPageWindows m_windows;
  timeline::TimeBase m_time;
  timeline::RowHost m_rowHost;
  timeline::TimelineModel m_model{m_time, m_rowHost, {}};
  timeline::testing::RecordingHistory m_history;
  std::unique_ptr<CPropertyDialog> m_panel;
  std::vector<std::string> m_messages;
};

TEST_F(TextTabTest, ATypedRubyTextWithItsColourAndAnchorBecomesTheRowsItem) {
  ASSERT_TRUE(Page().isVisible());
  Type(kEditText, "[夜,よる]の歌");
  Type(kEditStart, "15");
  // Green all the way down with the keyboard: the text becomes magenta.
  Key(kSliders[1], Qt::Key_Home);
  EXPECT_EQ(Page().Edit(kColourEdits[1])->text(), "0");
  // From the top-left anchor: left does nothing, right and down reach the centre.
  QTest::mouseClick(Page().Button(kRadioAnchors[0]), Qt::LeftButton);
  Key(kRadioAnchors[0], Qt::Key_Left);
  Key(kRadioAnchors[0], Qt::Key_Right);
  Key(kRadioAnchors[1], Qt::Key_Down);
  EXPECT_TRUE(Page().Button(kRadioAnchors[4])->isChecked());
  EXPECT_FALSE(Page().Button(kRadioAnchors[0])->isChecked());
  EXPECT_EQ(Page().Edit(kEditX)->text(), "360");
  EXPECT_EQ(Page().Edit(kEditY)->text(), "203");
  EXPECT_EQ(Page().Label(kSample)->palette().color(QPalette::WindowText), QColor(255, 0, 255));

  QTest::mouseClick(Page().Button(kButtonAction), Qt::LeftButton);
  EXPECT_TRUE(m_messages.empty());
  ASSERT_EQ(m_model.Text().GetItemCount(0), 1);
  const timeline::DragItem& item = *Item(0);
  ASSERT_TRUE(item.m_Text);
  EXPECT_EQ(item.m_Start, 60);
  EXPECT_EQ(item.m_Text->m_DisplayLength, 120);
  EXPECT_EQ(item.m_Text->m_String, os::Utf8ToCp932("[夜,よる]の歌"));
  EXPECT_EQ(item.m_Text->m_TextColor, 0xFF00FFu);
  EXPECT_EQ(item.m_Text->m_TextShadowColor, 0u);
  EXPECT_EQ(item.m_Text->m_Anchor, 4);
  EXPECT_EQ(item.m_Text->m_X, 360);
  EXPECT_EQ(item.m_Text->m_Y, 203);
  const timeline::FontRecord record = timeline::EncodeFontRecord(item.m_Text->m_TextFont);
  EXPECT_EQ(record[0], 0xDC);  // -36, little-endian
  EXPECT_EQ(record[4 * 5 + 3], 128);  // the Japanese character set
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()) + 28), "MS UI Gothic");
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(m_project->GetNextTextSerial(), 1);
  EXPECT_TRUE(Page().Edit(kEditText)->text().isEmpty());
}

TEST_F(TextTabTest, AChosenFontGoesIntoTheTargetsRecordAndASelectedTextLoadsBack) {
  timeline::FontDesc mincho = tabs::TextPageDefaultFont(-40);
  mincho.faceName = os::Utf8ToCp932("ＭＳ Ｐ明朝");
  mincho.weight = 700;
  const QFont chosen = FontFromDesc(mincho);
  bool japaneseOnly = false;
  Page().SetFontChooser([&](const QFont&, bool japanese, QWidget*) {
    japaneseOnly = japanese;
    return std::optional<QFont>(chosen);
  });
  QTest::mouseClick(Page().Button(kRadioRubyTarget), Qt::LeftButton);
  Page().Control(kButtonFont)->setFocus();
  QTest::keyClick(Page().Control(kButtonFont), Qt::Key_Return);
  EXPECT_TRUE(japaneseOnly);
  EXPECT_EQ(Page().Page().RubyFont().height, -40);
  EXPECT_EQ(Page().Page().RubyFont().weight, 700);
  EXPECT_EQ(Page().Page().TextFont().height, -36);
  EXPECT_EQ(Page().Page().RubyFont().faceName, os::Utf8ToCp932("ＭＳ Ｐ明朝"));
  EXPECT_EQ(Page().Label(kSample)->font().family(), chosen.family());

  Type(kEditText, "[歌,うた]");
  QTest::mouseClick(Page().Button(kButtonAction), Qt::LeftButton);
  ASSERT_EQ(m_model.Text().GetItemCount(0), 1);
  EXPECT_EQ(Item(0)->m_Text->m_RubyFont, Page().Page().RubyFont());

  // A new project, then the selected text comes back for a change.
  Page().ResetFields();
  EXPECT_EQ(Page().Page().RubyFont().height, -21);
  m_panel->TextSelectionChanged({Item(0)});
  EXPECT_EQ(Page().Edit(kEditText)->text(), QString::fromUtf8("[歌,うた]"));
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("変更"));
  EXPECT_EQ(Page().Page().RubyFont().height, -40);
  // The row's insert command: the current position into the fields in frames.
  m_panel->SetTextTimeFields(1000, 120);
  EXPECT_EQ(Page().Edit(kEditStart)->text(), "250");
  EXPECT_EQ(Page().Edit(kEditLength)->text(), "30");
}

TEST(TextFontMapping, ARecordComesBackFromItsQtFontWithItsOwnFaceName) {
  for (const char* face : {"ＭＳ Ｐゴシック", "MS UI Gothic", "ＭＳ 明朝"}) {
    timeline::FontDesc desc = tabs::TextPageDefaultFont(-36);
    desc.faceName = os::Utf8ToCp932(face);
    desc.weight = 700;
    desc.italic = 1;
    EXPECT_EQ(DescFromFont(FontFromDesc(desc), desc, false), desc) << face;
  }
  // A face the record did not name takes the chosen family's name.
  timeline::FontDesc base = tabs::TextPageDefaultFont(-21);
  base.charSet = 0;
  QFont other = FontFromDesc(base);
  other.setFamily(QStringLiteral("DejaVu Sans"));
  other.setPointSize(12);
  const timeline::FontDesc chosen = DescFromFont(other, base, true);
  EXPECT_EQ(chosen.faceName, "DejaVu Sans");
  EXPECT_EQ(chosen.height, -16);
  EXPECT_EQ(chosen.charSet, 128);
}

TEST(TextFontDialog, JapaneseOnlyListsOnlyFamiliesThatWriteJapanese) {
  CCusFontDialog dialog(QFont(QStringLiteral("DejaVu Sans")));
  dialog.ShowOnlyWritingSystem(QFontDatabase::Japanese);
  const QStringList families = testsupport::FamiliesListed(dialog);
  ASSERT_FALSE(families.isEmpty());
  for (const QString& family : families)
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)) << family.toStdString();
  EXPECT_FALSE(families.contains(QStringLiteral("DejaVu Sans")));
}

}  // namespace
}  // namespace korvel::tabs_ui
