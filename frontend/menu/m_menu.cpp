#include "frontend/menu/m_menu.h"

// STAND-IN(frontend/menu/m_menu)
bool M_HandleMenuEvent(const event_t *)
{
    return false;
}

// STAND-IN(frontend/menu/m_menu)
int menu_open;
void M_Init() {}
void M_DrawActivePage() {}
// STAND-IN(frontend/menu/m_menu)
#include "platform/i_system.h"

void M_QuitNow(int key)
{
    if (key == 'y')
        I_ExitGame();
}

// STAND-IN(frontend/menu/m_menu)
#include "core/cvar_vars.h"
int levellist_purpose;
cvar_t cv_newgametype = {"newgametype", "0"};
// STAND-IN(frontend/menu/m_menu)
void M_OpenMainPanel() { menu_open = 1; }
