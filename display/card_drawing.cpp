#include "display/card_drawing.hpp"

#include <string>

#include "display/board_colours.hpp"

namespace vorlane {
namespace {

// Character number n (from 1) of a text; nothing when there is no such character.
std::string characterOf(const std::string& text, int n) {
  if (n < 1 || n > static_cast<int>(text.size())) return "";
  return text.substr(static_cast<std::size_t>(n - 1), 1);
}

// The ten has no letter of its own: "1O" is the digit one and the capital letter O.
std::string rankLabel(const std::string& rankLetters, int rank) {
  if (rank == 10) return "1O";
  return characterOf(rankLetters, rank < 10 ? rank : rank - 1);
}

// Draws the pips of one card; every pip is one glyph at its own cell, counted from the
// card's top-left corner. The five pieces below are shared by the ranks' patterns.
class PipPainter {
 public:
  PipPainter(Console& con, int top, int left, const std::string& glyph)
      : con_(con), top_(top), left_(left), glyph_(glyph) {}

  void centre() { pip(3, 3); }
  void middlePair(int shift = 0) {
    pip(2, 3 + shift);
    pip(4, 3 + shift);
  }
  void cornerFour() {
    middlePair(-1);
    middlePair(+1);
  }
  void sidePair() {
    pip(3, 2);
    pip(3, 4);
  }
  // Column by column; each pip ends with a line break, which at its lowest (row 22)
  // only moves the output down and never scrolls.
  void block() {
    for (int column = 2; column <= 4; ++column) {
      for (int row = 2; row <= 4; ++row) pipLine(row, column);
    }
  }
  void eight() {
    block();
    con_.locate(top_ + 3, left_ + 3);
    con_.writeText(" ");
  }
  void six() {
    cornerFour();
    sidePair();
  }
  void ten() {
    eight();
    pipLine(3, 1);
    pipLine(3, 5);
  }

 private:
  void pip(int row, int column) {
    con_.locate(top_ + row, left_ + column);
    con_.writeText(glyph_);
  }
  void pipLine(int row, int column) {
    con_.locate(top_ + row, left_ + column);
    con_.writeLine(glyph_);
  }

  Console& con_;
  int top_;
  int left_;
  const std::string& glyph_;
};

void drawPips(PipPainter& pips, int rank) {
  switch (rank) {
    case 1: pips.centre(); break;
    case 2: pips.middlePair(); break;
    case 3:
      pips.centre();
      pips.middlePair();
      break;
    case 4: pips.cornerFour(); break;
    case 5:
      pips.cornerFour();
      pips.centre();
      break;
    case 6: pips.six(); break;
    case 7:
      pips.six();
      pips.centre();
      break;
    case 8: pips.eight(); break;
    case 9: pips.block(); break;
    case 10: pips.ten(); break;
    default: break;
  }
}

// The small double-framed face with its smile; jack, queen and king share it.
void drawFaceEmblem(Console& con, int top, int left) {
  static const char* const kEmblem[3][3] = {
      {"\xC9", "\xCD", "\xBB"},
      {"\xBA", "\x01", "\xBA"},
      {"\xC8", "\xCD", "\xBC"},
  };
  for (int row = 0; row < 3; ++row) {
    con.locate(top + 2 + row, left + 2);
    for (const char* piece : kEmblem[row]) con.writeText(piece);
  }
}

}  // namespace

void drawCard(const Game& game, int topRow, int leftColumn, int rank, int suit) {
  Console& con = game.console;
  const std::string label = rankLabel(game.state.rankLetters, rank);

  // The frame and a blank face first, so nothing of an older picture shows through.
  con.setColor(kCardInkColour, kCardFaceColour);
  con.locate(topRow, leftColumn);
  con.writeText("\xDA");
  con.writeText(std::string(5, '\xC4'));
  con.writeText("\xBF");
  for (int row = topRow + 1; row <= topRow + 5; ++row) {
    con.locate(row, leftColumn);
    con.writeText("\xB3");
    con.writeText("     ");
    con.writeText("\xB3");
  }
  con.locate(topRow + 6, leftColumn);
  con.writeText("\xC0");
  con.writeText(std::string(5, '\xC4'));
  con.writeText("\xD9");

  // Hearts and diamonds are red; clubs and spades keep the frame's black.
  if (suit < 3) con.setColor(kRedSuitColour, kCardFaceColour);
  const std::string glyph = characterOf(game.state.suitGlyphs, suit);

  con.locate(topRow + 1, leftColumn + 1);
  con.writeText(label);
  con.writeText(glyph);

  // The bottom label mirrors the top one and always ends in the last face column.
  con.locate(topRow + 5, leftColumn + (rank == 10 ? 3 : 4));
  con.writeText(glyph);
  con.writeText(label);

  if (rank >= 11) {
    drawFaceEmblem(con, topRow, leftColumn);
  } else {
    PipPainter pips(con, topRow, leftColumn, glyph);
    drawPips(pips, rank);
  }
}

}  // namespace vorlane
