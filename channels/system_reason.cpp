// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_reason.h"

#include <cerrno>

#include "translated.h"

namespace irlpt {

std::string SystemReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return Translated("SystemReason", "nema dozvole");
    case EISDIR:
      return Translated("SystemReason", "to je mapa, a ne datoteka");
    case EROFS:
      return Translated("SystemReason", "datotečni sustav je samo za čitanje");
    case ENOSPC:
      return Translated("SystemReason", "disk je pun");
    case EDQUOT:
      return Translated("SystemReason", "prekoračena je kvota diska");
    case EFBIG:
      return Translated("SystemReason", "datoteka je prevelika za ograničenje sustava");
    case EIO:
      return Translated("SystemReason", "greška ulaza/izlaza na disku");
    case ENOENT:
      return Translated("SystemReason", "mapa ne postoji");
    case ENOTDIR:
      return Translated("SystemReason", "dio putanje nije mapa");
    case ELOOP:
      return Translated("SystemReason", "previše simboličkih veza u putanji");
    case ENAMETOOLONG:
      return Translated("SystemReason", "putanja je preduga");
    case ENXIO:
    case ENODEV:
      return Translated("SystemReason", "uređaj ne postoji");
    case EBUSY:
      return Translated("SystemReason", "uređaj je zauzet");
    case EAGAIN:
      return Translated("SystemReason", "primatelj trenutno ne prima podatke");
    case EPIPE:
      return Translated("SystemReason", "nitko više ne čita");
    case ETXTBSY:
      return Translated("SystemReason", "datoteka je u uporabi kao program");
    case EMFILE:
    case ENFILE:
      return Translated("SystemReason", "otvoreno je previše datoteka");
    case ENOMEM:
      return Translated("SystemReason", "nema dovoljno memorije");
    default:
      return Filled(Translated("SystemReason", "greška sustava %1"), {std::to_string(err)});
  }
}

}  // namespace irlpt
