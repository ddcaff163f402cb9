#include "advice.h"

namespace irlpt {

std::string Advice::reopenReceiver() const {
  return face_ == Face::Service
             ? "ponovno pokrenite program (kao usluga: systemctl --user restart irlpt)"
             : "port otvorite ponovno prelaskom između prozora (\"Setup\", \"Povratak\")";
}

std::string Advice::linesShownBy() const {
  return face_ == Face::Service
             ? "program pamti kakve bi linije D0-D7 trebale biti"
             : "krugovi na zaslonu prikazuju kakve bi linije D0-D7 trebale biti";
}

std::string Advice::linesMeanwhile() const {
  return face_ == Face::Service ? " Do tada program pamti kakve bi linije D0-D7 trebale biti."
                                : " Do tada krugovi na zaslonu prikazuju kakve bi linije D0-D7 "
                                  "trebale biti.";
}

std::string Advice::linesStill() const {
  return face_ == Face::Service ? " Program i dalje pamti kakve bi linije D0-D7 trebale biti."
                                : " Krugovi na zaslonu i dalje prikazuju kakve bi linije D0-D7 "
                                  "trebale biti.";
}

std::string Advice::linesShownOnly() const {
  return face_ == Face::Service ? "(program ih samo pamti)"
                                : "(prikazuju se samo krugovima na zaslonu)";
}

std::string Advice::relayBoardWhenBack() const {
  return face_ == Face::Service
             ? " Pločica dobiva stanje svih releja pri sljedećoj promjeni linije."
             : " Pločica dobiva stanje svih releja pri sljedećoj promjeni linije ili prelasku "
               "između prozora (\"Setup\", \"Povratak\").";
}

}  // namespace irlpt
