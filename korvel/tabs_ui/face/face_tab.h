#pragma once
// CFaceTab: page 1 of the side panel. It holds the face list window (every
// face of the catalogue as a thumbnail grid) and the button "表情カスタム",
// which runs the face editor. The face rows ask the page what is dragged; the
// page asks its list window and, while there is none, answers "nothing".
#include <QPointer>
#include <QWidget>
#include <functional>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/tabs_ui/face/face_scroll_dialog.h"
#include "korvel/timeline/rows/tab_drag_source.h"

class CCusCtrlColorButton;

namespace korvel::tabs_ui {

class CFaceTab : public QWidget, public timeline::TabDragSource {
  Q_OBJECT

 public:
  explicit CFaceTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CFaceTab() override;

  // count 0 deletes the list window; any other count makes it anew with a
  // cell for every face of the table. The face reload calls it with 0 before
  // and with the new count after changing the table.
  void ShowFaceList(int count);
  // The list window made again for the count last shown (a project reset).
  void RefreshFaceList();
  int GetShownFaceCount() const { return m_shownCount; }
  // The list window; null while there is none.
  CFaceScrollDialog* GetFaceList() const { return m_list; }
  CCusCtrlColorButton* EditorButton() const { return m_button; }

  // The face editor the button runs modally (nothing without one).
  void SetFaceEditor(std::function<void()> editor) { m_editor = std::move(editor); }
  // The button: the main preview's slot is off while the editor runs and the
  // timeline's update flag is what it was before.
  void OnFaceCustom();

  void ClearSelection();
  void SetDropPort(tabs::TimelineDropPort* drop);

  // [SECTION] the drag interface the face rows ask (forwarded to the list)
  int GetDragItemNo() const override { return m_list ? m_list->GetDragItemNo() : -1; }
  int GetDragDataNo() const override { return m_list ? m_list->GetDragDataNo() : -1; }
  timeline::RowPoint GetDragPoint() const override { return m_list ? m_list->GetDragPoint() : timeline::RowPoint{}; }
  void SetDragIndex(int index) override {
    if (m_list) m_list->SetDragIndex(index);
  }
  void StopLivePreview() override { ClearSelection(); }
  QPixmap GetCellBitmap(int index) const { return m_list ? m_list->GetCellBitmap(index) : QPixmap(); }
  // The face number of table entry index, asked when every drag is cancelled.
  int GetListItemNoAt(int index) const { return m_list ? m_list->GetItemNoByIndex(index) : -1; }
  // The face number of table entry index, from the table itself.
  int GetItemNoByIndex(int index) const override { return FaceNumberAt(m_services.catalog, index); }
  int GetIndexByItemNo(int itemNo) const override {
    return m_services.catalog ? FindFaceIndexById(m_services.catalog->faces, itemNo) : -1;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void LayOut();

  tabs::PageServices m_services;
  QPointer<CFaceScrollDialog> m_list;
  CCusCtrlColorButton* m_button = nullptr;
  std::function<void()> m_editor;
  int m_shownCount = 0;
};

}  // namespace korvel::tabs_ui
