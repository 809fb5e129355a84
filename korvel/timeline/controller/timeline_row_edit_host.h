#pragma once
// The rows' editing surroundings in the timeline window: the snapping options
// from the project state, the current position, the toolbar's values and the
// drag origin from the controller, the window's history recorder and item
// clipboard. What only the program's windows can do (the questions, the
// side panel's pages, the preview, the strip on the screen, the scroll
// message) the window hands in as functions; an unset one keeps the
// harmless default of RowEditHost.
#include <functional>

#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_edit_host.h"

namespace korvel::timeline {

class TimelineRowEditHost : public RowEditHost {
 public:
  struct WindowLinks {
    std::function<int(int mode, bool plain)> askInsertQuestion;
    std::function<void()> setTabsInsertMode;
    std::function<ScreenSpan(bool itemBox)> autoScrollStrip;
    std::function<void(uint32_t wParam, bool itemBox)> postHorizontalScroll;
    std::function<void(const std::string& textUtf8)> setPendingOperationName;
    std::function<void()> favouriteRemoved;
    std::function<void(CCusCtrlTimeline& row, int type)> fadeOn;
    std::function<void(CCusCtrlTimeline& row)> insertText;
    std::function<void(CCusCtrlTimeline& row, RowPoint screen)> openItemMenu;
  };

  // Everything given must outlive the host; a null clipboard has none.
  TimelineRowEditHost(CEditData& edit, TimelineController& controller, TimelineHistoryRecorder& history)
      : m_edit(edit), m_controller(controller), m_history(history) {}

  void SetWindowLinks(WindowLinks links) { m_links = std::move(links); }
  // The timeline window's item clipboard (not owned; null: none).
  void SetClipboard(TimelineClipboard* clipboard) { m_clipboard = clipboard; }

  bool IsBeatSnapOn(int option) const override { return m_edit.IsBeatSnapOn(option) != 0; }
  int GetCurrentPosition() const override { return m_controller.GetCurrentPosition(); }
  void SetCurrentPosition(int ticks) override { m_controller.SetCurrentPosition(ticks); }
  bool IsPreviewPlaying() const override { return m_controller.IsPreviewPlaying(); }
  void RestoreLivePreview() override { m_controller.RestoreLivePreview(); }
  void RestoreCharactersForEventPreview() override { m_controller.RestoreCharactersForEventPreview(); }
  void SetPlaySpeedIndex(int index) override { m_controller.SetPlaySpeedIndex(index); }
  void StoreAuxValue(int value) override { m_controller.StoreAuxValue(value); }
  void UpdateTimelineGui() override { m_controller.UpdateTimelineGui(); }
  void RefreshCurrentPositionKeepFocus() override { m_controller.RefreshCurrentPositionKeepFocus(); }
  void SetTabsInsertMode() override {
    if (m_links.setTabsInsertMode) m_links.setTabsInsertMode();
  }
  TimelineHistoryRecorder* History() override { return &m_history; }
  TimelineClipboard* Clipboard() override { return m_clipboard; }
  int AskInsertQuestion(int mode, bool plain) override {
    return m_links.askInsertQuestion ? m_links.askInsertQuestion(mode, plain) : 2;
  }
  int NextSerial(int kind) const override {
    return kind == kKindText ? m_edit.GetNextTextSerial() : m_edit.GetNextEventSerial();
  }
  void SetNextSerial(int kind, int value) override {
    if (kind == kKindText) {
      m_edit.SetNextTextSerial(value);
    } else {
      m_edit.SetNextEventSerial(value);
    }
  }
  RowPoint GetDragOrigin() const override {
    return {m_controller.ItemDragOriginX(), m_controller.ItemDragOriginY()};
  }
  void SetDragOrigin(RowPoint point) override {
    m_controller.ItemDragOriginX() = point.x;
    m_controller.ItemDragOriginY() = point.y;
  }
  void SetPendingOperationName(const std::string& textUtf8) override {
    if (m_links.setPendingOperationName) m_links.setPendingOperationName(textUtf8);
  }
  // The row commands on the controller's panels.
  void AddRowToPanel(int panelIndex) override;
  void AddRowOfKind(CCusCtrlTimeline& row) override;
  void DeleteRow(CCusCtrlTimeline& row) override;
  void FavouriteRemoved(CCusCtrlTimeline& row) override;
  void FadeOn(CCusCtrlTimeline& row, int type) override {
    if (m_links.fadeOn) m_links.fadeOn(row, type);
  }
  void FadeOff() override;
  std::vector<DragItem*> RelinkItemFades(CCusCtrlTimeline& row, DragItem& item) override;
  void InsertText(CCusCtrlTimeline& row) override {
    if (m_links.insertText) m_links.insertText(row);
  }
  void OpenItemMenu(CCusCtrlTimeline& row, RowPoint screen) override {
    if (m_links.openItemMenu) m_links.openItemMenu(row, screen);
  }
  ScreenSpan AutoScrollStrip(bool itemBox) const override {
    return m_links.autoScrollStrip ? m_links.autoScrollStrip(itemBox) : RowEditHost::AutoScrollStrip(itemBox);
  }
  void PostHorizontalScroll(uint32_t wParam, bool itemBox) override {
    if (m_links.postHorizontalScroll) m_links.postHorizontalScroll(wParam, itemBox);
  }

 private:
  CEditData& m_edit;
  TimelineController& m_controller;
  TimelineHistoryRecorder& m_history;
  TimelineClipboard* m_clipboard = nullptr;
  WindowLinks m_links;
};

}  // namespace korvel::timeline
