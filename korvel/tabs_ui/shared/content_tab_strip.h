#pragma once
// The category strip and drop-down category list of the dance, effect and
// camera pages (CDanceTabMenu / CDanceTabCategory, CEffectTabMenu /
// CEffectTabCategory, CCameraTabMenu / CCameraTabCategory): one widget pair
// over a table of the page's categories and pictures. The strip shows the current category's title, one letter
// button per category (the current one lit) and the "List" button that opens
// the list; a letter of another category, or a category the panel hands it,
// becomes the strip's category and the panel shows it on the page. The list
// is a child of the side panel and holds the mouse while it is open, until a
// modal box or dialog blocks its window; Escape closes it as a press outside
// it does.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "korvel/tabs/shared/category_strip.h"
#include "korvel/tabs/shared/page_services.h"

class CCusCtrlBmpButton;
class QLabel;

namespace korvel::tabs_ui {

// A page's categories, their pictures and its list's layout.
struct ContentStripTable {
  const char* prefix;  // of the widgets' object names: "Dance", "Effect", "Camera"
  int count = 0;       // categories
  int letterCount = 0;
  const int* letterCategories = nullptr;  // the category of each letter; null: letter k is category k
  const int (*letters)[2] = nullptr;      // per letter: normal, selected, 15 x 15
  const int* titles = nullptr;            // per category, 71 x 16
  const int (*listPictures)[2] = nullptr; // normal, selected, 60 x 13
  const std::vector<tabs::CategoryButton>* buttons = nullptr;
  int listWidth = 0;
  int listHeight = 0;
};
const ContentStripTable& DanceStripTable();
const ContentStripTable& EffectStripTable();
const ContentStripTable& CameraStripTable();

class ContentTabCategory : public QWidget {
  Q_OBJECT

 public:
  explicit ContentTabCategory(const ContentStripTable& table, QWidget* parent = nullptr);

  void SetSelected(int category);
  int GetSelected() const { return m_current; }
  // Opens at the place with the mouse held; closes and lets it go.
  void Open(const QRect& geometry);
  void Close();
  CCusCtrlBmpButton* Button(int category) const;

 signals:
  // The category picked (the panel's 0x8017 / 0x8014).
  void CategoryPicked(int category);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Pick(const QPoint& p);

  const ContentStripTable& m_table;
  int m_current = 0;
  std::vector<CCusCtrlBmpButton*> m_buttons;
  QPointer<QWidget> m_watchedWindow;  // the window whose blocking ends the list's hold
};

class ContentTabMenu : public QWidget {
  Q_OBJECT

 public:
  // The list is the side panel's child, made by the panel.
  ContentTabMenu(const ContentStripTable& table, const tabs::PageServices& services, ContentTabCategory& list,
                 QWidget* parent = nullptr);

  // The panel's 0x8016 / 0x8013: the strip takes the category and answers
  // with CategoryTaken (posted).
  void OnSetCategory(int category);
  void SetCategory(int category);
  int GetCategory() const { return m_strip.GetCategory(); }
  void CloseCategoryList();
  bool IsCategoryListOpen() const { return m_strip.IsListOpen(); }
  // Presses: the letter button of a category, the "List" button.
  void PressLetter(int category);
  void PressList();
  // Project reset: no category, then the first letter pressed.
  void Reset();

  CCusCtrlBmpButton* LetterButton(int category) const;
  CCusCtrlBmpButton* ListButton() const { return m_listButton; }
  // The title picture's id shown now (0 for none).
  int TitleId() const { return m_titleId; }

 protected:
  // The strip has taken and shown a category.
  virtual void OnCategoryShown() {}

 signals:
  // The list closes (and the category changes when it differs).
  void CategoryPicked(int category);
  // The page shows the category.
  void CategoryTaken(int category);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowSelection();

  const ContentStripTable& m_table;
  tabs::PageServices m_services;
  ContentTabCategory& m_list;
  tabs::CategoryStrip m_strip;
  CCusCtrlBmpButton* m_listButton = nullptr;
  std::vector<CCusCtrlBmpButton*> m_letters;
  QLabel* m_title = nullptr;
  int m_titleId = 0;
};

}  // namespace korvel::tabs_ui
