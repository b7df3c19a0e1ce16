// Stand-in until the player module is built.
#include "play/p_user.h"

player_t player_slots[32];
