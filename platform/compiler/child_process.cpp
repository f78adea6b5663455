// ChildServer on fork and a socket pair. Each message is its size (8 bytes) and then its
// bytes, so that a child that died halfway through an answer is told from one that finished.
#include "compiler/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// MSG_NOSIGNAL: a child that has died makes the send fail rather than raise SIGPIPE.
bool SendAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendMessage(int fd, const std::vector<unsigned char>& message) {
  unsigned char size[8];
  for (int i = 0; i < 8; ++i)
    size[i] = static_cast<unsigned char>(uint64_t(message.size()) >> (8 * i));
  return SendAll(fd, size, sizeof size) && SendAll(fd, message.data(), message.size());
}

enum class Received { kMessage, kClosed, kLate };

// Reads exactly `size` bytes; without a deadline it waits as long as it takes.
Received ReceiveAll(int fd, unsigned char* bytes, size_t size, const Clock::time_point* deadline) {
  while (size > 0) {
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return Received::kLate;
      struct pollfd p = {fd, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return Received::kLate;
    }
    ssize_t n = recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Received::kClosed;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return Received::kMessage;
}

Received ReceiveMessage(int fd, std::vector<unsigned char>* message,
                        const Clock::time_point* deadline) {
  unsigned char size[8];
  Received r = ReceiveAll(fd, size, sizeof size, deadline);
  if (r != Received::kMessage) return r;
  uint64_t n = 0;
  for (int i = 0; i < 8; ++i) n |= uint64_t(size[i]) << (8 * i);
  message->resize(n);
  return ReceiveAll(fd, message->data(), n, deadline);
}

[[noreturn]] void ServeUntilClosed(int fd, ChildServer::Serve serve, void (*warm)()) {
  // A crash in here is expected now and then; it should not leave a core file behind.
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (warm) warm();
  std::vector<unsigned char> request;
  while (ReceiveMessage(fd, &request, nullptr) == Received::kMessage)
    if (!SendMessage(fd, serve(request))) break;
  // No exit handlers and no stdio flushing: those belong to the parent.
  _exit(0);
}

// Exit status of the child; a process that ignores SIGCHLD reaps its children itself, and
// then the status is unknown and only the completeness of the answer counts.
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

}  // namespace

ChildServer::~ChildServer() {
  if (pid_ > 0) Stop(false);
}

bool ChildServer::Start(std::string* failure) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    *failure = std::string("cannot create a socket pair: ") + std::strerror(errno);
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
    ServeUntilClosed(fds[1], serve_, warm_);
  }
  close(fds[1]);
  pid_ = pid;
  socket_ = fds[0];
  return true;
}

void ChildServer::StartEarly() {
  std::string failure;  // a child that cannot start now is tried again by the first call
  if (pid_ < 0) Start(&failure);
}

int ChildServer::Stop(bool kill_it) {
  if (kill_it) kill(pid_, SIGKILL);
  close(socket_);  // a live child reads the end of its requests and exits
  const int status = Reap(pid_);
  pid_ = -1;
  socket_ = -1;
  return status;
}

bool ChildServer::Call(const std::vector<unsigned char>& request, int timeout_seconds,
                       std::vector<unsigned char>* result, std::string* failure) {
  if (pid_ < 0 && !Start(failure)) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  const Received r = SendMessage(socket_, request) ? ReceiveMessage(socket_, result, &deadline)
                                                   : Received::kClosed;
  if (r == Received::kMessage) return true;
  const int status = Stop(r == Received::kLate);
  *failure = r == Received::kLate
                 ? "the compiler did not finish within " + std::to_string(timeout_seconds) + " s"
                 : Death(status);
  return false;
}

}  // namespace plat
