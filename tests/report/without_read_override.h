#pragma once
// Running a piece of a test as a user whom file permissions bind: root (as CI runs) reads any
// folder whatever its mode, so the piece runs in a child process that has dropped the
// capabilities that let it. The child's result comes back as its exit status.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs Body in a child without the capabilities to override read permissions; Body's result
// (0..255) is returned, or -1 when the child could not be run.
inline int RunBoundByPermissions(const std::function<int()>& Body) {
  const pid_t Child = ::fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
    if (::syscall(SYS_capget, &Header, Data) == 0) {
      for (const int Cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) Data[0].effective &= ~(1u << Cap);
      ::syscall(SYS_capset, &Header, Data);
    }
    ::_exit(Body() & 0xFF);
  }
  int Status = 0;
  if (::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}
