#pragma once
// A non-modal window that lists what went wrong with the devices or the code
// file. It never blocks reception: it only appears and stays until closed.
// Each message is also written to standard error.

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace irlpt {

class MessageBoard : public QWidget {
  Q_OBJECT
 public:
  explicit MessageBoard(QWidget* parent = nullptr);
  void post(const QString& text);
  // Without a screen (--no-window): messages go to stderr only.
  void setStderrOnly(bool only) { stderrOnly_ = only; }
  QStringList messages() const { return messages_; }

 signals:
  // A message was posted (for the faces that show messages elsewhere).
  void posted(const QString& text);

 private:
  QPlainTextEdit* view_;
  QStringList messages_;
  bool stderrOnly_ = false;
};

}  // namespace irlpt
