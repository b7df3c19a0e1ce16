#include "play/p_zef.h"

// Stand-in until the module is built.
int cv_runscripts = 1;
