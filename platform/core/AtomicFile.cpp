/*
 * Replaces a file by writing a temporary one beside its final target and renaming it into place.
 * writeFileAtomically() resolves links first, so that the link itself survives, and each failure
 * once the temporary file exists goes through one exit that removes it.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace contrail {

namespace fs = std::filesystem;

fs::path followLinks(const fs::path& path) {
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on a chain of links
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return p;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return p;
    // A relative link counts from its own folder: /a/link pointing to b/c gives /a/b/c.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

namespace {

std::string reason(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

bool writeAll(int fd, std::string_view bytes, int& err) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so a full disk is reported.
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string* whyNot) {
  auto fail = [&](std::string why) {
    if (whyNot) *whyNot = std::move(why);
    return false;
  };
  fs::path target = followLinks(path);
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();

  struct stat old{};
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return fail("it is not a plain file");

  // A name no other writer uses: the process, a counter and a random part.
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(salt + attempt) + ".tmp");
    // O_EXCL makes creation fail if the name exists, so another writer's file is never opened; the
    // loop then tries a new name.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(reason("cannot create a file beside it", errno));
  }
  if (fd < 0) return fail("cannot find a free temporary name beside it");

  auto abandon = [&](std::string why) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail(std::move(why));
  };
  if (replacing) (void)::fchmod(fd, old.st_mode & 07777);  // the file keeps its mode
  int err = 0;
  if (!writeAll(fd, bytes, err)) return abandon(reason("cannot write", err));
  // Synced before the rename, or a crash could leave the new name on unwritten data.
  if (::fsync(fd) != 0) return abandon(reason("cannot write", errno));
  int closed = ::close(fd);
  // Cleared even when close failed, so that abandon() does not close the descriptor twice.
  fd = -1;
  if (closed != 0) return abandon(reason("cannot write", errno));
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(reason("cannot replace it", errno));

  // The rename itself lasts once the folder is synced.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened or synced is not reported
  // as failure.
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace contrail
