// Stand-in until the player module is built.
#include "play/p_player.h"

player_t player_slots[32];
