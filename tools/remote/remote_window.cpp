// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_window.h"

#include "keys.h"
#include "receiver.h"
#include "translated.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace irlpt::remote {

namespace {

const char* const kStyle = R"(
QWidget#remoteWindow { background: #c9ced6; }
QFrame#body {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #43474d, stop:1 #1c1e21);
    border: 2px solid #0f1012;
    border-radius: 36px;
}
QLabel { color: #d4d8de; }
QLabel#brand { color: #8f959e; font-weight: bold; letter-spacing: 2px; }
QLabel#device, QLabel#status { font-size: 11px; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5a5f67, stop:1 #3b3f45);
    color: #f4f5f7;
    border: 1px solid #141517;
    border-radius: 17px;
    min-width: 54px;
    min-height: 34px;
    font-weight: bold;
}
QPushButton:pressed { background: #8a919b; }
QPushButton#key_power {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d8423a, stop:1 #9c1f18);
    min-width: 96px;
}
QPushButton#key_power:pressed { background: #f0665e; }
QPushButton#key_vol_up, QPushButton#key_vol_down,
QPushButton#key_ch_up, QPushButton#key_ch_down { min-width: 92px; }
)";

const char* const kLedOff = "background: #4a1f1c; border: 1px solid #120606; border-radius: 6px;";
const char* const kLedOn = "background: #ff4a3d; border: 1px solid #ff9d96; border-radius: 6px;";

// objectName-safe form of a key name ("vol+" -> "vol_up").
QString objectNameFor(std::string_view name) {
  std::string n(name);
  for (auto [from, to] : {std::pair{"+", "_up"}, std::pair{"-", "_down"}}) {
    if (const auto pos = n.find(from); pos != std::string::npos) n.replace(pos, 1, to);
  }
  return QStringLiteral("key_") + QString::fromStdString(n);
}

}  // namespace

RemoteWindow::RemoteWindow(VirtualReceiver& receiver, const QString& device, QWidget* parent)
    : QWidget(parent), receiver_(receiver), keypad_(receiver) {
  setObjectName(QStringLiteral("remoteWindow"));
  setAttribute(Qt::WA_StyledBackground);
  setWindowTitle(tr("irlpt – virtualni daljinski upravljač"));
  setStyleSheet(QString::fromLatin1(kStyle));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(18, 18, 18, 18);
  auto* body = new QFrame(this);
  body->setObjectName(QStringLiteral("body"));
  outer->addWidget(body);

  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(22, 24, 22, 22);
  column->setSpacing(14);

  auto makeButton = [this](std::string_view name) {
    const Key* key = findKey(name);
    auto* b = new QPushButton(QString::fromStdString(irlpt::Translated("RemoteKeys", key->label)));
    b->setObjectName(objectNameFor(name));
    b->setFocusPolicy(Qt::NoFocus);
    // Held down, a real remote repeats its code.
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(int(kRepeatInterval.count()));
    b->setAutoRepeatInterval(int(kRepeatInterval.count()));
    const std::string code(key->code);
    connect(b, &QPushButton::pressed, this, [this, code] { keypad_.pressCode(code); });
    buttons_.emplace(std::string(name), b);
    return b;
  };

  // Top: IR LED and the power button.
  auto* top = new QHBoxLayout;
  led_ = new QLabel;
  led_->setObjectName(QStringLiteral("led"));
  led_->setFixedSize(12, 12);
  led_->setToolTip(tr("Svijetli dok se šalje kod"));
  top->addWidget(led_, 0, Qt::AlignVCenter);
  top->addStretch();
  top->addWidget(makeButton("power"));
  column->addLayout(top);

  auto* brand = new QLabel(QStringLiteral("irlpt"));
  brand->setObjectName(QStringLiteral("brand"));
  brand->setAlignment(Qt::AlignCenter);
  column->addWidget(brand);

  // Digits, telephone style.
  auto* digits = new QGridLayout;
  digits->setHorizontalSpacing(10);
  digits->setVerticalSpacing(10);
  for (int d = 1; d <= 9; ++d) {
    const std::string name = std::to_string(d);
    digits->addWidget(makeButton(name), (d - 1) / 3, (d - 1) % 3);
  }
  digits->addWidget(makeButton("0"), 3, 1);
  column->addLayout(digits);

  column->addSpacing(6);
  auto* rocker = new QGridLayout;
  rocker->setHorizontalSpacing(14);
  rocker->setVerticalSpacing(10);
  rocker->addWidget(makeButton("vol+"), 0, 0);
  rocker->addWidget(makeButton("vol-"), 1, 0);
  rocker->addWidget(makeButton("ch+"), 0, 1);
  rocker->addWidget(makeButton("ch-"), 1, 1);
  column->addLayout(rocker);

  column->addStretch();
  QString deviceText = tr("Uređaj: %1").arg(device);
  const QString pts = QString::fromStdString(receiver_.slavePath());
  if (pts != device) deviceText += QStringLiteral("\n(") + pts + QStringLiteral(")");
  auto* deviceLabel = new QLabel(deviceText);
  deviceLabel->setObjectName(QStringLiteral("device"));
  deviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  deviceLabel->setWordWrap(true);
  deviceLabel->setAlignment(Qt::AlignCenter);
  column->addWidget(deviceLabel);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("status"));
  status_->setAlignment(Qt::AlignCenter);
  column->addWidget(status_);

  setLed(false);
  ledOff_.setSingleShot(true);
  ledOff_.setInterval(90);
  connect(&ledOff_, &QTimer::timeout, this, [this] { setLed(false); });

  connect(&keypad_, &Keypad::readerChanged, this, &RemoteWindow::setReaderPresent);
  connect(&keypad_, &Keypad::codeSent, this, [this](const QString& code) {
    flashLed();
    emit codeSent(code);
  });
  setReaderPresent(receiver_.readerPresent());
}

QPushButton* RemoteWindow::button(std::string_view name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void RemoteWindow::setReaderPresent(bool present) {
  status_->setText(present ? tr("Čitač: spojen") : tr("Čitač: nije spojen (pritisci se gube)"));
  status_->setStyleSheet(present ? QStringLiteral("color: #7fd47f;")
                                 : QStringLiteral("color: #e0a060;"));
  emit readerChanged(present);
}

void RemoteWindow::flashLed() {
  setLed(true);
  ledOff_.start();
}

void RemoteWindow::setLed(bool lit) {
  led_->setStyleSheet(QString::fromLatin1(lit ? kLedOn : kLedOff));
}

}  // namespace irlpt::remote
