// The full disk (see full_disk.h): a seccomp filter sends the calls that write to a descriptor to a supervisor
// process, which looks at what the descriptor is (through /proc) and answers for the kernel.
#include "common/full_disk.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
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

// Every call that writes bytes to a descriptor given as its first argument, and fallocate (which reserves them).
constexpr int kWrites[] = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_fallocate};

std::vector<sock_filter> writesToTheSupervisor() {
  std::vector<sock_filter> program;
  const auto add = [&](sock_filter f) { program.push_back(f); };
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));  // another architecture's calls: not ours to judge
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // One test per call: a match jumps over the rest of the list and the allow that ends it.
  const size_t count = std::size(kWrites);
  for (size_t i = 0; i < count; ++i) {
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(kWrites[i]), static_cast<__u8>(count - i), 0));
  }
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  return program;
}

// A message of one byte that carries one descriptor (SCM_RIGHTS): how the filter's listener reaches the supervisor.
struct DescriptorMessage {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};

  DescriptorMessage() {
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
  }
  DescriptorMessage(const DescriptorMessage&) = delete;
  DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

bool sendDescriptor(int socket, int fd) {
  DescriptorMessage m;
  cmsghdr* header = CMSG_FIRSTHDR(&m.message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  return ::sendmsg(socket, &m.message, 0) == 1;
}

int receiveDescriptor(int socket) {
  DescriptorMessage m;
  if (::recvmsg(socket, &m.message, 0) != 1) return -1;
  cmsghdr* header = CMSG_FIRSTHDR(&m.message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
  int fd = -1;
  std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  return fd;
}

// The supervisor: answers each write until the processes under the filter are gone.
[[noreturn]] void supervise(int listener) {
  seccomp_notif_sizes sizes{};
  if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) ::_exit(1);
  std::vector<unsigned char> requestBytes(std::max<size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  std::vector<unsigned char> answerBytes(std::max<size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  auto* request = reinterpret_cast<seccomp_notif*>(requestBytes.data());
  auto* answer = reinterpret_cast<seccomp_notif_resp*>(answerBytes.data());
  for (;;) {
    pollfd wait{listener, POLLIN, 0};
    if (::poll(&wait, 1, -1) < 0 && errno == EINTR) continue;
    if (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) ::_exit(0);
    std::memset(request, 0, requestBytes.size());
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, request) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;  // ENOENT: the caller went before it could be told
      ::_exit(0);
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/fd/%d", int(request->pid), int(request->data.args[0]));
    struct stat target {};
    const bool onDisk = ::stat(path, &target) == 0 && (S_ISREG(target.st_mode) || S_ISBLK(target.st_mode));
    std::memset(answer, 0, answerBytes.size());
    answer->id = request->id;
    if (onDisk) {
      answer->error = -ENOSPC;
    } else {
      answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    }
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, answer);
  }
}
}  // namespace

std::string fillEveryDisk() {
  if (kArch == 0) return "no seccomp filter for this architecture";
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    return std::string("socketpair: ") + std::strerror(errno);
  // The supervisor is started before the filter, so that its own calls are never held for an answer.
  const pid_t supervisor = ::fork();
  if (supervisor < 0) return std::string("fork: ") + std::strerror(errno);
  if (supervisor == 0) {
    ::close(sockets[0]);
    const int listener = receiveDescriptor(sockets[1]);
    if (listener < 0) ::_exit(1);
    supervise(listener);
  }
  ::close(sockets[1]);
  const auto fail = [&](const char* what) {
    const std::string why = std::string(what) + ": " + std::strerror(errno);
    ::close(sockets[0]);  // the supervisor ends
    ::waitpid(supervisor, nullptr, 0);
    return why;
  };
  std::vector<sock_filter> program = writesToTheSupervisor();
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return fail("no_new_privs");
  const long listener = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
  if (listener < 0) return fail("seccomp filter with a listener");
  const bool sent = sendDescriptor(sockets[0], int(listener));
  ::close(int(listener));
  ::close(sockets[0]);
  if (!sent) return "could not hand the filter to its supervisor";
  return {};
}

}  // namespace testing_support
