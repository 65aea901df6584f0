// What the game sounds through SDL's disk audio driver, kept whole. The driver writes the
// samples of each opening of the device into SDL_DISKAUDIOFILE and starts the file again when
// the device opens again (the speaker closes it after a while without tones, which a busy
// machine may bring about between two waits of a replay). Here it writes into a pipe that a
// thread reads as the samples come, so every opening's samples are kept, one after the
// other (without the idle silence between them, which is in no cue).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vorlane::replay {

class DiskAudio {
 public:
  // The pipe is made in `directory`, which outlives the reader.
  explicit DiskAudio(const std::filesystem::path& directory) : fifo_(directory / "device") {
    if (mkfifo(fifo_.c_str(), 0600) != 0) return;
    // Read and write: the pipe always has a writer, so a device that closes is no end of it.
    fd_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    fcntl(fd_, F_SETPIPE_SZ, 1 << 20);  // seconds of sound: a reader kept waiting stalls nothing
  }
  ~DiskAudio() { stop(); }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // Starts reading; after any fork (a child of a process with threads may do little).
  void start() {
    if (fd_ < 0 || reader_.joinable()) return;
    reader_ = std::thread([this] {
      char buffer[1 << 16];
      for (;;) {
        pollfd fd{fd_, POLLIN, 0};
        const int ready = poll(&fd, 1, 100);
        if (ready > 0) {
          const ssize_t n = read(fd_, buffer, sizeof buffer);
          if (n > 0) bytes_.append(buffer, static_cast<std::size_t>(n));
        } else if (stopping_) {
          return;
        }
      }
    });
  }

  // Whether the pipe is there to be named in SDL_DISKAUDIOFILE.
  bool ready() const { return fd_ >= 0; }
  const std::filesystem::path& device() const { return fifo_; }

  // Once the game has ended: every sample it sounded, written to `path`.
  void saveTo(const std::filesystem::path& path) {
    stop();
    std::ofstream(path, std::ios::binary) << bytes_;
  }

 private:
  void stop() {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  std::filesystem::path fifo_;
  int fd_ = -1;
  std::atomic<bool> stopping_ = false;
  std::thread reader_;
  std::string bytes_;
};

}  // namespace vorlane::replay
