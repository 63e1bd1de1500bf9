// The full disk (see full_disk.h): a seccomp filter on the calls that write to a file descriptor.
#include "common/full_disk.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {
#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif
}  // namespace

std::string fillEveryDisk(std::initializer_list<int> keep) {
  if (kArch == 0) return "no seccomp filter for this architecture";
  // Every call that writes bytes to a descriptor given as its first argument, and fallocate (which reserves them).
  const int writes[] = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_fallocate};
  std::vector<sock_filter> program;
  const auto add = [&](sock_filter f) { program.push_back(f); };
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));  // another architecture's calls: not ours to judge
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // One test per call: a match jumps to the descriptor test after the list, the last miss allows.
  const size_t count = std::size(writes);
  for (size_t i = 0; i < count; ++i) {
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(writes[i]), static_cast<__u8>(count - i), 0));
  }
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  // The descriptor (the low half of the first argument): the standard ones and `keep` may be written.
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  add(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 1, 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const int fd : keep) {
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(fd), 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSPC & SECCOMP_RET_DATA)));

  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return std::string("no_new_privs: ") + std::strerror(errno);
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
    return std::string("seccomp filter: ") + std::strerror(errno);
  return {};
}

}  // namespace testing_support
