/*
 * Pins down the random number table and the two sequences that walk it, one for the game and one
 * for cosmetic use. Each draw advances its own index first and then reads, so a reset index of 0
 * makes entry 1 the first result.
 */
#include "core/m_random.h"

#include <gtest/gtest.h>

TEST(Random, FirstValuesAfterResetAreEntriesOneAndTwo)
{
    M_ResetRandom();
    EXPECT_EQ(M_GameRandom(), 8);
    EXPECT_EQ(M_GameRandom(), 109);
    EXPECT_EQ(M_GetRandomIndex(), 2);
}

TEST(Random, DeltaAfterResetIsEightMinusOneHundredNine)
{
    M_ResetRandom();
    // The delta uses two entries, the first minus the second; swapping them would flip the sign.
    EXPECT_EQ(M_GameRandomDelta(), 8 - 109);
    EXPECT_EQ(M_GetRandomIndex(), 2);
    EXPECT_EQ(M_GameRandom(), 220);
}

TEST(Random, CosmeticSequenceLeavesGameIndexAlone)
{
    M_ResetRandom();
    EXPECT_EQ(M_CosmeticRandom(), 8);
    EXPECT_EQ(M_CosmeticRandom(), 109);
    EXPECT_EQ(M_GetRandomIndex(), 0);
    EXPECT_EQ(M_GameRandom(), 8);
    // Entry 3 follows entry 2 here although a game draw came between.
    EXPECT_EQ(M_CosmeticRandom(), 220);
}

TEST(Random, IndexWrapsAtTheEndOfTheTable)
{
    M_ResetRandom();
    M_SetRandomIndex(255);
    EXPECT_EQ(M_GameRandom(), 0); // entry 0
    EXPECT_EQ(M_GetRandomIndex(), 0);
    M_SetRandomIndex(254);
    EXPECT_EQ(M_GameRandomDelta(), 249 - 0); // entries 255 and 0
    EXPECT_EQ(M_GetRandomIndex(), 0);
    M_SetRandomIndex(253);
    EXPECT_EQ(M_GameRandomDelta(), 236 - 249);
    EXPECT_EQ(M_GetRandomIndex(), 255);
}

TEST(Random, TableEndsAsGiven)
{
    EXPECT_EQ(random_table[0], 0);
    EXPECT_EQ(random_table[3], 220);
    EXPECT_EQ(random_table[83], 0);
    EXPECT_EQ(random_table[158], 255);
    EXPECT_EQ(random_table[255], 249);
}
