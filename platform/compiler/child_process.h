// Running a piece of work in a forked child process, so that a crash or a hang in it (glslang
// dereferences null on some malformed HLSL) costs one failed call instead of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Runs `work` in a child and gives back the bytes it returned. False, with the reason in
// `failure`, when the child could not be started, died or had not finished after
// `timeout_seconds`.
bool RunInChildProcess(const std::function<std::vector<unsigned char>()>& work, int timeout_seconds,
                       std::vector<unsigned char>* result, std::string* failure);

}  // namespace plat
