// The PC speaker on the host's audio: a square-wave voice shared by the terminal and the
// window. Without an audio device tones keep their length in silence.
#pragma once

namespace vorlane {

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Whether an audio device could be opened.
  bool available() const { return available_; }
  // Plays hz for ticks/18.2 s and returns when it has sounded; 32767 Hz is a rest.
  void playTone(int hz, float ticks);

 private:
  bool available_ = false;
};

}  // namespace vorlane
