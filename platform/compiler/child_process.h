// A compiler kept in a child process, so that a crash or a hang in it (glslang dereferences
// null on some malformed HLSL) costs one failed call instead of the program. The child is
// forked once and then serves call after call: forking a process that holds a GL driver
// costs more than the compile itself.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plat {

class ChildServer {
 public:
  // What the child does with each request's bytes.
  using Serve = std::vector<unsigned char> (*)(const std::vector<unsigned char>& request);

  // `warm`, when given, runs first in each new child, before it takes requests.
  explicit ChildServer(Serve serve, void (*warm)() = nullptr) : serve_(serve), warm_(warm) {}
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

  // Sends `request` to the child (started when there is none) and gives back its answer.
  // False, with the reason in `failure`, when the child could not be started, died or had not
  // answered after `timeout_seconds`; the next call then starts a new one.
  bool Call(const std::vector<unsigned char>& request, int timeout_seconds,
            std::vector<unsigned char>* result, std::string* failure);
  // Starts the child ahead of the first call, so its warming overlaps the caller's work.
  void StartEarly();

 private:
  bool Start(std::string* failure);
  // Ends the child (killed when `kill` is set) and returns its wait status.
  int Stop(bool kill);

  Serve serve_;
  void (*warm_)();
  pid_t pid_ = -1;
  int socket_ = -1;
};

}  // namespace plat
