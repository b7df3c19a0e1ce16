// Saved games in the running game: the file frame, the stream of the players'
// progress, and damaged files refused without harm.
#include "game/g_save.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "game/g_game.h"
#include "game/g_gamedata.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_mobj.h"
#include "play/p_saveg.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_things.h"
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A one-player level on map 5 with the slots of `slots` in the game; the
// slots and the game flags come back afterwards.
struct SaveGame : testing::Test {
    bool in_game_kept[MAXPLAYERS];
    bool modified_kept = modifiedgame, keeps_kept = mod_keeps_data, multi_kept = multiplayer;
    int gametype_kept = current_gametype;
    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({"-server", "-warp", "5"}));
        ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 10));
        std::memcpy(in_game_kept, player_in_game, sizeof in_game_kept);
        game_skill = 2;
    }
    void TearDown() override
    {
        std::memcpy(player_in_game, in_game_kept, sizeof in_game_kept);
        for (int i = 1; i < MAXPLAYERS; i++)
            player_slots[i].botrow = 0;
        modifiedgame = modified_kept;
        mod_keeps_data = keeps_kept;
        multiplayer = multi_kept;
        current_gametype = gametype_kept;
    }
    static void Seat(std::initializer_list<int> slots)
    {
        for (int i = 0; i < MAXPLAYERS; i++)
            player_in_game[i] = false;
        for (int s : slots)
            player_in_game[s] = true;
    }
    static std::vector<uint8_t> Save(const char *description = "")
    {
        std::vector<uint8_t> file(SAVE_BUFFER_SIZE);
        file.resize(G_BuildSaveFile(file.data(), description));
        return file;
    }
};

TEST_F(SaveGame, FrameHoldsDescriptionVersionAndStream)
{
    Seat({0});
    struct {
        const char *description;
        std::string field;
    } cases[] = {
        {"abc", std::string("abc") + std::string(21, '\0')},
        // 23 characters keep their terminator; 24 or more fill the field without one.
        {"abcdefghijklmnopqrstuvw", std::string("abcdefghijklmnopqrstuvw") + '\0'},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> file = Save(c.description);
        ASSERT_EQ(file.size(), 98u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 24), c.field) << c.description;
        EXPECT_EQ(std::string(file.begin() + 24, file.begin() + 40),
                  std::string("version 146") + std::string(5, '\0'));
        EXPECT_EQ(file[40], 2); // skill
        EXPECT_EQ(file[41], 5); // map 5, little-endian
        EXPECT_EQ(file[42], 0);
        EXPECT_EQ(file[55], 1); // in-game mask: slot 0
        EXPECT_EQ(file.back(), 0x1D);
    }
}

TEST_F(SaveGame, TwoPlayersWriteTheirMaskAndTwoBlocks)
{
    Seat({0, 3});
    std::vector<uint8_t> file = Save();
    // 19 bytes of head, two 38-byte blocks and the end byte after the frame.
    ASSERT_EQ(file.size(), 40u + 96u);
    EXPECT_EQ(file[55] | file[56] << 8 | file[57] << 16 | file[58] << 24, 9);
}

TEST_F(SaveGame, ProgressReadsBackIntoTheLoadedLevel)
{
    Seat({0, 10});
    player_t *p = &player_slots[0];
    player_t *racer = &player_slots[10];
    p->score = 123456;
    p->lives = 7;
    p->continues = 2;
    p->skincolor = 9;
    p->ringmilestone = 300;
    racer->botrow = 1;
    racer->skin = 0;
    racer->skincolor = 3;
    emeralds = 0x7F;
    tokens_collected = 4;
    tokens_held = 2;
    std::vector<uint8_t> file = Save("round trip");

    p->score = p->lives = p->continues = 0;
    racer->botrow = 0;
    emeralds = 0;
    tokens_collected = tokens_held = 0;
    player_in_game[10] = false;
    ASSERT_EQ(G_LoadSaveFile(file.data(), file.size()), 0);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(current_map, 5);
    EXPECT_EQ(game_skill, 2);
    EXPECT_EQ(emeralds, 0x7F);
    EXPECT_EQ(tokens_collected, 4);
    EXPECT_EQ(tokens_held, 2);
    EXPECT_EQ(p->score, 123456);
    EXPECT_EQ(p->lives, 7);
    EXPECT_EQ(p->continues, 2);
    EXPECT_EQ(p->skincolor, 9);
    EXPECT_EQ(p->ringmilestone, 300);
    EXPECT_TRUE(player_in_game[10]);
    EXPECT_NE(racer->botrow, 0); // a computer racer still
    EXPECT_FALSE(multiplayer);   // slot 1 is not in the game
    ASSERT_NE(p->mo, nullptr);
    EXPECT_EQ(p->mo->player, p);
    emeralds = 0;
}

TEST_F(SaveGame, KeptDataFlagIsNeverSetByAFile)
{
    Seat({0});
    mod_keeps_data = true;
    std::vector<uint8_t> file = Save();
    EXPECT_EQ(file[40 + 14], 1);
    mod_keeps_data = false;
    ASSERT_EQ(G_LoadSaveFile(file.data(), file.size()), 0);
    EXPECT_FALSE(mod_keeps_data);
    file[40 + 14] = 0;
    mod_keeps_data = true;
    ASSERT_EQ(G_LoadSaveFile(file.data(), file.size()), 0);
    EXPECT_FALSE(mod_keeps_data);
}

TEST_F(SaveGame, DamagedFilesAreRefusedBeforeTheGameChanges)
{
    Seat({0});
    const std::vector<uint8_t> good = Save();
    struct {
        const char *what;
        size_t at; // offset in the file
        uint8_t value;
        int result; // 1 another version, 2 a corrupt stream
    } cases[] = {
        {"skill 5", 40, 5, 2},
        {"skill 0", 40, 0, 2},
        {"map 0", 41, 0, 2},
        {"map 1036 (0x40C)", 42, 4, 2},
        {"an absent map", 41, 2, 2},
        {"skin past the last", 40 + 19 + 5, 200, 2},
        {"colour 16", 40 + 19 + 4, 16, 2},
        {"end byte", 97, 0x1E, 2},
        {"version text", 24 + 8, '7', 1},
        {"no player", 40 + 15, 0, 2},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> file = good;
        file[c.at] = c.value;
        int16_t map_kept = current_map;
        int skill_kept = game_skill;
        player_slots[0].score = 77;
        std::string out;
        {
            T_Capture capture(T_DEBUGLOG);
            EXPECT_EQ(G_LoadSaveFile(file.data(), file.size()), c.result) << c.what;
            out = capture.Log();
        }
        EXPECT_EQ(current_map, map_kept) << c.what;
        EXPECT_EQ(game_skill, skill_kept) << c.what;
        EXPECT_EQ(player_slots[0].score, 77) << c.what;
        if (c.at == 40 && c.value == 5) {
            EXPECT_NE(out.find("Save game corrupt."), std::string::npos) << out;
        }
    }
    // The frame and one stream byte are needed before the version is read.
    EXPECT_EQ(G_LoadSaveFile(good.data(), 40), 1);
    EXPECT_EQ(G_LoadSaveFile(good.data(), 0), 1);
    EXPECT_EQ(G_LoadSaveFile(nullptr, 0), 1);
}

// Every truncation is refused and every flipped byte is refused or loaded,
// never read past its end.
TEST_F(SaveGame, TruncatedAndFlippedFilesAreRefusedOrLoaded)
{
    Seat({0, 3});
    const std::vector<uint8_t> good = Save("sweep");
    for (size_t n = 0; n < good.size(); n++) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_NE(G_LoadSaveFile(cut.data(), cut.size()), 0) << n;
    }
    // A loaded level takes a while, so one bit of every third byte after the
    // description (which is never read) is flipped.
    for (size_t i = SAVE_DESCRIPTION_SIZE; i < good.size(); i += 3) {
        std::vector<uint8_t> flipped = good;
        flipped[i] ^= uint8_t(1 << (i % 8));
        Seat({0, 3});
        int result = G_LoadSaveFile(flipped.data(), flipped.size());
        EXPECT_TRUE(result >= 0 && result <= 2) << i;
    }
    Seat({0});
}

TEST_F(SaveGame, CorruptFileOnDiskLeavesTheGame)
{
    Seat({0});
    std::vector<uint8_t> file = Save("broken");
    file[40] = 5; // skill 5 is never saved
    char path[512];
    G_SaveGamePath(7, path, sizeof path);
    FILE *f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    devmode = true;
    std::string out;
    {
        // Leaving the game closes the debug log, so the console's echo is read.
        T_Capture capture(T_STDOUT | T_STDERR);
        G_ReadSaveGame(7);
        out = capture.Out() + capture.Err();
    }
    EXPECT_NE(out.find("Save game corrupt."), std::string::npos) << out;
    EXPECT_EQ(gamestate, GS_MENUART);
    EXPECT_FALSE(devmode);
    EXPECT_FALSE(netgame);
    std::remove(path);
}

TEST_F(SaveGame, ExitGameClearsTeamsAndOpensTheTitleOutsideTimeAttack)
{
    const struct {
        int gametype;
        bool time_attack;
        int32_t team_after;
        gamestate_t state_after;
    } cases[] = {
        {GT_CTF, false, 0, GS_MENUART},
        {GT_MATCH, false, 2, GS_MENUART},
        // The game is left all the same; the time-attack menu page is the menu's to open.
        {GT_RACE, true, 2, GS_NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gametype);
        gamestate = GS_LEVEL;
        current_gametype = c.gametype;
        time_attack_mode = c.time_attack;
        player_slots[0].ctfteam = 2;
        CMD_RunNow("exitgame");
        EXPECT_EQ(player_slots[0].ctfteam, c.team_after);
        EXPECT_EQ(gamestate, c.state_after);
    }
    time_attack_mode = false;
    player_slots[0].ctfteam = 0;
}

TEST_F(SaveGame, TouchedEmblemIsKeptInTheGameData)
{
    static emblem_t kept_table[MAXEMBLEMS];
    std::memcpy(kept_table, emblem_table, sizeof kept_table);
    const int32_t kept_count = numemblems;
    const uint32_t kept_flags = progress_flags;
    const bool kept_loaded = gamedata_loaded;
    const bool kept_modified = modifiedgame;
    char path[512];
    G_GameDataPath(path, sizeof path);
    const struct {
        int32_t count;           // numemblems: the entries in use plus 2
        std::vector<int> before; // records collected already
        int32_t health;          // the touched emblem's record number, from 1
        bool modified;
        bool all_found;
    } cases[] = {
        {3, {0, 1}, 3, false, true},
        {4, {0}, 2, false, false},
        {3, {0, 1}, 3, true, false}, // a modified game never unlocks
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.health);
        for (emblem_t &e : emblem_table)
            e.collected = 0;
        for (int i : c.before)
            emblem_table[i].collected = 1;
        numemblems = c.count;
        progress_flags = 0;
        modifiedgame = c.modified;
        gamedata_loaded = true;
        std::remove(path);
        mobj_t *mo = player_slots[0].mo;
        ASSERT_NE(mo, nullptr);
        mobj_t *emblem = P_NewObject(mo->x, mo->y, mo->z, 183);
        ASSERT_NE(emblem, nullptr);
        emblem->health = c.health;
        P_HandleTouch(emblem, mo, 0);
        EXPECT_EQ(emblem_table[c.health - 1].collected, 1);
        EXPECT_EQ((progress_flags & 0x10) != 0, c.all_found);
        // A modified game without a game-data file of its own writes none.
        FILE *f = std::fopen(path, "rb");
        EXPECT_EQ(f != nullptr, !c.modified) << path;
        if (f)
            std::fclose(f);
    }
    std::remove(path);
    std::memcpy(emblem_table, kept_table, sizeof kept_table);
    numemblems = kept_count;
    progress_flags = kept_flags;
    gamedata_loaded = kept_loaded;
    modifiedgame = kept_modified;
}

} // namespace
