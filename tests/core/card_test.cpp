#include "core/card.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/deck.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

// The 52 codes exactly as the deck builds them.
std::array<CardCode, kDeckSize + 1> generatedCodes() {
  testing::GameFixture f;
  f.console.setRandom([] { return 0.0f; });
  shuffleDeck(f.game);
  // With an always-0 generator, dealOrder(i) = buildDeck(1) at step i, which by then holds
  // generation card i + 1 (card 1 for i = 52). Rebuild the generation order from it.
  std::array<CardCode, kDeckSize + 1> codes{};
  for (int i = 1; i < kDeckSize; ++i) codes[i + 1] = f.game.state.dealOrder[i];
  codes[1] = f.game.state.dealOrder[kDeckSize];
  return codes;
}

TEST(CardDecoding, EveryCodeDecodesToItsOwnRankAndSuitWithBothMargins) {
  const auto codes = generatedCodes();
  std::set<std::pair<int, int>> seen;
  for (int i = 1; i <= kDeckSize; ++i) {
    const int rank = (i - 1) % 13 + 1;
    const int suit = (i - 1) % 4 + 1;
    SCOPED_TRACE(::testing::Message() << "card " << i << " code " << codes[i]);
    EXPECT_EQ(decodeRank(codes[i]), rank);
    EXPECT_EQ(decodeSuit(codes[i], kCompareMargin), suit);
    EXPECT_EQ(decodeSuit(codes[i], kDrawMargin), suit);
    seen.insert({rank, suit});
  }
  EXPECT_EQ(seen.size(), 52u);
}

TEST(CardDecoding, KingOfSpadesNeedsItsMargin) {
  const CardCode king = generatedCodes()[52];
  EXPECT_EQ(king, 13.0f + (0.1f + 0.1f + 0.1f + 0.1f));
  EXPECT_LT(king, 13.4);  // held as 13.3999996...
  EXPECT_EQ(decodeRank(king), 13);
  EXPECT_EQ(decodeSuit(king, kCompareMargin), 4);
  EXPECT_EQ(decodeSuit(king, kDrawMargin), 4);
  EXPECT_EQ(decodeSuit(king, 0.0f), 3);
}

TEST(CardDecoding, NoCardIsRankZeroSuitZero) {
  EXPECT_EQ(decodeRank(0.0f), 0);
  EXPECT_EQ(decodeSuit(0.0f, kCompareMargin), 0);
  EXPECT_EQ(decodeSuit(0.0f, kDrawMargin), 0);
  GameState state;
  EXPECT_EQ(bottomCard(state, 3), 0.0f);
}

TEST(CardDecoding, AceCountsHighOnlyForComparison) {
  EXPECT_EQ(comparisonRank(1), 14);
  EXPECT_EQ(comparisonRank(13), 13);
  EXPECT_EQ(comparisonRank(2), 2);
}

}  // namespace
}  // namespace vorlane
