/*
 * Appends each ui::WindowMessageEvent to messages as it arrives and answers it with the preset
 * result, so Of() can copy out the matches in arrival order; a posted one is missing until Flush()
 * or an event loop delivers it.
 */
#include "tests/korvel/controls/message_recorder.h"

#include <QCoreApplication>

namespace testsupport {

void MessageRecorder::Flush() { QCoreApplication::sendPostedEvents(); }

std::vector<RecordedMessage> MessageRecorder::Of(uint32_t message) const {
  std::vector<RecordedMessage> out;
  for (const RecordedMessage& m : messages) {
    if (m.message == message) out.push_back(m);
  }
  return out;
}

bool MessageRecorder::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* m = static_cast<ui::WindowMessageEvent*>(event);
    messages.push_back({m->Message(), m->WParam(), m->LParam()});
    m->SetResult(result);
    return true;
  }
  return QWidget::event(event);
}

void MessageRecorder::mousePressEvent(QMouseEvent*) { ++realPresses; }

}  // namespace testsupport
