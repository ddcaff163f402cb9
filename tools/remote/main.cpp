// SPDX-License-Identifier: GPL-3.0-or-later
// irlpt-remote: a virtual IR remote control for trying irlpt without
// hardware. See receiver.h for how the pty is played and keys.h for the
// codes; with --no-window the keys come from the terminal
// (terminal_keys.h).
#include "command_line.h"
#include "display_check.h"
#include "end_on_signal.h"
#include "keypad.h"
#include "keys.h"
#include "language.h"
#include "link_guard.h"
#include "press_script.h"
#include "receiver.h"
#include "remote_options.h"
#include "remote_window.h"
#include "standard_descriptors.h"
#include "system_reason.h"
#include "terminal_keys.h"
#include "translated.h"

#include <QApplication>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <system_error>

#include <unistd.h>

using namespace irlpt::remote;

int main(int argc, char** argv) {
  irlpt::OpenClosedStandardDescriptors();
  // Whoever reads our stdout may close it after the first line, and a
  // message to a stderr without a reader must not end the program either.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // First: --help and an error in the command line speak it too.
  irlpt::UseLanguage(args, "irlpt-remote");
  const Options options = parseOptions(args);
  switch (options.action) {
    case Options::Action::Help:
      std::fputs(usageText().c_str(), stdout);
      return kExitOk;
    case Options::Action::Version:
      std::fputs(versionText().c_str(), stdout);
      return kExitOk;
    case Options::Action::Error:
      std::fputs(irlpt::UsageErrorLine("irlpt-remote", options.error).c_str(), stderr);
      return kExitUsage;
    case Options::Action::Run:
      break;
  }

  if (const std::string text =
          options.noWindow ? std::string()
                           : irlpt::NoDisplayText(std::vector<std::string>(argv + 1, argv + argc));
      !text.empty()) {
    std::fprintf(stderr, "irlpt-remote: %s\n", text.c_str());
    return kExitFailure;
  }

  // Without the window no display is looked for.
  const std::unique_ptr<QCoreApplication> app = options.noWindow
                                                    ? std::make_unique<QCoreApplication>(argc, argv)
                                                    : std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("irlpt-remote"));
  irlpt::InstallLanguage();
  // SIGINT, SIGTERM, SIGHUP (and SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM): a
  // normal end, so the --link symlink goes too.
  irlpt::EndOnSignal endOnSignal([] { QCoreApplication::quit(); });

  std::unique_ptr<VirtualReceiver> receiver;
  try {
    receiver = std::make_unique<VirtualReceiver>();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "irlpt-remote: %s\n",
                 irlpt::Filled(irlpt::Translated("Remote", "ne mogu napraviti pseudoterminal (%1)"),
                               {irlpt::SystemReason(e.code().value())})
                     .c_str());
    return kExitFailure;
  }

  std::unique_ptr<LinkGuard> link;
  if (!options.link.empty()) {
    std::string error;
    link = LinkGuard::create(options.link, receiver->slavePath(), error);
    if (!link) {
      std::fprintf(stderr, "irlpt-remote: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  const std::string device = link ? link->path() : receiver->slavePath();

  std::unique_ptr<RemoteWindow> window;
  std::unique_ptr<Keypad> windowless;
  if (options.noWindow) {
    windowless = std::make_unique<Keypad>(*receiver);
  } else {
    window = std::make_unique<RemoteWindow>(*receiver, QString::fromStdString(device));
    window->show();
  }
  Keypad& keypad = window ? window->keypad() : *windowless;

  // Scripts wait for this line: the device is ready once it is there.
  std::printf("%s\n", device.c_str());
  std::fflush(stdout);

  std::unique_ptr<TerminalKeys> terminal;
  if (options.noWindow) {
    terminal = std::make_unique<TerminalKeys>(keypad, STDIN_FILENO);
    QObject::connect(terminal.get(), &TerminalKeys::endAsked, [] { QCoreApplication::quit(); });
    if (terminal->inBackground())
      std::fprintf(stderr, "irlpt-remote: %s\n",
                   irlpt::Translated("Remote",
                                     "tipke se ne čitaju s terminala: program radi u pozadini "
                                     "(pokrenut s &); pokrenite ga u prvom planu.")
                       .c_str());
    else if (terminal->isTerminal())
      std::fprintf(stderr, "irlpt-remote: %s\n",
                   irlpt::Translated("Remote",
                                     "tipke 0-9 pritišću tipke daljinskog upravljača (držana "
                                     "tipka ponavlja svoj kod); q ili Ctrl+C završava.")
                       .c_str());
  }
  // Should the process end through exit(), the terminal is given back too.
  irlpt::ReleaseAtExit restoreTerminal([&terminal] {
    if (terminal) terminal->restore();
  });

  std::unique_ptr<PressScript> script;
  if (!options.press.empty()) {
    script = std::make_unique<PressScript>(keypad, options.press);
    script->start();
  }
  const int rc = app->exec();
  return rc == 0 ? kExitOk : kExitFailure;
}
