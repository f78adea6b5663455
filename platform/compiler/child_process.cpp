// RunInChildProcess on fork and a pipe. The child writes its result's size before the result,
// so that one that died halfway through writing is told from one that finished.
#include "compiler/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void RunChild(int fd, const std::function<std::vector<unsigned char>()>& work) {
  // A crash in here is expected now and then; it should not leave a core file behind.
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const std::vector<unsigned char> result = work();
  unsigned char size[8];
  for (int i = 0; i < 8; ++i)
    size[i] = static_cast<unsigned char>(uint64_t(result.size()) >> (8 * i));
  const bool written =
      WriteAll(fd, size, sizeof size) && WriteAll(fd, result.data(), result.size());
  // No exit handlers and no stdio flushing: those belong to the parent.
  _exit(written ? 0 : 1);
}

// Reads until the child closes its end; false when the deadline comes first.
bool ReadUntilClosed(int fd, Clock::time_point deadline, std::vector<unsigned char>* out) {
  unsigned char chunk[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd p = {fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;  // nothing more can be read; the child's status decides
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out->insert(out->end(), chunk, chunk + n);
  }
}

// Exit status of the child; a process that ignores SIGCHLD reaps its children itself, and
// then the status is unknown and only the completeness of the output counts.
int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

std::string Death(int status) {
  if (WIFSIGNALED(status))
    return "the compiler crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "the compiler stopped with status " + std::to_string(WEXITSTATUS(status));
  return "the compiler's output was cut short";
}

bool Unwrap(const std::vector<unsigned char>& bytes, std::vector<unsigned char>* result) {
  if (bytes.size() < 8) return false;
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i) size |= uint64_t(bytes[i]) << (8 * i);
  if (size != bytes.size() - 8) return false;
  result->assign(bytes.begin() + 8, bytes.end());
  return true;
}

}  // namespace

bool RunInChildProcess(const std::function<std::vector<unsigned char>()>& work, int timeout_seconds,
                       std::vector<unsigned char>* result, std::string* failure) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *failure = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *failure = std::string("cannot start a process: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], work);
  }
  close(fds[1]);
  std::vector<unsigned char> bytes;
  const bool finished =
      ReadUntilClosed(fds[0], Clock::now() + std::chrono::seconds(timeout_seconds), &bytes);
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  const int status = Reap(pid);
  if (!finished) {
    *failure = "the compiler did not finish within " + std::to_string(timeout_seconds) + " s";
    return false;
  }
  if (status != 0 || !Unwrap(bytes, result)) {
    *failure = Death(status);
    return false;
  }
  return true;
}

}  // namespace plat
