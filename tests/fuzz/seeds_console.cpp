// Seeds of fuzz_console: lines a level's script might hold, quoting,
// aliases, waits, variables and commands data may not run.
#include "tests/fuzz/fz_seeds.h"

void FZ_Seeds_console()
{
    FZS_AddText("echo", "echo \"hello; there\"\ncecho A message\n");
    FZS_AddText("alias", "alias go \"echo going; wait; echo gone\"\ngo\ngo;go\n");
    FZS_AddText("variables", "gravity 0.25\nnumlaps 9\ntoggle teamplay\nsay hi\n");
    FZS_AddText("map", "map MAP02\nwait 2\nshowmap\nteleport 10 10\nplayerpos\n");
    FZS_AddText("untrusted", "saveconfig x.cfg\nquit\nexec autoexec.cfg\nbind a quit\n");
    FZS_AddText("nesting", "alias a b\nalias b a\na\n");
}
