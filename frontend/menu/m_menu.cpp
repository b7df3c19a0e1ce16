// Stand-in until the module is built.
#include "frontend/menu/m_menu.h"

#include "platform/i_system.h"

void M_QuitNow(int key)
{
    if (key == 'y')
        I_ExitGame();
}
