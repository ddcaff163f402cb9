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
  }
  return {};
}

Learner::Learner(Module1& table, CodeFile& codeFile, Reception& reception, MessageLog& log,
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
             .arg(*line_)
             .arg(wait_.interval() / 1000.0));
  });
  // A capture session takes the port: a learn waiting on it would wait for
  // nothing.
  connect(&reception_, &Reception::portTaken, this, &Learner::receiverTaken);
}

bool Learner::learn(int k) {
  if (k < 0 || k >= kChannels) return false;
  if (line_)
    fail(Failure::Replaced,
         tr("Učenje koda za D%1 prekinuto: zatraženo je učenje za D%2.").arg(*line_).arg(k));
  line_ = k;
  if (!reception_.receiving() ||
      !reception_.claimCodes([this](const Code& bytes) { read(bytes); })) {
    receiverTaken();
    return true;
  }
  code_.clear();
  quiet_.stop();
  wait_.start();
  return true;
}

void Learner::cancel() {
  if (line_) reception_.releaseCodes();
  line_.reset();
  code_.clear();
  quiet_.stop();
  wait_.stop();
}

void Learner::fail(Failure why, const QString& text) {
  const int k = *line_;
  cancel();
  log_.post(text);
  emit notLearned(k, why, text);
}

void Learner::receiverTaken() {
  if (!line_ || (reception_.receiving() && !reception_.portClaimed())) return;
  // Without windows no capture window can hold the receiver: it could not
  // be opened (or lircd is not connected).
  fail(Failure::ReceiverClosed,
       (log_.face() == Face::Service
            ? tr("Kod za D%1 ne može se naučiti: prijemnik je zatvoren (nije se mogao "
                 "otvoriti, ili lircd nije spojen). Popravite prijemnik ili pokrenite "
                 "lircd (ili %2) pa zatražite učenje ponovno.")
                  .arg(*line_)
                  .arg(QString::fromStdString(log_.advice().reopenReceiver()))
            : tr("Kod za D%1 ne može se naučiti: prijemnik glavnog prozora je "
                 "zatvoren (otvoren je prozor za učenje kodova, ili se prijemnik nije "
                 "mogao otvoriti). Zatvorite prozor za učenje (Povratak) ili "
                 "popravite prijemnik pa zatražite učenje ponovno.")
                  .arg(*line_)));
}

void Learner::read(const Code& bytes) {
  if (!line_) return;
  wait_.stop();
  if (reception_.receiver().deliversWholeCodes()) {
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
                             .arg(*line_)
                             .arg(TextCollector::kLimit));
    return;
  }
  quiet_.start(kQuietMs);
}

void Learner::finish() {
  if (!line_ || code_.empty()) return;
  const int k = *line_;
  const Code code = code_;
  cancel();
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
