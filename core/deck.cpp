#include "core/deck.hpp"

#include <string>

#include "core/card.hpp"

namespace vorlane {

void shuffleDeck(Game& game) {
  GameState& s = game.state;
  const std::string time = game.console.timeOfDay();
  const std::string seconds = time.size() >= 2 ? time.substr(time.size() - 2) : time;
  int seed = 0;
  for (const char digit : seconds) {
    if (digit >= '0' && digit <= '9') seed = seed * 10 + (digit - '0');
  }
  game.console.seedRandom(seed);

  // Rank and suit both step with every card; 13 and 4 share no factor, so the 52 cards
  // are all different. The suit fraction is accumulated in single precision: it reaches
  // 0.4 and is reset only when it passes it.
  int rankCounter = 1;
  float suitFraction = 0.1f;
  for (int i = 1; i <= kDeckSize; ++i) {
    s.buildDeck[i] = encodeCard(rankCounter, suitFraction);
    if (++rankCounter > 13) rankCounter = 1;
    suitFraction = suitFraction + 0.1f;
    if (suitFraction > 0.4f) suitFraction = 0.1f;
  }

  for (int i = kDeckSize; i >= 1; --i) {
    const int j = static_cast<int>(game.console.nextRandom() * static_cast<float>(i)) + 1;
    s.dealOrder[i] = s.buildDeck[j];
    s.buildDeck[j] = s.buildDeck[i];
  }
}

bool dealRow(GameState& s) {
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (++s.dealtCount > kDeckSize) return false;
    ++s.columnCounts[c];
    s.tableau[s.columnCounts[c]][c] = s.dealOrder[s.dealtCount];
  }
  s.tallestColumn = s.columnCounts[1];
  for (int k = 2; k <= kColumnsOfCards; ++k) {
    if (s.columnCounts[k] > s.tallestColumn) s.tallestColumn = s.columnCounts[k];
  }
  return true;
}

}  // namespace vorlane
