// Aids the program offers its end-to-end tests through two environment variables (the
// manual page lists them as test aids):
//   VORLANE_TIME_OF_DAY=HH:MM:SS[,HH:MM:SS...]  the time of day the program reads, one value
//                        for each read in turn, the last one for every read after it;
//   VORLANE_KEY_WAITS=FILE  a line "wait N" appended to FILE each time the program has shown
//                        its screen and starts to wait for a key (N counts from 1).
// So a test can deal the cards it recorded and knows when to type the next key. A copy of the
// program installed set-user-ID or set-group-ID writes no key waits: a user's variable must not
// make it write files with an identity lent to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

// The times of day of VORLANE_TIME_OF_DAY, read in turn.
class FixedClock {
 public:
  // From the variable's value; none (the clock is not fixed) when it is null or any time in
  // it is not HH:MM:SS.
  explicit FixedClock(const char* value);
  // The next time, or none when the clock is not fixed.
  std::optional<std::string> next();

 private:
  std::vector<std::string> times_;
  std::size_t reads_ = 0;
};

// Appends "wait N" to the file that VORLANE_KEY_WAITS names, if any: a regular file of that
// one name (one a test runner made beforehand, say), or a new one created where nothing stands.
// Anything else there (a symbolic link, planted or dangling, a FIFO, a directory, a device, a
// file that has other names) is left as it is, never written through nor waited on: the log is
// then off and problem() says why.
class KeyWaitLog {
 public:
  explicit KeyWaitLog(const char* path);
  ~KeyWaitLog();
  KeyWaitLog(const KeyWaitLog&) = delete;
  KeyWaitLog& operator=(const KeyWaitLog&) = delete;
  bool active() const { return fd_ >= 0; }
  void noteWait();
  // Why a file was named and the log is still off; empty otherwise.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  long waits_ = 0;
  std::string problem_;
};

// The value of a test aid's variable that names a file to write or a program to start: none in
// a set-user-ID or set-group-ID copy of the program.
const char* testAidVariable(const char* name);

// Opens `path` to append to as a test aid's file: a regular file of that one name, or a new one
// created where nothing stands, never through a symbolic link nor waiting on a FIFO. Returns
// the descriptor, or -1 with `problem` saying why (empty when no path was named).
int openAidFile(const char* path, std::string& problem);

// The process's own, from its environment. The key wait log is opened on the first call, which
// says in one line on standard error when the file it names cannot be the log; a console calls
// it as it is made, so the line comes before any screen.
FixedClock& environmentClock();
KeyWaitLog& environmentKeyWaitLog();

}  // namespace vorlane
