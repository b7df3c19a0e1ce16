// Console variables.
#pragma once

#include <cstdio>

// Writes one "%s \"%s\"\n" line per saved variable, in list order.
void CVAR_WriteConfigLines(FILE *file);
// Clears every linked variable's user-set mark.
void CVAR_ClearStepMarks();

#include <cstdint>

// Stand-in until the module is built: the record, its flags and the setters.
struct cvchoice_t {
    int32_t value;
    const char *name;
};
typedef void (*cvcallback_t)();
struct cvar_t {
    const char *name;
    const char *defaultvalue;
    uint32_t flags;
    const cvchoice_t *possiblevalues;
    cvcallback_t callback;
    int32_t value;
    const char *text;
    char *ownedcopy;
    uint16_t netid;
    uint8_t userset;
    cvar_t *next;
};
enum : uint32_t {
    CVF_AUTOSAVE = 0x1,
    CVF_ACTION = 0x2,
    CVF_NETVAR = 0x4,
    CVF_QUIETREGISTER = 0x8,
    CVF_FLOAT = 0x10,
    CVF_LOCKEDINNETGAME = 0x20,
    CVF_CHANGED = 0x40,
    CVF_ANNOUNCE = 0x80,
    CVF_ANNOUNCEONCE = 0x100,
    CVF_NOHELP = 0x200,
    CVF_UNLINKED = 0x400,
};
void CVAR_Register(cvar_t *var);
cvar_t *CVAR_Lookup(const char *name);
void CVAR_Set(cvar_t *var, const char *text);
void CVAR_SetInt(cvar_t *var, int value);
