// SPDX-License-Identifier: GPL-3.0-or-later
#include "learner.h"

#include "learned_code.h"

namespace irlpt {

QString Learner::FailureName(Failure why) {
  switch (why) {
    case Failure::TimedOut:
      return QStringLiteral("timeout");
    case Failure::Replaced:
      return QStringLiteral("replaced");
    case Failure::Flood:
      return QStringLiteral("flood");
    case Failure::ReceiverClosed:
      return QStringLiteral("receiver_closed");
    case Failure::Cancelled:
      return QStringLiteral("cancelled");
  }
  return {};
}

Learner::Learner(ChannelTable& table, CodeFile& codeFile, Reception& reception, MessageLog& log,
                 QObject* parent)
    : QObject(parent), table_(table), codeFile_(codeFile), reception_(reception), log_(log) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &Learner::finish);
  wait_.setSingleShot(true);
  wait_.setInterval(kWaitMs);
  connect(&wait_, &QTimer::timeout, this, [this] {
    fail(Failure::TimedOut,
         tr("Učenje koda za D%1 prekinuto: prijemnik nije poslao nijedan kod u %2 s. "
            "Kanal zadržava svoj kod; zatražite učenje ponovno i pritisnite tipku "
            "daljinskog upravljača.")
             .arg(waiting_->line)
             .arg(wait_.interval() / 1000.0));
  });
  // A capture session takes the port: a learn waiting on it would wait for
  // nothing.
  connect(&reception_, &Reception::portTaken, this, &Learner::receiverStopped);
  // A receiver lost while a learn waits: no code can come.
  connect(&reception_, &Reception::receiverLost, this, &Learner::receiverStopped);
}

QString Learner::learn(int k, Asker who, IfBusy ifBusy) {
  if (k < 0 || k >= kChannels) return tr("Nema linije %1: linije su 0 do 7 (D0-D7).").arg(k);
  if (waiting_ && ifBusy == IfBusy::Refuse) {
    if (waiting_->line == k && waiting_->asker == who) return {};
    return busyText(k, who);
  }
  if (waiting_)
    fail(
        Failure::Replaced,
        tr("Učenje koda za D%1 prekinuto: zatraženo je učenje za D%2.").arg(waiting_->line).arg(k));
  waiting_ = Waiting{k, who};
  if (!reception_.receiving() ||
      !reception_.claimCodes([this](const Code& bytes) { read(bytes); })) {
    const QString refusal = closedText(k);
    refusingAtOnce_ = who;
    fail(Failure::ReceiverClosed, refusal);
    refusingAtOnce_.reset();
    return refusal;
  }
  code_.clear();
  quiet_.stop();
  wait_.start();
  emit started(k, who);
  return {};
}

QString Learner::busyText(int k, Asker who) const {
  if (waiting_->asker == who)
    return tr("Kod za D%1 ne može se sada učiti: čeka se kod za D%2. Prekinite to učenje "
              "(Odustani) ili pričekajte da završi.")
        .arg(k)
        .arg(waiting_->line);
  const QString how =
      waiting_->asker == Asker::Mqtt ? tr("učenje preko MQTT-a") : tr("učenje s web stranice");
  return tr("Kod za D%1 ne može se sada učiti: prijemnik već čeka kod za D%2 (%3). Prekinite "
            "to učenje (Odustani) ili pričekajte da završi.")
      .arg(k)
      .arg(waiting_->line)
      .arg(how);
}

QString Learner::cancel(int k) {
  if (!waiting_ || waiting_->line != k)
    return tr("Za D%1 se ne čeka kod: nema se što prekinuti.").arg(k);
  fail(Failure::Cancelled, tr("Učenje koda za D%1 prekinuto; kanal zadržava svoj kod.").arg(k));
  return {};
}

void Learner::drop(Asker who) {
  if (waiting_ && waiting_->asker == who) stop();
}

void Learner::stop() {
  if (waiting_) reception_.releaseCodes();
  waiting_.reset();
  code_.clear();
  quiet_.stop();
  wait_.stop();
}

void Learner::fail(Failure why, const QString& text) {
  const Waiting ended = *waiting_;
  stop();
  if (!refusingAtOnce_) results_[ended.line] = Result{ended.asker, false, {}, false, why, text};
  log_.post(text);
  emit notLearned(ended.line, why, text);
}

void Learner::receiverStopped() {
  if (!waiting_ || (reception_.receiving() && !reception_.portClaimed())) return;
  const int k = waiting_->line;
  if (reception_.portClaimed()) {
    fail(Failure::ReceiverClosed, closedText(k));
    return;
  }
  // It received when the wait began: lost since (the device vanished, a
  // pty's far end closed, lircd stopped). The receiver said why already.
  fail(Failure::ReceiverClosed,
       tr("Učenje koda za D%1 prekinuto: prijemnik je prestao primati (nestao je "
          "uređaj ili je lircd zaustavljen; vidi poruku prije ove). Kanal zadržava svoj "
          "kod; kad prijemnik ponovno radi, zatražite učenje ponovno.")
           .arg(k));
}

QString Learner::closedText(int k) const {
  // Without windows no capture window can hold the receiver: it could not
  // be opened (or lircd is not connected).
  if (log_.face() == Face::Service)
    return tr("Kod za D%1 ne može se naučiti: prijemnik je zatvoren (nije se mogao "
              "otvoriti, ili lircd nije spojen). Popravite prijemnik ili pokrenite "
              "lircd (ili %2) pa zatražite učenje ponovno.")
        .arg(k)
        .arg(QString::fromStdString(log_.advice().reopenReceiver()));
  return tr("Kod za D%1 ne može se naučiti: prijemnik glavnog prozora je "
            "zatvoren (otvoren je prozor za učenje kodova, ili se prijemnik nije "
            "mogao otvoriti). Zatvorite prozor za učenje (Povratak) ili "
            "popravite prijemnik pa zatražite učenje ponovno.")
      .arg(k);
}

void Learner::read(const Code& bytes) {
  if (!waiting_) return;
  wait_.stop();
  if (reception_.receiver().deliversWholeKeys()) {
    // One key is one code; keys after it in the same read are not part of it.
    if (code_.empty()) code_ = bytes;
    // Finished from the event loop: reception is still handling this key
    // and must see the claim held, or the key would switch its line now.
    quiet_.start(0);
    return;
  }
  code_ += bytes;
  if (code_.size() > TextCollector::kLimit) {  // no code is that long: a flood
    fail(Failure::Flood, tr("Učenje koda za D%1 prekinuto: prijemnik šalje bez prestanka "
                            "(više od %2 znakova). Provjerite prijemnik i pokušajte ponovno.")
                             .arg(waiting_->line)
                             .arg(TextCollector::kLimit));
    return;
  }
  quiet_.start(kQuietMs);
}

void Learner::finish() {
  if (!waiting_ || code_.empty()) return;
  const Waiting ended = *waiting_;
  const int k = ended.line;
  const Code code = code_;
  stop();
  // What reception collected was the code being learned: it must not
  // switch a line on a later event of the same period.
  reception_.collector().clear();

  // A writing session as the capture window's: it says why nothing can be
  // stored, and clears away what interrupted writes left.
  std::string text;
  bool stored = codeFile_.OpenForWriting(&text);
  if (!stored) log_.post(text);
  stored = keep(k, code) && stored;
  codeFile_.Close();
  results_[k] = Result{ended.asker, true, code, stored, {}, {}};
  emit learned(k, code, stored);
}

bool Learner::keep(int k, const Code& code) {
  const std::vector<std::string> problems = KeepLearnedCode(table_, codeFile_, k, code);
  for (const std::string& problem : problems) log_.post(problem);
  return problems.empty();
}

bool Learner::beginCapture() {
  if (!reception_.claimPort()) return false;
  std::string text;
  if (!codeFile_.OpenForWriting(&text)) log_.post(text);
  return true;
}

bool Learner::capture(int k, const Code& code) {
  if (k < 0 || k >= kChannels || !mayCapture(k)) return false;
  keep(k, code);
  return true;
}

void Learner::endCapture() { codeFile_.Close(); }

}  // namespace irlpt
