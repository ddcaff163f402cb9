// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of the messages that depend on the face the program shows: with
// its windows a closed receiver is reopened by switching between them
// ("Setup", "Povratak") and the circles show the lines; as a service
// (irlptd, irlpt --no-window) there is neither. Every device and every part of
// the core takes these sentences from the Advice it was given, never from a
// global, so one process can only ever speak of the face it has. (Header
// only: the GPIO module, a shared object of its own, says them too.)

#include <string>

#include "translated.h"

namespace irlpt {

enum class Face { Windows, Service };

class Advice {
 public:
  explicit Advice(Face face = Face::Windows) : face_(face) {}
  Face face() const { return face_; }

  // How a receiver that was closed is opened again; ends a sentence.
  std::string reopenReceiver() const;
  // Where the lines are seen while their output drives nothing, as a
  // sentence: " Do tada krugovi na zaslonu prikazuju ...".
  std::string linesMeanwhile() const;
  // The same as a clause (for the GPIO chip's "Program radi dalje bez GPIO
  // linija: ...").
  std::string linesShownBy() const;
  // After a failed write: " Krugovi na zaslonu i dalje prikazuju ...".
  std::string linesStill() const;
  // For lines past the last relay or GPIO line: "(prikazuju se samo ...)".
  std::string linesShownOnly() const;
  // When a relay board that was away gets the state of every relay again.
  std::string relayBoardWhenBack() const;

 private:
  Face face_;
};

inline std::string Advice::reopenReceiver() const {
  return face_ == Face::Service
             ? Translated("Advice",
                          "ponovno pokrenite program (kao usluga: systemctl --user restart irlpt, "
                          "a kao usluga "
                          "sustava: sudo systemctl restart irlptd)")
             : Translated(
                   "Advice",
                   "port otvorite ponovno prelaskom između prozora (\"Setup\", \"Povratak\")");
}

inline std::string Advice::linesShownBy() const {
  return face_ == Face::Service
             ? Translated("Advice", "program pamti kakve bi linije D0-D7 trebale biti")
             : Translated("Advice",
                          "krugovi na zaslonu prikazuju kakve bi linije D0-D7 trebale biti");
}

inline std::string Advice::linesMeanwhile() const {
  return face_ == Face::Service
             ? Translated("Advice", " Do tada program pamti kakve bi linije D0-D7 trebale biti.")
             : Translated("Advice",
                          " Do tada krugovi na zaslonu prikazuju kakve bi linije D0-D7 "
                          "trebale biti.");
}

inline std::string Advice::linesStill() const {
  return face_ == Face::Service
             ? Translated("Advice", " Program i dalje pamti kakve bi linije D0-D7 trebale biti.")
             : Translated("Advice",
                          " Krugovi na zaslonu i dalje prikazuju kakve bi linije D0-D7 "
                          "trebale biti.");
}

inline std::string Advice::linesShownOnly() const {
  return face_ == Face::Service ? Translated("Advice", "(program ih samo pamti)")
                                : Translated("Advice", "(prikazuju se samo krugovima na zaslonu)");
}

inline std::string Advice::relayBoardWhenBack() const {
  return face_ == Face::Service
             ? Translated("Advice",
                          " Pločica dobiva stanje svih releja pri sljedećoj promjeni linije.")
             : Translated(
                   "Advice",
                   " Pločica dobiva stanje svih releja pri sljedećoj promjeni linije ili prelasku "
                   "između prozora (\"Setup\", \"Povratak\").");
}

}  // namespace irlpt
