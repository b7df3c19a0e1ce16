// The game's run-wide state that the simulation and the screens read: what
// the main loop runs, the pending game action, the game type, the skill and
// the current map. The game flow sets them; lower layers only read them.
#pragma once

#include <cstdint>

// What the main loop runs and draws (GS_ values).
enum gamestate_t : int32_t {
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

// What the main loop runs and draws; reset only by the game flow.
extern int gamestate;        // a gamestate_t value
extern int gameaction;       // a gameaction_t value, cleared when it is carried out
extern int current_gametype; // 0 coop, 1 match, 2 race, 3 tag, 4 CTF, 43 time race
extern int next_gametype;    // the type of the next map change, -1 keeps the current
extern int game_skill;       // 1..5, set by each new game
extern int16_t current_map;  // 1..1035, set by each level start
extern bool paused;          // the game is paused (menu or pause key)
extern bool demo_playback;   // a demo is being played back
extern bool demo_recording;  // a demo is being recorded
extern bool modifiedgame;    // an add-on changed the game; set when archives are added
