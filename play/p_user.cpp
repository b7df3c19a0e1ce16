#include "play/p_user.h"

// STAND-IN(play/p_user)
player_t player_slots[MAXPLAYERS];
bool player_in_game[MAXPLAYERS];
int32_t player_state_tics[MAXPLAYERS][2238];

void P_PlayerTic(player_t *) {}
