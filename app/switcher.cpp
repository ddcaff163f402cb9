// SPDX-License-Identifier: GPL-3.0-or-later
#include "switcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace irlpt {
namespace {

// Where the capture window's frame goes: just right of the main window's
// frame (3 twips between), tops aligned. Where it would not lie on a screen
// there, it moves left until it fits on the main window's screen (the same
// top), so that "Povratak" is always within reach; never further left than
// that screen's left edge.
QPoint CapturePlace(const QWidget& main, QSize captureFrame) {
  const QRect mainFrame = main.frameGeometry();
  const QRect wanted(QPoint(mainFrame.x() + mainFrame.width() + Twips(&main, 3), mainFrame.y()),
                     captureFrame);
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (std::any_of(screens.begin(), screens.end(),
                  [&](const QScreen* s) { return s->availableGeometry().contains(wanted); }))
    return wanted.topLeft();
  const QScreen* screen = main.screen();
  if (!screen) return wanted.topLeft();
  const QRect area = screen->availableGeometry();
  const int rightmost = area.x() + area.width() - captureFrame.width();
  return {wanted.x() > rightmost ? std::max(rightmost, area.x()) : wanted.x(), wanted.y()};
}

}  // namespace

Switcher::Switcher(Engine& engine, Form1& form1, Form2& form2, PortIo* port, QObject* parent)
    : QObject(parent), engine_(engine), form1_(form1), form2_(form2) {
  connect(form1_.Command1, &QPushButton::clicked, this, &Switcher::Setup);
  connect(form2_.Command2, &QPushButton::clicked, this, &Switcher::Povratak);
  connect(&form2_, &Form2::closedByFrame, this, &Switcher::Povratak);
  connect(&form1_, &Form1::closing, this, &Switcher::shutDown);
  if (!port) return;
  for (QPushButton* button : {form1_.Command1, form2_.Command2})
    connect(button, &QPushButton::clicked, port, &PortIo::Retry);
  connect(&form2_, &Form2::closedByFrame, port, &PortIo::Retry);
}

void Switcher::Setup() {
  if (form2_.loaded()) {  // already open: just bring it forward
    form2_.raise();
    form2_.activateWindow();
    return;
  }
  if (!engine_.learner().beginCapture()) return;
  // The lines' names (kanali.ini, read at start-up) for the list's tooltips.
  // An unnamed line has none: its list entry says D<k> already.
  const Lines& lines = engine_.lines();
  for (int k = 0; k < kChannels; ++k) form2_.names[k] = lines.named(k) ? lines.name(k) : QString();
  form2_.Inicijalizacija();
  // The capture window's frame is not known before it is first shown; the
  // window manager gives it the main window's.
  const QSize frame = form2_.size() + (form1_.frameGeometry().size() - form1_.geometry().size());
  form2_.move(CapturePlace(form1_, frame));
  form2_.show();
}

void Switcher::unloadCapture() {
  form2_.MSComm2.setPortOpen(false);
  form2_.Unload();
}

void Switcher::Povratak() {
  if (!form2_.loaded()) return;
  unloadCapture();
  form1_.show();
  engine_.reception().releasePort();  // collector emptied, the main receiver opened
  engine_.learner().endCapture();
}

void Switcher::shutDown() {
  if (!form2_.loaded()) return;
  unloadCapture();
  engine_.learner().endCapture();
}

}  // namespace irlpt
