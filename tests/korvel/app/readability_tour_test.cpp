// What a user reads and closes in the real main window over the sample
// content: the category lists of the pages' strips and the open dialog's
// file list.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "korvel/controls/bitmap_button.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/dance/dance_tab_category.h"
#include "korvel/tabs_ui/dance/dance_tab_menu.h"
#include "korvel/tabs_ui/event/event_tab_category.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/shared/content_tab_strip.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/sample_data.h"

namespace {

namespace tabs = korvel::tabs;

class ReadabilityTour : public korvel::app::testing::KorvelWindowTour {
 public:
  ReadabilityTour() : KorvelWindowTour(true) {}
};

// Escape closes a strip's category list opened by its List button, on every
// page with one: the category stays, the list lets the mouse go, and a
// letter of the strip answers the next click.
TEST_F(ReadabilityTour, EscapeClosesAStripsCategoryListAndKeepsTheCategory) {
  auto* panel = Main().findChild<korvel::tabs_ui::CPropertyDialog*>();
  ASSERT_NE(panel, nullptr);
  const struct {
    int page;
    korvel::tabs_ui::ContentTabMenu* strip;
    korvel::tabs_ui::ContentTabCategory* list;
  } strips[] = {{tabs::kPageDance, panel->GetDanceTabMenu(), panel->GetDanceTabCategory()},
                {tabs::kPageEffect, panel->GetEffectTabMenu(), panel->GetEffectTabCategory()},
                {tabs::kPageCamera, panel->GetCameraTabMenu(), panel->GetCameraTabCategory()},
                {tabs::kPageEvent, panel->GetEventTabMenu(), panel->GetEventTabCategory()}};
  for (const auto& s : strips) {
    SCOPED_TRACE(s.page);
    ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), s.page), nullptr);
    QApplication::processEvents();  // the page shown with its category, as a user sees it
    const int category = s.strip->GetCategory();
    QTest::mouseClick(s.strip->ListButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(s.list->isVisible() && s.strip->IsCategoryListOpen());
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &Main(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(s.list->isVisible());
    EXPECT_FALSE(s.strip->IsCategoryListOpen());
    EXPECT_EQ(s.strip->GetCategory(), category);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The strip answers a click again.
    const int other = category == 1 ? 0 : 1;
    if (CCusCtrlBmpButton* letter = s.strip->LetterButton(other)) {
      QTest::mouseClick(letter, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(s.strip->GetCategory(), other);
    }
  }
}

// ファイル › プロジェクトを開く lists the sample projects with their type and
// their date whole in their columns ("EDF ファイル", the date to its seconds),
// where they read "ED…イル" and "25 Dec…:49:57".
TEST_F(ReadabilityTour, TheOpenDialogShowsEachFilesTypeAndDateWhole) {
  const QString folder = QString::fromStdString((testsupport::SampleDataPath() / "database").string());
  int rowsChecked = 0;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    dialog->setDirectory(folder);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The list fills as the folder is read: every row with its date.
    const auto filled = [&] {
      const QModelIndex root = view->rootIndex();
      if (model->rowCount(root) < 2) return false;
      for (int r = 0; r < model->rowCount(root); ++r)
        if (model->index(r, 3, root).data().toString().isEmpty()) return false;
      return true;
    };
    QDeadlineTimer bound(10000);
    while (!filled() && !bound.hasExpired()) QApplication::processEvents();
    ASSERT_TRUE(filled());
    const QFontMetrics metrics(view->font());
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
      for (int column : {2, 3}) {
        const QString text = model->index(r, column, root).data().toString();
        EXPECT_LE(metrics.horizontalAdvance(text) + margins, view->header()->sectionSize(column))
            << text.toStdString();
      }
    // And every column in sight at once, without scrolling the list.
    dialog->show();
    QApplication::processEvents();
    EXPECT_LE(view->header()->length(), view->viewport()->width());
    rowsChecked = model->rowCount(root);
    dialog->reject();
  });
  poll.start();
  Main().MenuAction(korvel::shell::kCmdOpenProject)->trigger();
  poll.stop();
  EXPECT_GE(rowsChecked, 2) << "the sample projects were listed";
}

}  // namespace
