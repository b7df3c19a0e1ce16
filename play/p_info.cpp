// Stand-in until the object tables are built.
#include "play/p_info.h"

void P_PrepareFreeTableSlots() {}
void P_AddModTableRows() {}
void P_BackupObjectTables() {}
