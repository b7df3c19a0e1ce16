// The data-driven menus.
#pragma once

// Stand-in until the module is built.
extern bool menu_open;
