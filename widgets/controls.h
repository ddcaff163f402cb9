// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces both windows are built from: twips, RGB colours, the round
// indicator, coloured buttons, fonts.

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QWidget>

#include "channel_table.h"

namespace irlpt {

inline QColor RGB(int r, int g, int b) { return QColor(r, g, b); }

// 1440 twips make an inch; converted at the widget's logical DPI.
int Twips(const QWidget* w, int twips);
QRect TwipsRect(const QWidget* w, int left, int top, int width, int height);

// A filled circle: the largest that fits its box, centred, opaque.
class ShapeControl : public QWidget {
  Q_OBJECT
 public:
  explicit ShapeControl(QColor fill, QWidget* parent = nullptr);
  void setFillColor(const QColor& c);
  QColor fillColor() const { return fill_; }
  // While held, a new colour is taken at once but not painted; let go, the
  // circle repaints once if its colour is not the one last painted.
  void holdRepaint(bool held);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;
  QColor painted_;  // the colour of the last repaint asked for
  bool held_ = false;
};

// Fills the widget's background with a colour of its own.
void SetBackground(QWidget* w, const QColor& colour);

// A push button drawn in its own colour.
void SetButtonColour(QPushButton* button, const QColor& colour);

// A tooltip that shows `text` as written. Qt renders a tooltip that looks
// like HTML as HTML: a line's name from kanali.ini such as "<b>" would turn
// bold and an <img> would load a file. Text that Qt takes as plain stays as
// it is.
QString PlainToolTip(const QString& text);

// The first installed of `families`, else the closest sans-serif.
QFont PickFont(const QStringList& families, qreal pointSize, int weight = QFont::Normal);

// Bytes shown one per character (U+0000..U+00FF), and back.
QString BytesToText(const Code& bytes);
Code TextToBytes(const QString& text);

}  // namespace irlpt
