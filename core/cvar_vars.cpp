// Stand-in until the console variables are built.
#include "core/cvar_vars.h"

#include <cstdlib>
#include <strings.h>

const cvchoice_t cv_onoff[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};
const cvchoice_t cv_yesno[] = {{0, "No"}, {1, "Yes"}, {0, nullptr}};

void CVAR_WriteConfigLines(FILE *) {}
void CVAR_ClearStepMarks() {}

// stand-in until the module is built: names and numbers only.
void CVAR_Set(cvar_t *variable, const char *text)
{
    variable->text = text;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end != text) {
        variable->value = int32_t(v);
        return;
    }
    for (const cvchoice_t *c = variable->choices; c && c->name; c++)
        if (strcasecmp(c->name, text) == 0)
            variable->value = c->value;
}

void CVAR_Register(cvar_t *variable) { CVAR_Set(variable, variable->default_text); }
void CVAR_SetInt(cvar_t *variable, int32_t value) { variable->value = value; }
