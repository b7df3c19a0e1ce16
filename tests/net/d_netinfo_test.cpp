// The information and developer commands: what each prints in and out of a
// level and of developer mode, the teleport's height check, the music slot
// range and the pizza order's word count and rate limit.
#include "net/d_netinfo.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "play/p_addons.h"
#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_maputl.h"
#include "play/p_user.h"
#include "sound/i_music.h"
#include "sound/s_music.h"
#include "tests/play/map_fixture.h"
#include "tests/play/sound_ear.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;

// Four 128 x 256 rooms side by side: A floor 0, B floor 16 (both ceilings
// 128), C 40 tall and D 56 tall, as tall as the player's body.
const std::vector<wadlump_t> &RoomLumps()
{
    // The lambda runs once, at the first call, and later calls return the same list. Every test
    // that enters the level therefore loads identical lumps, and the reference stays valid for the
    // whole program.
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        const int16_t floors[4] = {0, 16, 0, 0}, ceilings[4] = {128, 128, 40, 56};
        // Room i spans x from i * 128 to i * 128 + 128, so the middles lie at x = 64, 192, 320 and
        // 448 for A, B, C and D. The teleport cases use those numbers; changing the width breaks
        // them.
        for (int16_t i = 0; i < 4; i++) {
            int16_t x0 = int16_t(i * 128), x1 = int16_t(x0 + 128);
            // The corners go up the west side and down the east side. A room's east edge has the
            // same coordinates as the west edge of the next, so the four rooms touch without a
            // gap.
            MW_AddSector(m, {{x0, 0}, {x0, 256}, {x1, 256}, {x1, 0}},
                         {floors[i], ceilings[i], "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        }
        m.things.push_back({64, 64, 90, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

// Starts each test at the title screen with the commands registered afresh and no player in the
// game. Tests that need a map call EnterLevel themselves, and the others run with no player body
// at all.
class InfoCommands : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_ResetCommands();
        // Must be set before the registration below, which leaves out the player's commands when
        // it is nonzero.
        dedicated = 0;
        D_RegisterInfoCommands();
        gamestate = GS_TITLE;
        devmode = verbose = 0;
        netgame = multiplayer = false;
        consoleplayer = shown_player = 0;
        for (int p = 0; p < MAXPLAYERS; p++) {
            player_in_game[p] = false;
            player_slots[p] = player_t{};
        }
        // The first byte counts the queued bytes, so a zero there empties the queue whatever the
        // rest of the buffer holds.
        local_textcmd[0] = 0;
    }
    void TearDown() override
    {
        // A body that was never placed has no subsector, and the tests that stay out of a level
        // skip this step. One that was placed must leave the map's lists here, because it is a
        // member of the fixture and dies with it.
        if (body.subsector)
            P_DetachFromMap(&body);
        // The slot outlives the fixture, so it must not keep a pointer to the body.
        player_slots[0].mo = nullptr;
        gamestate = GS_NONE;
        devmode = verbose = 0;
        netgame = multiplayer = false;
        modifiedgame = mod_keeps_data = false;
        for (bool &in : player_in_game)
            in = false;
        local_textcmd[0] = 0;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        // The commands registered here would clash with a later registration.
        T_ResetCommands();
    }
    // What the console line printed.
    static std::string Run(const std::string &line)
    {
        // The capture opens before the command runs and reads the debug log alone, so the result
        // is the full text of this one line. That lets the tests compare it whole instead of
        // searching in it.
        T_Capture out(T_DEBUGLOG);
        CMD_RunNow(line.c_str());
        return out.Log();
    }
    // The rooms loaded and the console player's body, 56 tall, standing in A.
    void EnterLevel()
    {
        T_LoadLumps(RoomLumps(), false);
        P_ResetTouchNodePools();
        // The body is filled in by hand rather than spawned. Its height of 56 is what the teleport
        // cases count on: it fits D exactly and is too tall for C.
        body = mobj_t{};
        body.radius = 16 * U;
        body.height = 56 * U;
        body.health = 1;
        body.player = &player_slots[0];
        // Body and slot point at each other: commands start from the slot to find the body, and
        // the body leads back to its player.
        player_slots[0].mo = &body;
        player_in_game[0] = true;
        // Comes after the map is loaded and the body has its size, since placing it links it into
        // the loaded map at that spot.
        P_RelocateObject(&body, 64 * U, 64 * U, 0);
        gamestate = GS_LEVEL;
    }
    mobj_t body{};
};

TEST_F(InfoCommands, ADedicatedServerHasOnlyTheServerHalf)
{
    // SetUp has already registered the full set with dedicated at 0. Without this reset the
    // player's commands would still be there and the second loop would fail.
    T_ResetCommands();
    dedicated = 1;
    D_RegisterInfoCommands();
    dedicated = 0;
    for (const char *name :
         {"showmap", "listwad", "gametype", "jumptoaxis", "version", "nodes", "isgamemodified"})
        EXPECT_TRUE(CMD_IsCommand(name)) << name;
    for (const char *name :
         {"startmovie", "stopmovie", "teleport", "rteleport", "playintro", "writethings",
          "orderpizza", "resetcamera", "displayplayer", "tunes", "skynum"})
        EXPECT_FALSE(CMD_IsCommand(name)) << name;
}

TEST_F(InfoCommands, ReportsOutOfALevel)
{
    current_gametype = GT_RACE;
    // Player 3 is not in the game, yet displayplayer is expected to print his number: it reports
    // the variable as it stands.
    shown_player = 3;
    // Slot 1 is left empty between two players, so the nodes line shows that absent slots are
    // skipped and the others keep their own numbers.
    player_in_game[0] = player_in_game[2] = true;
    std::snprintf(player_names[0], sizeof player_names[0], "Zyrel");
    std::snprintf(player_names[2], sizeof player_names[2], "Fenko");
    struct {
        const char *line;
        const char *want;
    } cases[] = {
        {"gametype", "Current gametype is 2\n"},
        {"displayplayer", "Displayplayer is 3\n"},
        {"nodes", "0 : Zyrel\n2 : Fenko\n"}, // the players in game, by number
        {"showmap", "You must be in a level to use this.\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Run(c.line), c.want) << c.line;
    }
}

TEST_F(InfoCommands, VersionNamesTheReleaseAndTheBuildTime)
{
    std::string out = Run("version");
    // "VELK Plorns v1.46.4 OS4 (Mmm dd yyyy hh:mm:ss)\n": the date and time of the build.
    const std::string head = "VELK Plorns v1.46.4 OS4 (";
    // The date takes 11 characters, the blank after it 1 and the time 8, which makes 20; the
    // bracket and the line end are the other 2. The size is asserted first because substr throws
    // when it starts past the end of a shorter string.
    ASSERT_EQ(out.size(), head.size() + 20 + 2) << out;
    EXPECT_EQ(out.substr(0, head.size()), head);
    std::string when = out.substr(head.size(), 20);
    EXPECT_EQ(out.substr(head.size() + 20), ")\n");
    // The day has a '#' in its first place because the compiler's date pads a day below 10 with a
    // blank instead of a zero.
    const char *shape = "Aaa #9 9999 99:99:99"; // A upper, a lower, 9 digit, # digit or blank
    for (size_t i = 0; i < when.size(); i++) {
        char c = when[i];
        // A shape character other than these four stands for itself, here the blanks and colons.
        // The casts are needed because the ctype functions are undefined for negative char values.
        bool fits = shape[i] == 'A'   ? std::isupper(static_cast<unsigned char>(c))
                    : shape[i] == 'a' ? std::islower(static_cast<unsigned char>(c))
                    : shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(c))
                    : shape[i] == '#' ? c == ' ' || std::isdigit(static_cast<unsigned char>(c))
                                      : c == shape[i];
        EXPECT_TRUE(fits) << out;
    }
}

TEST_F(InfoCommands, ShowMapGivesTheLevelNameAndTheActWhenThereIsOne)
{
    levelheader_t *h = P_MapHeader(7);
    ASSERT_NE(h, nullptr);
    // The header belongs to the program's table, not to this test, so a full copy is kept and put
    // back at the end.
    levelheader_t kept = *h;
    std::snprintf(h->levelname, sizeof h->levelname, "PEBBLE COVE");
    current_map = 7;
    gamestate = GS_LEVEL;
    h->act = 2;
    EXPECT_EQ(Run("showmap"), "MAP 7: PEBBLE COVE 2\n");
    // Act 0 means the level has no act: the number goes, and so does the blank before it.
    h->act = 0;
    EXPECT_EQ(Run("showmap"), "MAP 7: PEBBLE COVE\n");
    *h = kept;
}

TEST_F(InfoCommands, IsGameModifiedTellsWhetherProgressCounts)
{
    struct {
        bool modified, keeps;
        const char *want;
    } cases[] = {
        {false, false, "modifiedgame is false, you can unlock secrets\n"},
        {true, false, "modifiedgame is true, secrets will not be unlocked\n"},
        {true, true, "modifiedgame is true, but you can save emblem and time data in this mod.\n"},
    };
    for (const auto &c : cases) {
        modifiedgame = c.modified;
        mod_keeps_data = c.keeps;
        EXPECT_EQ(Run("isgamemodified"), c.want);
    }
}

TEST_F(InfoCommands, ListWadGoesFromTheLastArchiveToTheMainOneByBareName)
{
    T_CloseArchives(); // no archive open
    std::filesystem::create_directories("extra");
    // The order of opening gives the numbers 0, 1 and 2. The listing runs backwards from 2, and
    // the first archive gets the IWAD label by its position, for all three are written as PWAD.
    for (const char *name : {"main.wad", "first.wad", "extra/second.wad"}) {
        ASSERT_TRUE(WW_WriteFile(WW_Begin("PWAD"), name));
        ASSERT_GE(W_OpenArchive(name), 0);
    }
    EXPECT_EQ(Run("listwad"), "There are 3 wads loaded:\n"
                              "   02: second.wad\n"
                              "   01: first.wad\n"
                              "  IWAD: main.wad\n");
    T_CloseArchives();
}

// The developer tools out of a level: without developer mode some print why,
// teleport prints nothing at all; with it their other rules answer.
TEST_F(InfoCommands, DeveloperToolsOutOfALevel)
{
    // The rows also show the order of the checks. In developer mode a line of 2 or 9 words gets
    // the usage text, while one of 5 words goes on to the net game check and then to the check for
    // a body.
    struct {
        const char *line;
        int dev;
        bool net;
        const char *want;
    } cases[] = {
        {"teleport -x 1 -y 2", 0, false, ""},
        {"rteleport -x 1 -y 2", 0, false, "Devmode must be enabled.\n"},
        {"jumptoaxis 1", 0, false, "Devmode must be enabled.\n"},
        {"skynum 3", 0, false,
         "Devmode must be enabled to activate this.\nIf you want to change the sky "
         "interactively on a map, use the linedef executor feature instead.\n"},
        {"teleport -x", 1, false,
         "teleport -x <value> -y <value> -z <value>: teleport to a location\n"},
        {"teleport -x 1 -y 2 -z 3 -x 4", 1, false,
         "teleport -x <value> -y <value> -z <value>: teleport to a location\n"},
        {"rteleport", 1, false,
         "rteleport -x <value> -y <value> -z <value>: relative teleport to a location\n"},
        {"teleport -x 1 -y 2", 1, true, "You can't teleport while in a netgame!\n"},
        {"teleport -x 1 -y 2", 1, false, "Player is dead, etc.\n"}, // no body out of a level
        {"jumptoaxis", 1, false, "jumptoaxis <axisnum>: Jump to axis within current mare.\n"},
        {"jumptoaxis 2", 1, false, ""},
        {"skynum", 1, false, "skynum <sky#>: change the sky\n"},
        {"skynum 3", 1, true, "Can't use this in a multiplayer game, sorry!\n"},
    };
    for (const auto &c : cases) {
        devmode = c.dev;
        // Both flags change together, so a row holds whichever of the two a command looks at.
        netgame = multiplayer = c.net;
        EXPECT_EQ(Run(c.line), c.want) << c.line << " devmode " << c.dev;
    }
}

TEST_F(InfoCommands, SkyNumPreviewsTheSkyOnlyInDeveloperMode)
{
    int32_t kept = sky_number;
    // Starts from a sky other than the 4 asked for, so that a refused command and an obeyed one
    // leave different numbers.
    sky_number = 1;
    Run("skynum 4");
    EXPECT_EQ(sky_number, 1);
    devmode = 1;
    EXPECT_NE(Run("skynum 4").find("Previewing sky 4...\n"), std::string::npos);
    EXPECT_EQ(sky_number, 4);
    sky_number = kept;
}

// One line typed at the console and its outcome. For a refused line the expected place is the
// starting one, 64, 64, 0, and said must match the whole output, line end included where there is
// one.
struct teleportcase_t {
    const char *line;
    int dev, debug;
    int x, y, z; // where the body ends, map units
    const char *said;
};

TEST_F(InfoCommands, TeleportTakesOnlyASpotTallEnoughAndKeepsZBetweenFloorAndCeiling)
{
    EnterLevel();
    T_SoundEar ear;
    ear.Start(&body, {69});
    // In B the floor is 16 and the highest z is 128 - 56 = 72, so 100 becomes 72 and -5 becomes
    // 16. A relative move is held to the same range: 128 east of A lands in B at z 16, though the
    // message still gives the 0 asked for. Moving 256 east ends in C and is refused.
    const teleportcase_t cases[] = {
        {"teleport -x 192 -y 64", 1, 0, 192, 64, 16, "Teleporting to 192, 64, 16..."}, // B's floor
        {"teleport -x 192 -y 64 -z 20", 1, 0, 192, 64, 20, "Teleporting to 192, 64, 20..."},
        {"teleport -x 192 -y 64 -z 100", 1, 0, 192, 64, 72, "Teleporting to 192, 64, 72..."},
        {"teleport -x 192 -y 64 -z -5", 1, 0, 192, 64, 16, "Teleporting to 192, 64, 16..."},
        {"teleport -x 448 -y 64", 1, 0, 448, 64, 0, "Teleporting to 448, 64, 0..."},   // just fits
        {"teleport -x 192 -y 64", 0, 1, 192, 64, 16, "Teleporting to 192, 64, 16..."}, // "-debug"
        {"teleport -x 320 -y 64", 1, 0, 64, 64, 0, "Not a valid location\n"},  // 40 tall: too low
        {"teleport -x 9000 -y 64", 1, 0, 64, 64, 0, "Not a valid location\n"}, // off the map
        {"teleport -y 64 -z 3", 1, 0, 64, 64, 0, "X value not specified\n"},
        {"teleport -x 64 -z 3", 1, 0, 64, 64, 0, "Y value not specified\n"},
        {"rteleport -x 128", 1, 0, 192, 64, 16, "Teleporting by 128, 0, 0...\n"},
        {"rteleport -y 20 -z 30", 1, 0, 64, 84, 30, "Teleporting by 0, 20, 30...\n"},
        {"rteleport -x 256 -y 0", 1, 0, 64, 64, 0, "Not a valid location\n"},
    };
    for (const teleportcase_t &c : cases) {
        // An earlier row may have moved the body and started the sound. Both are undone, or the
        // relative moves would start elsewhere and an old sound would count as a new one.
        P_RelocateObject(&body, 64 * U, 64 * U, 0);
        S_SilenceAll();
        devmode = c.dev;
        verbose = c.debug;
        EXPECT_EQ(Run(c.line), c.said) << c.line;
        EXPECT_EQ(body.x, c.x * U) << c.line;
        EXPECT_EQ(body.y, c.y * U) << c.line;
        EXPECT_EQ(body.z, c.z * U) << c.line;
        // Looking at x and y is enough, since each row that moves the body changes at least one of
        // them. A refused teleport must stay silent.
        bool moved = c.x != 64 || c.y != 64;
        EXPECT_EQ(S_OriginIsSounding(&body, 69), moved) << c.line;
    }
    ear.Stop();
}

TEST_F(InfoCommands, ResetCameraPutsTheShownPlayersCameraAtHisBody)
{
    EnterLevel();
    camera_t kept = chase_cameras[0];
    // Puts the camera well away from the body at 64, 64 and turns its chase off, so that all three
    // checks fail if the command does nothing. The shown player is 0, as SetUp left it.
    chase_cameras[0].x = chase_cameras[0].y = 300 * U;
    chase_cameras[0].chase = 0;
    Run("resetcamera");
    EXPECT_EQ(chase_cameras[0].x, 64 * U);
    EXPECT_EQ(chase_cameras[0].y, 64 * U);
    EXPECT_EQ(chase_cameras[0].chase, 1);
    chase_cameras[0] = kept;
}

TEST_F(InfoCommands, JumpToAxisLooksForTheAxisOnlyInDeveloperMode)
{
    EnterLevel();
    mobj_t other{};
    // Gives the body a target to lose. Only the address matters: it must survive the refused
    // command and be gone after the one that searches in vain.
    body.target = &other;
    EXPECT_EQ(Run("jumptoaxis 3"), "Devmode must be enabled.\n");
    EXPECT_EQ(body.target, &other);
    devmode = 1;
    // The rooms have no axis of that number: the target is dropped.
    EXPECT_NE(Run("jumptoaxis 3").find("Specified axis point to transfer to not found!"),
              std::string::npos);
    EXPECT_EQ(body.target, nullptr);
}

TEST_F(InfoCommands, TunesTakesSlotsZeroTo1054AndRemembersTheChoice)
{
    T_CloseArchives(); // no song in any slot: a switch reports the song's name
    nomidimusic = nodigimusic = false;
    int32_t kept = mapmusic;
    // No refused line names slot 5, so finding it unchanged proves that the refusal came before
    // the choice was stored.
    mapmusic = 5;
    // The values 1055 and -1 lie just outside the range. The last one, -4096, is the negative of
    // the 0x1000 stored with a slot, so adding the two would give 0; the number typed has to be
    // checked on its own.
    struct {
        const char *line;
        const char *want;
    } refused[] = {
        {"tunes", "tunes <slot>: play a slot\n"},
        {"tunes 1 2 3", "tunes <slot>: play a slot\n"},
        {"tunes 1055", "valid slots are 1 to 1054, or 0 to stop music\n"},
        {"tunes -1", "valid slots are 1 to 1054, or 0 to stop music\n"},
        {"tunes -4096", "valid slots are 1 to 1054, or 0 to stop music\n"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(Run(c.line), c.want) << c.line;
        EXPECT_EQ(mapmusic, 5) << c.line;
    }
    // A third word is allowed and ignored.
    EXPECT_NE(Run("tunes 7 now").find("ERROR: Music lump map07m not found!\n"), std::string::npos);
    EXPECT_EQ(mapmusic, 0x1000 + 7);
    // The level's music, played again (a power running out), is the slot chosen.
    T_Capture out(T_DEBUGLOG);
    S_PlayLevelMusic();
    EXPECT_NE(out.Log().find("ERROR: Music lump map07m not found!\n"), std::string::npos);
    // Slot 0 stops the music without looking for a lump, hence no error line. It is still
    // remembered as a choice, as 0x1000 + 0.
    EXPECT_EQ(Run("tunes 0"), "");
    EXPECT_EQ(mapmusic, 0x1000);
    EXPECT_EQ(current_music, nullptr);
    mapmusic = kept;
}

TEST_F(InfoCommands, OrderPizzaTakesSixOrSevenWordsInAll)
{
    // The count includes the command's own name. Only the number of words matters here: the second
    // row leaves -toppings without a value and is sent all the same.
    struct {
        const char *line;
        bool sent;
    } cases[] = {
        {"orderpizza -size 1 -address 2 -toppings 3", true}, // seven words
        {"orderpizza -size 1 -address 2 -toppings", true},   // six
        {"orderpizza -size 1 -address 2 -toppings 3 4", false},
        {"orderpizza -size 1 -address 2", false},
        {"orderpizza", false},
    };
    for (const auto &c : cases) {
        // A sent order stays in the buffer, so without this the refused rows would find the order
        // of the row before.
        local_textcmd[0] = 0;
        std::string out = Run(c.line);
        if (c.sent) {
            EXPECT_EQ(out, "") << c.line;
            ASSERT_EQ(local_textcmd[0], 1) << c.line; // the id alone: no parameters
            EXPECT_EQ(local_textcmd[1], TC_ORDERPIZZA);
        } else {
            EXPECT_EQ(out, "orderpizza -size <value> -address <value> -toppings <value>: order "
                           "a pizza!\n")
                << c.line;
            EXPECT_EQ(local_textcmd[0], 0) << c.line;
        }
    }
}

// Puts n pizza orders of the player into the tic's text commands.
void OrdersOfTic(uint32_t tic, int player, int n)
{
    // The buffers form a ring of 32 tics. The first byte is the length, and since an order is its
    // id alone, n bytes of that id are n separate commands.
    uint8_t *buffer = tic_textcmds[tic % 32][player];
    buffer[0] = uint8_t(n);
    std::memset(buffer + 1, TC_ORDERPIZZA, size_t(n));
}

TEST_F(InfoCommands, PizzasBeyondTheBurstOfAWindowAreDropped)
{
    is_server = false; // a client: no sender is kicked for anything here
    player_in_game[5] = player_in_game[6] = true;
    std::snprintf(player_names[5], sizeof player_names[5], "Zyrel");
    std::snprintf(player_names[6], sizeof player_names[6], "Fenko");
    uint32_t kept = gametic;
    // The rows build on one another, because the counts are kept between them. Player 6 orders 1
    // and then 2 in one window, which just fills the burst of 3. The last row's tic 40 lies before
    // the windows opened from 5000 on and must still count as a new one.
    struct {
        uint32_t tic;
        int orders5, orders6; // orders of players 5 and 6 at that tic
        int printed5, printed6;
    } cases[] = {
        {5000, 5, 1, PIZZA_BURST, 1},               // a burst of 5: the first 3 go through
        {5000 + PIZZA_WINDOW_TICS - 1, 1, 2, 0, 2}, // same window: 5 has had his, 6 has not
        {5000 + PIZZA_WINDOW_TICS, 1, 0, 1, 0},     // 5's window is over
        {40, 2, 0, 2, 0},                           // a new game's tics start a new one
    };
    for (const auto &c : cases) {
        // Tics 5000 and 40 share a place in the ring, since both leave 8 when divided by 32.
        // Clearing everything keeps old orders from being run again.
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        OrdersOfTic(c.tic, 5, c.orders5);
        OrdersOfTic(c.tic, 6, c.orders6);
        gametic = c.tic;
        T_Capture out(T_DEBUGLOG);
        D_ExecuteTextCmds(c.tic);
        EXPECT_EQ(T_CountLines(out.Log(), "Zyrel has ordered a pizza.\n"), c.printed5) << c.tic;
        EXPECT_EQ(T_CountLines(out.Log(), "Fenko has ordered a pizza.\n"), c.printed6) << c.tic;
    }
    gametic = kept;
    // The fixture does not touch is_server, so the test has to put it back itself.
    is_server = true;
}

} // namespace
