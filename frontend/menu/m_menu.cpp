#include "frontend/menu/m_menu.h"

// stand-in until the module is built
bool M_HandleMenuEvent(const event_t *)
{
    return false;
}

// stand-in until the module is built.
void M_Init() {}
void M_DrawActivePage() {}
// Stand-in until the module is built.
#include "platform/i_system.h"

void M_QuitNow(int key)
{
    if (key == 'y')
        I_ExitGame();
}

// Stand-in until the module is built.
#include "core/cvar_vars.h"
int levellist_purpose;
cvar_t cv_newgametype = {"newgametype", "0"};
// Stand-in until the module is built.
void M_OpenMainPanel() { menu_open = 1; }
