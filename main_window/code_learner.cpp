#include "code_learner.h"

#include "learned_code.h"

namespace irlpt {

QString CodeLearner::FailureName(Failure why) {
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

CodeLearner::CodeLearner(Module1& module1, CodeFile& codeFile, Form1& form1, QObject* parent)
    : QObject(parent), module1_(module1), codeFile_(codeFile), form1_(form1) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &CodeLearner::finish);
  wait_.setSingleShot(true);
  wait_.setInterval(kWaitMs);
  connect(&wait_, &QTimer::timeout, this, [this] {
    fail(Failure::TimedOut,
         QStringLiteral("Učenje koda za D%1 prekinuto: prijemnik nije poslao nijedan kod u %2 s. "
                        "Kanal zadržava svoj kod; zatražite učenje ponovno i pritisnite tipku "
                        "daljinskog upravljača.")
             .arg(*line_)
             .arg(wait_.interval() / 1000.0));
  });
  connect(&form1_, &Form1::charactersRead, this, &CodeLearner::read);
  // "Setup" gives the receiver to the capture window (the switcher, connected
  // before, has closed it by now).
  connect(form1_.Command1, &QPushButton::clicked, this, &CodeLearner::receiverTaken);
}

bool CodeLearner::Learn(int k) {
  if (k < 0 || k >= kChannels) return false;
  if (line_)
    fail(Failure::Replaced,
         QStringLiteral("Učenje koda za D%1 prekinuto: zatraženo je učenje za D%2.").arg(*line_).arg(k));
  line_ = k;
  if (!form1_.MSComm1.receiving()) {
    receiverTaken();
    return true;
  }
  code_.clear();
  quiet_.stop();
  wait_.start();
  form1_.learning = true;
  return true;
}

void CodeLearner::Cancel() {
  line_.reset();
  code_.clear();
  quiet_.stop();
  wait_.stop();
  form1_.learning = false;
}

void CodeLearner::fail(Failure why, const QString& text) {
  const int k = *line_;
  Cancel();
  emit message(text);
  emit notLearned(k, why, text);
}

void CodeLearner::receiverTaken() {
  if (!line_ || form1_.MSComm1.receiving()) return;
  fail(Failure::ReceiverClosed,
       QStringLiteral("Kod za D%1 ne može se naučiti: prijemnik glavnog prozora je zatvoren "
                      "(otvoren je prozor za učenje kodova, ili se prijemnik nije mogao "
                      "otvoriti). Zatvorite prozor za učenje (Povratak) ili popravite prijemnik "
                      "pa zatražite učenje ponovno.")
           .arg(*line_));
}

void CodeLearner::read(const Code& bytes) {
  if (!line_) return;
  wait_.stop();
  if (form1_.MSComm1.deliversWholeCodes()) {
    // One key is one code; keys after it in the same read are not part of it.
    if (code_.empty()) code_ = bytes;
    // Finished from the event loop: the main window is still handling this
    // key and must see `learning` set, or the key would switch its line now.
    quiet_.start(0);
    return;
  }
  code_ += bytes;
  if (code_.size() > TextCollector::kLimit) {  // no code is that long: a flood
    fail(Failure::Flood,
         QStringLiteral("Učenje koda za D%1 prekinuto: prijemnik šalje bez prestanka "
                        "(više od %2 znakova). Provjerite prijemnik i pokušajte ponovno.")
             .arg(*line_)
             .arg(TextCollector::kLimit));
    return;
  }
  quiet_.start(kQuietMs);
}

void CodeLearner::finish() {
  if (!line_ || code_.empty()) return;
  const int k = *line_;
  const Code code = code_;
  Cancel();
  // What the main window collected was the code being learned: it must not
  // switch a line on a later event of the same period.
  form1_.Text5.clear();

  // A writing session as the capture window's: it says why nothing can be
  // stored, and clears away what interrupted writes left.
  std::string text;
  bool stored = codeFile_.OpenForWriting(&text);
  if (!stored) emit message(QString::fromStdString(text));
  const std::vector<std::string> problems = KeepLearnedCode(module1_, codeFile_, k, code);
  codeFile_.Close();
  for (const std::string& problem : problems) emit message(QString::fromStdString(problem));
  stored = stored && problems.empty();
  emit learned(k, code, stored);
}

}  // namespace irlpt
