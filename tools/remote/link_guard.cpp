#include "link_guard.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace irlpt::remote {

namespace {

std::string readLink(const std::string& path) {
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, std::size_t(n));
}

}  // namespace

std::unique_ptr<LinkGuard> LinkGuard::create(const std::string& path,
                                             const std::string& target,
                                             std::string& error) {
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = path + (S_ISDIR(st.st_mode) ? " je mapa" : " već postoji i nije simbolička veza") +
                "; ne prepisujem ga";
        return nullptr;
    }
    // Build the link next to its place and rename it over, so that a reader
    // never sees the path missing or half made.
    const std::string tmp = path + ".irlpt-remote." + std::to_string(getpid());
    unlink(tmp.c_str());
    if (symlink(target.c_str(), tmp.c_str()) != 0) {
        error = "ne mogu napraviti vezu " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Check again right before the rename: rename() would happily replace a
    // regular file that appeared in the meantime.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        unlink(tmp.c_str());
        error = path + " već postoji i nije simbolička veza; ne prepisujem ga";
        return nullptr;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        error = "ne mogu napraviti vezu " + path + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return nullptr;
    }
    return std::unique_ptr<LinkGuard>(new LinkGuard(path, target));
}

LinkGuard::~LinkGuard() {
    struct stat st{};
    if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && readLink(path_) == target_)
        unlink(path_.c_str());
}

}  // namespace irlpt::remote
