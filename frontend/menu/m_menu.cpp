#include "frontend/menu/m_menu.h"

#include <cstdint>
#include <cstring>

#include "core/cvar_vars.h"
#include "play/p_game.h"
#include "platform/i_system.h"
#include "play/p_header.h"

// STAND-IN(frontend/menu/m_menu)
bool M_HandleMenuEvent(const event_t *)
{
    return false;
}

// STAND-IN(frontend/menu/m_menu)
void M_Init()
{
    cvar_list_step = M_StepListVariable;
}
void M_DrawActivePage() {}
// STAND-IN(frontend/menu/m_menu)
void M_QuitNow(int key)
{
    if (key == 'y')
        I_ExitGame();
}

// STAND-IN(frontend/menu/m_menu)
int levellist_purpose;
cvar_t cv_newgametype = {"newgametype", "0"};
// STAND-IN(frontend/menu/m_menu)
void M_OpenMainPanel() { menu_open = 1; }

// The TYPEOFLEVEL bit of a menu game type.
static int GametypeLevelBit(int gametype)
{
    switch (gametype) {
    case 0:
        return 0x1; // single play and cooperation
    case 1:
    case 42:
        return TOL_MATCH;
    case 2:
    case 43:
        return TOL_RACE;
    case 3:
        return TOL_TAG;
    case 4:
        return TOL_CTF;
    default:
        return 0;
    }
}

// The nextmap table has one slot per map number (index = number - 1); the
// menus leave the slots of maps not on the list without a name.
static void StepNextMap(cvar_t *var, int32_t amount)
{
    int dir = amount > 0 ? 1 : -1;
    int start = var->value >= 1 && var->value <= NUMMAPS ? var->value : 1;
    int bit = GametypeLevelBit(cv_newgametype.value);
    bool circled = false;
    int map = start;
    for (int steps = 0; steps < 2 * NUMMAPS; steps++) {
        map += dir;
        if (map > NUMMAPS)
            map = 1;
        if (map < 1)
            map = NUMMAPS;
        const cvchoice_t *entry = &var->possible[map - 1];
        const levelheader_t &h = level_headers[map - 1];
        bool ok = false;
        if (entry->name) {
            if (levellist_purpose == 1)
                ok = h.levelselect != 0;
            else if (levellist_purpose == 2)
                ok = h.timeattack != 0 && map_visited[map - 1];
            else
                ok = circled || (h.typeoflevel & bit);
        }
        if (ok) {
            CVAR_TakeEntry(var, entry);
            return;
        }
        if (map == start)
            circled = true;
    }
}

// The chooseskin table has 32 slots, one per skin; unused ones have no name.
static void StepChooseSkin(cvar_t *var, int32_t amount)
{
    constexpr int SLOTS = 32;
    int dir = amount > 0 ? 1 : -1;
    int at = 0;
    for (int i = 0; i < SLOTS; i++)
        if (var->possible[i].name && var->possible[i].value == var->value)
            at = i;
    for (int steps = 0; steps < SLOTS; steps++) {
        at = (at + dir + SLOTS) % SLOTS;
        if (var->possible[at].name) {
            CVAR_TakeEntry(var, &var->possible[at]);
            return;
        }
    }
}

bool M_StepListVariable(cvar_t *var, int32_t amount)
{
    if (!std::strcmp(var->name, "nextmap")) {
        StepNextMap(var, amount);
        return true;
    }
    if (!std::strcmp(var->name, "chooseskin")) {
        StepChooseSkin(var, amount);
        return true;
    }
    return false;
}
