// The built program in a hostile place: shader files that are directories, unreadable or
// huge garbage, a working directory it may not write to, and the window closed in the middle
// of a reload. It says what is wrong, keeps presenting frames and ends cleanly.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "harness.h"

namespace {

using e2e::Count;
using e2e::Program;
using e2e::XServer;

const char kFrameLine[] = "Debug : vRectBatch -> 18769\n";
using e2e::kSlow;

enum class Hostile { Directory, Unreadable, HugeGarbage };

struct HostileCase {
  const char* file;
  Hostile kind;
  const char* says;  // the renderer's message for a file it could not compile
};

void MakeHostile(const std::string& path, Hostile kind) {
  std::remove(path.c_str());
  switch (kind) {
    case Hostile::Directory:
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
    case Hostile::Unreadable:
      std::ofstream(path) << "float4 ps_main() : SV_Target0 { return 0; }\n";
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      break;
    case Hostile::HugeGarbage: {
      // Real bytes, not a sparse file: 50 MB the compiler has to refuse without reading it all.
      std::ofstream out(path, std::ios::binary);
      std::string block(1 << 20, '\0');
      unsigned state = 99;
      for (char& c : block) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
      for (int i = 0; i < 50; ++i)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      break;
    }
  }
}

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, SaysSoAndKeepsTheOldShadersDrawing) {
  const HostileCase& c = GetParam();
  // Root reads whatever the permission bits say, so an unreadable file cannot be made.
  if (c.kind == Hostile::Unreadable && geteuid() == 0)
    GTEST_SKIP() << "running as root: chmod 000 does not stop root reading the file";
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow)) << app.Errors();
  MakeHostile(app.dir() + "/" + c.file, c.kind);

  // Held until the reload shows: a reload happens only while the key is down at a frame's end.
  app.KeyDown("F5");
  const bool said = app.WaitForOutput(c.says, kSlow);
  app.KeyUp("F5");
  ASSERT_TRUE(said) << app.Output().substr(0, 4000) << app.Errors();
  // The compiler's own message names the file.
  const std::string out = app.Output();
  EXPECT_NE(out.find(std::string("ERROR : ") + c.file), std::string::npos) << out.substr(0, 4000);

  const size_t before = Count(app.Output(), kFrameLine);
  EXPECT_TRUE(app.WaitForOutput(kFrameLine, kSlow, before + 3)) << "the scene stopped drawing";
  app.Key("Escape");
  EXPECT_EQ(app.WaitForExit(kSlow), 0) << app.Errors();
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& info) {
  static const char* const kinds[] = {"Directory", "Unreadable", "HugeGarbage"};
  const std::string file = info.param.file;
  return file.substr(0, file.find('.')) + "_" + kinds[static_cast<int>(info.param.kind)];
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, HostileFile,
    testing::Values(HostileCase{"shader.hlsl", Hostile::Directory,
                                "ERROR Render::ResetShader : Not found file shader.hlsl"},
                    HostileCase{"shader.hlsl", Hostile::Unreadable,
                                "ERROR Render::ResetShader : Not found file shader.hlsl"},
                    HostileCase{"shader.hlsl", Hostile::HugeGarbage,
                                "ERROR Render::ResetShader : Not found file shader.hlsl"},
                    HostileCase{"swap.hlsl", Hostile::Directory,
                                "ERROR Render::InitBackSwap : Not found file swap.hlsl"},
                    HostileCase{"swap.hlsl", Hostile::HugeGarbage,
                                "ERROR Render::InitBackSwap : Not found file swap.hlsl"}),
    CaseName);

// Every entry of a directory with its size and modification time, but the harness's own
// console captures.
std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> entries;
  DIR* d = opendir(dir.c_str());
  if (!d) return entries;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // The parent is the shared temporary directory, which other tests change meanwhile.
    if (name == ".." || name == "stdout.txt" || name == "stderr.txt") continue;
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0) continue;
    entries[name] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec);
  }
  closedir(d);
  return entries;
}

TEST(HostileDirectory, ReadOnlyWorkingDirectoryIsLeftUnchanged) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders());
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow)) << app.Errors();
  ASSERT_EQ(chmod(app.dir().c_str(), 0555), 0);
  const auto before = Listing(app.dir());
  app.KeyDown("F5");
  const bool reloaded = app.WaitForOutput("[Render::ResetShader]\n", kSlow, 2);
  app.KeyUp("F5");
  EXPECT_TRUE(reloaded) << app.Output().substr(0, 2000);
  app.Key("Escape");
  EXPECT_EQ(app.WaitForExit(kSlow), 0) << app.Errors();
  EXPECT_EQ(Listing(app.dir()), before);
  chmod(app.dir().c_str(), 0755);  // so the harness can clean up as a normal user
}

TEST(HostileDirectory, WindowClosedWhileF5IsHeldExitsWithZero) {
  XServer x;
  Program app(x.display(), Program::ProjectShaders(), {{"BOXFIELD_REPORT_LIVE", "1"}});
  ASSERT_TRUE(app.WaitForOutput(kFrameLine, kSlow)) << app.Errors();
  app.KeyDown("F5");
  ASSERT_TRUE(app.WaitForOutput("[Render::ResetShader]\n", kSlow, 3)) << app.Errors();
  app.RequestClose();
  const int code = app.WaitForExit(kSlow);
  EXPECT_EQ(code, 0) << app.Errors();
  EXPECT_NE(app.Errors().find("platform: live objects at exit: 0\n"), std::string::npos)
      << app.Errors();
}

}  // namespace
