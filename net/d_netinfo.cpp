// Information and developer commands of the net game.
#include "net/d_netinfo.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "frontend/f_finale.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "play/p_addons.h"
#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_map.h"
#include "play/p_mare.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int SFX_TELEPORT = 69;
// Added to a slot that `tunes` played, so that the level's music number
// tells a song chosen by hand from the level's own.
constexpr int32_t MUSIC_BY_HAND = 0x1000;

// Word n as a number, clamped to what an int holds; 0 when it is no number.
int ArgNumber(int n)
{
    // Parsing stops at the first character that is not part of a number, so "12abc" gives 12. The
    // clamp matters where long is wider than int; without it the cast could turn a huge value into
    // an unrelated small one.
    long v = std::strtol(CMD_Arg(n), nullptr, 10);
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
}

// Map coordinates are 16-bit: a whole-unit value kept within them, in fixed point.
fixed_t MapUnits(int64_t units)
{
    // The clamp comes before the multiplication, so the product fits a fixed_t: 40000 becomes
    // 32767 units instead of overflowing. The 64-bit parameter lets callers pass a sum that has
    // itself left the range of an int.
    if (units < -32768)
        units = -32768;
    if (units > 32767)
        units = 32767;
    return fixed_t(units * FRACUNIT);
}

// The console player's body in a level, or null.
mobj_t *ConsoleBody()
{
    // The index is checked before the slot is read. A non-null result therefore also tells the
    // caller that consoleplayer is a valid index into player_slots.
    if (gamestate != GS_LEVEL || consoleplayer < 0 || consoleplayer >= MAXPLAYERS)
        return nullptr;
    return player_slots[consoleplayer].mo;
}

void Command_Nodes()
{
    // The numbers listed are player slots, not network nodes.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            CON_Output("%d : %s\n", i, player_names[i]);
}

void Command_Version()
{
    CON_Output("VELK%s (%s %s)\n", " Plorns v1.46.4 OS4", __DATE__, __TIME__);
}

void Command_Gametype()
{
    CON_Output("Current gametype is %d\n", current_gametype);
}

void Command_ShowMap()
{
    const levelheader_t *h = P_MapHeader(current_map);
    if (gamestate != GS_LEVEL || !h) {
        CON_Output("You must be in a level to use this.\n");
        return;
    }
    // An act of 0 means the level has no act number, so only its name is printed.
    if (h->act)
        CON_Output("MAP %d: %s %d\n", int(current_map), h->levelname, int(h->act));
    else
        CON_Output("MAP %d: %s\n", int(current_map), h->levelname);
}

// The file name without its folders.
const char *BareName(const char *path)
{
    if (!path)
        return "";
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void Command_ListWad()
{
    CON_Output("There are %d wads loaded:\n", wad_file_count);
    // Walks from the last loaded archive down to 1; archive 0, the main data file, follows on its
    // own line. With three files the order is 02, 01, IWAD.
    for (int i = wad_file_count - 1; i > 0; i--)
        CON_Output("   %.2d: %s\n", i, BareName(wad_files[i]->file_name));
    if (wad_file_count > 0)
        CON_Output("  IWAD: %s\n", BareName(wad_files[0]->file_name));
}

void Command_IsGameModified()
{
    // The combined case must be tested first, since modifiedgame is true in both of the first two.
    if (modifiedgame && mod_keeps_data)
        CON_Output("modifiedgame is true, but you can save emblem and time data in this mod.\n");
    else if (modifiedgame)
        CON_Output("modifiedgame is true, secrets will not be unlocked\n");
    else
        CON_Output("modifiedgame is false, you can unlock secrets\n");
}

void Command_DisplayPlayer()
{
    CON_Output("Displayplayer is %d\n", shown_player);
}

void Command_OrderPizza()
{
    // The count includes the command's own name, so three options with their values make 7 words.
    // Only the count is checked: the words are not sent, and the line is printed when Got_Pizza
    // runs.
    if (CMD_ArgCount() < 6 || CMD_ArgCount() > 7) {
        CON_Output("orderpizza -size <value> -address <value> -toppings <value>: order a pizza!\n");
        return;
    }
    D_QueueTextCmd(TC_ORDERPIZZA, nullptr, 0);
}

// Each sender's orders of the current window: when it began and how many it took.
struct pizzawindow_t {
    uint32_t start;
    int count;
};
// Indexed by the sender's slot. It starts zeroed, and a count of 0 makes the first order open a
// window.
pizzawindow_t pizza_windows[MAXPLAYERS];

void Got_Pizza(const uint8_t **, const uint8_t *, int player)
{
    if (player < 0 || player >= MAXPLAYERS)
        return;
    // A reference, so that the new window and the raised count are kept. The window runs from its
    // first order and dropped orders do not extend it: with orders at tics 100, 110 and 120, one
    // at 130 is dropped, and one at 275 (100 + 175) opens a new window.
    pizzawindow_t &w = pizza_windows[player];
    // A game tic before the window (a new game) starts a new one too.
    if (w.count == 0 || gametic < w.start || gametic - w.start >= PIZZA_WINDOW_TICS)
        w = {gametic, 0};
    if (w.count >= PIZZA_BURST) {
        NET_DebugLine("pizza of player %d dropped\n", player);
        return;
    }
    w.count++;
    CON_Output("%s has ordered a pizza.\n", player_names[player]);
}

// teleport and rteleport: to a point, or by offsets from the body's place.
void Teleport(bool relative)
{
    // Verbose mode is enough here, unlike in jumptoaxis and skynum, which accept devmode alone.
    if (!devmode && !verbose) {
        if (relative)
            CON_Output("Devmode must be enabled.\n");
        return;
    }
    int words = CMD_ArgCount();
    // Three words are the command and one option with its value, enough for rteleport; the
    // absolute form also has to pass the -x and -y checks below.
    if (words < 3 || words > 7) {
        CON_Output(relative ? "rteleport -x <value> -y <value> -z <value>: relative teleport "
                              "to a location\n"
                            : "teleport -x <value> -y <value> -z <value>: teleport to a "
                              "location\n");
        return;
    }
    // The body is moved directly on this machine, with no text command to make other machines do
    // the same.
    if (netgame) {
        CON_Output("You can't teleport while in a netgame!\n");
        return;
    }
    mobj_t *mo = ConsoleBody();
    if (!mo) {
        CON_Output("Player is dead, etc.\n");
        return;
    }
    // Each result is the position of the option word, 0 when it is absent; the value is the word
    // after it.
    int ix = CMD_FindArg("-x"), iy = CMD_FindArg("-y"), iz = CMD_FindArg("-z");
    if (!relative && !ix) {
        CON_Output("X value not specified\n");
        return;
    }
    if (!relative && !iy) {
        CON_Output("Y value not specified\n");
        return;
    }
    int vx = ix ? ArgNumber(ix + 1) : 0, vy = iy ? ArgNumber(iy + 1) : 0;
    int vz = iz ? ArgNumber(iz + 1) : 0;
    // The shift drops the fraction of the body's place, so a body at 100.5 with -x 20 lands at
    // 120. Even an axis without an offset is snapped to a whole unit.
    fixed_t x = relative ? MapUnits(int64_t(mo->x >> FRACBITS) + vx) : MapUnits(vx);
    fixed_t y = relative ? MapUnits(int64_t(mo->y >> FRACBITS) + vy) : MapUnits(vy);
    // Null when the point lies in no subsector. The height test after it uses 64 bits because the
    // ceiling minus the floor may not fit 32, and it guarantees that floor is not above top in the
    // clamp below.
    subsector_t *ss = R_SubsectorIfInside(x, y);
    if (!ss || !ss->sector ||
        int64_t(ss->sector->ceilingheight) - ss->sector->floorheight < mo->height) {
        CON_Output("Not a valid location\n");
        return;
    }
    int64_t floor = ss->sector->floorheight;
    int64_t top = int64_t(ss->sector->ceilingheight) - mo->height;
    // Without -z the body lands on the destination's floor, in the relative form too.
    int64_t z = floor;
    if (iz) {
        // Unlike x and y, a relative z keeps its fraction. The 64-bit product holds any int value,
        // and the clamp brings it back into the room: with floor 0, ceiling 128 and a height of
        // 48, -z 200 gives 80.
        z = relative ? int64_t(mo->z) + int64_t(vz) * FRACUNIT : int64_t(vz) * FRACUNIT;
        z = z < floor ? floor : z > top ? top : z;
    }
    // The relative form reports the offsets as typed, the absolute one the place reached after
    // clamping.
    if (relative)
        CON_Output("Teleporting by %d, %d, %d...\n", vx, vy, vz);
    else
        CON_Output("Teleporting to %d, %d, %d...", int(x >> FRACBITS), int(y >> FRACBITS),
                   int(z >> FRACBITS));
    // The move itself never refuses: the point was checked above.
    P_RelocateObject(mo, x, y, fixed_t(z));
    S_PlaySfx(mo, SFX_TELEPORT);
}

void Command_JumpToAxis()
{
    if (!devmode) {
        CON_Output("Devmode must be enabled.\n");
        return;
    }
    if (CMD_ArgCount() != 2) {
        CON_Output("jumptoaxis <axisnum>: Jump to axis within current mare.\n");
        return;
    }
    // Without a body the command does nothing. The axis number is passed on without a range check
    // here.
    if (ConsoleBody())
        P_TransferToAxis(&player_slots[consoleplayer], ArgNumber(1));
}

void Command_SkyNum()
{
    if (!devmode) {
        CON_Output("Devmode must be enabled to activate this.\nIf you want to change the sky "
                   "interactively on a map, use the linedef executor feature instead.\n");
        return;
    }
    if (CMD_ArgCount() != 2) {
        CON_Output("skynum <sky#>: change the sky\n");
        return;
    }
    if (netgame || multiplayer) {
        CON_Output("Can't use this in a multiplayer game, sorry!\n");
        return;
    }
    int sky = ArgNumber(1);
    CON_Output("Previewing sky %d...\n", sky);
    P_SetLevelSky(sky);
}

void Command_Tunes()
{
    if (CMD_ArgCount() < 2 || CMD_ArgCount() > 3) {
        CON_Output("tunes <slot>: play a slot\n");
        return;
    }
    // A negative slot is no slot either: the music table has none.
    int slot = ArgNumber(1);
    // A word that is no number reads as 0 and so stops the music.
    if (slot < 0 || slot > MUS_LASTSLOT) {
        CON_Output("valid slots are 1 to %d, or 0 to stop music\n", MUS_LASTSLOT);
        return;
    }
    // Only the stored number carries the mark: slot 5 is stored as 0x1005 while the player gets
    // plain 5. Stopping by hand is marked too, as 0x1000.
    mapmusic = slot + MUSIC_BY_HAND;
    if (slot == 0)
        S_HaltMusic();
    else
        S_SwitchMusic(slot, 1);
}

void Command_ResetCamera()
{
    // Follows the player being shown, who need not be the console player.
    if (gamestate == GS_LEVEL && shown_player >= 0 && shown_player < MAXPLAYERS)
        P_SnapCameraToPlayer(&player_slots[shown_player], &chase_cameras[0]);
}

void Command_PlayIntro()
{
    if (!netgame)
        F_BeginIntro();
}

} // namespace

void D_RegisterInfoCommands()
{
    // Installed before the dedicated-server return below, so a dedicated server handles orders as
    // well, though it cannot place one with the command.
    D_SetTextCmdHandler(TC_ORDERPIZZA, Got_Pizza);
    CMD_Register("showmap", Command_ShowMap);
    CMD_Register("listwad", Command_ListWad);
    CMD_Register("gametype", Command_Gametype);
    CMD_Register("jumptoaxis", Command_JumpToAxis);
    CMD_Register("version", Command_Version);
    CMD_Register("nodes", Command_Nodes);
    CMD_Register("isgamemodified", Command_IsGameModified);
    // A dedicated server has no player, view or music of its own.
    if (dedicated)
        return;
    // Command handlers take no arguments, so small lambdas supply the fixed ones; teleport and
    // rteleport share one function this way.
    CMD_Register("startmovie", [] { G_SetMovieMode(1); });
    CMD_Register("stopmovie", [] { G_SetMovieMode(0); });
    CMD_Register("teleport", [] { Teleport(false); });
    CMD_Register("rteleport", [] { Teleport(true); });
    CMD_Register("playintro", Command_PlayIntro);
    CMD_Register("orderpizza", Command_OrderPizza);
    CMD_Register("resetcamera", Command_ResetCamera);
    CMD_Register("displayplayer", Command_DisplayPlayer);
    CMD_Register("tunes", Command_Tunes);
    CMD_Register("skynum", Command_SkyNum);
    // A file of the user's folder is written: data-supplied text may not.
    CMD_Register(
        "writethings", [] { P_WriteThingsLump(maplumpnum + 1); }, CMDF_TRUSTED);
}
