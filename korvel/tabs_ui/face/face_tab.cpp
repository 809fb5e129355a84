/*
 * Hosts the face list window above a button that runs the face editor. The list is a child that
 * ShowFaceList deletes and makes anew, so m_list may be null at any time and is tested before each
 * use. The page keeps its own copy of the services, from which every new list is built.
 */
#include "korvel/tabs_ui/face/face_tab.h"

#include <algorithm>

#include "korvel/controls/color_button.h"
#include "korvel/tabs/shared/custom_camera_run.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kFaceCustomButtonId = 1077;
// The list leaves this much of the page's right edge free, and the button
// row takes the page's bottom.
constexpr int kListRightGap = 20;
constexpr int kButtonRowHeight = 50;

}  // namespace

CFaceTab::CFaceTab(const tabs::PageServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("FaceTab"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(0xC0C0C0));
  setPalette(p);
  m_button = MakePageButton("表情カスタム", kFaceCustomButtonId, this);
  m_button->setObjectName(QStringLiteral("FaceCustomButton"));
  connect(m_button, &CCusCtrlColorButton::clicked, this, &CFaceTab::OnFaceCustom);
  LayOut();
}

CFaceTab::~CFaceTab() { delete m_list; }

void CFaceTab::ShowFaceList(int count) {
  // Deleting the list also nulls the QPointer, so a count of 0 leaves the drag getters answering
  // -1.
  delete m_list;
  m_shownCount = count;
  if (count == 0) return;
  m_list = new CFaceScrollDialog(m_services, this);
  LayOut();
  m_list->SetFaceCount(count);
  // Qt does not show a child by itself when it is added to a page already on screen.
  m_list->show();
}

void CFaceTab::RefreshFaceList() {
  // Saved first, because ShowFaceList(0) overwrites m_shownCount.
  const int count = m_shownCount;
  ShowFaceList(0);
  ShowFaceList(count);
}

void CFaceTab::OnFaceCustom() {
  tabs::RefreshIfPlaying(m_services);
  ClearSelection();
  if (m_editor && m_services.windows) m_services.windows->SetPreviewSlotActive(false);
  tabs::RunCustomCameraEditor(m_services.windows, m_editor);
  // Tested after the editor has run: a face reload meanwhile may have deleted the list.
  if (m_list) m_list->setFocus();
}

void CFaceTab::ClearSelection() {
  if (m_list) m_list->ClearSelection();
}

void CFaceTab::SetDropPort(tabs::TimelineDropPort* drop) {
  // Stored as well as passed on, so that a list made later gets the same port.
  m_services.drop = drop;
  if (m_list) m_list->SetDropPort(drop);
}

void CFaceTab::LayOut() {
  // A page 300 by 400 gives a list of 280 by 350 and a button at y 362; a page lower than the
  // button row gives a list of height 0.
  const int listHeight = std::max(0, height() - kButtonRowHeight);
  if (m_list) m_list->setGeometry(0, 0, std::max(0, width() - kListRightGap), listHeight);
  m_button->setGeometry(14, listHeight + 12, 120, 26);
}

void CFaceTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CFaceTab::mousePressEvent(QMouseEvent* event) {
  tabs::RefreshIfPlaying(m_services);
  QWidget::mousePressEvent(event);
}

}  // namespace korvel::tabs_ui
