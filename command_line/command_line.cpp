// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "translated.h"

namespace irlpt {
namespace {

bool IsQtOptionWithValue(std::string_view a) {
  return a == "-platform" || a == "-display" || a == "-style" || a == "-geometry";
}

ParsedArguments Error(std::string text) {
  ParsedArguments p;
  p.error = std::move(text);
  return p;
}

}  // namespace

std::string NotAnOption(std::string_view argument) {
  return Filled(Translated("CommandLine", "suvišan argument \"%1\": program prima samo opcije"),
                {argument});
}

CommandLineOption LanguageChoice() {
  return {"--language", "hr|en",
          IRLPT_NOOP("CommandLine",
                     "jezik prozora i poruka: hr (hrvatski) ili en (engleski); zadano\n"
                     "IRLPT_LANGUAGE, inače prema lokalizaciji (LANGUAGE, LC_ALL,\n"
                     "LC_MESSAGES, LANG): hrvatski za hr, bs, sr, C i POSIX"),
          [](const std::string& v) {
            return !LanguageCode(v).empty()
                       ? std::string()
                       : Filled(Translated("CommandLine",
                                           "opcija --language: nepoznat jezik \"%1\" (hr ili en)"),
                                {v});
          }};
}

std::string UsageErrorLine(std::string_view program, std::string_view error) {
  return std::string(program) + ": " +
         Filled(Translated("CommandLine", "%1 (pomoć: %2 --help)"), {error, program}) + '\n';
}

std::string NotEmpty(const std::string& value, std::string_view option) {
  return value.empty() ? Filled(Translated("CommandLine", "opcija %1 traži vrijednost"), {option})
                       : std::string();
}

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<CommandLineOption>& table,
                               const CommandLineSyntax& syntax) {
  ParsedArguments p;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      p.help = true;
      continue;
    }
    if (a == syntax.versionShort || a == "--version" ||
        (!syntax.formerVersionShort.empty() && a == syntax.formerVersionShort)) {
      p.version = true;
      continue;
    }
    if (IsQtOptionWithValue(a)) {
      if (i + 1 >= args.size()) return Error(NotEmpty({}, a));
      ++i;
      continue;
    }
    for (const char* flag : {"--help", "--version"})
      if (a.starts_with(std::string(flag) + "="))
        return Error(Filled(Translated("CommandLine", "opcija %1 ne prima vrijednost"), {flag}));
    if (!a.starts_with("-")) return Error(syntax.stray ? syntax.stray(args, i) : NotAnOption(a));
    const std::size_t eq = a.find('=');
    const std::string_view name = std::string_view(a).substr(0, eq);
    const CommandLineOption* option = nullptr;
    for (const CommandLineOption& o : table)
      if (o.name == name) option = &o;
    if (!option) return Error(Filled(Translated("CommandLine", "nepoznata opcija: %1"), {name}));
    std::string value;
    if (option->valueName.empty()) {
      if (eq != std::string::npos)
        return Error(Filled(Translated("CommandLine", "opcija %1 ne prima vrijednost"), {name}));
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Error(Filled(Translated("CommandLine", "opcija %1 traži vrijednost (%2)"),
                          {name, Translated("CommandLine", option->valueName)}));
    }
    if (std::string err = option->apply(value); !err.empty()) return Error(err);
    p.given.push_back(option->name);
  }
  return p;
}

std::string OptionsHelp(const std::vector<CommandLineOption>& table, std::size_t column,
                        std::string_view versionShort) {
  constexpr std::size_t kWidth = 79;
  std::string text;
  auto width = [](std::string_view s) {  // characters, not UTF-8 bytes
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
  };
  auto add = [&](std::string left, std::string_view help) {
    left = "  " + left;
    if (width(left) + 2 > column) {
      text += left + '\n';
      left.clear();
    }
    left.append(column - width(left), ' ');
    // The help is one paragraph, filled word by word.
    std::string line;
    std::size_t start = 0;
    auto flush = [&] {
      text += (left.empty() ? std::string(column, ' ') : left) + line + '\n';
      left.clear();
      line.clear();
    };
    while (start < help.size()) {
      const std::size_t end = help.find_first_of(" \n", start);
      const std::string_view word =
          help.substr(start, end == std::string_view::npos ? end : end - start);
      start = end == std::string_view::npos ? help.size() : end + 1;
      if (word.empty()) continue;
      if (!line.empty() && column + width(line) + 1 + width(word) > kWidth) flush();
      line += (line.empty() ? "" : " ") + std::string(word);
    }
    flush();
  };
  for (const CommandLineOption& o : table)
    add(std::string(o.name) +
            (o.valueName.empty() ? "" : " " + Translated("CommandLine", o.valueName)),
        Translated("CommandLine", o.help));
  add("-h, --help", Translated("CommandLine", "prikaži ovu pomoć"));
  add(std::string(versionShort) + ", --version", Translated("CommandLine", "prikaži inačicu"));
  return text;
}

}  // namespace irlpt
