// The ZEF script reader.
#pragma once

// Stand-in until the module is built: the value of the variable `runscripts`.
extern int cv_runscripts;
