// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the modal message boxes a window opens, recording what they said.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <limits>

namespace irlpt::test {

class BoxAnswerer {
 public:
  struct Box {
    QString title, text;
  };
  // `whileOpen` runs once per box before it is answered.
  explicit BoxAnswerer(std::function<void()> whileOpen = {}) : whileOpen_(std::move(whileOpen)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // (boxes may reuse one address, so mark each rather than remember it)
      if (!box || box->property("answered").toBool()) return;
      if (!box->property("seen").toBool()) {
        box->setProperty("seen", true);
        boxes.push_back({box->windowTitle(), box->text()});
        if (whileOpen_) whileOpen_();
      }
      if (boxes.size() > answerAtMost) return;  // left open, as a person away would
      box->setProperty("answered", true);
      box->button(QMessageBox::Ok)->click();
    });
    timer_.start(5);
  }
  std::vector<Box> boxes;  // every box seen, answered or not
  // Boxes after this many are recorded but left open until it is raised.
  std::size_t answerAtMost = std::numeric_limits<std::size_t>::max();

 private:
  QTimer timer_;
  std::function<void()> whileOpen_;
};

}  // namespace irlpt::test
