#include "form1.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>

namespace irlpt {

Form1::Form1(Module1& module1, SerialControl& comm, ParallelPort& port, CodeFile& codeFile,
             QWidget* parent)
    : QWidget(parent), MSComm1(comm), module1_(module1), port_(port), codeFile_(codeFile) {
  setWindowTitle(QStringLiteral("Upravlje sa IR na paralelnom portu"));
  SetBackground(this, RGB(255, 224, 192));
  resize(Twips(this, 5595), Twips(this, 2415));

  Label1 = new QLabel(QStringLiteral("UPRAVLJANJE DALJINSKIM UPRAVLJACEM"), this);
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

  Command1 = new QPushButton(QStringLiteral("Setup"), this);
  Command1->setGeometry(TwipsRect(this, 120, 1800, 1095, 375));
  Command1->setToolTip(QStringLiteral("Setup"));
  SetButtonColour(Command1, RGB(0, 255, 255));

  Timer1.setInterval(300);
  connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
  Timer1.start();

  connect(&MSComm1, &SerialControl::OnComm, this, &Form1::MSComm1_OnComm);

  for (int k = 0; k < kChannels; ++k) {
    pulse_[k].setSingleShot(true);
    pulse_[k].setTimerType(Qt::PreciseTimer);  // a coarse timer may end it 5 % early
    connect(&pulse_[k], &QTimer::timeout, this, [this, k] {
      if (module1_.outputOn[k] != 0) SwitchLine(k, false);
    });
  }
}

void Form1::Load() {
  LPTadresa = 888;
  port_.PortOut(LPTadresa, 0);
  Text5.clear();
  for (i = 0; i <= 7; ++i) module1_.Reset(i);
  std::string text;
  if (codeFile_.ReadAll(module1_.codes, lineBuffer, i, &text) == CodeFile::ReadStatus::Unreadable)
    emit message(QString::fromStdString(text));
  LoadSettings();
  RestoreStartStates();
  Inicijalizacija();
}

void Form1::Inicijalizacija() {
  Text5.clear();
  MSComm1.setPortOpen(true);
}

void Form1::MSComm1_OnComm() {
  Shape1[8]->setFillColor(kBusy);
  // While a code is being learned it switches nothing (as while the capture
  // window has the port).
  if (MSComm1.deliversWholeCodes()) {
    // The receiver has framed each code already: each one alone is what
    // the collector holds and what is matched, however close they come.
    while (MSComm1.InBufferCount() > 0) {
      const Code key = MSComm1.Input();
      Text5.clear();
      Text5.append(key);
      emit charactersRead(key);
      received = Text5.text();
      if (!learning) MatchReceivedCode();
    }
  } else {
    while (MSComm1.InBufferCount() > 0) {
      const Code bytes = MSComm1.Input();
      Text5.append(bytes);
      emit charactersRead(bytes);
    }
    received = Text5.text();
    if (!learning) MatchReceivedCode();
  }
  Shape1[8]->setFillColor(kIdle);
}

void Form1::MatchReceivedCode() {
  // Pending events run after each toggle (clicks, the timer), but the
  // serial control holds a further receive event back until the handler has
  // returned, so this pass always compares all eight channels with the text
  // it started with; bytes that came meanwhile are read and matched by the
  // next event, on the longer text. (Were such an event handled in here, its
  // own pass would leave the shared counter `i` past 7 and skip the channels
  // after the one just toggled, though their code matched.) A timer tick
  // handled here empties the collector and leaves `received` alone.
  // A text past the collector's limit stands for one too long for any code.
  const bool tooLong = received.size() > TextCollector::kLimit;
  for (i = 0; i <= 7; ++i) {
    if (tooLong || !Matches(i)) continue;
    ActOnMatch(i);
    QCoreApplication::processEvents();
  }
}

void Form1::SwitchLine(int k, bool on) {
  const auto bit = static_cast<std::uint8_t>(k);
  // A pulse line switched on from anywhere (a match, start-up, an MQTT
  // command) ends as a pulse: its relay is never left held. A match during
  // the pulse has started its time already; switched off, its pulse is over.
  if (settings[k].mode == LineMode::Pulse) {
    if (!on)
      pulse_[k].stop();
    else if (!pulse_[k].isActive())
      pulse_[k].start(settings[k].pulseMs);
  }
  if (on) {
    port_.SetPortBit(LPTadresa, bit);
    module1_.outputOn[k] = 1;
    Shape1[k]->setFillColor(kOn);
  } else {
    port_.ClrPortBit(LPTadresa, bit);
    module1_.outputOn[k] = 0;
    Shape1[k]->setFillColor(kOff);
  }
  emit lineChanged(k, on);
}

void Form1::Timer1_Timer() { Text5.clear(); }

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
  for (int k = 0; k < kChannels; ++k)
    if (pulse_[k].isActive() && module1_.outputOn[k] != 0) SwitchLine(k, false);
  emit closing();
  QWidget::closeEvent(e);
}

}  // namespace irlpt
