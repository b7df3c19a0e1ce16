// The game's run-wide state that the simulation and the screens read.
#include "play/p_game.h"

int gamestate;
int gameaction;
int current_gametype;
int next_gametype = -1;
int game_skill = 2;
int16_t current_map = 1;
bool paused;
bool demo_playback;
bool demo_recording;
bool modifiedgame;
