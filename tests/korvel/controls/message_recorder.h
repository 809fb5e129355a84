#pragma once
// A parent window for the controls under test: it records every window message
// it receives (posted or sent), answers sent ones with a chosen result, and
// counts the real Qt mouse presses that reach it.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/ui/message_event.h"

namespace testsupport {

struct RecordedMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class MessageRecorder : public QWidget {
 public:
  explicit MessageRecorder(QWidget* parent = nullptr) : QWidget(parent) {}

  // Delivers the messages posted so far.
  void Flush();
  std::vector<RecordedMessage> Of(uint32_t message) const;
  void Clear() { messages.clear(); }

  std::vector<RecordedMessage> messages;
  int realPresses = 0;
  intptr_t result = 0;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace testsupport
