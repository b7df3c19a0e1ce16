// Console variables.
#pragma once

#include <cstdint>
#include <cstdio>

enum {
    CVF_AUTOSAVE = 0x1,
    CVF_ACTION = 0x2,
    CVF_NETVAR = 0x4,
    CVF_QUIETREGISTER = 0x8,
    CVF_FLOAT = 0x10,
    CVF_LOCKEDINNETGAME = 0x20,
    CVF_CHANGED = 0x40,
    CVF_NOHELP = 0x200,
    CVF_UNLINKED = 0x400,
};

// One possible value; a table is ended by a null name, "MIN"/"MAX" give a range.
struct cvchoice_t {
    int32_t value;
    const char *name;
};

// stand-in until the module is built.
struct cvar_t {
    const char *name;
    const char *default_text;
    uint32_t flags;
    const cvchoice_t *choices;
    void (*callback)();
    int32_t value;
    const char *text;
    char *owned_text;
    uint16_t net_id;
    uint8_t user_set;
    cvar_t *next;
};

extern const cvchoice_t cv_onoff[];  // 0 Off, 1 On
extern const cvchoice_t cv_yesno[];  // 0 No, 1 Yes

// Writes one "%s \"%s\"\n" line per saved variable, in list order.
void CVAR_WriteConfigLines(FILE *file);
// Clears every linked variable's user-set mark.
void CVAR_ClearStepMarks();
// Links the record into the variable list and applies its default.
void CVAR_Register(cvar_t *variable);
// Sets a variable from text.
void CVAR_Set(cvar_t *variable, const char *text);
void CVAR_SetInt(cvar_t *variable, int32_t value);
