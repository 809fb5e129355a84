#pragma once
// The three-way insert question: the message beside a warning picture and the
// buttons "以降をずらす" (or "OK" when the message speaks of the timeline's
// end), "収縮させる" and "キャンセル". Escape and the close box answer cancel.
#include <QDialog>

class QPushButton;

namespace korvel::app {

class CMsgBox : public QDialog {
  Q_OBJECT

 public:
  CMsgBox(const QString& message, QWidget* parent);

  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  // 1 shift (or OK), 0 shrink, 2 cancel or closed.
  int GetResult() const { return m_answer; }

  QPushButton* FirstButton() const { return m_first; }
  QPushButton* ShrinkButton() const { return m_shrink; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  int m_answer;
  QPushButton* m_first;
  QPushButton* m_shrink;
  QPushButton* m_cancel;
};

// Shows the question modally and returns its answer.
int AskInsertQuestion(const QString& message, const QString& caption, QWidget* parent);

}  // namespace korvel::app
