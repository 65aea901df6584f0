#include "flow/program_flow.hpp"

#include "core/deck.hpp"
#include "display/board_frame.hpp"
#include "flow/column_update.hpp"
#include "flow/end_of_game.hpp"
#include "flow/player_turn.hpp"
#include "presentation/narration.hpp"
#include "presentation/sound_cues.hpp"
#include "presentation/start_up.hpp"
#include "presentation/title_screen.hpp"

namespace vorlane {
namespace {

void setUpGame(Game& game) {
  GameState& s = game.state;
  Console& con = game.console;
  setUpGameTexts(s);
  con.clearScreen();
  con.writeLine("SHUFFLING... PLEASE WAIT");
  tellScreen(game);
  s.dealtCount = 0;
  playShuffleCue(game);
  // columnCounts is not reset here: the state is fresh at every entry.
  for (int r = 1; r <= kTableauRows - 1; ++r) {
    for (int c = 1; c <= kColumnsOfCards; ++c) s.tableau[r][c] = 0;
  }
}

// While the program runs, a request for the board in words (a front-end's own key) is
// answered at the next wait for a key with what the screen shows then.
class BoardDescriber {
 public:
  explicit BoardDescriber(Game& game) : console_(game.console) {
    console_.setDescriber([&game] { return describeScreen(game.state, pointerShown(game)); });
  }
  BoardDescriber(const BoardDescriber&) = delete;
  BoardDescriber& operator=(const BoardDescriber&) = delete;
  ~BoardDescriber() { console_.setDescriber(nullptr); }

 private:
  Console& console_;
};

}  // namespace

void enterProgram(Game& game) {
  GameState& s = game.state;
  Console& con = game.console;
  const BoardDescriber describer(game);
  s.colorAdapter = (con.equipmentByte() & 48) != 48;
  s.presentsLine = " KESTRAVELLION PRESENTS";
  s.logoInitials = "QVR";
  s.flashPause = 40;
  if (!s.restartFlag) titleScreen(game);
  con.setTextMode();
  con.setColor(kPlainTextColour, kPlainBackground);
  con.clearScreen();
  if (!s.restartFlag) startUpPrompts(game);
  setUpGame(game);
  shuffleDeck(game);
  drawBoardFrame(game);
  for (;;) {
    dealNextRow(game);
    redrawColumns(game);
    tellDealtRow(game);
    playerTurn(game);
  }
}

void dealNextRow(Game& game) {
  if (!dealRow(game.state)) endOfGame(game);
}

void restartProgram(Game&, bool soundOn) { throw RestartRequested{soundOn}; }

void runVorlane(Console& console) {
  Game game(console);
  runVorlane(game);
}

void runVorlane(Game& game) {
  for (;;) {
    try {
      enterProgram(game);
    } catch (const RestartRequested& restart) {
      // Everything is fresh but what the restart entry sets.
      game.state = GameState{};
      // Set after the reset, which would wipe both fields; the sound choice survives inside the
      // exception.
      game.state.restartFlag = true;
      game.state.soundAnswer = restart.soundOn ? "Y" : "N";
    }
  }
}

}  // namespace vorlane
