#include "play/p_user.h"

// Stand-in until the module is built.
player_t player_slots[MAXPLAYERS];
bool player_in_game[MAXPLAYERS];
int32_t player_state_tics[MAXPLAYERS][2238];

void P_PlayerTic(player_t *) {}
