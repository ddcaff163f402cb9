// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_board.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace irlpt {

MessageBoard::MessageBoard(MessageLog& log, QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QCoreApplication::applicationName() +
                 QCoreApplication::translate("MessageBoard", " – poruke"));
  auto* layout = new QVBoxLayout(this);
  view_ = new QPlainTextEdit(this);
  view_->setReadOnly(true);
  layout->addWidget(view_);
  auto* ok = new QPushButton(QCoreApplication::translate("MessageBoard", "Zatvori"), this);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(520, 220);
  connect(&log, &MessageLog::posted, this, &MessageBoard::append);
}

void MessageBoard::append(const QString& text) {
  view_->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + text);
  // From the event loop, so that a message from start-up waits for the main
  // window to be on screen.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) {
      // Below the window it belongs to, so it hides nothing of it.
      // No wider than that window either: the capture window stands to its
      // right and must stay uncovered.
      if (QWidget* owner = parentWidget(); owner && owner->isVisible()) {
        resize(owner->frameGeometry().width(), height());
        move(owner->frameGeometry().bottomLeft() + QPoint(0, 8));
      }
      show();
    }
    raise();
  });
}

}  // namespace irlpt
