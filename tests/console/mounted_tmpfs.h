#pragma once
// A small tmpfs mounted on a folder for the length of a test (the tests run as root), and a
// filler file that takes all of its room.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

struct TMountedTmpfs {
  // Options as mount -o takes them, e.g. "size=256k" or "ro". Why says what failed when the
  // mount could not be made.
  TMountedTmpfs(const std::string& Folder, const std::string& Options) : Dir(Folder) {
    std::filesystem::create_directories(Dir);
    const bool ReadOnly = Options == "ro";
    if (::mount("tmpfs", Dir.c_str(), "tmpfs", ReadOnly ? MS_RDONLY : 0, ReadOnly ? "" : Options.c_str()) == 0)
      Mounted = true;
    else
      Why = "cannot mount a tmpfs on " + Dir + ": " + std::strerror(errno);
  }
  ~TMountedTmpfs() {
    if (Mounted) ::umount2(Dir.c_str(), MNT_DETACH);
  }
  TMountedTmpfs(const TMountedTmpfs&) = delete;
  TMountedTmpfs& operator=(const TMountedTmpfs&) = delete;

  // Fills the file system to its last byte with Name.
  void Fill(const std::string& Name) const {
    const int Fd = ::open((Dir + "/" + Name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) return;
    const std::string Block(4096, 'f');
    while (::write(Fd, Block.data(), Block.size()) > 0) {
    }
    while (::write(Fd, Block.data(), 1) > 0) {
    }
    ::close(Fd);
  }

  std::string Dir;
  bool Mounted = false;
  std::string Why;
};
