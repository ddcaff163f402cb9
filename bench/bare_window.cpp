// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the footprint benchmark: a Qt Widgets program that shows
// one window of irlpt's size with a line of text, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("bare window"));
  w.resize(373, 161);
  QLabel label(QStringLiteral("bare window"), &w);
  label.move(32, 8);
  w.show();
  return QApplication::exec();
}
