#include "app/companion.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorlane {

std::optional<std::string> findCompanion(const std::string& name, const char* configured,
                                         const std::string& directory) {
  if (configured != nullptr && configured[0] != '\0') return std::string(configured);
  if (directory.empty() || name.empty()) return std::nullopt;
  std::string fileName;
  for (char c : name) fileName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string path = directory + "/" + fileName;
  // Only an executable file counts as installed: a directory, a FIFO or a file that cannot
  // be run of that name is something else that happens to lie there.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(path.c_str(), X_OK) != 0) {
    return std::nullopt;
  }
  return path;
}

std::string programDirectory() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() - 1) return {};
  const std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

int startCompanion(const std::string& name) {
  // A set-user-ID or set-group-ID copy of the program starts no program a user's variable names
  // (it would run with the identity lent to the copy); one installed beside it still starts.
  const std::optional<std::string> path = findCompanion(name, secure_getenv(kCompanionVariable), programDirectory());
  if (!path) return 0;

  // Whatever this program still holds in its buffers belongs before the companion's output.
  std::fflush(nullptr);

  // The companion starts with no signal blocked, whatever the front-end blocked for itself.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // The companion takes no arguments: its own path as argv[0] and nothing else.
  std::vector<char> program(path->begin(), path->end());
  program.push_back('\0');
  char* const argv[] = {program.data(), nullptr};
  execv(program.data(), argv);

  const int error = errno;
  reportError("cannot start the companion program " + *path + ": " + std::strerror(error));
  return 1;
}

void reportError(std::string_view message) {
  std::string line = "vorlane: ";
  line.append(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vorlane
