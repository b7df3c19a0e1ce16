// The generator reads the object tables from the program's own sources
// (play/p_info*.cpp). These are the three program pieces those sources touch
// that the generator has no use for: it runs no actions, registers no
// variables and plays no music.
#include "core/cvar_vars.h"
#include "play/p_action.h"
#include "sound/s_music.h"

#include <array>

actionf_t P_ActionForIndex(int)
{
    return nullptr;
}

const cvchoice_t cv_onoff[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};

std::array<musicslot_t, NUMMUSIC> music_table;
