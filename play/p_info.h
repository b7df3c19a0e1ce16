// The object, state and sprite tables and their start-up additions.
#pragma once

void P_PrepareFreeTableSlots();
void P_AddModTableRows();
// Keeps a copy of the tables so archives added later can be checked against them.
void P_BackupObjectTables();
