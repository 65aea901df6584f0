// The terminal's descriptors: what one look at the keyboard side reads, and a write to the
// screen side that is finished whatever the descriptor's mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane::terminal {

// The most one look reads. A paste of megabytes is taken a bounded piece at a time, so that
// what waits in memory stays small (the keys beyond the type-ahead bound are dropped).
inline constexpr std::size_t kMostBytesPerLook = 4096;

// What one look at the keyboard side found.
struct InputRead {
  std::string bytes;   // what was waiting, up to kMostBytesPerLook
  bool ended = false;  // the input has ended: end of file, a hang-up or a read error
};

// Reads what is already waiting on `fd` without blocking, up to kMostBytesPerLook. Only a real
// end counts as one: bytes that decode to nothing yet are still input.
InputRead readWaitingInput(int fd);

// Writes all of `bytes` to `fd`. A descriptor left non-blocking by another program takes a
// slow reader's pace: a short write or EAGAIN waits until the terminal takes more. False when
// the write failed (the terminal went away), with an unknown part of `bytes` written.
bool writeAll(int fd, std::string_view bytes);

// Why the system refused a file or a terminal (an errno value), in words a player can act on.
std::string reasonFor(int error);

}  // namespace vorlane::terminal
