// Console variables.
#pragma once

#include <cstdint>
#include <cstdio>

enum {
    CVF_AUTOSAVE = 0x1,         // written to the configuration file
    CVF_ACTION = 0x2,           // the callback runs after every change
    CVF_NETVAR = 0x4,           // server-owned, travels by net id
    CVF_QUIETREGISTER = 0x8,    // no callback for the default at registration
    CVF_FLOAT = 0x10,           // value is the text's number x 65536
    CVF_LOCKEDINNETGAME = 0x20, // not changeable during a net game
    CVF_CHANGED = 0x40,         // changed since registration
    CVF_ANNOUNCE = 0x80,        // every change prints "%s set to %s"
    CVF_ANNOUNCEONCE = 0x100,   // the next change prints it
    CVF_NOHELP = 0x200,         // left out of the help listing
    CVF_UNLINKED = 0x400,       // not in the list: not found, saved or sent
};

// One possible value. A table ends with a null name; a table whose first
// entry is "MIN" is a range up to its "MAX" entry.
struct cvchoice_t {
    int32_t value;
    const char *name;
};

// Owners define the records statically, usually with the first five fields.
struct cvar_t {
    const char *name;         // lower case, compared in any case
    const char *defaultvalue; // default value text
    uint32_t flags = 0;
    const cvchoice_t *possible = nullptr; // null: any value
    void (*callback)() = nullptr;
    int32_t value = 0;          // 16.16 for CVF_FLOAT
    const char *text = nullptr; // a choice's name or owned_text
    char *owned_text = nullptr; // zone copy, tag 1
    uint16_t net_id = 0;
    uint8_t user_set = 0; // set by a user's change; cleared by CVAR_ClearStepMarks
    cvar_t *next = nullptr;
};

extern const cvchoice_t cv_onoff[]; // 0 Off, 1 On; fixed
extern const cvchoice_t cv_yesno[]; // 0 No, 1 Yes; fixed

extern cvar_t *cvar_list;    // linked variables, newest first; kept for the whole run
extern bool reading_netvars; // true only while CVAR_ReadNetVars applies a received set
// Steps a variable whose values are a list the menus build (the level list,
// the skins); true when it took the step. The menus set it at their start-up;
// null steps every variable through its possible values.
extern bool (*cvar_list_step)(cvar_t *var, int32_t amount);
// The game's rules and the net layer's queue, installed at start-up by
// D_InstallHooks; null before (no refusals, steps of one, nothing sent).
extern bool (*cvar_refuses_change)(const cvar_t *var); // a lone player's skin in a level
extern int64_t (*cvar_scale_step)(const cvar_t *var, int64_t step); // a match's point limit
// Queues a net text command (4 a network variable, 3 a kick).
extern void (*cvar_queue_text_cmd)(int id, const uint8_t *parameters, int count);

void CVAR_Register(cvar_t *var);
// Unlinks every variable and frees its text, leaving each as before its
// registration (tests use it so each case registers its own).
void CVAR_UnregisterAll();
cvar_t *CVAR_Lookup(const char *name);
void CVAR_Set(cvar_t *var, const char *text);
void CVAR_SetInt(cvar_t *var, int32_t n);
void CVAR_SetSilently(cvar_t *var, const char *text);
void CVAR_SetIntSilently(cvar_t *var, int32_t n);
// Stores a value without the network rules.
void CVAR_ApplyValue(cvar_t *var, const char *text);
// Steps through the values (wrapping in a range).
void CVAR_Step(cvar_t *var, int32_t amount);
// Takes a possible value as it is, without the change rules, and runs the
// callback: how the list steppers set a value.
void CVAR_TakeEntry(cvar_t *var, const cvchoice_t *entry);
// Clears every linked variable's user-set mark.
void CVAR_ClearStepMarks();
// The n-th linked variable (list order, from 0) whose name begins with the prefix.
const char *CVAR_CompleteName(const char *prefix, int n);
// Writes one "%s \"%s\"\n" line per saved variable, in list order.
void CVAR_WriteConfigLines(FILE *file);
// Net id of a name: the 16-bit sum of byte x prime(position mod 16).
uint16_t CVAR_NetId(const char *name);
// Every network variable as {net id LE16, text, NUL}; the cursor advances.
void CVAR_WriteNetVars(uint8_t **cursor);
// Reads one record per network variable; never reads at or past end.
void CVAR_ReadNetVars(const uint8_t **cursor, const uint8_t *end);
// Handler of net text command 4; always consumes its record, bounded by end.
void CVAR_ReceiveNetVar(const uint8_t **cursor, const uint8_t *end, int player);
