#pragma once
// CDanceTabMenu: the dance menu strip above the dance grid. It shows the
// current category's title, one letter button per category (the current one
// lit) and the "List" button that opens the category list. A letter button of
// another category, or a category the panel hands it, becomes the strip's
// category and the panel rebuilds the page. Its number box (hidden, as the
// strip is made) scrolls the page to a cell number.
#include <QString>
#include <QWidget>
#include <array>

#include "korvel/tabs/category_strip.h"
#include "korvel/tabs/page_services.h"

class CCusCtrlBmpButton;
class QLabel;
class QLineEdit;

namespace korvel::tabs_ui {

class CDanceTabCategory;

class CDanceTabMenu : public QWidget {
  Q_OBJECT

 public:
  // The list is the side panel's child, made by the panel.
  CDanceTabMenu(const tabs::PageServices& services, CDanceTabCategory& list, QWidget* parent = nullptr);

  // The panel's 0x8010: the strip takes the category and answers with
  // CategoryTaken (posted).
  void OnSetCategory(int category);
  void SetCategory(int category);
  int GetCategory() const { return m_strip.GetCategory(); }
  void CloseCategoryList();
  bool IsCategoryListOpen() const { return m_strip.IsListOpen(); }
  void SetNumberText(int n);
  QString NumberText() const;
  // Presses: the letter button of a category, the "List" button.
  void PressLetter(int category);
  void PressList();
  // Project reset: no category, then "S" pressed.
  void Reset();

  CCusCtrlBmpButton* LetterButton(int category) const;
  CCusCtrlBmpButton* ListButton() const { return m_listButton; }
  QLineEdit* NumberBox() const { return m_numberBox; }

 signals:
  // The panel's 0x8011: the list closes (and the category changes when it differs).
  void CategoryPicked(int category);
  // The panel's 0x8012: the dance page is rebuilt for the category.
  void CategoryTaken(int category);
  // The number box asks the page to scroll to a cell number.
  void ScrollToNumberRequested(int n);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowSelection();
  void CheckNumberBox();

  tabs::PageServices m_services;
  CDanceTabCategory& m_list;
  tabs::CategoryStrip m_strip{7};
  CCusCtrlBmpButton* m_listButton = nullptr;
  std::array<CCusCtrlBmpButton*, 7> m_letters{};
  QLabel* m_title = nullptr;
  QLineEdit* m_numberBox = nullptr;
  QString m_lastNumber = QStringLiteral("1");
};

}  // namespace korvel::tabs_ui
