// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the windowed memory row (and the footprint benchmark's
// reference): a Qt Widgets program that shows one window of irlpt's size
// with a line of text and eight antialiased circles, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace {

class Circle : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("bare window"));
  w.resize(373, 161);
  QLabel label(QStringLiteral("bare window"), &w);
  label.move(32, 8);
  for (int k = 0; k < 8; ++k) (new Circle(&w))->setGeometry(312 - 40 * k, 72, 25, 25);
  w.show();
  return QApplication::exec();
}
