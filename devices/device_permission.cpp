#include "device_permission.h"

#include <grp.h>
#include <sys/stat.h>

namespace irlpt {

std::string PermissionRemedy(const std::string& path, const std::string& udevMatch,
                             const std::string& group) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && st.st_gid != 0 &&
      (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
    if (const struct group* g = ::getgrgid(st.st_gid)) {
      const std::string name = g->gr_name;
      return "Dodajte se u grupu " + name + " (sudo usermod -aG " + name +
             " $USER), odjavite se i ponovno prijavite.";
    }
  return "Uređaj nije dostupan ni jednoj grupi: promijenite mu dozvole pravilom za udev (npr. " +
         udevMatch + ", GROUP=\"" + group + "\", MODE=\"0660\" u /etc/udev/rules.d/), dodajte se "
         "u grupu " + group + " (sudo usermod -aG " + group + " $USER), odjavite se i ponovno "
         "prijavite.";
}

}  // namespace irlpt
