// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts are Croatian; another language comes from a catalogue
// (irlpt_en.ts, compiled into the program). Code without Qt (the file
// formats, the command line, the devices' plain parts) asks for a text here;
// the core sets the function that answers from the catalogue in use
// (core/language.h), and a module loaded later sets its own copy from its
// entry. Until then, or for a text the catalogue lacks, the Croatian text
// itself is the answer.
//
// The catalogue's tools find the texts by these two names:
//   Translated("Context", "tekst")  where the text is needed,
//   IRLPT_NOOP("Context", "tekst")  in a table that is read later, through
//                                   Translated() with the same context.

#include <initializer_list>
#include <string>
#include <string_view>

#define IRLPT_NOOP(context, text) text

namespace irlpt {

using TranslateFunction = std::string (*)(const char* context, const char* source);

void SetTranslateFunction(TranslateFunction function);

// `source` in the language in use (UTF-8).
std::string Translated(const char* context, const char* source);
inline std::string Translated(const char* context, std::string_view source) {
  return Translated(context, std::string(source).c_str());
}

// `text` with %1 ... %9 replaced by args[0] ... args[8] in one pass, so an
// argument that holds "%2" (a file name, say) stays as it is.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> args);

// "hr" or "en" for a word that names one of the program's languages in any
// letter case ("EN", "Hr"), as --language and IRLPT_LANGUAGE take it; empty
// for any other word.
std::string_view LanguageCode(std::string_view word);

}  // namespace irlpt
