// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QCoreApplication>

#include <QPainter>
#include <QScreen>

namespace irlpt {

Form1::Form1(Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  setWindowTitle(QCoreApplication::translate("Form1", "Upravlje sa IR na paralelnom portu"));
  SetBackground(this, RGB(255, 224, 192));
  resize(Twips(this, 5595), Twips(this, 2415));

  Label1 =
      new QLabel(QCoreApplication::translate("Form1", "UPRAVLJANJE DALJINSKIM UPRAVLJACEM"), this);
  Label1->setGeometry(TwipsRect(this, 480, 120, 4815, 375));
  Label1->setFont(PickFont({"Arial Black", "Liberation Sans", "DejaVu Sans"}, 9.75, QFont::Black));
  Label1->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));

  Line2 = {Line{{240, 600}, {5400, 600}, RGB(192, 0, 0)},
           Line{{240, 1680}, {5400, 1680}, RGB(192, 0, 0)}};
  Line1 = {Line{{5400, 600}, {5400, 1680}, RGB(192, 64, 0)},
           Line{{240, 600}, {240, 1680}, RGB(192, 64, 0)}};

  for (int k = 0; k < kChannels; ++k) {
    Label2[k] = new QLabel(QStringLiteral("D%1").arg(k), this);
    Label2[k]->setGeometry(TwipsRect(this, 4800 - 600 * k, 720, 255, 255));
    Shape1[k] = new ShapeControl(kOff, this);
    Shape1[k]->setGeometry(TwipsRect(this, 4680 - 600 * k, 1080, 495, 375));
  }
  Shape1[8] = new ShapeControl(kActivityAtStart, this);
  Shape1[8]->setGeometry(TwipsRect(this, 4800, 2040, 495, 255));

  Command1 = new QPushButton(QCoreApplication::translate("Form1", "Setup"), this);
  Command1->setGeometry(TwipsRect(this, 120, 1800, 1095, 375));
  Command1->setToolTip(QCoreApplication::translate("Form1", "Setup"));
  SetButtonColour(Command1, RGB(0, 255, 255));

  // The circles follow the lines, the activity indicator reception. A
  // circle takes its new colour at once and is painted a moment later, once
  // the program has waited in the event loop: whoever switched the line (a
  // web page, a dashboard over MQTT) has its answer read first. A socket's
  // reader is woken on the writer's CPU (the kernel expects the writer to
  // wait next) and would wait for the painting (about 40 us) otherwise.
  repaintLater_.setSingleShot(true);
  repaintLater_.setTimerType(Qt::PreciseTimer);
  repaintLater_.setInterval(kRepaintAfterMs);
  connect(&repaintLater_, &QTimer::timeout, this, &Form1::releaseCircles);
  connect(&engine_.lines(), &Lines::changed, this, [this](int k, bool on) {
    holdCircles();
    if (!repaintLater_.isActive()) repaintLater_.start();
    Shape1[k]->setFillColor(on ? kOn : kOff);
  });
  // A press's circles repaint once it is handled, after its port calls and
  // what the other faces send about them, not from the event passes
  // reception runs after each port call: the colours change at once (the
  // indicator is busy during the port call), the painting waits.
  connect(&engine_.reception(), &Reception::handling, this, [this](bool busy) {
    pressing_ = busy;
    if (busy) holdCircles();
    Shape1[8]->setFillColor(busy ? kBusy : kIdle);
    if (!busy) releaseCircles();
  });
  connect(&engine_, &Engine::reloaded, this, &Form1::showNames);
}

void Form1::Load() {
  engine_.start();
  showNames();
}

void Form1::holdCircles() {
  for (ShapeControl* s : Shape1) s->holdRepaint(true);
}

void Form1::releaseCircles() {
  if (pressing_ || repaintLater_.isActive()) return;
  for (ShapeControl* s : Shape1) s->holdRepaint(false);
}

void Form1::showNames() {
  // A named line's circle tells its name; an unnamed one has no tooltip (the
  // circle's place says D<k> already).
  const Lines& lines = engine_.lines();
  for (int k = 0; k < kChannels; ++k)
    Shape1[k]->setToolTip(PlainToolTip(lines.named(k) ? lines.name(k) : QString()));
}

void Form1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const auto* group : {&Line2, &Line1})
    for (const Line& l : *group) {
      p.setPen(QPen(l.colour, 2));
      p.drawLine(Twips(this, l.from.x()), Twips(this, l.from.y()), Twips(this, l.to.x()),
                 Twips(this, l.to.y()));
    }
}

void Form1::showEvent(QShowEvent* e) {
  if (!shown_) {
    shown_ = true;
    if (QScreen* s = screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(s->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QWidget::showEvent(e);
}

void Form1::closeEvent(QCloseEvent* e) {
  // The lines stay as they are when the program ends, but a pulse in
  // progress ends now: its time would never run out, and a gate's relay
  // would stay held until the next start.
  engine_.end();
  emit closing();
  QWidget::closeEvent(e);
}

}  // namespace irlpt
