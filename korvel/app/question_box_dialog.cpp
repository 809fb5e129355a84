/*
 * Builds the question box and runs it modally. The answer starts as cancel and only the first two
 * buttons overwrite it, before they call accept(), so each other way out leaves cancel standing.
 * AskInsertQuestion reads the answer after exec() returns, while the box is still on its stack.
 */
#include "korvel/app/question_box_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "korvel/shell/question_box.h"
#include "platform/ui/font_map.h"

namespace korvel::app {

CMsgBox::CMsgBox(const QString& message, QWidget* parent) : QDialog(parent), m_answer(korvel::shell::kQuestionCancel) {
  setFont(ui::DialogFont());
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("questionText"));
  // Kept in a variable because the string_view below points into its bytes. The message text
  // itself decides the first button's caption.
  const QByteArray utf8 = message.toUtf8();
  m_first = new QPushButton(
      QString::fromUtf8(korvel::shell::QuestionFirstButtonText(std::string_view(utf8.constData(), size_t(utf8.size())))),
      this);
  // Enter therefore gives the shift answer unless the focus is moved to another button.
  m_first->setDefault(true);
  m_shrink = new QPushButton(QString::fromUtf8(korvel::shell::kQuestionShrinkText), this);
  m_cancel = new QPushButton(QString::fromUtf8(korvel::shell::kQuestionCancelText), this);
  // All three the size of the first.
  const int width = std::max({m_first->sizeHint().width(), m_shrink->sizeHint().width(), m_cancel->sizeHint().width()});
  // The widest size hint wins, so no caption is cut: hints of 80, 96 and 88 pixels make all three
  // 96 wide.
  for (QPushButton* b : {m_first, m_shrink, m_cancel}) b->setFixedWidth(width);
  connect(m_first, &QPushButton::clicked, this, [this] {
    m_answer = korvel::shell::kQuestionShift;
    accept();
  });
  connect(m_shrink, &QPushButton::clicked, this, [this] {
    m_answer = korvel::shell::kQuestionShrink;
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_first);
  buttons->addWidget(m_shrink);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

int AskInsertQuestion(const QString& message, const QString& caption, QWidget* parent) {
  CMsgBox box(message, parent);
  box.SetCaption(caption);
  box.exec();
  return box.GetResult();
}

}  // namespace korvel::app
