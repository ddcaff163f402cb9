// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the program speaks: its own Croatian texts, or the English
// catalogue compiled into it.
//
// Chosen once, before the command line is answered (so that --help and its
// errors speak it too), in this order:
//   1. --language hr|en,
//   2. IRLPT_LANGUAGE=hr|en (another value is passed over, and said so
//      once on stderr),
// hr and en in any letter case (EN, Hr) in either.
//   3. the locale, as gettext reads it: the first non-empty of LC_ALL,
//      LC_MESSAGES and LANG names the locale. C and POSIX (and nothing set)
//      keep the program's own texts, and then LANGUAGE is not read, as
//      gettext does not read it there: a machine where no language is set
//      sees what it always saw. Otherwise a non-empty LANGUAGE, a list such
//      as "de:hr:en", is read first: its first entry the program has decides.
//      Croatian, Bosnian and Serbian (hr, bs, sr, with any territory,
//      encoding or modifier) get the Croatian texts, English the English
//      ones, and every other language English too.

#include <QCoreApplication>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace irlpt {

enum class Language { Croatian, English };

// "hr" or "en" in any letter case; any other word gives false.
bool LanguageByCode(std::string_view code, Language& language);

// The language for `option` (the value of --language, empty when not given)
// and the environment as `variable` returns it (empty when unset).
// `passedOver`, if given, gets a value of IRLPT_LANGUAGE that was read and
// is no language (left empty otherwise).
Language ChooseLanguage(std::string_view option,
                        const std::function<std::string(const char* name)>& variable,
                        std::string* passedOver = nullptr);

// The value of the last --language in `args` (the program name left out),
// before the command line is parsed; empty when none is given.
std::string LanguageOption(const std::vector<std::string>& args);

// Chooses from `args` and the process's environment and speaks it from now
// on: Translated() answers from the catalogue at once, QCoreApplication's
// translate() (tr()) once InstallLanguage() ran. An IRLPT_LANGUAGE passed
// over is said on stderr, as "`program`: ...".
Language UseLanguage(const std::vector<std::string>& args, const char* program);
// Called once an application exists.
void InstallLanguage();
// The language UseLanguage() chose (Croatian before it ran).
Language LanguageInUse();

}  // namespace irlpt
