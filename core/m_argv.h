// The command line: switch lookup without regard to case.
#pragma once

extern int arg_count;
extern char **arg_values;

// Index of the switch, 0 when absent; remembers the position for the two below.
int M_FindArgument(const char *name);
// True when an argument follows the last found one that does not begin with
// '-' or '+'.
bool M_HasNextArgument();
// That argument, moving on; null when there is none.
const char *M_TakeNextArgument();
// Replaces the argument table once with the '@' response file's words.
void M_ExpandResponseFile();
// Queues one console line per '+' argument group.
void M_QueuePlusArguments();
