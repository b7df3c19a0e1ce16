// CD audio through SDL's CD-ROM interface: tracks through a remap table,
// looping by polling, `cd_volume` as an on/off switch and the `cd` command.
#pragma once

#include "core/cvar_vars.h"

#include <SDL.h>
#include <cstdint>

// The CD-ROM calls, through a table so tests can put a fake drive behind them.
struct cdcalls_t {
    int (*init)();  // starts SDL's CD-ROM part; 0 on success
    void (*quit)(); // stops it
    const char *(*name)(int drive);
    SDL_CD *(*open)(int drive);
    CDstatus (*status)(SDL_CD *cd);
    int (*play_tracks)(SDL_CD *cd, int track, int frame, int ntracks, int nframes);
    int (*pause)(SDL_CD *cd);
    int (*resume)(SDL_CD *cd);
    int (*stop)(SDL_CD *cd);
    int (*eject)(SDL_CD *cd);
    void (*close)(SDL_CD *cd);
    uint32_t (*milliseconds)();
};
constexpr int CD_REMAPSIZE = 256;

extern cdcalls_t cd_calls;           // SDL's own calls unless a test replaced them
extern const cdcalls_t sdl_cd_calls; // SDL's own calls; fixed

// Registered at start-up, saved in the configuration file.
extern cvar_t cv_cd_volume; // 0 pauses, 31 plays
extern cvar_t cv_cd_update; // saved; nothing reads it

void I_InitCD();
void I_ShutdownCD();
// Plays a CD track through the remap table.
void I_PlayCD(unsigned track, int looping);
void I_CDPauseTrack();
void I_CDResumeTrack();
void I_CDStopTrack();
// Per-pass CD audio update.
void I_CDPoll();
void I_CDApplyVolume(int v);
int I_CDCheckDisc();
// Handler of the console command `cd`.
void I_CDCommand();
