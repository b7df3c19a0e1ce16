// Seeds of fuzz_response: a response file of switches, a quoted word, a '+'
// group and a password.
#include "tests/fuzz/fz_seeds.h"

void FZ_Seeds_response()
{
    FZS_AddText("switches", "-warp 5 -skill 3\n-file \"my maps/a.wad\" b.wad\n+map MAP02\n");
    FZS_AddText("password", "-server -password secret +echo \"hi\" -nosound\n");
    FZS_AddText("unclosed", "-file \"never closed");
}
