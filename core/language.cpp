// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "translated.h"

namespace irlpt {
namespace {

Language& InUse() {
  static Language language = Language::Croatian;
  return language;
}

// Made once and kept for the run: the texts it gives are read to the end.
QTranslator& Catalogue() {
  static QTranslator* translator = new QTranslator;
  return *translator;
}

std::string FromCatalogue(const char* context, const char* source) {
  const QString text = Catalogue().translate(context, source);
  return text.isEmpty() ? std::string(source) : text.toStdString();
}

// The language part of a locale name: "sr" of "sr_RS.UTF-8@latin".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

// false: a language the program has no texts for.
bool Known(std::string_view locale, Language& language) {
  const std::string_view part = LanguagePart(locale);
  if (part == "hr" || part == "bs" || part == "sr") {
    language = Language::Croatian;
    return true;
  }
  if (part == "en") {
    language = Language::English;
    return true;
  }
  return false;
}

}  // namespace

bool LanguageByCode(std::string_view code, Language& language) {
  const std::string_view known = LanguageCode(code);
  if (known.empty()) return false;
  language = known == "hr" ? Language::Croatian : Language::English;
  return true;
}

Language ChooseLanguage(std::string_view option,
                        const std::function<std::string(const char* name)>& variable,
                        std::string* passedOver) {
  Language language = Language::Croatian;
  if (LanguageByCode(option, language)) return language;
  const std::string own = variable("IRLPT_LANGUAGE");
  if (LanguageByCode(own, language)) return language;
  if (passedOver && option.empty()) *passedOver = own;
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(name);
    if (!locale.empty()) break;
  }
  const std::string_view part = LanguagePart(locale);
  if (part.empty() || part == "C" || part == "POSIX") return Language::Croatian;
  const std::string list = variable("LANGUAGE");
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t colon = std::min(list.find(':', start), list.size());
    if (Known(std::string_view(list).substr(start, colon - start), language)) return language;
    start = colon + 1;
  }
  return Known(locale, language) ? language : Language::English;
}

std::string LanguageOption(const std::vector<std::string>& args) {
  std::string value;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--language" && i + 1 < args.size())
      value = args[++i];
    else if (args[i].starts_with("--language="))
      value = args[i].substr(11);
  }
  return value;
}

Language UseLanguage(const std::vector<std::string>& args, const char* program) {
  std::string passedOver;
  InUse() = ChooseLanguage(
      LanguageOption(args),
      [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
      },
      &passedOver);
  if (InUse() == Language::English && Catalogue().load(QStringLiteral(":/i18n/irlpt_en.qm")))
    SetTranslateFunction(&FromCatalogue);
  // Said in the language chosen instead.
  if (!passedOver.empty())
    std::fprintf(stderr, "%s: %s\n", program,
                 Filled(Translated("Language",
                                   "varijabla okoline IRLPT_LANGUAGE=%1 zanemaruje se: prima hr "
                                   "ili en (i HR, EN); jezik bira lokalizacija"),
                        {passedOver})
                     .c_str());
  return InUse();
}

void InstallLanguage() {
  if (InUse() == Language::English) QCoreApplication::installTranslator(&Catalogue());
}

Language LanguageInUse() { return InUse(); }

}  // namespace irlpt
