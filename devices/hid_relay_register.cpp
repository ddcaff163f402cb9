// SPDX-License-Identifier: GPL-3.0-or-later
#include "hid_relay_register.h"

#include <cerrno>

#include "device_access.h"
#include "relay_board_register.h"
#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

constexpr const char* kRuleMatch =
    "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"16c0\", ATTRS{idProduct}==\"05df\"";

// "D0, D2" for the bits set among the first `relays`; "nijedna" for none.
std::string LinesOn(std::uint8_t bits, int relays) {
  std::string text;
  for (int k = 0; k < relays; ++k)
    if (bits & (1u << k)) text += (text.empty() ? "D" : ", D") + std::to_string(k);
  return text.empty() ? Translated("HidRelayBoard", "nijedna") : text;
}

// The system's reasons are worded for files; these are a USB device's.
std::string DeviceReason(int err) {
  switch (err) {
    case ENOENT:
      return Translated("HidRelayBoard", "uređaj ne postoji");
    case EIO:
    case EPROTO:
    case EPIPE:
      return Translated("HidRelayBoard", "greška prijenosa na USB-u");
    case ETIMEDOUT:
      return Translated("HidRelayBoard", "uređaj ne odgovara");
    default:
      return SystemReason(err);
  }
}

std::string Product(const std::string& hidName) {
  const std::size_t space = hidName.rfind(' ');
  return space == std::string::npos ? hidName : hidName.substr(space + 1);
}

// "ABCDE (/dev/hidraw3)"
std::string BoardName(const FoundHidBoard& b) {
  return b.serial.empty() ? b.node : b.serial + " (" + b.node + ")";
}

std::string List(const std::vector<const FoundHidBoard*>& boards) {
  std::string text;
  for (const FoundHidBoard* b : boards) text += (text.empty() ? "" : ", ") + BoardName(*b);
  return text;
}

}  // namespace

HidRelayRegister::HidRelayRegister(std::string serial, std::unique_ptr<HidRaw> raw,
                                   HidRelayPlaces places)
    : serial_(std::move(serial)),
      serialGiven_(!serial_.empty()),
      raw_(std::move(raw)),
      places_(std::move(places)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
}

// The relays keep their state.
HidRelayRegister::~HidRelayRegister() {
  watch_.reset();
  if (fd_ >= 0) raw_->close(fd_);
}

bool HidRelayRegister::Open(std::int16_t, std::string*) {
  if (!connect()) startPolling();
  return true;
}

std::string HidRelayRegister::Notice() const {
  return connected() ? RelayLinesNotice(label(), board_.relays, advice()) : std::string();
}

bool HidRelayRegister::Write(std::uint8_t data, std::string* message) {
  wanted_ = data;
  if (!connected()) {
    *message = reason_;
    if (!failing_) said_ = reason_;  // PortIo says the first of a run of failures
    failing_ = true;
    return false;
  }
  failing_ = !apply(message);
  return !failing_;
}

bool HidRelayRegister::apply(std::string* message) {
  const int relays = board_.relays;
  const auto mask = static_cast<std::uint8_t>((1u << relays) - 1);
  const auto want = static_cast<std::uint8_t>(wanted_ & mask);
  const auto differ = static_cast<std::uint8_t>((known_ ^ want) & mask);
  if (differ == 0) return true;
  int err = 0;
  if (__builtin_popcount(differ) > 1 && (want == 0 || want == mask)) {
    err = raw_->setFeature(fd_, hid_relay::AllReport(want != 0));
  } else {
    for (int k = 0; k < relays && !err; ++k)
      if (differ & (1u << k))
        err = raw_->setFeature(fd_, hid_relay::SwitchReport(k + 1, want & (1u << k)));
  }
  hid_relay::Report report{};
  if (!err) err = raw_->getFeature(fd_, report);
  if (err) {
    *message = lostText(err);
    lose(err);
    return false;
  }
  known_ = hid_relay::ParseState(report).relays;
  if ((known_ ^ want) & mask) {
    *message = mismatchText(known_);
    return false;
  }
  return true;
}

bool HidRelayRegister::connect() {
  const HidDiscovery found = FindHidRelayBoards(places_, *raw_, hung_);
  const FoundHidBoard* pick = nullptr;
  int matching = 0;
  for (const FoundHidBoard& b : found.boards)
    if (b.error == 0 && (serial_.empty() || b.serial == serial_)) {
      ++matching;
      pick = &b;
    }
  if (matching != 1) {
    reason_ = whyNotFound(found);
    return false;
  }
  FoundHidBoard board = *pick;
  const int fd = raw_->open(board.node);
  hid_relay::Report report{};
  board.error = fd < 0 ? -fd : raw_->getFeature(fd, report);
  if (board.error != 0) {
    if (fd >= 0) raw_->close(fd);
    if (board.error == ETIMEDOUT && !board.hidDevice.empty()) hung_.insert(board.hidDevice);
    reason_ = deviceFault(board);
    absent_ = false;
    return false;
  }
  fd_ = fd;
  board_ = board;
  known_ = hid_relay::ParseState(report).relays;
  if (!serialGiven_) serial_ = board_.serial;  // the same board, should it come back
  watch_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(watch_.get(), &QSocketNotifier::activated, [this] { onReadable(); });
  reason_.clear();
  said_.clear();
  return true;
}

void HidRelayRegister::startPolling() {
  poll_.setInterval(kFirstPollMs);
  poll_.start();
}

void HidRelayRegister::poll() {
  if (connected()) return poll_.stop();
  if (connect()) {
    poll_.stop();
    std::string text = Filled(Translated("HidRelayBoard",
                                         "Relejna pločica %1 je nađena: releji dobivaju stanje "
                                         "linija."),
                              {label()});
    if (const std::string notice = Notice(); !notice.empty()) text += " " + notice;
    return reportBack(text);
  }
  poll_.setInterval(std::min(poll_.interval() * 2, kMaxPollMs));
  // A board that is simply not there was said already; what else keeps it
  // from use (no permission, two boards) is said once each time it changes.
  if (absent_) {
    said_.clear();
  } else if (reason_ != said_) {
    said_ = reason_;
    reportNote(reason_);
  }
}

void HidRelayRegister::onReadable() {
  if (!connected()) return;
  if (const int err = raw_->drain(fd_)) {
    const std::string text = lostText(err);
    lose(err);
    failing_ = true;
    reportFault(text);
  }
}

void HidRelayRegister::lose(int err) {
  if (watch_) {
    watch_->setEnabled(false);
    watch_.release()->deleteLater();  // (this may run inside its own signal)
  }
  raw_->close(fd_);
  fd_ = -1;
  if (err == ETIMEDOUT && !board_.hidDevice.empty()) hung_.insert(board_.hidDevice);
  reason_ = lostText(err);
  absent_ = true;
  said_.clear();
  startPolling();
}

std::string HidRelayRegister::label() const {
  if (board_.node.empty())
    return serialGiven_
               ? Filled(Translated("HidRelayBoard", "USB HID sa serijskim brojem %1"), {serial_})
               : Translated("HidRelayBoard", "USB HID");
  const std::string product = Product(board_.name);
  return board_.serial.empty() ? product + " (" + board_.node + ")"
                               : product + " " + board_.serial + " (" + board_.node + ")";
}

std::string HidRelayRegister::lostText(int err) const {
  return Filled(Translated("HidRelayBoard",
                           "Relejna pločica %1 je nestala ili više ne odgovara (%2; je li "
                           "odspojena?). Priključite je ponovno: program je sam traži i releji "
                           "dobivaju stanje linija čim je nađe."),
                {label(), DeviceReason(err)}) +
         advice().linesMeanwhile();
}

std::string HidRelayRegister::mismatchText(std::uint8_t reported) const {
  const auto mask = static_cast<std::uint8_t>((1u << board_.relays) - 1);
  return Filled(Translated("HidRelayBoard",
                           "Relejna pločica %1 javlja drukčije stanje releja od poslanog: "
                           "uključene bi trebale biti linije %2, a pločica javlja %3 (D0 je "
                           "relej 1). Je li pločica ispravna i ima li dovoljno napajanja? Ono "
                           "što se razlikuje šalje se ponovno pri sljedećoj promjeni linije."),
                {label(), LinesOn(wanted_ & mask, board_.relays),
                 LinesOn(reported & mask, board_.relays)}) +
         advice().linesStill();
}

std::string HidRelayRegister::whyNotFound(const HidDiscovery& found) {
  std::vector<const FoundHidBoard*> answering, matching, failing;
  for (const FoundHidBoard& b : found.boards) {
    (b.error ? failing : answering).push_back(&b);
    if (!b.error && b.serial == serial_) matching.push_back(&b);
  }
  const std::string meanwhile = advice().linesMeanwhile();
  absent_ = false;
  if (!serial_.empty() && matching.size() > 1)
    return Filled(Translated("HidRelayBoard",
                             "Više priključenih relejnih pločica USB HID ima serijski broj %1: "
                             "%2. Ostavite priključenu samo jednu od njih."),
                  {serial_, List(matching)}) +
           meanwhile;
  if (serial_.empty() && answering.size() > 1)
    return Filled(Translated("HidRelayBoard",
                             "Priključeno je više relejnih pločica USB HID: %1. Odaberite jednu "
                             "njezinim serijskim brojem, npr. --relay-board hid:%2."),
                  {List(answering), answering.front()->serial}) +
           meanwhile;
  // A board that cannot be asked may be the one: why it cannot.
  if (!failing.empty()) return deviceFault(*failing.front());
  absent_ = true;
  if (!serial_.empty())
    return Filled(Translated("HidRelayBoard",
                             "Relejna pločica USB HID sa serijskim brojem %1 nije priključena "
                             "(priključene pločice: %2). Priključite je ili navedite serijski "
                             "broj jedne od njih u --relay-board hid:BROJ; program je sam "
                             "traži i javlja kad je nađe."),
                  {serial_,
                   answering.empty() ? Translated("HidRelayBoard", "nijedna") : List(answering)}) +
           meanwhile;
  std::string text = Translated("HidRelayBoard",
                                "Relejna pločica USB HID nije priključena: nema uređaja USB "
                                "16c0:05df imena USBRelay1, USBRelay2, USBRelay4 ili USBRelay8. "
                                "Priključite je; program je sam traži i javlja kad je nađe.");
  if (!found.others.empty()) {
    std::string names;
    for (const std::string& n : found.others) names += (names.empty() ? "" : ", ") + n;
    text += " " + Filled(Translated("HidRelayBoard",
                                    "(Priključeni uređaji 16c0:05df nisu relejne pločice: %1; taj "
                                    "USB ID dijele mnogi uređaji.)"),
                         {names});
  }
  return text + meanwhile;
}

std::string HidRelayRegister::deviceFault(const FoundHidBoard& board) const {
  switch (board.error) {
    case EACCES:
    case EPERM:
      return Filled(Translated("HidRelayBoard", "Nemate dozvolu za relejnu pločicu USB HID %1. "),
                    {board.node}) +
             PermissionRemedy(board.node, kRuleMatch, "irlpt") + advice().linesMeanwhile();
    case ENOTTY:
    case EINVAL:
      return Filled(Translated("HidRelayBoard",
                               "Uređaj %1 ne prima izvještaje HID: to nije uređaj hidraw ili nije "
                               "relejna pločica USB HID."),
                    {board.node}) +
             advice().linesMeanwhile();
    default:
      return Filled(Translated("HidRelayBoard",
                               "Relejna pločica USB HID %1 ne može se otvoriti ni pitati za "
                               "stanje (%2). Odspojite je i ponovno priključite."),
                    {board.node, DeviceReason(board.error)}) +
             advice().linesMeanwhile();
  }
}

}  // namespace irlpt
