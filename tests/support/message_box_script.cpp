/*
 * Puts its own handler in place of the program's message-box handler for as long as the object
 * lives, recording each request and answering from a queue. One mutex guards both the queue and
 * the record, so boxes may come from another thread than the test's.
 */
#include "tests/support/message_box_script.h"

#include "platform/os/cp932.h"

namespace testsupport {

std::string MessageBoxRequest::TextUtf8() const { return os::Cp932ToUtf8(textCp932); }

std::string MessageBoxRequest::TitleUtf8() const { return os::Cp932ToUtf8(titleCp932); }

MessageBoxScript::MessageBoxScript() {
  // The handler captures this, so the object must stay at its address until the destructor takes
  // the handler out.
  m_previous = os::SetMessageBoxHandler(
      [this](std::string_view text, std::string_view title, unsigned flags) { return Handle(text, title, flags); });
}

// Scripts that overlap must end in reverse order, since each puts back the handler it found.
MessageBoxScript::~MessageBoxScript() { os::SetMessageBoxHandler(std::move(m_previous)); }

void MessageBoxScript::Answer(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(id);
}

// Returns a copy made under the lock, which later boxes do not change.
std::vector<MessageBoxRequest> MessageBoxScript::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

size_t MessageBoxScript::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.size();
}

MessageBoxRequest MessageBoxScript::Last() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.empty() ? MessageBoxRequest{} : m_requests.back();
}

int MessageBoxScript::Handle(std::string_view text, std::string_view title, unsigned flags) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_requests.push_back(MessageBoxRequest{std::string(text), std::string(title), flags});
  // The request is already recorded here, so an unscripted box still counts.
  if (m_answers.empty()) return os::FirstButtonOf(flags);
  int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

}  // namespace testsupport
