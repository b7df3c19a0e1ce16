// Stand-in until the menus are built.
#include "frontend/menu/m_menu.h"

int menu_open;

void M_Init() {}
void M_DrawActivePage() {}
