/*
 * Records the players' commands into a memory buffer and plays such a buffer back, with a timing
 * mode on top of playback. Recording goes from G_PrepareDemoRecording through G_WriteDemoHeader to
 * one G_WriteDemoCommand per slot and tic; playback goes from G_OpenDemoPlayback or
 * G_BeginDemoPlayback to the matching G_ReadDemoCommand calls. Both directions share the static
 * `demo` and store only the fields that differ from the slot's last command, so reader and writer
 * must visit the slots in the same order. G_FinishDemo is the common end of timing, playback and
 * recording.
 */
#include "game/g_demo.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/f_finale.h"
#include "frontend/in_inter.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_ticcmd.h"
#include "net/d_clisrv.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

bool demo_timing;

// The demo being recorded or played: the bytes, the cursor into them and
// the last command of every slot, which each record is relative to.
static struct {
    std::vector<uint8_t> bytes; // recording: the whole buffer; playback: the demo
    size_t cursor;
    char name[256];
    ticcmd_t last[MAXPLAYERS];
    uint8_t notes[256]; // text commands for slot 0's next record, count byte first
    uint32_t timing_start_tic;
    int timing_start_frames;
    int saved_vid_wait;
} demo;

void G_PrepareDemoRecording(const char *name)
{
    std::snprintf(demo.name, sizeof demo.name, "%s.lmp", name);
    size_t size = DEMODEFAULTSIZE;
    if (M_FindArgument("-maxdemo") && M_HasNextArgument()) {
        // Kilobytes; bounded so the product stays in range.
        long kb = std::strtol(M_TakeNextArgument(), nullptr, 10);
        // At most 65536 * 1024 = 67108864 bytes. A value of 0 or less ends up at DEMOMINSIZE, 41 +
        // 264 + 1 = 306 bytes.
        kb = kb < 0 ? 0 : kb > 65536 ? 65536 : kb;
        size = size_t(kb) * 1024;
    }
    if (size < DEMOMINSIZE)
        size = DEMOMINSIZE;
    demo.bytes.assign(size, 0);
    // A cursor below DEMOHEADERSIZE makes G_WriteDemoCommand skip its work, so nothing is recorded
    // until the header has been written.
    demo.cursor = 0;
    demo.notes[0] = 0;
    demo_recording = true;
}

void G_WriteDemoHeader()
{
    if (!demo_recording || demo.bytes.size() < DEMOMINSIZE)
        return;
    uint8_t *h = demo.bytes.data();
    const cvar_t *timelimit = CVAR_Lookup("timelimit");
    // The offsets are the file format. G_BeginDemoPlayback takes the view player from byte 6,
    // multiplayer from byte 8 and the seats from byte 9 on; it does not use the others.
    h[0] = DEMOVERSION;
    h[1] = uint8_t(game_skill);
    h[2] = uint8_t(current_map);
    h[3] = uint8_t(current_gametype);
    h[4] = uint8_t(cv_analog.value);
    h[5] = uint8_t(cv_analog2.value);
    h[6] = uint8_t(consoleplayer);
    h[7] = uint8_t(timelimit ? timelimit->value : 0);
    h[8] = uint8_t(multiplayer);
    for (int i = 0; i < MAXPLAYERS; i++)
        h[9 + i] = player_in_game[i] ? 1 : 0;
    // A lone game seats its own player at its first map change, after this.
    if (!dedicated && consoleplayer >= 0 && consoleplayer < MAXPLAYERS)
        h[9 + consoleplayer] = 1;
    demo.cursor = DEMOHEADERSIZE;
    // Playback starts from zeroed commands as well; without that, the first differences would be
    // applied to the wrong base.
    std::memset(demo.last, 0, sizeof demo.last);
}

void G_NoteDemoTextCmd(int id, const uint8_t *parameters, int count)
{
    if (!demo_recording || count < 0)
        return;
    uint8_t *n = demo.notes;
    // A note that would push the count past 255 is dropped whole, never cut.
    if (n[0] + 1 + count > 255)
        return;
    // Byte 0 counts the bytes behind it. Into empty notes, id 11 with one parameter goes to bytes
    // 1 and 2 and the count becomes 2.
    n[1 + n[0]] = uint8_t(id);
    if (count)
        std::memcpy(n + 2 + n[0], parameters, size_t(count));
    n[0] = uint8_t(n[0] + 1 + count);
}

void G_WriteDemoCommand(int slot, const ticcmd_t *cmd, const uint8_t textcmds[256])
{
    if (!demo_recording || slot < 0 || slot >= MAXPLAYERS || demo.cursor < DEMOHEADERSIZE)
        return;
    ticcmd_t &last = demo.last[slot];
    // The tic's text commands, and for slot 0 those the lone game noted.
    uint8_t text[256];
    text[0] = textcmds ? textcmds[0] : 0;
    if (text[0])
        std::memcpy(text + 1, textcmds + 1, text[0]);
    // The notes follow the tic's own text commands. If both together exceed 255 bytes, the notes
    // stay and wait for slot 0's next record.
    if (slot == 0 && demo.notes[0] && text[0] + demo.notes[0] <= 255) {
        std::memcpy(text + 1 + text[0], demo.notes + 1, demo.notes[0]);
        text[0] = uint8_t(text[0] + demo.notes[0]);
        demo.notes[0] = 0;
    }
    // Counts the bytes before any is written, so a record is stored whole or not at all. An
    // unchanged command needs 1 byte, the flags alone; a new forward move makes it 2, and a new
    // angle adds 2 more.
    size_t need = 1 + (cmd->forwardmove != last.forwardmove) + (cmd->sidemove != last.sidemove) +
                  2 * (cmd->angle != last.angle) + (cmd->buttons != last.buttons) +
                  2 * (cmd->aiming != last.aiming) + (text[0] ? 1 + text[0] : 0);
    // The record and the end marker must fit, else the demo ends before it.
    if (need + 1 > demo.bytes.size() - demo.cursor) {
        G_FinishDemo();
        return;
    }
    uint8_t *p = demo.bytes.data();
    // The flag byte comes first in the record but is known last, so its place is reserved here and
    // filled in after the fields.
    size_t flag_at = demo.cursor++;
    uint8_t flags = 0;
    if (cmd->forwardmove != last.forwardmove) {
        p[demo.cursor++] = uint8_t(cmd->forwardmove);
        last.forwardmove = cmd->forwardmove;
        flags |= DF_FORWARD;
    }
    if (cmd->sidemove != last.sidemove) {
        p[demo.cursor++] = uint8_t(cmd->sidemove);
        last.sidemove = cmd->sidemove;
        flags |= DF_SIDE;
    }
    if (cmd->angle != last.angle) {
        WRITE_LE16(p + demo.cursor, uint16_t(cmd->angle));
        demo.cursor += 2;
        last.angle = cmd->angle;
        flags |= DF_ANGLE;
    }
    if (cmd->buttons != last.buttons) {
        p[demo.cursor++] = cmd->buttons;
        last.buttons = cmd->buttons;
        flags |= DF_BUTTONS;
    }
    if (cmd->aiming != last.aiming) {
        WRITE_LE16(p + demo.cursor, uint16_t(cmd->aiming));
        demo.cursor += 2;
        last.aiming = cmd->aiming;
        flags |= DF_AIMING;
    }
    if (text[0]) {
        std::memcpy(p + demo.cursor, text, size_t(text[0]) + 1);
        demo.cursor += size_t(text[0]) + 1;
        flags |= DF_TEXTCMD;
    }
    p[flag_at] = flags;
    // Ends the demo once a record starts within the last 160 bytes. With the default buffer that
    // is any start above 1048576 - 160 = 1048416. The smallest buffer is 306 bytes, so the
    // subtraction cannot wrap.
    if (flag_at > demo.bytes.size() - DEMORECORDROOM)
        G_FinishDemo();
}

bool G_ReadDemoCommand(int slot, ticcmd_t *cmd, uint8_t textcmds[256])
{
    if (!demo_playback || slot < 0 || slot >= MAXPLAYERS)
        return false;
    bytereader_t r = BR_Begin(demo.bytes);
    r.pos = demo.cursor < demo.bytes.size() ? demo.cursor : demo.bytes.size();
    ticcmd_t &last = demo.last[slot];
    // The fields must be read in the order in which G_WriteDemoCommand stores them. Reads go into
    // copies, so a broken record changes neither `last` nor the caller's command.
    uint8_t flags = BR_U8(r);
    ticcmd_t next = last;
    if (flags & DF_FORWARD)
        next.forwardmove = int8_t(BR_U8(r));
    if (flags & DF_SIDE)
        next.sidemove = int8_t(BR_U8(r));
    if (flags & DF_ANGLE)
        next.angle = int16_t(BR_LE16(r));
    if (flags & DF_BUTTONS)
        next.buttons = BR_U8(r);
    if (flags & DF_AIMING)
        next.aiming = int16_t(BR_LE16(r));
    uint8_t text[256];
    text[0] = 0;
    if (flags & DF_TEXTCMD) {
        text[0] = BR_U8(r);
        BR_Bytes(r, text + 1, text[0]);
    }
    // A record cut short, or one with the bits that never appear, ends the demo.
    if (r.failed || (flags & (0x20 | DEMOMARKER))) {
        G_FinishDemo();
        return false;
    }
    last = next;
    *cmd = next;
    // With no text in the record this still copies a count of 0, which empties the caller's buffer
    // of older commands.
    if (textcmds)
        std::memcpy(textcmds, text, size_t(text[0]) + 1);
    demo.cursor = r.pos;
    // The record just read stays valid, so the result is true although the demo may end here. If
    // timing goes on because no real tic has passed, the next call meets the marker or the end of
    // the bytes and tries to finish again.
    if (r.pos >= demo.bytes.size() || demo.bytes[r.pos] == DEMOMARKER)
        G_FinishDemo();
    return true;
}

bool G_BeginDemoPlayback(std::span<const uint8_t> bytes)
{
    // The view player must be a slot; the version is not compared.
    if (bytes.size() < DEMOHEADERSIZE || bytes[6] >= MAXPLAYERS)
        return false;
    // Nothing has been changed up to this point, so refused bytes leave the running game as it
    // was.
    demo.bytes.assign(bytes.begin(), bytes.end());
    consoleplayer = bytes[6];
    shown_player = consoleplayer;
    multiplayer = bytes[8] != 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        player_in_game[i] = bytes[9 + i] != 0;
    demo.cursor = DEMOHEADERSIZE;
    std::memset(demo.last, 0, sizeof demo.last);
    gameaction = GA_NOTHING;
    // No level is loaded here, and the header's map and skill are not used; a map change has to
    // come out of the recorded text commands. Equal states in gamestate and drawn_gamestate give
    // the wipe no difference to act on.
    gamestate = GS_WAITING;
    drawn_gamestate = GS_WAITING;
    demo_playback = true;
    return true;
}

// The lump of that name, else the file; empty when neither can be read.
static std::vector<uint8_t> ReadDemoBytes(const char *name, char *path, size_t size)
{
    std::vector<uint8_t> bytes;
    std::snprintf(path, size, "%s", name);
    // Names above 8 characters cannot be lump names and go straight to the file.
    int lump = std::strlen(name) <= 8 ? W_FindLumpByName(name) : -1;
    if (lump != -1) {
        bytes.resize(W_LumpSize(lump));
        // Cuts the vector to the number of bytes really read.
        bytes.resize(W_ReadLumpData(lump, bytes.data()));
        return bytes;
    }
    M_AddMissingExtension(path, size, ".lmp");
    uint8_t *block;
    int length = M_ReadWholeFile(path, &block);
    if (length <= 0)
        return bytes;
    bytes.assign(block, block + length);
    // The bytes have been copied, so the zone block is given back here.
    Z_ReleaseBlock(block);
    return bytes;
}

bool G_OpenDemoPlayback(const char *name)
{
    char path[256];
    std::vector<uint8_t> bytes = ReadDemoBytes(name, path, sizeof path);
    bool empty = bytes.empty();
    if (empty || !G_BeginDemoPlayback(bytes)) {
        // The literals are split after \x02 because E is a hexadecimal digit and would otherwise
        // be taken into the escape.
        CON_Output(empty ? "\x02"
                           "ERROR: couldn't open file '%s'.\n"
                         : "\x02"
                           "ERROR: '%s' is not a demo.\n",
                   path);
        gameaction = GA_NOTHING;
        // Nothing plays, so nothing is timed.
        if (demo_timing) {
            demo_timing = false;
            single_tics = 0;
        }
        return false;
    }
    return true;
}

void G_QueuePlayDemo(const char *name)
{
    CMD_QueueText(M_FormatTemp("playdemo \"%s\"\n", name));
}

void G_StartTimingDemo(const char *name)
{
    no_draw = M_FindArgument("-nodraw") ? 1 : 0;
    // Kept so that G_FinishDemo can put the setting back after the run.
    demo.saved_vid_wait = cv_vid_wait.value;
    if (cv_vid_wait.value)
        CVAR_Set(&cv_vid_wait, "0");
    single_tics = 1;
    demo.timing_start_frames = framecount;
    demo_timing = true;
    demo.timing_start_tic = I_TicCount();
    // Playback starts later, through the console queue. No demo may be playing by then, since
    // `playdemo` would first finish it and end the timing with it.
    G_QueuePlayDemo(name);
}

void G_EndDemoPlayback()
{
    demo.bytes.clear();
    demo.bytes.shrink_to_fit();
    demo.cursor = 0;
    demo_playback = false;
    demo_timing = false;
    single_tics = 0;
    // Has to look at gamestate before it is overwritten below.
    if (gamestate == GS_INTERMISSION)
        IN_ReleaseGraphics();
    gamestate = GS_NONE;
    drawn_gamestate = GS_NONE;
    D_ClientFallBack();
}

bool G_FinishDemo()
{
    if (demo_timing) {
        uint32_t realtics = I_TicCount() - demo.timing_start_tic;
        // Guards the division by realtics further down; the demo stays active and a later call
        // ends it.
        if (realtics == 0)
            return true;
        // Frames and leveltime are taken before G_EndDemoPlayback tears the game state down. 700
        // frames in 350 real tics print as 10 seconds and 70 fps.
        int frames = framecount - demo.timing_start_frames;
        int32_t tics = leveltime;
        G_EndDemoPlayback();
        demo_timing = false;
        CON_Output("timed %d gametics in %d realtics\n%f seconds, %f avg fps\n", int(tics),
                   int(realtics), double(realtics) / 35.0,
                   double(frames) * 35.0 / double(realtics));
        if (cv_vid_wait.value != demo.saved_vid_wait)
            CVAR_SetInt(&cv_vid_wait, demo.saved_vid_wait);
        D_RequestAttractAdvance();
        return true;
    }
    if (demo_playback) {
        // A demo played alone ends the program with it. After a time-attack replay the attract
        // pages are not advanced.
        if (singledemo)
            I_ExitGame();
        G_EndDemoPlayback();
        if (time_attack_mode)
            return true;
        D_RequestAttractAdvance();
        return true;
    }
    if (demo_recording) {
        // The cursor always leaves room for the marker (see G_WriteDemoCommand).
        size_t end = demo.cursor < DEMOHEADERSIZE ? DEMOHEADERSIZE : demo.cursor;
        if (end >= demo.bytes.size())
            end = demo.bytes.size() - 1;
        // The file stops at the marker, not at the buffer's end. A recording finished right after
        // its header has the marker at offset 41 and is 42 bytes long.
        demo.bytes[end] = DEMOMARKER;
        bool written = M_WriteWholeFile(demo.name, demo.bytes.data(), end + 1);
        demo.bytes.clear();
        demo.bytes.shrink_to_fit();
        demo.cursor = 0;
        demo_recording = false;
        if (!time_attack_mode)
            CON_Output(written ? "\x02"
                                 "Demo %s recorded\n"
                               : "\x02"
                                 "Demo %s not saved\n",
                       demo.name);
        time_attack_mode = false;
        return true;
    }
    return false;
}

static void PlayOrTimeCommand(bool timing)
{
    if (CMD_ArgCount() != 2) {
        CON_Output(timing ? "timedemo <demoname>: time a demo\n"
                          : "playdemo <demoname>: playback a demo\n");
        return;
    }
    // A server alone (a dedicated one playing without a screen) may play
    // one; a game with other machines may not.
    bool peers = !is_server;
    for (int node = 1; node < 32; node++)
        peers = peers || node_in_game[node];
    if (netgame && peers) {
        CON_Output("\nYou can't play a demo while in net game\n");
        return;
    }
    char name[256];
    std::snprintf(name, sizeof name, "%s", CMD_Arg(1));
    // Runs before timing starts, because ending a demo clears demo_timing and single_tics. A
    // recording is left alone here.
    if (demo_playback)
        G_FinishDemo();
    CON_Output(timing ? "Timing demo '%s'.\n" : "Playing back demo '%s'.\n", name);
    if (timing && !demo_timing) {
        G_StartTimingDemo(name);
        return;
    }
    G_OpenDemoPlayback(name);
}

static void PlayDemoCommand()
{
    PlayOrTimeCommand(false);
}

static void TimeDemoCommand()
{
    PlayOrTimeCommand(true);
}

static void StopDemoCommand()
{
    // Ends a recording too. The message appears even when nothing was active.
    G_FinishDemo();
    CON_Output("Stopped demo.\n");
}

void G_AddDemoCommands()
{
    // The three commands are registered together, so the first name answers for all.
    if (CMD_IsCommand("playdemo"))
        return;
    CMD_Register("playdemo", PlayDemoCommand);
    CMD_Register("timedemo", TimeDemoCommand);
    CMD_Register("stopdemo", StopDemoCommand);
}
