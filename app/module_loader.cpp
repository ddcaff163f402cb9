#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "translated.h"
namespace irlpt {
namespace {

std::vector<std::string>& ExtraFolders() {
  static std::vector<std::string> folders;
  return folders;
}

}  // namespace

std::string ProgramPath() {
  std::string exe(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < exe.size()) {
      exe.resize(static_cast<std::size_t>(n));
      return exe;
    }
    exe.resize(exe.size() * 2);
  }
}

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders = ExtraFolders();
  const std::string exe = ProgramPath();
  const std::size_t slash = exe.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = exe.substr(0, slash);
    folders.push_back(folder);
    folders.push_back(folder + "/../lib/irlpt");
  }
  return folders;
}

void AddModuleFolder(const std::string& folder) {
  ExtraFolders().insert(ExtraFolders().begin(), folder);
}

void* LoadModuleEntry(const std::string& file, const char* entry, std::string* error) {
  std::string tried, reason;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + file;
    if (::access(path.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + folder;
      continue;
    }
    // RTLD_LOCAL: the module's libraries serve the module alone.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      reason = ::dlerror();
      break;
    }
    if (void* f = ::dlsym(handle, entry)) return f;
    reason = Filled(Translated("ModuleLoader", "%1 nema ulaz %2"), {path, entry});
    break;
  }
  if (reason.empty())
    *error = Filled(Translated("ModuleLoader",
                               "Modul %1 nije pronađen (traženo u: %2). Instalirajte irlpt "
                               "ponovno (cmake --install) ili pokrenite program bez te opcije."),
                    {file, tried});
  else
    *error = Filled(Translated("ModuleLoader",
                               "Modul %1 ne može se učitati: %2. Instalirajte biblioteke koje "
                               "traži (scripts/install-deps) ili irlpt ponovno."),
                    {file, reason});
  return nullptr;
}

}  // namespace irlpt
