/*
 * Checks the cheats along their two routes, keys typed one at a time into the responder and
 * commands run from a line of text. Both end in the same globals, the flags of player slot 0 and
 * the marks of an altered game, and the tests judge them by those and by the captured log. The
 * fixture resets this state around each test, because the restart warning appears only when the
 * game is first altered. Progress within a sequence also outlives a call, so a stray key is typed
 * to drop it.
 */
#include "game/g_cheat.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

const std::string WARNING = "WARNING: Game must be restarted to record statistics.\n";

class Cheats : public testing::Test
{
  protected:
    void SetUp() override
    {
        multiplayer = netgame = false;
        // With either mark left over from an earlier test, the first cheat would print a different
        // text from the one expected.
        modifiedgame = mod_keeps_data = false;
        devmode = 0;
        consoleplayer = 0;
        automap_cheat = 0;
        player_slots[0].cheatflags = 0;
        T_ResetCommands();
        G_BuildCheatTable();
        // A key that starts no sequence leaves every sequence at its start.
        Type("q");
    }
    void TearDown() override
    {
        multiplayer = netgame = false;
        modifiedgame = mod_keeps_data = false;
        devmode = 0;
        player_slots[0].cheatflags = 0;
    }
    // Types the keys through the cheat responder; returns what was printed.
    static std::string Type(const std::string &keys)
    {
        T_Capture capture(T_DEBUGLOG);
        for (char c : keys) {
            // The cast keeps characters above 127 from turning into negative key codes where char
            // is signed.
            event_t ev{EV_KEYDOWN, uint8_t(c), 0, 0};
            EXPECT_FALSE(G_CheatResponder(&ev)) << "the key goes on to the next responders";
        }
        return capture.Log();
    }
    static std::string Run(const char *line)
    {
        T_Capture capture(T_DEBUGLOG);
        CMD_RunNow(line);
        return capture.Log();
    }
};

TEST_F(Cheats, KeyTableIsAPermutationThatHidesTheCodes)
{
    // 256 inputs that give 256 different results leave no code out and none used twice, which
    // makes the table a permutation.
    std::set<int> seen;
    int same = 0;
    for (int k = 0; k < 256; k++) {
        seen.insert(cheat_key_table[k]);
        same += cheat_key_table[k] == k;
        EXPECT_EQ(cheat_key_table[k], G_ScrambleKey(uint8_t(k)));
        // A bit permutation keeps the number of set bits.
        EXPECT_EQ(__builtin_popcount(cheat_key_table[k]), __builtin_popcount(k)) << k;
    }
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_LT(same, 256 / 4) << "most codes change";
}

TEST_F(Cheats, GodSequenceFlipsInvulnerabilityAndWarnsOnlyTheFirstTime)
{
    // The warning comes before the sequence's own text here; the typed command prints its text
    // first.
    EXPECT_EQ(Type("velkgod"), WARNING + "Smells bad!\n\n");
    EXPECT_TRUE(player_slots[0].cheatflags & 0x2);
    EXPECT_TRUE(modifiedgame);
    // Typed twice in a row it completes twice.
    EXPECT_EQ(Type("velkgod"), "...smells REALLY bad!\n\n");
    EXPECT_FALSE(player_slots[0].cheatflags & 0x2);
}

TEST_F(Cheats, ABreakingKeyRestartsTheSequenceWithoutStartingAnew)
{
    struct {
        const char *typed;
        bool completes;
    } cases[] = {
        {"velkgod", true},
        {"velkxgod", false},
        // The 'v' that breaks "vev" is not tried as the first key again.
        {"vevelkgod", false},
        {"vevvelkgod", true},
        {"velkgo", false},
        {"Velkgod", false},
    };
    for (auto &c : cases) {
        // The row before may stop part way, as "velkgo" does after six keys, and its progress
        // would run on into this one.
        Type("q");
        // The sequence flips the flag, so a completed row shows as a change from the value before,
        // not as a fixed value.
        const int before = player_slots[0].cheatflags;
        Type(c.typed);
        EXPECT_EQ(player_slots[0].cheatflags != before, c.completes) << c.typed;
    }
}

TEST_F(Cheats, OnlyKeyDownEventsCount)
{
    for (char c : std::string("velkgod")) {
        event_t ev{EV_KEYUP, uint8_t(c), 0, 0};
        G_CheatResponder(&ev);
    }
    EXPECT_EQ(player_slots[0].cheatflags, 0);
}

TEST_F(Cheats, AutomapRevealCyclesThroughThreeLevelsWithoutAlteringTheGame)
{
    // The fixture starts the level at 0, so four completions give 1, 2, back to 0, and 1 again.
    for (int want : {1, 2, 0, 1}) {
        Type("velkmap");
        EXPECT_EQ(automap_cheat, want);
    }
    EXPECT_FALSE(modifiedgame);
}

TEST_F(Cheats, MusicSequenceTakesTwoDigitsOnly)
{
    // A position of 0 means the message is the first thing printed, with no restart warning ahead
    // of it.
    EXPECT_EQ(Type("velkmus07").find("Changing cd track...\n"), 0u);
    EXPECT_FALSE(modifiedgame);
    struct {
        const char *typed;
        bool changes;
    } cases[] = {
        {"velkmusa7", false}, {"velkmus7\x01", false}, {"velkmus12", true},
        {"velkmus 9", false}, {"velkmus99", true},
    };
    for (auto &c : cases)
        EXPECT_EQ(Type(c.typed).find("Changing cd track...\n") != std::string::npos, c.changes)
            << c.typed;
}

TEST_F(Cheats, ParameterSlotsTakeRawKeysAndAreClearedWhenRead)
{
    // One sequence laid out by hand: a scrambled key, the marker 1, two empty parameter slots and
    // the end byte 0xFF. The reader writes into this array, so it cannot be constant.
    uint8_t bytes[] = {G_ScrambleKey('a'), 1, 0, 0, 0xFF};
    cheatseq_t seq = {bytes, nullptr};
    EXPECT_FALSE(G_CheatKeyMatches(&seq, 'a'));
    EXPECT_EQ(seq.pos, bytes + 2) << "the marker is stepped over";
    // Slot keys are stored as typed, without scrambling: 'x' goes to bytes[2] and 'y' to bytes[3].
    // The second one meets the end byte, so the call returns true and the position goes back to
    // the start.
    EXPECT_FALSE(G_CheatKeyMatches(&seq, 'x'));
    EXPECT_TRUE(G_CheatKeyMatches(&seq, 'y'));
    EXPECT_EQ(seq.pos, bytes);
    char got[8] = "zzzzzzz";
    G_CheatGetParam(&seq, got, sizeof got);
    EXPECT_STREQ(got, "xy");
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    // A buffer too small for both keeps the first and stays ended.
    G_CheatKeyMatches(&seq, 'a');
    G_CheatKeyMatches(&seq, '4');
    G_CheatKeyMatches(&seq, '2');
    // Two bytes hold one character and the closing zero, so of "42" only the '4' fits.
    char small[2] = "z";
    G_CheatGetParam(&seq, small, sizeof small);
    EXPECT_STREQ(small, "4");
}

TEST_F(Cheats, DevModeAndEmeraldSequencesActAsTheirCommands)
{
    emeralds = 0x7F;
    EXPECT_EQ(Type("velkdev"), WARNING);
    EXPECT_TRUE(devmode);
    EXPECT_EQ(Type("velkgems"), "Emeralds reset to zero.\n");
    EXPECT_EQ(emeralds, 0);
}

TEST_F(Cheats, GodGivenTwiceSaysOnWithTheWarningThenOff)
{
    // The first god alters the game and draws the warning; the second finds it already altered and
    // prints only its own line. The noclip calls below stay without a warning for the same reason.
    EXPECT_EQ(Run("god; god"), "Sissy Mode On\n" + WARNING + "Sissy Mode Off\n");
    EXPECT_EQ(Run("noclip"), "No Clipping On\n");
    EXPECT_TRUE(player_slots[0].cheatflags & 0x1);
    EXPECT_EQ(Run("noclip"), "No Clipping Off\n");
}

TEST_F(Cheats, AidsAreRefusedInMultiplayer)
{
    multiplayer = true;
    emeralds = 3;
    EXPECT_EQ(Run("god"), "");
    EXPECT_EQ(Run("noclip"), "");
    EXPECT_EQ(Run("devmode"), "");
    // Of the four commands this one alone explains its refusal; the others print nothing.
    EXPECT_EQ(Run("resetemeralds"), "This only works in single player.\n");
    EXPECT_EQ(emeralds, 3);
    EXPECT_EQ(player_slots[0].cheatflags, 0);
    EXPECT_FALSE(devmode);
    EXPECT_FALSE(modifiedgame);
}

TEST_F(Cheats, AModKeepingItsDataIsMarkedAlteredByTheFirstAid)
{
    // The game already counts as modified, yet the warning still comes, because the mod was
    // keeping its data. The first aid clears that mark, so the second call only switches developer
    // mode off.
    modifiedgame = mod_keeps_data = true;
    EXPECT_EQ(Run("devmode"), WARNING);
    EXPECT_FALSE(mod_keeps_data);
    EXPECT_EQ(Run("devmode"), "");
    EXPECT_FALSE(devmode);
}

} // namespace
