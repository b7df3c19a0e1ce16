// CD audio through SDL 1.2's CD-ROM interface. Every drive call goes through
// cd_calls, which tests point at a fake drive.
#include "sound/i_cdmus.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_argv.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// Plays CD tracks by sending requests through a remap table to the drive calls in cd_calls.
// I_InitCD opens the first drive and registers the console command, and I_CDPoll then has to run
// regularly, since it applies volume changes, notices a removed disc and restarts looping tracks.
// The functions share a few flags: cd_started for the subsystem, cd_enabled for the user's switch,
// cd_valid for a readable disc, and cd_playing and cd_paused for the track. Stopping and pausing
// do nothing while cd_enabled is false, so the order of flag changes and calls matters.
static int SdlInit()
{
    return SDL_InitSubSystem(SDL_INIT_CDROM);
}
static void SdlQuit()
{
    SDL_QuitSubSystem(SDL_INIT_CDROM);
}
static const char *SdlName(int drive)
{
    return SDL_CDName(drive);
}
static SDL_CD *SdlOpen(int drive)
{
    return SDL_CDOpen(drive);
}
static CDstatus SdlStatus(SDL_CD *cd)
{
    return SDL_CDStatus(cd);
}
static int SdlPlayTracks(SDL_CD *cd, int track, int frame, int ntracks, int nframes)
{
    return SDL_CDPlayTracks(cd, track, frame, ntracks, nframes);
}
static int SdlPause(SDL_CD *cd)
{
    return SDL_CDPause(cd);
}
static int SdlResume(SDL_CD *cd)
{
    return SDL_CDResume(cd);
}
static int SdlStop(SDL_CD *cd)
{
    return SDL_CDStop(cd);
}
static int SdlEject(SDL_CD *cd)
{
    return SDL_CDEject(cd);
}
static void SdlClose(SDL_CD *cd)
{
    SDL_CDClose(cd);
}
static uint32_t SdlMilliseconds()
{
    return SDL_GetTicks();
}

// The entries are positional and must follow the member order of cdcalls_t.
const cdcalls_t sdl_cd_calls = {SdlInit,  SdlQuit,   SdlName, SdlOpen,  SdlStatus, SdlPlayTracks,
                                SdlPause, SdlResume, SdlStop, SdlEject, SdlClose,  SdlMilliseconds};
// A changeable copy; replacing its entries leaves sdl_cd_calls intact.
cdcalls_t cd_calls = sdl_cd_calls;

static const cvchoice_t cd_volume_range[] = {{0, "MIN"}, {31, "MAX"}, {0, nullptr}};
cvar_t cv_cd_volume = {"cd_volume", "31", CVF_AUTOSAVE, cd_volume_range};
cvar_t cv_cd_update = {"cd_update", "1", CVF_AUTOSAVE};

static SDL_CD *cd_drive;
static bool cd_started;
static bool cd_enabled;
static bool cd_valid;
// Meaningful only while cd_valid is true; I_CDCheckDisc resets both.
static int cd_tracks;
static bool cd_playing;
static bool cd_paused;
static uint8_t cd_track_playing;
static bool cd_looping;
// Time in milliseconds up to which I_CDPoll leaves the drive alone.
static uint32_t cd_next_poll;
static uint8_t cd_remap[CD_REMAPSIZE];
// The last volume acted on, compared with cd_volume to detect a change.
static int cd_applied_volume = 31;

static void ResetRemap()
{
    for (int i = 0; i < CD_REMAPSIZE; i++)
        cd_remap[i] = uint8_t(i);
}

// Returns 0 when no drive is open, too, so callers that need a disc must test cd_valid instead.
int I_CDCheckDisc()
{
    cd_valid = false;
    cd_tracks = 0;
    if (!cd_drive)
        return 0;
    // SDL refreshes the track list in the drive structure during this call, so numtracks must be
    // read after it.
    CDstatus status = cd_calls.status(cd_drive);
    if (status == CD_TRAYEMPTY || status == CD_ERROR) {
        CON_Output("No CD in drive\n");
        return -1;
    }
    cd_valid = true;
    cd_tracks = cd_drive->numtracks;
    return 0;
}

// Clears both flags even if the drive reports failure, so the track then counts as stopped.
void I_CDStopTrack()
{
    if (!cd_drive || !cd_enabled || !(cd_playing || cd_paused))
        return;
    if (cd_calls.stop(cd_drive) != 0)
        CON_Output("cdromstop failed\n");
    cd_playing = cd_paused = false;
}

void I_CDPauseTrack()
{
    if (!cd_drive || !cd_enabled || !cd_playing)
        return;
    if (cd_calls.pause(cd_drive) != 0)
        CON_Output("cdrompause failed\n");
    cd_paused = cd_playing;
    cd_playing = false;
}

// Stays paused while cd_volume is 0, because that setting means the CD is off.
void I_CDResumeTrack()
{
    if (!cd_drive || !cd_enabled || !cd_valid || !cd_paused || cv_cd_volume.value == 0)
        return;
    if (cd_calls.resume(cd_drive) != 0)
        CON_Output("cdromresume failed\n");
    cd_paused = false;
    cd_playing = true;
}

// Looks up the remapped number, checks it against the disc and plays that one track. Remap entry 0
// means no track. If track 2 is remapped to 5, n is 5 and the drive's zero-based index is 4.
void I_PlayCD(unsigned track, int looping)
{
    if (!cd_drive || !cd_enabled)
        return;
    if (!cd_valid) {
        I_CDCheckDisc();
        if (!cd_valid)
            return;
    }
    // Only the 256 remap entries exist; a larger number is no track at all.
    unsigned n = track < CD_REMAPSIZE ? cd_remap[track] : 0;
    // Must come before the array access below, where n = 0 would index before the start.
    if (n == 0 || int(n) > cd_tracks || n > SDL_MAX_TRACKS) {
        CON_Output("I_PlayCD: Bad track number %u.\n", n);
        return;
    }
    if (cd_drive->track[n - 1].type == SDL_DATA_TRACK) {
        CON_Output("I_PlayCD: track %i is not audio\n", int(n));
        return;
    }
    if (cd_playing) {
        // Asking for the track already playing does not restart it or change its looping.
        if (cd_track_playing == n)
            return;
        I_CDStopTrack();
    }
    if (cd_calls.play_tracks(cd_drive, int(n - 1), 0, 1, 0) != 0) {
        CON_Output("Error playing track %d: %s\n", int(n), SDL_GetError());
        return;
    }
    cd_looping = looping != 0;
    cd_track_playing = uint8_t(n);
    cd_playing = true;
    // The track is started and then paused, so turning the volume up later can resume it.
    if (cv_cd_volume.value == 0)
        I_CDPauseTrack();
}

// Treats the volume as a switch: going up from 0 to 1 snaps to 31 and resumes, while going down
// from 31 to 30 snaps to 0 and pauses.
void I_CDApplyVolume(int v)
{
    if (v == cd_applied_volume)
        return;
    // The menu's slider moved one step from either end flips the CD on or off.
    if (v >= 1 && v <= 15) {
        // Set before resuming, because I_CDResumeTrack refuses while cd_volume is 0.
        CVAR_SetInt(&cv_cd_volume, 31);
        cd_applied_volume = 31;
        I_CDResumeTrack();
    } else if (v >= 16 && v <= 30) {
        CVAR_SetInt(&cv_cd_volume, 0);
        cd_applied_volume = 0;
        I_CDPauseTrack();
    }
}

void I_CDPoll()
{
    if (!cd_enabled || !cd_drive)
        return;
    I_CDApplyVolume(cv_cd_volume.value);
    if (!cd_playing)
        return;
    uint32_t now = cd_calls.milliseconds();
    if (now <= cd_next_poll)
        return;
    // Volume is checked on each pass but the drive at most about every two seconds: after a check
    // at 5000 the next can run at 7001.
    cd_next_poll = now + 2000;
    if (I_CDCheckDisc() != 0) {
        cd_playing = false;
        return;
    }
    CDstatus status = cd_calls.status(cd_drive);
    if (status != CD_PLAYING && status != CD_PAUSED) {
        // Cleared before the replay, since I_PlayCD would otherwise take the track as still
        // playing and return.
        cd_playing = false;
        if (cd_looping)
            I_PlayCD(cd_track_playing, 1);
    }
}

static bool OpenDrive(int drive)
{
    cd_drive = cd_calls.open(drive);
    return cd_drive != nullptr;
}

void I_InitCD()
{
    if (M_FindArgument("-nocd"))
        return;
    CON_Output("I_InitCD: Init CD audio\n");
    if (cd_calls.init() < 0) {
        CON_Output("Couldn't initialize SDL CDROM: %s\n", SDL_GetError());
        return;
    }
    if (!OpenDrive(0)) {
        const char *name = cd_calls.name(0);
        if (name)
            CON_Output("Couldn't open default CD-ROM drive %s: %s\n", name, SDL_GetError());
        else
            CON_Output("Couldn't open default CD-ROM drive: %s\n", SDL_GetError());
    }
    ResetRemap();
    // Set even when no drive opened, so that `cd select` can still try another one. With -nocd or
    // a failed init it stays false, and the command and shutdown do nothing.
    cd_started = true;
    cd_enabled = cd_drive != nullptr;
    if (I_CDCheckDisc() != 0)
        CON_Output("I_InitCD: No CD in player.\n");
    if (!CMD_IsCommand("cd"))
        CMD_Register("cd", I_CDCommand);
    CON_Output("CD audio Initialized\n");
}

void I_ShutdownCD()
{
    if (!cd_started)
        return;
    // Stop needs the open drive and cd_enabled, so it runs before either is cleared.
    I_CDStopTrack();
    CON_Output("I_ShutdownCD: ");
    if (cd_drive)
        cd_calls.close(cd_drive);
    cd_drive = nullptr;
    cd_started = false;
    cd_valid = false;
    cd_playing = cd_paused = false;
    CON_Output("shut down\n");
    cd_calls.quit();
    cd_enabled = false;
}

// True when the word begins with the keyword in any letter case: "playing" matches "play", but
// "pl" does not.
static bool Is(const char *word, const char *keyword)
{
    return strncasecmp(word, keyword, std::strlen(keyword)) == 0;
}

// The words handled before the disc check work without a disc; the later ones need cd_valid, which
// also guarantees an open drive.
void I_CDCommand()
{
    if (!cd_started)
        return;
    if (CMD_ArgCount() < 2) {
        CON_Output("cd [on] [off] [remap] [reset] [select]\n"
                   "   [open] [info] [play <track>] [resume]\n"
                   "   [stop] [pause] [loop <track>]\n");
        return;
    }
    const char *word = CMD_Arg(1);
    if (Is(word, "on")) {
        cd_enabled = true;
        return;
    }
    if (Is(word, "off")) {
        // Stopped first, because I_CDStopTrack ignores the call once cd_enabled is false.
        I_CDStopTrack();
        cd_enabled = false;
        return;
    }
    if (Is(word, "select")) {
        I_CDStopTrack();
        cd_enabled = false;
        if (cd_drive)
            cd_calls.close(cd_drive);
        cd_drive = nullptr;
        cd_valid = false;
        int drive = std::atoi(CMD_Arg(2));
        if (OpenDrive(drive)) {
            const char *name = cd_calls.name(drive);
            CON_Output("Opened CD-ROM drive %s\n", name ? name : CMD_Arg(2));
            cd_enabled = true;
        } else {
            CON_Output("Couldn't open CD-ROM drive %s: %s\n", CMD_Arg(2), SDL_GetError());
        }
        return;
    }
    if (Is(word, "remap")) {
        // Arguments fill the table from track 1: "cd remap 3 1" sends track 1 to 3 and track 2 to
        // 1 and leaves the rest alone. Without arguments the changed entries are listed.
        int count = CMD_ArgCount() - 2;
        if (count <= 0) {
            for (int i = 1; i < CD_REMAPSIZE; i++)
                if (cd_remap[i] != i)
                    CON_Output("  %u -> %u\n", unsigned(i), unsigned(cd_remap[i]));
            return;
        }
        // Only the table's 255 real tracks can be remapped, each to a track 0..255.
        for (int i = 1; i <= count && i < CD_REMAPSIZE; i++) {
            long to = std::atol(CMD_Arg(i + 1));
            cd_remap[i] = uint8_t(to < 0 ? 0 : to > 255 ? 255 : to);
        }
        return;
    }
    if (Is(word, "reset")) {
        if (!cd_drive)
            return;
        // Enabled before the stop, so a track is halted even if the CD had been switched off.
        cd_enabled = true;
        I_CDStopTrack();
        ResetRemap();
        I_CDCheckDisc();
        return;
    }
    if (!cd_valid) {
        I_CDCheckDisc();
        if (!cd_valid) {
            CON_Output("No CD in player.\n");
            return;
        }
    }
    if (Is(word, "open")) {
        I_CDStopTrack();
        if (cd_calls.eject(cd_drive) != 0)
            CON_Output("CD eject failed\n");
        // The tray is open, so the next command that needs a disc has to read it again.
        cd_valid = false;
    } else if (Is(word, "info")) {
        CON_Output("%u tracks\n", unsigned(cd_tracks));
        const char *how = cd_looping ? "looping" : "playing";
        if (cd_playing)
            CON_Output("Currently %s track %u\n", how, unsigned(cd_track_playing));
        else if (cd_paused)
            CON_Output("Paused %s track %u\n", how, unsigned(cd_track_playing));
        CON_Output("Volume is %d\n", cd_applied_volume);
    } else if (Is(word, "play")) {
        I_PlayCD(unsigned(std::atol(CMD_Arg(2))) % CD_REMAPSIZE, 0);
    } else if (Is(word, "loop")) {
        I_PlayCD(unsigned(std::atol(CMD_Arg(2))) % CD_REMAPSIZE, 1);
    } else if (Is(word, "stop")) {
        I_CDStopTrack();
    } else if (Is(word, "pause")) {
        I_CDPauseTrack();
    } else if (Is(word, "resume")) {
        I_CDResumeTrack();
    } else {
        CON_Output("Invalid command \"cd %s\"\n", word);
    }
}
