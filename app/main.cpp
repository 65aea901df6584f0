// vorlane: picks a realisation of the console from the command line (the game itself takes
// no options), runs the game on it, and reports anything that went wrong in one line,
// with the terminal already restored.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "platform/front_end.hpp"

namespace {

constexpr std::string_view kUsage = "usage: vorlane [--terminal | --window] [--mono] [--narrow] [--help] [--version]";

void printHelp() {
  std::cout << kUsage << "\n\n"
            << "A patience card game of the DOS era.\n\n"
            << "  --terminal  play in this terminal (the default)\n"
            << "  --window    play in a window of its own\n"
            << "  --mono      monochrome: the text title, reverse video for the cards\n"
            << "              (also when NO_COLOR is set)\n"
            << "  --narrow    window: 8-pixel-wide characters instead of 9\n"
            << "  --help      show this help\n"
            << "  --version   show the version\n";
}

}  // namespace

int main(int argc, char** argv) {
  vorlane::FrontEndOptions options;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--terminal") {
      window = false;
    } else if (option == "--window") {
      window = true;
    } else if (option == "--mono") {
      options.monochrome = true;
    } else if (option == "--narrow") {
      options.narrowGlyphs = true;
    } else if (option == "--help" || option == "-h") {
      printHelp();
      return 0;
    } else if (option == "--version") {
      std::cout << "vorlane " VORLANE_VERSION "\nVORLANE - VER881121QR\n";
      return 0;
    } else {
      std::cerr << "vorlane: unknown option '" << option << "'\n" << kUsage << '\n';
      return 2;
    }
  }
  // The NO_COLOR convention: set and not empty.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor != nullptr && noColor[0] != '\0') {
    options.monochrome = true;
  }
  try {
    return window ? vorlane::runInWindow(options) : vorlane::runInTerminal(options);
  } catch (const std::exception& error) {
    std::cerr << "vorlane: " << error.what() << '\n';
  } catch (...) {
    std::cerr << "vorlane: stopped by an unexpected error\n";
  }
  return 1;
}
