#include "code_learner.h"

#include "learned_code.h"

namespace irlpt {

CodeLearner::CodeLearner(Module1& module1, CodeFile& codeFile, Form1& form1, QObject* parent)
    : QObject(parent), module1_(module1), codeFile_(codeFile), form1_(form1) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &CodeLearner::finish);
  connect(&form1_, &Form1::charactersRead, this, &CodeLearner::read);
}

bool CodeLearner::Learn(int k) {
  if (k < 0 || k >= kChannels) return false;
  line_ = k;
  code_.clear();
  quiet_.stop();
  form1_.learning = true;
  return true;
}

void CodeLearner::Cancel() {
  line_.reset();
  code_.clear();
  quiet_.stop();
  form1_.learning = false;
}

void CodeLearner::read(const Code& bytes) {
  if (!line_) return;
  code_ += bytes;
  if (code_.size() > TextCollector::kLimit) {  // no code is that long: a flood
    const int k = *line_;
    Cancel();
    emit message(QStringLiteral("Učenje koda za D%1 prekinuto: prijemnik šalje bez prestanka "
                                "(više od %2 znakova). Provjerite prijemnik i pokušajte ponovno.")
                     .arg(k)
                     .arg(TextCollector::kLimit));
    return;
  }
  quiet_.start();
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
