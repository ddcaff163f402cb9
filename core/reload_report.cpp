// SPDX-License-Identifier: GPL-3.0-or-later
#include "reload_report.h"

#include <QCoreApplication>

namespace irlpt {

QString ReloadReport::text() const {
  QString text =
      reloaded_.isEmpty()
          ? QCoreApplication::translate("ReloadReport", "Ponovno učitavanje (SIGHUP): ništa.")
          : QCoreApplication::translate("ReloadReport", "Ponovno učitano (SIGHUP): %1.")
                .arg(reloaded_.join(QStringLiteral("; ")));
  if (!refused_.isEmpty())
    text += u' ' + QCoreApplication::translate("ReloadReport", "Nije ponovno učitano: %1.")
                       .arg(refused_.join(QStringLiteral("; ")));
  return text + u' ' +
         QCoreApplication::translate(
             "ReloadReport",
             "Tek nakon ponovnog pokretanja vrijede promjene opcija naredbenog retka (prijemnik, "
             "izlazi, adrese za MQTT i --http), stanja na pokretanju (start=) te imena i vrste "
             "linija koje MQTT najavljuje Home Assistantu.");
}

}  // namespace irlpt
