// Seeds of fuzz_config: a configuration file as `saveconfig` writes it
// (variables, bindings, aliases), and one that names files.
#include "tests/fuzz/fz_seeds.h"

void FZ_Seeds_config()
{
    FZS_AddText("saved", "numlaps \"3\"\ngravity \"0.5\"\nname \"Zyrel\"\nbind a \"say hi\"\n"
                         "setcontrol forward w up\nalias hello \"echo hi; wait; echo there\"\n"
                         "hello\n");
    FZS_AddText(
        "files",
        "saveconfig other.cfg\nsaveconfig \"$HOME/x.cfg\"\nloadconfig other.cfg\nexec missing.cfg\n"
        "screenshot\nsaveconfig /tmp/x.cfg\nexec ../../etc/passwd\nquit\n");
}
