// The base-data generator: writes the start-up archives into the folder given
// as its only argument. Output is a pure function of this program's sources,
// so two builds give byte-identical archives and the same release digests.
#include "tools/basedata/bd_local.h"

#include <cstdio>

const char *const bd_archive_names[BD_NUMARCHIVES] = {
    "velk.wad",        "velkplorns.plrn",  "zyrelplorn.plrn",  "fenkoplorn.plrn",
    "trnkplorn.plrn",  "iluplorn.plrn",    "pelliplorn.plrn",  "vunplorn.plrn",
    "osnaplorn.plrn",  "grivelplorn.plrn", "miscaplorn.plrn",  "drovakplorn.plrn",
    "corvaplorn.plrn", "tamsekplorn.plrn", "auto.wpn",         "bomb.wpn",
    "home.wpn",        "rail.wpn",         "infn.wpn",         "drill.dta",
    "music.dta",       "plornsmusic.plrn", "wizardplorn.plrn", "zyrelrmusic.plrn",
};

wadwriter_t bd_archives[BD_NUMARCHIVES];

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    for (int i = 0; i < BD_NUMARCHIVES; i++)
        bd_archives[i] = WW_Begin(i == BD_MAIN ? "IWAD" : "PWAD");

    BD_AddPalettes();
    BD_AddEndText();
    BD_AddPictures();
    BD_AddCreditPictures();
    BD_AddTitlePictures();
    BD_AddSkins();
    BD_AddSprites();
    BD_AddScripts();
    BD_AddMusic();
    BD_AddTextures();
    BD_AddMaps();

    for (int i = 0; i < BD_NUMARCHIVES; i++) {
        std::string path = out + "/" + bd_archive_names[i];
        if (!WW_WriteFile(bd_archives[i], path)) {
            std::fprintf(stderr, "velkgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
