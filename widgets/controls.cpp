// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextDocument>

namespace irlpt {

int Twips(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }

QRect TwipsRect(const QWidget* w, int left, int top, int width, int height) {
  return QRect(Twips(w, left), Twips(w, top), Twips(w, width), Twips(w, height));
}

ShapeControl::ShapeControl(QColor fill, QWidget* parent)
    : QWidget(parent), fill_(fill), painted_(fill) {}

void ShapeControl::setFillColor(const QColor& c) {
  if (c == fill_) return;
  fill_ = c;
  if (held_) return;
  painted_ = fill_;
  update();
}

void ShapeControl::holdRepaint(bool held) {
  held_ = held;
  if (held_ || painted_ == fill_) return;
  painted_ = fill_;
  update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal d = std::min(width(), height()) - 1.0;
  QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill_);
  p.drawEllipse(circle);
}

void SetBackground(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
}

void SetButtonColour(QPushButton* button, const QColor& c) {
  button->setStyleSheet(
      QStringLiteral("QPushButton { background-color: %1; border: 1px solid #505050;"
                     " border-radius: 2px; padding: 2px; }"
                     "QPushButton:pressed { background-color: %2; }"
                     "QPushButton:disabled { color: #8a8a8a; border-color: #a0a0a0; }")
          .arg(c.name(), c.darker(120).name()));
}

QString PlainToolTip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

QFont PickFont(const QStringList& families, qreal pointSize, int weight) {
  QFont f;
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) {
      f.setFamily(family);
      break;
    }
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(pointSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QString BytesToText(const Code& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

Code TextToBytes(const QString& text) {
  Code out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Characters past U+00FF (typed by hand) have no byte; '?' as Latin-1 does.
  for (QChar c : text) out.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
  return out;
}

}  // namespace irlpt
