// Stand-in until the command line module is built.
#include "core/m_argv.h"

#include <strings.h>

int arg_count;
char **arg_values;
static int found_at;

int M_FindArgument(const char *name)
{
    for (int i = 1; i < arg_count; i++)
        if (strcasecmp(name, arg_values[i]) == 0)
            return found_at = i;
    return found_at = 0;
}

bool M_HasNextArgument()
{
    return found_at > 0 && found_at + 1 < arg_count && arg_values[found_at + 1][0] != '-' &&
           arg_values[found_at + 1][0] != '+';
}

const char *M_TakeNextArgument()
{
    if (!M_HasNextArgument())
        return nullptr;
    return arg_values[++found_at];
}

void M_ExpandResponseFile() {}
void M_QueuePlusArguments() {}
