// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of irlpt and of irlpt-remote, read from a table of
// options: "--name VALUE" or "--name=VALUE" for an option with a value, a
// bare "--name" for a flag. -h/--help and --version (with the program's own
// short form) are known to both, and Qt's own options that take a value
// (-platform, -display, -style, -geometry) are let through for QApplication.
// Every error is one line naming the option, in the program's language.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace irlpt {

struct CommandLineOption {
  std::string_view name;  // "--serial"
  // Both are texts of the catalogue, marked IRLPT_NOOP("CommandLine", ...).
  std::string_view valueName;  // "UREĐAJ"; empty: a flag, which takes no value
  std::string_view help;       // one paragraph for --help, filled between words
  // Takes the value (empty for a flag); a non-empty return is the error.
  std::function<std::string(const std::string& value)> apply;
};

struct CommandLineSyntax {
  std::string_view versionShort = "-v";  // beside --version
  // What is said of an argument that is no option (args[i]); by default it
  // is named.
  std::function<std::string(const std::vector<std::string>& args, std::size_t i)> stray;
  // An older short form of --version, still taken but no longer shown.
  std::string_view formerVersionShort;
};

struct ParsedArguments {
  bool help = false;
  bool version = false;
  std::vector<std::string_view> given;  // the table's options given, in order
  std::string error;                    // empty: none
};

// `args` without the program name; stops at the first error.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<CommandLineOption>& table,
                               const CommandLineSyntax& syntax = {});

// What is said of an argument that is no option, naming it.
std::string NotAnOption(std::string_view argument);

// The row of --language hr|en, in every program's table (the language itself
// is chosen before the parse, core/language.h; the row checks the word).
CommandLineOption LanguageChoice();

// The one line (with its newline) that answers a mistake in the command
// line on stderr: "PROGRAM: ERROR (pomoć: PROGRAM --help)". The help itself
// after it would scroll the mistake out of sight.
std::string UsageErrorLine(std::string_view program, std::string_view error);

// "" when `value` is not empty, else the error for `option`.
std::string NotEmpty(const std::string& value, std::string_view option);

// The lines of --help for the options: each with its value's name, its help
// starting in `column`, no line over 79 characters (an 80-column terminal
// wraps none); an option too wide for the column has its help on the lines
// below it. -h/--help and the version come last.
std::string OptionsHelp(const std::vector<CommandLineOption>& table, std::size_t column,
                        std::string_view versionShort);

}  // namespace irlpt
