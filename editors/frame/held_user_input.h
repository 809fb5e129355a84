#pragma once
// The user's input held back while the editor starts its engine: for as long
// as the object lives, the keys, clicks, wheel turns and touches meant for
// any window of the program are kept, and when it goes they are handed to
// their windows again, in order, once the event loop runs. Everything else
// (paints, the window manager's close, timers) goes through meanwhile,
// which a loop run with QEventLoop::ExcludeUserInputEvents does not
// guarantee: Qt's X back end counts the window manager's close as user input
// and holds it with the keys.
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

namespace pindle::app {

class HeldUserInput : public QObject {
 public:
  HeldUserInput();
  ~HeldUserInput() override;
  HeldUserInput(const HeldUserInput&) = delete;
  HeldUserInput& operator=(const HeldUserInput&) = delete;

  // How many events are held now.
  std::size_t HeldCount() const { return m_held.size(); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> m_held;
};

// True for the events a person makes with the keyboard, the mouse, a pen or a touch screen.
bool IsUserInputEvent(const QEvent& event);

}  // namespace pindle::app
