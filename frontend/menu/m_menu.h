// Menus and message boxes.
#pragma once

// Stand-in until the module is built.
void M_QuitNow(int key);
