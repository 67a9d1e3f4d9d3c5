// The contrail executable in a window on a virtual display (Xvfb, installed by scripts/setup.sh):
// start-up and shutdown (under the sanitizers with leak checks on, as CI runs them), a window
// destroyed by another program, and a GL driver that refuses the context.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace contrail::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A private Xvfb server for one test, on a display number it picks itself.
class VirtualDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      if (!freopen("/dev/null", "w", stderr)) _exit(126);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start; scripts/setup.sh installs it (package xvfb)";
    display = ":" + number;
  }
  void TearDown() override {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  struct Run {
    pid_t pid = -1;
    std::filesystem::path errPath;
  };
  // Starts contrail in a window on this display with `args` and `env` (NAME=VALUE entries).
  Run start(std::vector<std::string> args, std::vector<std::string> env = {}) {
    Run r;
    r.errPath = std::filesystem::path(::testing::TempDir()) /
                ("contrail-window-" + std::to_string(getpid()) + "-" + std::to_string(runs++) + ".txt");
    r.pid = fork();
    if (r.pid == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      if (!freopen(r.errPath.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
      std::vector<char*> argv{const_cast<char*>(CONTRAIL_EXECUTABLE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(CONTRAIL_EXECUTABLE, argv.data());
      _exit(127);
    }
    return r;
  }
  // Waits for the run to end (at most `limit`); its exit code, or -1 when killed or still going.
  static int finish(const Run& r, std::chrono::seconds limit, std::string& err) {
    int status = 0;
    auto end = Clock::now() + limit;
    pid_t done = 0;
    while ((done = waitpid(r.pid, &status, WNOHANG)) == 0 && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
      kill(r.pid, SIGKILL);
      waitpid(r.pid, &status, 0);
    }
    std::ifstream in(r.errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    std::filesystem::remove(r.errPath);
    return done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The top-level window named `name` on this display, waiting for it to appear; 0 if none.
  ::Window findWindow(Display* d, const char* name, std::chrono::seconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
      unsigned count = 0;
      ::Window found = 0;
      if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
          char* title = nullptr;
          if (XFetchName(d, children[i], &title) && title) {
            if (std::string(title) == name) found = children[i];
            XFree(title);
          }
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  pid_t server = -1;
  std::string display;
  int runs = 0;
};

bool leakReport(const std::string& err) { return err.find("LeakSanitizer") != std::string::npos && err.find("detected memory leaks") != std::string::npos; }

TEST_F(VirtualDisplay, AWindowRunStartsDrawsAndShutsDownCleanly) {
  std::string err;
  int code = finish(start({"--frames", "30", "--scene", "MainScene"}), std::chrono::seconds(120), err);
  EXPECT_EQ(code, 0) << err;
  EXPECT_FALSE(leakReport(err)) << err;
  EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
}

TEST_F(VirtualDisplay, AWindowDestroyedByAnotherProgramEndsTheRunWithOneWarning) {
  Run r = start({"--seconds", "600", "--scene", "MainScene"});
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_NE(d, nullptr);
  ::Window w = findWindow(d, "Contrail", std::chrono::seconds(60));
  ASSERT_NE(w, 0u) << "the game's window did not appear";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames drawn
  XDestroyWindow(d, w);
  XSync(d, False);
  XCloseDisplay(d);
  std::string err;
  int code = finish(r, std::chrono::seconds(60), err);
  EXPECT_EQ(code, 0) << err;
  EXPECT_NE(err.find("Window: the window was taken away"), std::string::npos) << err;
  EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << "Xlib's own handler: " << err;
  EXPECT_FALSE(leakReport(err)) << err;
}

TEST_F(VirtualDisplay, AGlDriverThatRefusesTheContextFailsWithOneMessageAndExitCode2) {
  // Indirect GLX on this server refuses a 3.3 core context with an X error (BadValue).
  std::string err;
  int code = finish(start({"--frames", "5"}, {"LIBGL_ALWAYS_INDIRECT=1"}), std::chrono::seconds(60), err);
  EXPECT_EQ(code, 2) << err;
  EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << "Xlib's own handler: " << err;
  EXPECT_NE(err.find("contrail: cannot open a window: "), std::string::npos) << err;
  std::string ours;
  for (std::istringstream in(err); std::getline(in, ours);)
    if (ours.rfind("contrail: ", 0) == 0) break;
  EXPECT_NE(ours.find("OpenGL"), std::string::npos) << err;
  EXPECT_FALSE(leakReport(err)) << err;
}

}  // namespace
}  // namespace contrail::testing
