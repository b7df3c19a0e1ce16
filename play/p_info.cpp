// Stand-in until the object tables are built.
#include "play/p_info.h"

void P_PrepareFreeTableSlots() {}
void P_AddModTableRows() {}
void P_BackupObjectTables() {}

state_t state_table[NUMSTATES];
mobjtype_t mobjtype_table[NUMMOBJTYPES];
char sprite_names[NUMSPRITENAMES][5];
lighttype_t *sprite_lights[NUMSPRITENAMES];

void P_RestoreObjectTables(int) {}
