// WideToUtf8 and ReadSourceFile: the file side of D3DCompileFromFile, with the Win32 error
// codes that opening a file gives on the platform.
#include "compiler/source_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

SourceFile Failure(HRESULT hr, std::string problem) {
  SourceFile f;
  f.result = hr;
  f.problem = std::move(problem);
  return f;
}

// A missing file and a missing directory are told apart, as CreateFile tells them apart.
SourceFile OpenFailure(const std::string& path, int error) {
  if (error == ENOENT && !path.empty() && DirectoryExists(ParentOf(path)))
    return Failure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "");
  if (error == ENOENT || error == ENOTDIR)
    return Failure(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "");
  if (error == EACCES || error == EPERM)
    return Failure(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "access denied");
  return Failure(E_FAIL, std::strerror(error));
}

SourceFile ReadOpenFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return Failure(E_FAIL, std::strerror(errno));
  if (S_ISDIR(st.st_mode))
    return Failure(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "is a directory");
  if (!S_ISREG(st.st_mode)) return Failure(E_FAIL, "not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > kMaxSourceBytes)
    return Failure(E_FAIL, "larger than " + std::to_string(kMaxSourceBytes >> 20) + " MiB");
  SourceFile f;
  f.text.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < f.text.size()) {
    ssize_t n = read(fd, &f.text[done], f.text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(E_FAIL, std::strerror(errno));
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  f.text.resize(done);
  return f;
}

}  // namespace

bool WideToUtf8(const WCHAR* wide, std::string* out) {
  out->clear();
  for (; *wide; ++wide) {
    uint32_t c = static_cast<uint32_t>(*wide);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    AppendUtf8(c, out);
  }
  return true;
}

SourceFile ReadSourceFile(const std::string& path) {
  // Non-blocking, so that opening a pipe does not wait for a writer; fstat then refuses it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure(path, errno);
  SourceFile f = ReadOpenFile(fd);
  close(fd);
  return f;
}

}  // namespace plat
