#include "frontend/m_menu.h"

// Stand-in until the module is built.
bool menu_open;
