// The game's run-wide state that the simulation and the screens read.
#include "play/p_game.h"

gamestate_t gamestate;
gameaction_t gameaction;
int current_gametype;
// Together with the zeroed current_gametype, this starts a run in GT_COOP, which stays until the
// game flow picks another type.
int next_gametype = GT_UNCHANGED;
int game_skill = 2;
int16_t current_map = 1;
bool paused;
bool demo_playback;
bool demo_recording;
bool modifiedgame;
bool time_attack_mode;
int menu_open;

char gamedata_name[64] = "velkplorns.dat";
char mod_folder_name[64] = "plornsmod";
bool mod_keeps_data;
uint32_t progress_flags;
uint32_t bonus_found;
// Indexed by map number minus 1: map 1035 uses entry 1034.
uint8_t map_visited[1035];
uint32_t map_best_times[1035];
int32_t completion_count;
bool gamedata_loaded;
int32_t tokens_held;

int32_t spstage_start = 1, racestage_start = 1;
uint8_t intro_to_play;
int april_mode;
