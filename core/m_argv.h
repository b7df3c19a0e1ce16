// The command line: switch lookup without regard to case, the '@' response
// file and the '+' console lines.
#pragma once

#include <string>

// Number of arguments and their texts; entry 0 is the program name and is
// never matched. Set by program entry, replaced once by the response file.
extern int arg_count;
extern char **arg_values;
// Index of the argument the last M_FindArgument found, 0 when none;
// M_TakeNextArgument advances it.
extern int arg_cursor;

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

// The console line of the '+' group that starts at argument index (the
// command name, its words as one quoted argument, a newline); returns the
// index after the group.
int M_BuildPlusLine(int index, std::string &line);
// Argument i as it may be shown in a listing: the value of "-password" is masked.
const char *M_ArgumentForListing(int i);
