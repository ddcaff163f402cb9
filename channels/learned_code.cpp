// SPDX-License-Identifier: GPL-3.0-or-later
#include "learned_code.h"

#include "translated.h"

namespace irlpt {

std::vector<std::string> KeepLearnedCode(ChannelTable& table, CodeFile& codeFile, int k,
                                         const Code& code) {
  std::vector<std::string> messages;
  table.codes[k] = code;
  table.captured[k] = true;
  if (!CodeFitsFile(code))
    messages.push_back(Filled(Translated("LearnedCode",
                                         "Kod za D%1 sadrži znak CR ili LF, koji datoteka %2 ne "
                                         "može sačuvati. Kod vrijedi do izlaska iz programa; "
                                         "nakon ponovnog pokretanja naučite ga ponovno (prijemnik "
                                         "bi trebao slati kodove bez tih znakova)."),
                              {std::to_string(k), codeFile.displayPath()}));
  if (codeFile.readFailed()) return messages;  // said when writing was opened
  // Also on success the file may say something: it had changed outside and
  // was merged (the table then holds the file's codes for channels not
  // learned in this run).
  std::string text;
  codeFile.Store(table, &text);
  if (!text.empty()) messages.push_back(text);
  return messages;
}

}  // namespace irlpt
