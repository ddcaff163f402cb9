// SPDX-License-Identifier: GPL-3.0-or-later
#include "module_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

std::vector<std::string>& ExtraFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// Why the file at `path` is no module this program can load, or empty. The
// loader itself maps a file cut short (an interrupted copy or install) and
// the program dies of SIGBUS on the first page past its end; it names other
// faults in English only, so these are named here.
std::string ModuleFileFault(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return SystemReason(errno);
  struct stat st {};
  std::string fault;
  ElfW(Ehdr) header{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = Translated("ModuleLoader", "to nije obična datoteka");
  } else if (::pread(fd, &header, sizeof header, 0) != sizeof header ||
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
             header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
             header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0) {
    fault = Translated("ModuleLoader", "to nije modul za ovo računalo");
  } else {
    for (ElfW(Half) i = 0; i < header.e_phnum && fault.empty(); ++i) {
      ElfW(Phdr) segment{};
      const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
      if (::pread(fd, &segment, sizeof segment, at) != sizeof segment ||
          (segment.p_type == PT_LOAD &&
           segment.p_offset + segment.p_filesz > static_cast<std::uint64_t>(st.st_size)))
        fault = Filled(Translated("ModuleLoader",
                                  "datoteka je krnja (%1 bajtova): kopiranje ili instalacija "
                                  "nije dovršena"),
                       {std::to_string(st.st_size)});
    }
  }
  ::close(fd);
  return fault;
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

ModuleEntry LoadModule(const std::string& file, std::string* error) {
  const char* entry = kModuleEntry;
  std::string tried, reason;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + file;
    if (::access(path.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + folder;
      continue;
    }
    if (reason = ModuleFileFault(path); !reason.empty()) {
      reason = path + ": " + reason;
      break;
    }
    // RTLD_LOCAL: the module's libraries serve the module alone.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      reason = ::dlerror();
      break;
    }
    if (void* f = ::dlsym(handle, entry)) return reinterpret_cast<ModuleEntry>(f);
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
