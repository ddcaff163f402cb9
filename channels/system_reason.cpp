#include "system_reason.h"

#include <cerrno>

namespace irlpt {

std::string SystemReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "nema dozvole";
    case EISDIR: return "to je mapa, a ne datoteka";
    case EROFS: return "datotečni sustav je samo za čitanje";
    case ENOSPC: return "disk je pun";
    case EDQUOT: return "prekoračena je kvota diska";
    case EFBIG: return "datoteka je prevelika za ograničenje sustava";
    case EIO: return "greška ulaza/izlaza na disku";
    case ENOENT: return "mapa ne postoji";
    case ENOTDIR: return "dio putanje nije mapa";
    case ELOOP: return "previše simboličkih veza u putanji";
    case ENAMETOOLONG: return "putanja je preduga";
    case ENXIO:
    case ENODEV: return "uređaj ne postoji";
    case EBUSY: return "uređaj je zauzet";
    case EAGAIN: return "primatelj trenutno ne prima podatke";
    case EPIPE: return "nitko više ne čita";
    case ETXTBSY: return "datoteka je u uporabi kao program";
    case EMFILE:
    case ENFILE: return "otvoreno je previše datoteka";
    case ENOMEM: return "nema dovoljno memorije";
    default: return "greška sustava " + std::to_string(err);
  }
}

}  // namespace irlpt
