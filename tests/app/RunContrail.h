// Runs the contrail executable as a user would, for the tests of its command line: the
// arguments after the program's name, with environment assignments before it, capturing what
// it prints and its exit code. Audio plays into nothing.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace contrail::testing {

struct RunResult {
  int exitCode = -1;  // -1 when the process did not exit by itself
  std::string out, err;
};

inline RunResult runContrail(const std::string& args, const std::string& env = "") {
  // Tests run in parallel processes: each keeps its own file.
  auto errPath = std::filesystem::path(::testing::TempDir()) /
                 ("contrail-stderr-" + std::to_string(getpid()) + ".txt");
  std::string cmd = env + " ALSOFT_DRIVERS=null \"" CONTRAIL_EXECUTABLE "\" " + args + " 2>\"" + errPath.string() + "\"";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  std::stringstream ss;
  ss << err.rdbuf();
  r.err = ss.str();
  std::filesystem::remove(errPath);
  return r;
}

}  // namespace contrail::testing
