// vorlane: picks a realisation of the console, runs the game on it, and starts the
// companion program when the player leaves.
#include <iostream>

#include "core/program_flow.hpp"
#include "platform/companion.hpp"
#include "platform/virtual_console.hpp"

int main() {
  // Interim: until the terminal front-end lands, a scripted game runs on the in-memory
  // console and its last screen is printed.
  vorlane::VirtualConsole console;
  console.typeWhenWaiting({"n", "n"});
  for (int row = 0; row < 14; ++row) console.typeWhenWaiting(vorlane::keys::kEnter);
  console.typeWhenWaiting("n");
  try {
    vorlane::runVorlane(console);
  } catch (const vorlane::ProgramEnded& ended) {
    std::cout << "vorlane: the terminal front-end is not built yet; a scripted game ran in memory.\n";
    return vorlane::startCompanion(ended.companion);
  } catch (const vorlane::KeysExhausted&) {
    std::cout << console.dump();
    return 1;
  }
}
