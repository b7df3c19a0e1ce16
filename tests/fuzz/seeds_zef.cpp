// ZEF scripts: the base data's script lumps and one small script for each
// block kind.
#include "tests/fuzz/fz_seeds.h"

// Fills the corpus for the script reader from two sources. Lumps found in the base archive go in
// unchanged as full-size samples, while short hand-written texts give each block kind a seed of
// its own. The seeds are independent, and blocks share a text where one kind points at another, as
// the sprite does at the light.
void FZ_Seeds_zef()
{
    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    // A lump the archive does not hold is skipped, so the hand-written seeds below are added
    // either way.
    for (const char *name : {"MAINCFG", "OBJCTCFG"})
        if (const wadlump_t *l = FZS_FindLump(base, name))
            FZS_Add(name, l->data);

    FZS_AddText("thing", "THING 250\nMAPTHINGNUM = 1500\nSPAWNSTATE = 1500\nDEATHSOUND = 17\n"
                         "RADIUS = 1048576 # 16 units\nSPEED = 8\nFLAGS = 4\n");
    // The two frames name each other as NEXT, so the states form a loop, and the second has a
    // duration of 0.
    FZS_AddText("frame", "FRAME 1500\nSPRITENUMBER = 12\nSPRITESUBNUMBER = 32769\nNEXT = 1501\n"
                         "DURATION = 3\nACTION = A_DUALACTION\nVAR1 = 1501\nVAR2 = 1500\n\n"
                         "FRAME 1501\nNEXT = 1500\nDURATION = 0\n");
    FZS_AddText("sound_sprite_light",
                "SOUND 1700\nSINGULAR = 1\nPRIORITY = 64\nFLAGS = 8\n\n"
                "SPRITE 5\nLIGHTTYPE = 40\n\n"
                "LIGHT 40\nTYPE = 3\nOFFSETY = -1.5\nCORONACOLOR = 1627369727\n"
                "DYNAMICRADIUS = 2.5\nGLOW = 1\n");
    FZS_AddText("level", "LEVEL 7\nLevelName = Long Loop\nACT = 2\nTYPEOFLEVEL = 12290\n"
                         "INTERSCREEN = INTERPIC9\nSKYNUM = 3\nRUNZEF = extra # comment\n");
    // SCENETEXT runs over three lines and closes with '#', the character that opens a comment in
    // the thing and level texts.
    FZS_AddText("cutscene", "CUTSCENE 3\nNUMSCENES 2\nSCENE 2\nNUMBEROFPICS = 2\n"
                            "PIC2NAME = INTRO1\nPIC2DURATION = 175\nTEXTXPOS = 16\n"
                            "SCENETEXT = First line\nsecond\nthird#\n");
    FZS_AddText("unlock_hud_emblem",
                "UNLOCKABLE 2\nNAME = Bonus Track\nNEEDEDEMBLEMS = 4\nTYPE = 1\nVAR = 25\n\n"
                "HUDITEM 32\nX = 250\nY = 30\n\n"
                "EMBLEM 512\nX = -64\nMAPNUM = 5\nPLAYERNUM = 255\nCOLLECTED = 1\n");
    FZS_AddText("character", "CHARACTER 12\nPICNAME = CHRA\nPLAYERNAME = Ann\nSTATUS = 32\n\n"
                             "CHARACTER 0\nPLAYERTEXT = 1\n2\n3#\n\n");
    FZS_AddText("maincfg", "MAINCFG 1\nSSTAGE_START = 60\nINVULNTICS = 350\n"
                           "DISABLESPEEDADJUST = 1\nNUMEMBLEMS = 20\n\nMODBY = Someone\n");
}
