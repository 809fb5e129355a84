#pragma once
// A scripted message-box handler: while it lives, every os::ShowMessageBox is
// recorded and answered from a queue of scripted answers (the first button of
// the box when the queue is empty).
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/message_box.h"

namespace testsupport {

struct MessageBoxRequest {
  std::string textCp932;
  std::string titleCp932;
  unsigned flags = 0;

  std::string TextUtf8() const;
  std::string TitleUtf8() const;
};

class MessageBoxScript {
 public:
  MessageBoxScript();
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  // Queues the answer for the next box that has none yet.
  void Answer(int id);

  // Every box shown so far, oldest first.
  std::vector<MessageBoxRequest> Requests() const;
  size_t Count() const;
  // The last box shown; a default request when none was.
  MessageBoxRequest Last() const;

 private:
  int Handle(std::string_view text, std::string_view title, unsigned flags);

  mutable std::mutex m_mutex;
  std::deque<int> m_answers;
  std::vector<MessageBoxRequest> m_requests;
  os::MessageBoxHandler m_previous;
};

}  // namespace testsupport
