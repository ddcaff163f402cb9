// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_setup.h"

#include <QCoreApplication>

#include "module_loader.h"
#include "secret_file.h"

namespace irlpt {

std::unique_ptr<HttpRun> StartHttp(Options& options, Engine& engine) {
  if (!options.http.enabled) return nullptr;
  std::string error;
  const ModuleEntry entry = LoadModule(kWebModuleFile, &error);
  if (!entry) {
    Wipe(options.http.token);
    engine.log().post(QCoreApplication::translate("HttpSetup", "Web stranica (--http) ne radi: %1")
                          .arg(QString::fromStdString(error)));
    return nullptr;
  }
  ModuleContext context(options, &engine);
  auto run = std::make_unique<HttpRun>(std::unique_ptr<Module>(entry(context)));
  Wipe(options.http.token);
  return run;
}

}  // namespace irlpt
