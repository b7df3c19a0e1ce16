// Stand-in until the console variables are built.
#include "core/cvar_vars.h"

void CVAR_WriteConfigLines(FILE *) {}
void CVAR_ClearStepMarks() {}

// Stand-in until the module is built: values are taken as given.
#include <cstdlib>
#include <strings.h>

static cvar_t *standin_list;

static void StandInApply(cvar_t *var, const char *text)
{
    var->text = text;
    var->value = std::atoi(text);
    for (const cvchoice_t *c = var->possiblevalues; c && c->name; c++)
        if (strcasecmp(c->name, text) == 0) {
            var->value = c->value;
            var->text = c->name;
        }
}

void CVAR_Register(cvar_t *var)
{
    var->next = standin_list;
    standin_list = var;
    StandInApply(var, var->defaultvalue);
}

cvar_t *CVAR_Lookup(const char *name)
{
    for (cvar_t *v = standin_list; v; v = v->next)
        if (strcasecmp(v->name, name) == 0)
            return v;
    return nullptr;
}

void CVAR_Set(cvar_t *var, const char *text)
{
    StandInApply(var, text);
    if ((var->flags & CVF_ACTION) && var->callback)
        var->callback();
}

void CVAR_SetInt(cvar_t *var, int value)
{
    static char buf[16][16];
    static int next;
    char *b = buf[next++ & 15];
    std::snprintf(b, 16, "%d", value);
    CVAR_Set(var, b);
}
