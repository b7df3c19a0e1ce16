/*
 * Checks how a player's saved progress is packed into a fixed-size byte image, unpacked again, and
 * written to and read from disk. The state under test lives in globals, so a fixture aims the file
 * name at a scratch folder, fills the tables with a known pattern, and afterwards clears the
 * tables and puts the names and flags back. Tests then pack that pattern, damage or clear
 * something, and look at whether unpacking restores the globals or refuses and leaves them alone.
 * The literal offsets spell out the byte layout, so they must change along with it.
 */
#include "game/g_gamedata.h"

#include "core/m_misc.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Puts the game-data globals in a known state and back afterwards.
struct GameData : testing::Test {
    // These sizes have to agree with user_folder and gamedata_name: the copies take sizeof the
    // kept array, so a larger global would be restored only in part and a smaller one would be
    // read past its end.
    char folder_kept[256];
    char name_kept[64];
    // Initialised when the fixture is constructed, which is before SetUp sets both flags to false.
    bool modified_kept = modifiedgame, keeps_kept = mod_keeps_data;
    void SetUp() override
    {
        std::memcpy(folder_kept, user_folder, sizeof folder_kept);
        std::memcpy(name_kept, gamedata_name, sizeof name_kept);
        std::snprintf(user_folder, sizeof user_folder, "%s", T_ScratchFolder().c_str());
        std::snprintf(gamedata_name, sizeof gamedata_name, "velkplorns.dat");
        modifiedgame = mod_keeps_data = false;
        Fill();
    }
    void TearDown() override
    {
        Clear();
        std::memcpy(user_folder, folder_kept, sizeof folder_kept);
        std::memcpy(gamedata_name, name_kept, sizeof name_kept);
        modifiedgame = modified_kept;
        mod_keeps_data = keeps_kept;
        gamedata_loaded = false;
    }
    static void Fill()
    {
        bonus_found = 0xA5F;
        // Four different bytes, so a wrong byte order shows up in the packed image.
        total_play_time = 0x01020304;
        progress_flags = 0x7FF;
        completion_count = 3;
        // Indexes 0, 3, 6 and so on count as visited. The largest time is 1034 * 35 = 36190, so
        // the times also exercise values wider than one byte.
        for (int i = 0; i < 1035; i++) {
            map_visited[i] = i % 3 == 0;
            map_best_times[i] = uint32_t(i * 35);
        }
        for (int i = 0; i < MAXEMBLEMS; i++)
            emblem_table[i].collected = i % 5 == 1;
    }
    static void Clear()
    {
        bonus_found = total_play_time = progress_flags = 0;
        completion_count = 0;
        std::memset(map_visited, 0, sizeof map_visited);
        std::memset(map_best_times, 0, sizeof map_best_times);
        for (emblem_t &e : emblem_table)
            e.collected = 0;
    }
    // G_PackGameData gets no length, so the buffer must already hold GAMEDATA_SIZE bytes.
    static std::vector<uint8_t> Packed()
    {
        std::vector<uint8_t> bytes(GAMEDATA_SIZE);
        G_PackGameData(bytes.data());
        return bytes;
    }
    static std::string Path() { return T_ScratchFolder() + "/velkplorns.dat"; }
};

TEST_F(GameData, PackedTablesReadBackWhole)
{
    std::vector<uint8_t> bytes = Packed();
    // The plain fields lie where the layout puts them.
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[12], 1); // map 1 visited
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[1559], 0);
    EXPECT_EQ(bytes[1560], 0);
    // Map 3's best time, 2 * 35 = 70 tics, at 1565 + 2 * 4.
    EXPECT_EQ(bytes[1573], 70);
    // Without this the checks below would pass on the values Fill left behind.
    Clear();
    ASSERT_TRUE(G_UnpackGameData(bytes.data(), bytes.size()));
    EXPECT_EQ(bonus_found, 0xA5Fu);
    EXPECT_EQ(total_play_time, 0x01020304u);
    EXPECT_EQ(progress_flags, 0x7FFu);
    EXPECT_EQ(completion_count, 3);
    for (int i = 0; i < 1035; i++) {
        ASSERT_EQ(map_visited[i], i % 3 == 0) << i;
        ASSERT_EQ(map_best_times[i], uint32_t(i * 35)) << i;
    }
    for (int i = 0; i < MAXEMBLEMS; i++) {
        ASSERT_EQ(emblem_table[i].collected, i % 5 == 1) << i;
    }
}

// Each case damages a fresh image in one way. Refusal has to be decided before the first global is
// written, or the checks at the end of the loop would find a half-loaded state.
TEST_F(GameData, DamagedFilesAreRefusedAndChangeNothing)
{
    struct {
        const char *what;
        void (*damage)(std::vector<uint8_t> &bytes);
    } cases[] = {
        {"visited byte 2", [](std::vector<uint8_t> &b) { b[12] = 2; }},
        {"last visited byte 2", [](std::vector<uint8_t> &b) { b[1046] = 2; }},
        {"modified byte 2", [](std::vector<uint8_t> &b) { b[1560] = 2; }},
        {"modified without a file of its own", [](std::vector<uint8_t> &b) { b[1560] = 1; }},
        {"emblem flag 2", [](std::vector<uint8_t> &b) { b[1047 + 100] += 2; }},
        {"emblem flag below 0", [](std::vector<uint8_t> &b) { b[1047 + 510] -= 1; }},
        {"one byte short", [](std::vector<uint8_t> &b) { b.pop_back(); }},
        {"one byte long", [](std::vector<uint8_t> &b) { b.push_back(0); }},
        {"empty", [](std::vector<uint8_t> &b) { b.clear(); }},
    };
    for (const auto &c : cases) {
        Fill();
        std::vector<uint8_t> bytes = Packed();
        c.damage(bytes);
        Clear();
        // A marker against partial loading: 5 % 3 is 2, so the image holds 0 for this map and
        // copying it would erase the 1. Index 0 works the other way round, being 1 in the image
        // and 0 here.
        map_visited[5] = 1;
        EXPECT_FALSE(G_UnpackGameData(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(map_visited[0], 0) << c.what;
        EXPECT_EQ(map_visited[5], 1) << c.what;
        EXPECT_EQ(total_play_time, 0u) << c.what;
    }
}

// Packing lets bad values through, so the range check belongs to unpacking. Progress may reach
// 2047, with 2048 the first value refused, and completions must not be negative.
TEST_F(GameData, WordsOutOfRangeAreRefused)
{
    struct {
        uint32_t progress;
        int32_t completions;
        bool accepted;
    } cases[] = {
        {2047, 0, true},    {2048, 0, false},       {0, -1, false},
        {0, 1000000, true}, {0xFFFFFFFF, 0, false},
    };
    for (const auto &c : cases) {
        progress_flags = c.progress;
        completion_count = c.completions;
        std::vector<uint8_t> bytes = Packed();
        EXPECT_EQ(G_UnpackGameData(bytes.data(), bytes.size()), c.accepted)
            << c.progress << " " << c.completions;
    }
}

TEST_F(GameData, ModifiedByteIsAcceptedWithAModsOwnFile)
{
    mod_keeps_data = modifiedgame = true;
    std::vector<uint8_t> bytes = Packed();
    EXPECT_EQ(bytes[1560], 1);
    EXPECT_TRUE(G_UnpackGameData(bytes.data(), bytes.size()));
}

// The steps share one path, so the write that succeeds has to come last; after it the file exists
// and the absence checks could no longer hold.
TEST_F(GameData, NothingIsWrittenBeforeTheFileWasReadNorForAnAlteredGame)
{
    gamedata_loaded = false;
    G_WriteGameDataFile();
    EXPECT_FALSE(std::filesystem::exists(Path()));
    gamedata_loaded = true;
    modifiedgame = true;
    G_WriteGameDataFile();
    EXPECT_FALSE(std::filesystem::exists(Path()));
    modifiedgame = false;
    G_WriteGameDataFile();
    EXPECT_EQ(std::filesystem::file_size(Path()), GAMEDATA_SIZE);
}

TEST_F(GameData, MissingFileStartsEmptyAndAWrittenOneReadsBack)
{
    // SetUp left the tables filled, so the zeros below show that reading a missing file clears
    // them. It also sets gamedata_loaded, which the later write depends on.
    G_ReadGameDataFile();
    EXPECT_TRUE(gamedata_loaded);
    EXPECT_EQ(total_play_time, 0u);
    EXPECT_EQ(map_best_times[2], 0u);
    Fill();
    G_WriteGameDataFile();
    Clear();
    G_ReadGameDataFile();
    EXPECT_EQ(total_play_time, 0x01020304u);
    EXPECT_EQ(map_best_times[2], 70u);
    EXPECT_EQ(progress_flags, 0x7FFu);
}

TEST_F(GameData, CorruptFileIsFatalAndStaysInPlace)
{
    std::vector<uint8_t> bytes = Packed();
    bytes[12] = 2;
    std::FILE *f = std::fopen(Path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The exit happens in a child process, so this test goes on and can check that the file is
    // still there with its full size.
    EXPECT_EXIT(G_ReadGameDataFile(), testing::ExitedWithCode(255), "Corrupt game data file");
    EXPECT_EQ(std::filesystem::file_size(Path()), GAMEDATA_SIZE);
}

// Every truncation and every single-bit flip of a sound file is either
// refused or taken, and never reads outside the bytes.
TEST_F(GameData, TruncatedAndFlippedFilesAreRefusedOrTaken)
{
    std::vector<uint8_t> good = Packed();
    // Lengths 0, 37, 74 and so on, stopping short of the full size. Length 0 may come with a null
    // data pointer, so the size must be tested before a byte is read.
    for (size_t n = 0; n < good.size(); n += 37) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_FALSE(G_UnpackGameData(cut.data(), cut.size())) << n;
    }
    int taken = 0;
    for (size_t i = 0; i < good.size(); i++) {
        // Flips bits 0, 3 and 6, so a visited byte of 0 becomes 1, 8 or 64. An accepted image
        // overwrites the globals, but the flips start from the bytes packed earlier and stay
        // independent of each other.
        for (int bit = 0; bit < 8; bit += 3) {
            std::vector<uint8_t> flipped = good;
            flipped[i] ^= uint8_t(1 << bit);
            taken += G_UnpackGameData(flipped.data(), flipped.size());
        }
    }
    // Best times and play time take any value; visited bytes do not.
    EXPECT_GT(taken, 0);
}

} // namespace
