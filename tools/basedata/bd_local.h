// Shared declarations of the base-data generator. Each bd_*.cpp file adds the
// lumps of one kind of content to the archives it is handed.
#pragma once

#include "tools/ww_wadwriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The archives written, in the program's start-up order (index = load order).
enum {
    BD_MAIN,       // "velk.wad"
    BD_PLORNS,     // "velkplorns.plrn"
    BD_CHAR_FIRST, // "zyrelplorn.plrn" .. "tamsekplorn.plrn"
    BD_CHAR_LAST = BD_CHAR_FIRST + 11,
    BD_WEAPON_FIRST, // "auto.wpn" .. "infn.wpn"
    BD_WEAPON_LAST = BD_WEAPON_FIRST + 4,
    BD_DRILL,       // "drill.dta"
    BD_MUSIC,       // "music.dta": music, sound and end-text lumps only
    BD_PLORNSMUSIC, // "plornsmusic.plrn": the same rule
    BD_WIZARD,      // "wizardplorn.plrn" (optional)
    BD_ZYRELRMUSIC, // "zyrelrmusic.plrn" (optional)
    BD_NUMARCHIVES
};

extern const char *const bd_archive_names[BD_NUMARCHIVES];
extern wadwriter_t bd_archives[BD_NUMARCHIVES];

// Content builders, called in this order by the generator's main.
void BD_AddPalettes(); // PLAYPAL, FLASHPAL, COLORMAP
void BD_AddEndText();  // ENKAUL
void BD_AddPictures(); // CONSBACK, BRDR_MM and other pictures
// The title screens' and the intro's pictures.
void BD_AddTitlePictures();
void BD_AddSkins();   // S_SKIN lumps of the character archives
void BD_AddSprites(); // the frames of every state's sprite (S_START..S_END)
// A player figure's frames 0..frames-1 under a prefix, in eight rotations
// as mirrored pairs, body in the player colour ramp.
void BD_AddSpriteRun(wadwriter_t &wad, int skin, const char *prefix, int frames);
void BD_AddScripts();  // MAINCFG, OBJCTCFG
void BD_AddMusic();    // lumps of the music-only archives
void BD_AddTextures(); // PNAMES, TEXTURE1 and patches, flats, C_START colormaps, ANIMATED
void BD_AddMaps();     // the maps, compiled with the node builder
// The credits, evaluation and game-end pictures.
void BD_AddCreditPictures();

// A picture lump from row-major palette indexes (-1 transparent): header
// (width, height, left and top offsets), one offset per column, then each
// column's posts (top delta, length, pad, pixels, pad), 255 ending it.
std::vector<uint8_t> BD_EncodePicture(int width, int height, int left, int top,
                                      const std::vector<int> &px);
