#pragma once
// CDanceTabMenu: the dance menu strip above the dance grid. It shows the
// current category's title, one letter button per shown category (the current
// one lit) and the "List" button that opens the category list. A letter
// button of another category, or a category the panel hands it, becomes the
// strip's category and the panel rebuilds the page. Its number box (hidden, as
// the strip is made) scrolls the page to a cell number.
#include <QString>

#include "korvel/tabs_ui/shared/content_tab_strip.h"

class QLineEdit;

namespace korvel::tabs_ui {

class CDanceTabCategory;

class CDanceTabMenu : public ContentTabMenu {
  Q_OBJECT

 public:
  // The list is the side panel's child, made by the panel.
  CDanceTabMenu(const tabs::PageServices& services, CDanceTabCategory& list, QWidget* parent = nullptr);

  void SetNumberText(int n);
  QString NumberText() const;
  QLineEdit* NumberBox() const { return m_numberBox; }

 signals:
  // The number box asks the page to scroll to a cell number.
  void ScrollToNumberRequested(int n);

 protected:
  // A category taken starts its grid at number 1.
  void OnCategoryShown() override;

 private:
  void CheckNumberBox();

  QLineEdit* m_numberBox = nullptr;
  QString m_lastNumber = QStringLiteral("1");
};

}  // namespace korvel::tabs_ui
