// State actions and the action-name table that scripts name them by.
#pragma once

#include "play/p_info.h"

// Stand-in until the module is built.
struct actionentry_t {
    actionf_t action; // null for the end entry
    const char *name; // upper case
};

constexpr int NUMNAMEDACTIONS = 91;
// The named actions in table order, then the end entry {null, "NONE"}.
extern const actionentry_t action_table[NUMNAMEDACTIONS + 1];
