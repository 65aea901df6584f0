// The companion program: where it is looked for, and that it replaces vorlane with no shell
// and no arguments. Each start runs in a child process, since a started companion replaces
// the process that starts it.
#include "app/companion.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// The child's exit status when startCompanion returned instead of replacing the process.
constexpr int kReturnedBase = 50;
// The exit status of the companion scripts below.
constexpr int kCompanionStatus = 7;

struct ChildResult {
  int exitStatus = -1;
  std::string standardError;
};

// Runs `body` in a child with its stderr captured; the child ends with kReturnedBase plus
// what body returns, unless body replaced the process.
ChildResult runInChild(const std::function<int()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) ADD_FAILURE() << "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    _exit(kReturnedBase + body());
  }
  close(pipeEnds[1]);
  ChildResult result;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.standardError.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text, fs::perms perms) {
  std::ofstream(path) << text;
  fs::permissions(path, perms);
}

constexpr fs::perms kExecutable = fs::perms::owner_all;
constexpr fs::perms kNotExecutable = fs::perms::owner_read | fs::perms::owner_write;

class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "vorlane-companion-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    marker_ = dir_ / "marker";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A companion that records its argument count, its argv[0] and one variable of its
  // environment, then ends with kCompanionStatus.
  fs::path recordingCompanion(const std::string& fileName) {
    fs::path path = dir_ / fileName;
    writeFile(path,
              "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$0\" \"$VORLANE_TEST_MARK\" > '" + marker_.string() + "'\nexit " +
                  std::to_string(kCompanionStatus) + "\n",
              kExecutable);
    return path;
  }

  // Starts the companion in a child with VORLANE_COMPANION set to `configured` (unset when null).
  ChildResult start(const char* configured) {
    return runInChild([configured] {
      if (configured)
        setenv(kCompanionVariable, configured, 1);
      else
        unsetenv(kCompanionVariable);
      setenv("VORLANE_TEST_MARK", "kept", 1);
      return startCompanion("LOBBYRUN");
    });
  }

  fs::path dir_;
  fs::path marker_;
};

TEST_F(CompanionTest, FindsTheConfiguredPathFirstThenTheProgramBesideTheGame) {
  const std::string beside = (dir_ / "lobbyrun").string();
  writeFile(beside, "", kExecutable);
  const fs::path empty = dir_ / "empty";
  fs::create_directory(empty);

  struct Case {
    const char* configured;
    std::string directory;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/opt/games/lobby", dir_.string(), "/opt/games/lobby"},  // the setting wins, even unchecked
      {"relative/lobby", dir_.string(), "relative/lobby"},      // used as given, no search
      {"", dir_.string(), beside},                              // empty is the same as unset
      {nullptr, dir_.string(), beside},                         // the name in lower case
      {nullptr, empty.string(), std::nullopt},                  // nothing installed
      {nullptr, "", std::nullopt},                              // the game's directory unknown
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findCompanion("LOBBYRUN", c.configured, c.directory), c.expected)
        << "configured " << (c.configured ? c.configured : "(unset)") << ", directory " << c.directory;
  }
}

TEST_F(CompanionTest, OnlyAnExecutableFileBesideTheGameIsACompanion) {
  const fs::path real = dir_ / "real";
  writeFile(real, "#!/bin/sh\n", kExecutable);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool found;
  };
  const Case cases[] = {
      {"an executable file", [](const fs::path& p) { writeFile(p, "#!/bin/sh\n", kExecutable); }, true},
      {"a link to an executable file", [&](const fs::path& p) { fs::create_symlink(real, p); }, true},
      {"a file that is not executable", [](const fs::path& p) { writeFile(p, "#!/bin/sh\n", kNotExecutable); }, false},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0700), 0); }, false},
  };
  for (const Case& c : cases) {
    const fs::path directory = dir_ / "game";
    fs::remove_all(directory);
    fs::create_directory(directory);
    c.make(directory / "lobbyrun");
    EXPECT_EQ(findCompanion("LOBBYRUN", nullptr, directory.string()).has_value(), c.found) << c.what;
  }
}

TEST_F(CompanionTest, ProgramDirectoryHoldsTheRunningTestProgram) {
  const std::string directory = programDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_TRUE(fs::exists(fs::path(directory) / "vorlane_platform_tests")) << directory;
}

TEST_F(CompanionTest, ReplacesThisProgramWithNoArgumentsAndTheSameEnvironment) {
  const fs::path companion = recordingCompanion("lobby");
  const ChildResult result = start(companion.c_str());
  // The companion's own status: startCompanion never returned.
  EXPECT_EQ(result.exitStatus, kCompanionStatus) << result.standardError;
  EXPECT_EQ(readFile(marker_), "0|" + companion.string() + "|kept");
  EXPECT_EQ(result.standardError, "");
}

TEST_F(CompanionTest, TheSettingIsAPathAndNeverACommandLine) {
  // Every character a shell would act on is part of the file name.
  const fs::path sub = dir_ / "a b;c";
  fs::create_directory(sub);
  const fs::path companion = recordingCompanion("a b;c/lobby $(touch pwned) `touch pwned2` > x");
  const ChildResult result = runInChild([&] {
    if (chdir(dir_.c_str()) != 0) return 90;
    setenv(kCompanionVariable, companion.c_str(), 1);
    return startCompanion("LOBBYRUN");
  });
  EXPECT_EQ(result.exitStatus, kCompanionStatus) << result.standardError;
  EXPECT_EQ(readFile(marker_).substr(0, 2), "0|");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned2"));
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(CompanionTest, StartsWithNoSignalBlocked) {
  // grep reads the mask of its own process, which exec handed on unchanged (a shell would
  // clear the mask itself and hide a fault).
  const fs::path companion = dir_ / "lobby";
  writeFile(companion, "#!/usr/bin/env -S grep -H SigBlk /proc/self/status\n", kExecutable);
  const ChildResult result = runInChild([&] {
    const int out = open(marker_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0) return 90;
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    setenv(kCompanionVariable, companion.c_str(), 1);
    return startCompanion("LOBBYRUN");
  });
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(readFile(marker_).find("/proc/self/status:SigBlk:\t0000000000000000\n"), std::string::npos)
      << readFile(marker_);
}

TEST_F(CompanionTest, NothingConfiguredOrInstalledEndsWithStatusZero) {
  // Nothing named lobbyrun lies beside the test program.
  for (const char* configured : {static_cast<const char*>(nullptr), ""}) {
    const ChildResult result = start(configured);
    EXPECT_EQ(result.exitStatus, kReturnedBase + 0);
    EXPECT_EQ(result.standardError, "");
  }
}

TEST_F(CompanionTest, ACompanionThatCannotStartGivesOneLineAndStatusOne) {
  const fs::path missing = dir_ / "missing";
  const fs::path notExecutable = dir_ / "plain";
  writeFile(notExecutable, "#!/bin/sh\ntouch '" + marker_.string() + "'\n", kNotExecutable);
  // No shell stands in for a script without its #! line.
  const fs::path noInterpreterLine = dir_ / "bare";
  writeFile(noInterpreterLine, "touch '" + marker_.string() + "'\n", kExecutable);

  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {missing, "No such file or directory"},
      {notExecutable, "Permission denied"},
      {noInterpreterLine, "Exec format error"},
      {dir_, "Permission denied"},
  };
  for (const Case& c : cases) {
    const ChildResult result = start(c.path.c_str());
    EXPECT_EQ(result.exitStatus, kReturnedBase + 1) << c.path;
    EXPECT_EQ(result.standardError,
              "vorlane: cannot start the companion program " + c.path.string() + ": " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(marker_)) << c.path;
  }
}

}  // namespace
}  // namespace vorlane
