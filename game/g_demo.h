// Demos and time-attack replays: every player's tic commands and net text
// commands, tic by tic, recorded into memory and written whole, or read back.
#pragma once

#include "game/d_ticcmd.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The demo file: a 41-byte header, then per tic one record for slot 0 and
// every other slot in the game, then the end marker.
constexpr uint8_t DEMOVERSION = 146;
constexpr size_t DEMOHEADERSIZE = 41;
constexpr uint8_t DEMOMARKER = 0x80;
// Bits of a record's flag byte: which fields follow, in this order.
enum : uint8_t {
    DF_FORWARD = 0x01,
    DF_SIDE = 0x02,
    DF_ANGLE = 0x04,
    DF_BUTTONS = 0x08,
    DF_AIMING = 0x10,
    DF_TEXTCMD = 0x40,
};
// The longest record: flag, forward, side, angle (2), buttons, aiming (2),
// the text length and 255 text bytes.
constexpr size_t DEMOMAXRECORD = 264;
// The recording buffer without "-maxdemo", and the least one may give: the
// header, one longest record and the end marker.
constexpr size_t DEMODEFAULTSIZE = 1048576;
constexpr size_t DEMOMINSIZE = DEMOHEADERSIZE + DEMOMAXRECORD + 1;
// Room a record may take, kept free behind each record before the next.
constexpr size_t DEMORECORDROOM = 160;

// A demo is being timed; set by G_StartTimingDemo, cleared when it ends.
extern bool demo_timing;

// Ends a demo being played or recorded; true when one was active (or timing
// goes on because no real tic passed yet).
bool G_FinishDemo();
// Begins recording to the name with ".lmp" (a 1 MB buffer, or "-maxdemo"
// kilobytes); the header is written by G_WriteDemoHeader.
void G_PrepareDemoRecording(const char *name);
// Writes the header from the current game and sets the records behind it.
void G_WriteDemoHeader();
// Opens a lump of that name, else the file (".lmp" added when the name has no
// extension); false, with a message, when there is none or it is no demo.
bool G_OpenDemoPlayback(const char *name);
// Starts playback of demo bytes already in memory (copied); false when the
// header is short or names a view player out of range.
bool G_BeginDemoPlayback(std::span<const uint8_t> bytes);
// Queues the console line that plays the demo.
void G_QueuePlayDemo(const char *name);
// Timing mode: plays the demo as fast as tics run and reports the rate.
void G_StartTimingDemo(const char *name);
// Releases the played demo and returns to the title state.
void G_EndDemoPlayback();

// The tic runner's share, for one slot of the current tic. Playback reads the
// slot's next record into cmd and its text commands into textcmds (count
// byte first); false when no demo plays or the stream was broken (the demo
// has then ended). Recording appends the slot's command and text commands.
bool G_ReadDemoCommand(int slot, ticcmd_t *cmd, uint8_t textcmds[256]);
void G_WriteDemoCommand(int slot, const ticcmd_t *cmd, const uint8_t textcmds[256]);
// A text command that a lone game carries out without the tic exchange (a map
// change): while recording it is written into slot 0's next record, so that
// playback carries it out in the same tic.
void G_NoteDemoTextCmd(int id, const uint8_t *parameters, int count);

// The console's `playdemo`, `timedemo` and `stopdemo`.
void G_AddDemoCommands();
