// vorlane in a web page: the game on the page's console. A page has no companion program to
// start; when the player leaves, the page says the game is over and offers a new one.
#include "flow/program_flow.hpp"
#include "platform/web/web_console.hpp"

int main() {
  // Lives as long as the page: keys may still come after the program has ended.
  static vorlane::WebConsole console(vorlane::FrontEndOptions{});
  try {
    vorlane::runVorlane(console);
  } catch (const vorlane::ProgramEnded&) {
  }
  console.programEnded();
  return 0;
}
