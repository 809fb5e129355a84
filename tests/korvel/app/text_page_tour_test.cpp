// A tour of the side panel's text page in the real main window: the page
// chosen by a click on its tab, the text and its ruby typed, the anchors,
// colour fields and sliders, unit radios and the font button used as a user
// does, and what the user then sees checked: the text row's item with its
// text, place, colours and fonts, the page's sample, the step in the history.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>

#include "korvel/controls/font_dialog.h"
#include "korvel/shell/editor_access.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/text/text_tab.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/cp932.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/font_dialog_families.h"

namespace {

using namespace korvel::tabs_ui::text_ctl;
using korvel::timeline::DragItem;

class TextPageTour : public korvel::app::testing::KorvelWindowTour {
 protected:
  TextPageTour() {
    panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageText);
    EXPECT_NE(panel, nullptr);
  }
  korvel::tabs_ui::CTextTab& Page() { return *panel->GetTextTab(); }
  korvel::timeline::TimelinePanel& Texts() { return TimelinePanelOf(korvel::timeline::panel::kText); }
  // The field's text replaced by typing it, key by key with its characters
  // as an input method delivers them, then left with Tab.
  void Type(int id, const char* text) {
    QLineEdit* edit = Page().Edit(id);
    ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << id;
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : QString::fromUtf8(text)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit, &press);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  void Click(int id) { korvel::app::testing::ClickShownButton(Page().Button(id)); }
  void Key(int id, Qt::Key key) {
    Page().Control(id)->setFocus();
    QTest::keyClick(Page().Control(id), key);
  }
  DragItem* LastItem() {
    const int count = Texts().GetItemCount(0);
    return count > 0 ? Texts().GetItemAt(0, count - 1) : nullptr;
  }

  korvel::tabs_ui::CPropertyDialog* panel = nullptr;
};

// A text with its ruby, an anchor, a typed place, colours typed and slid for
// the text and for its ruby, inserted with 挿入: one item of the text row,
// one step of the history, holding every value the page showed.
TEST_F(TextPageTour, ATextComposedOnThePageBecomesTheTextRowsItemWithItsPlaceAndColoursAsOneStep) {
  EXPECT_FALSE(Page().Button(kButtonPreview)->isVisible()) << "プレビュー stays hidden";
  EXPECT_FALSE(Page().Button(kButtonPreview)->isEnabled());
  Type(kEditText, "[星,ほし]の夜");
  Type(kEditStart, "40");
  Type(kEditLength, "90");
  Click(kRadioAnchors[8]);
  const QString cornerX = Page().Edit(kEditX)->text();
  Click(kRadioAnchors[0]);
  EXPECT_NE(Page().Edit(kEditX)->text(), cornerX) << "each anchor puts its own place into the fields";
  Type(kEditX, "120");
  Type(kEditY, "80");
  // The text's colour typed, its shadow slid with the keys.
  Type(kColourEdits[0], "10");
  Type(kColourEdits[1], "20");
  Type(kColourEdits[2], "30");
  EXPECT_EQ(Page().Slider(kSliders[1])->value(), 20) << "a typed colour moves its slider";
  Key(kSliders[3], Qt::Key_End);
  EXPECT_EQ(Page().Edit(kColourEdits[3])->text(), QStringLiteral("255")) << "a slid colour shows its number";
  EXPECT_EQ(Page().Label(kSample)->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  // The ruby's colour: the target radio shows and takes the ruby's values.
  Click(kRadioRubyTarget);
  Type(kColourEdits[0], "200");
  Click(kRadioTextTarget);
  EXPECT_EQ(Page().Edit(kColourEdits[0])->text(), QStringLiteral("10")) << "the text's own colour comes back";

  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  const int steps = access.GetHistoryIndex();
  const korvel::app::testing::Seen seen = Press([this] { Click(kButtonAction); });
  EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.boxes);
  ASSERT_EQ(Texts().GetItemCount(0), 1);
  const DragItem& item = *LastItem();
  ASSERT_TRUE(item.m_Text);
  EXPECT_EQ(os::Cp932ToUtf8(item.m_Text->m_String), "[星,ほし]の夜");
  EXPECT_EQ(item.m_Start, 40 * 4);
  EXPECT_EQ(item.m_Text->m_DisplayLength, 90 * 4);
  EXPECT_EQ(item.m_Text->m_Anchor, 0);
  EXPECT_EQ(item.m_Text->m_X, 120);
  EXPECT_EQ(item.m_Text->m_Y, 80);
  EXPECT_EQ(item.m_Text->m_TextColor, 0x1E140Au);
  EXPECT_EQ(item.m_Text->m_TextShadowColor & 0xFF, 0xFFu);
  EXPECT_EQ(item.m_Text->m_RubyColor & 0xFF, 200u);
  EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  EXPECT_TRUE(Page().Edit(kEditText)->text().isEmpty()) << "the page is ready for the next text";
}

// A ruby markup that does not close is refused with the page's message and
// puts nothing on the row; an empty text likewise.
TEST_F(TextPageTour, ABrokenRubyOrAnEmptyTextIsRefusedAndPutsNothingOnTheRow) {
  for (const char* text : {"[星,ほし", ""}) {
    SCOPED_TRACE(text);
    Type(kEditText, text);
    const korvel::app::testing::Seen seen = Press([this] { Click(kButtonAction); });
    EXPECT_EQ(seen.boxes.size() + seen.dialogs.size(), 1u) << testsupport::Joined(seen.boxes);
    EXPECT_EQ(Texts().GetItemCount(0), 0);
  }
}

// フレーム and 秒 switch the time fields' unit; the item inserted in seconds
// has the same ticks.
TEST_F(TextPageTour, TheUnitRadiosSwitchTheTimeFieldsAndTheItemKeepsItsTicks) {
  Type(kEditText, "abc");
  Type(kEditStart, "60");
  Type(kEditLength, "150");
  Click(kRadioSeconds);
  EXPECT_EQ(Page().Edit(kEditStart)->text(), QStringLiteral("2"));
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("5"));
  Click(kButtonAction);
  ASSERT_EQ(Texts().GetItemCount(0), 1);
  EXPECT_EQ(LastItem()->m_Start, 60 * 4);
  EXPECT_EQ(LastItem()->m_Text->m_DisplayLength, 150 * 4);
  Click(kRadioFrames);
  EXPECT_TRUE(Page().Button(kRadioFrames)->isChecked());
  EXPECT_FALSE(Page().Button(kRadioSeconds)->isChecked());
}

// 変更... opens the program's font dialog, listing only Japanese fonts while
// 日本語フォントのみを使用する is ticked and every font once it is not; Cancel
// changes nothing, a font picked there is the sample's and the inserted
// text's.
TEST_F(TextPageTour, TheFontButtonOpensTheFontDialogAndItsChoiceIsTheTextsFont) {
  const QFont sampleFont = Page().Label(kSample)->font();
  ASSERT_TRUE(Page().Button(kCheckJapaneseOnly)->isChecked());
  const korvel::app::testing::Seen cancelled = Press([this] { Click(kButtonFont); });
  testsupport::ExpectOneStartingWith(cancelled.dialogs, "CCusFontDialog");
  EXPECT_EQ(Page().Label(kSample)->font(), sampleFont);

  // The dialog answered as a user answers it: its list looked at, a size
  // picked, then OK.
  QStringList listed;
  bool answered = false;
  QTimer pick;
  QObject::connect(&pick, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    listed = testsupport::FamiliesListed(*dialog);
    QFont font = dialog->currentFont();
    font.setPointSize(30);
    dialog->setCurrentFont(font);
    answered = true;
    dialog->accept();
  });
  pick.start(10);
  Click(kButtonFont);
  ASSERT_TRUE(answered) << "the font dialog came";
  ASSERT_FALSE(listed.isEmpty());
  for (const QString& family : listed)
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)) << family.toStdString();
  EXPECT_GT(Page().Label(kSample)->font().pixelSize(), sampleFont.pixelSize()) << "the sample shows the larger font";
  Type(kEditText, "abc");
  Click(kButtonAction);
  ASSERT_EQ(Texts().GetItemCount(0), 1);
  EXPECT_EQ(LastItem()->m_Text->m_TextFont, Page().Page().TextFont());
  EXPECT_NE(LastItem()->m_Text->m_TextFont.height, -36) << "not the default size";

  Click(kCheckJapaneseOnly);
  answered = false;
  Click(kButtonFont);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const QString& family) {
    return !QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
  })) << "unticked, every font is listed";
  pick.stop();
}

// A text pressed on its row loads into the page with the button 変更; a new
// text typed and 変更 pressed change that item as one step, and the page is
// back to 挿入.
TEST_F(TextPageTour, ATextPressedOnItsRowLoadsIntoThePageAndChangeRewritesItAsOneStep) {
  Type(kEditText, "[月,つき]");
  Type(kEditStart, "30");
  Type(kEditLength, "120");
  Click(kButtonAction);
  ASSERT_EQ(Texts().GetItemCount(0), 1);
  ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kText, *Texts().GetLine(0),
                                                   (30 + 60) * 4));
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("変更"));
  EXPECT_EQ(Page().Edit(kEditText)->text(), QString::fromUtf8("[月,つき]"));
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("120"));

  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  const int steps = access.GetHistoryIndex();
  Type(kEditText, "[星,ほし]");
  Click(kButtonAction);
  ASSERT_EQ(Texts().GetItemCount(0), 1) << "changed, not added";
  EXPECT_EQ(os::Cp932ToUtf8(LastItem()->m_Text->m_String), "[星,ほし]");
  EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("挿入"));
}

}  // namespace
