// The game's run-wide state that the simulation and the screens read: what
// the main loop runs, the pending game action, the game type, the skill and
// the current map, the kind of session and the game-data file. The game flow
// sets them (the script's MAINCFG block the game-data and stage entries);
// the other layers only read them.
#pragma once

#include <cstdint>

#include "core/m_flags.h" // the kind of session

// What the main loop runs and draws (GS_ values).
enum gamestate_t : int32_t {
    GS_FORCEWIPE = -1, // no state: stored as the last drawn one, it forces a wipe
    GS_NONE,
    GS_LEVEL,
    GS_INTERMISSION,
    GS_ACTTEXT,
    GS_ATTRACT,
    GS_EVALUATION,
    GS_INTRO,
    GS_INTRO2,
    GS_CUTSCENE,
    GS_ENDING,
    GS_TITLE,
    GS_MENUART,
    GS_OPTIONSART,
    GS_CREDITS,
    GS_TIMEATTACK,
    GS_IDLE,
    GS_WAITING,
};

enum gameaction_t : int32_t {
    GA_NOTHING,
    GA_COMPLETED,
    GA_NEXTMAP,
};

// The game types of `current_gametype` and `next_gametype`; the numbers are
// sent to peers and kept in demos.
enum gametype_t : int32_t {
    GT_UNCHANGED = -1, // as the next type: the current type goes on
    GT_COOP = 0,
    GT_MATCH = 1,
    GT_RACE = 2,
    GT_TAG = 3,
    GT_CTF = 4,
    GT_TIMERACE = 43, // a race against the clock alone
};

// What the main loop runs and draws; reset only by the game flow.
extern gamestate_t gamestate;
extern gameaction_t gameaction; // cleared when it is carried out
extern int current_gametype;    // a gametype_t value
extern int next_gametype;       // the type of the next map change, GT_UNCHANGED keeps the current
extern int game_skill;          // 1..5, set by each new game
extern int16_t current_map;     // 1..1035, set by each level start
extern bool paused;             // the game is paused (menu or pause key)
extern bool demo_playback;      // a demo is being played back
extern bool demo_recording;     // a demo is being recorded
extern bool modifiedgame;       // an add-on changed the game; set when archives are added
extern bool time_attack_mode;   // a time-attack run is recorded; set by the time-attack start
extern int menu_open;           // a menu page is open; set by the menus

// The game-data file: what the player has unlocked and visited, kept across
// runs. The script's MAINCFG block may switch it to a mod's own file.
extern char gamedata_name[64];        // file name in the user folder
extern char mod_folder_name[64];      // the mod folder used for replays
extern bool mod_keeps_data;           // a mod's own file is in use, so progress counts
extern uint32_t progress_flags;       // unlock bits of the levels that need one
extern uint32_t bonus_found;          // the 12 seasonal bonus objects collected, bit per entry
extern uint8_t map_visited[1035];     // 1 for each map number (index + 1) entered
extern uint32_t map_best_times[1035]; // best time of each map (index + 1) in tics, 0 none
extern int32_t completion_count;      // games finished through the evaluation
extern bool gamedata_loaded; // the file was read (or found missing); nothing is written before

// Special-stage tokens held; cleared by each new game (the collected ones live
// with the spawner, play/p_mobj.h).
extern int32_t tokens_held;

// The first single-player and race maps, and the intro to play at start-up;
// defaults at start-up, changed by the script's MAINCFG block.
extern int32_t spstage_start, racestage_start;
extern uint8_t intro_to_play;
// The seasonal April look: set once by start-up from the local date, before
// any game begins, and not changed during the run.
extern int april_mode;
