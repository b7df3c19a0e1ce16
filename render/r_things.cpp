// Sprite definitions and skins, and the software renderer's projected
// sprites, draw nodes and masked scene.
#include "render/r_things.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_main.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <strings.h>
#include <vector>

sprite_t *sprites;
int32_t numsprites;
// Four parallel tables in 16.16, indexed by the spritelump numbers in a frame rather than by lump
// number. R_AddSpriteDefs allocates them with MAXSPRITELUMPS entries, and sprite_lump_count tells
// how many are filled.
fixed_t *sprite_width, *sprite_offset, *sprite_top_offset, *sprite_height;
int32_t sprite_lump_count;
// Slot 0 holds the built-in skin, which leaves MAXSKINS slots for skins read from archives.
skin_t skins[MAXSKINS + 1];
int32_t skin_count;
// Any of these hooks may be null and is tested before use. Without skin_index no skin sound can be
// bound and the default skin's soundsid stays zero.
skinsoundhooks_t skin_sound_hooks;
void (*r_cache_skin_pictures)(const skin_t *skin, int number);

// The sound records that may carry a skin sound index.
constexpr int SKIN_SOUND_RECORDS = 938;
// Frames a name can spell ('A' + 73) and the scratch table (room for the
// flipped halves, up to 83).
constexpr unsigned MAXNAMEDFRAME = 73;
constexpr int MAXFRAMES = 84;

// Scratch frames for the one sprite being built, shared by R_AddSingleSpriteDef and
// R_InstallSpriteLump together with maxframe and spritename. Filled with -1 bytes, so a rotate or
// lump of -1 means not set.
static spriterotations_t sprtemp[MAXFRAMES];
static int maxframe;
static char spritename[5];

// A lump's name as a terminated string.
static void LumpName(const lumprec_t *rec, char out[9])
{
    std::memcpy(out, rec->name, 8);
    out[8] = 0;
}

// Enters one picture in the scratch table, so R_AddSingleSpriteDef has to prepare that table
// first. Rotation 0 fills all eight directions, while 1 to 8 fill one. A later lump replaces an
// earlier one, which is how an added archive overrides single pictures.
void R_InstallSpriteLump(int lump, int index, unsigned frame, unsigned rotation, int flipped)
{
    if (frame >= MAXFRAMES || rotation > 8) {
        char name[9] = "";
        if (const lumprec_t *rec = W_LumpRecord(lump))
            LumpName(rec, name);
        I_FatalError("R_InstallSpriteLump: Bad frame characters in lump %s", name);
    }
    if (int(frame) > maxframe)
        maxframe = int(frame);
    spriterotations_t &f = sprtemp[frame];
    char letter = char('A' + frame);
    if (rotation == 0) {
        if (verbose && f.rotate == 0)
            CON_Output("R_InitSprites: Sprite %s frame %c has multiple rot = 0 lump\n", spritename,
                       letter);
        if (verbose && f.rotate == 1)
            CON_Output("R_InitSprites: Sprite %s frame %c has rotations and a rot = 0 lump\n",
                       spritename, letter);
        f.rotate = 0;
        for (int r = 0; r < 8; r++) {
            f.lump[r] = lump;
            f.spritelump[r] = index;
            f.flip[r] = uint8_t(flipped);
        }
        return;
    }
    if (verbose && f.rotate == 0)
        CON_Output("R_InitSprites: Sprite %s frame %c has rotations and a rot = 0 lump\n",
                   spritename, letter);
    // Turning a frame from rotation 0 to rotated keeps the old picture in the directions not given
    // again. Such a frame therefore still passes the check for missing rotations.
    f.rotate = 1;
    unsigned r = rotation - 1;
    if (verbose && f.lump[r] != -1)
        CON_Output("R_InitSprites: Sprite %s: %c:%c has two lumps mapped to it\n", spritename,
                   letter, char('1' + r));
    f.lump[r] = lump;
    f.spritelump[r] = index;
    f.flip[r] = uint8_t(flipped);
}

// Builds a sprite's frames from the lumps in [first, end) whose names start with its four
// characters. It returns 0 and leaves def as it was when none is found. An existing definition is
// loaded into the scratch table first, so an archive may replace some frames and keep the rest.
int R_AddSingleSpriteDef(const char *name, sprite_t *def, int file, int first, int end)
{
    std::memset(sprtemp, -1, sizeof sprtemp);
    std::snprintf(spritename, sizeof spritename, "%.4s", name);
    maxframe = -1;
    if (def->numframes > 0 && def->frames) {
        int n = def->numframes < MAXFRAMES ? def->numframes : MAXFRAMES;
        std::memcpy(sprtemp, def->frames, sizeof(spriterotations_t) * size_t(n));
        maxframe = n - 1;
    }
    if (file < 0 || file >= wad_file_count || !wad_files[file])
        return 0;
    const archive_t *a = wad_files[file];
    if (end > int(a->lump_count))
        end = int(a->lump_count);
    if (first < 0)
        first = 0;
    bool found = false;
    for (int l = first; l < end; l++) {
        const lumprec_t *rec = &a->lumps[l];
        if (std::strncmp(rec->name, spritename, 4) != 0)
            continue;
        char lname[9];
        LumpName(rec, lname);
        // Characters 5 and 6 of the name are the frame letter and the rotation digit. The cast to
        // a byte turns characters below 'A' or '0' into large values, so '@' becomes 255 and one
        // upper bound check rejects it.
        unsigned frame = uint8_t(lname[4] - 'A');
        unsigned rotation = uint8_t(lname[5] - '0');
        if (frame > MAXNAMEDFRAME || rotation > 8) {
            CON_Output("WARNING! Bad sprite name: %s\n", lname);
            continue;
        }
        // A lump no longer than the 8-byte picture header holds no columns.
        if (rec->size <= 8)
            continue;
        // Lump numbers carry the file in the high 16 bits and the position in the low 16: file 2,
        // lump 5 is 131077.
        int lump = (file << 16) | l;
        uint8_t header[8];
        W_ReadLumpPrefix(lump, header, 8);
        // Each accepted picture takes a new table row, also when it replaces an older one, so
        // replacements count towards MAXSPRITELUMPS too.
        int index = sprite_lump_count;
        if (index >= MAXSPRITELUMPS)
            I_FatalError("R_AddSingleSpriteDef: too much sprite replacements (numspritelumps)\n");
        fixed_t width = fixed_t(READ_LES16(header)) << FRACBITS;
        fixed_t height = fixed_t(READ_LES16(header + 2)) << FRACBITS;
        fixed_t left = fixed_t(READ_LES16(header + 4)) << FRACBITS;
        fixed_t top = fixed_t(READ_LES16(header + 6)) << FRACBITS;
        // The OpenGL view draws sprites a little lower into the floor.
        if (render_system != RENDER_SOFTWARE && render_system != 5 && top > 0 && top < height) {
            // Raises the top offset by 4 units but not past the picture's height: at a height of
            // 32, an offset of 20 becomes 24 and one of 30 becomes 32.
            top += 4 << FRACBITS;
            if (top > height)
                top = height;
        }
        sprite_width[index] = width;
        sprite_offset[index] = left;
        sprite_top_offset[index] = top;
        sprite_height[index] = height;
        // The optional second letter and digit reuse the same picture mirrored. A name ending in
        // A2A8 serves frame A in rotation 2 as it is and in rotation 8 flipped. A bad second pair
        // isn't skipped like a bad first one: R_InstallSpriteLump stops the program.
        R_InstallSpriteLump(lump, index, frame, rotation, 0);
        if (lname[6])
            R_InstallSpriteLump(lump, index, uint8_t(lname[6] - 'A'), uint8_t(lname[7] - '0'), 1);
        sprite_lump_count++;
        found = true;
    }
    if (!found)
        return 0;
    // Frames have to run without gaps from A to the highest one seen, and a rotated frame needs
    // all eight directions. Either failure is fatal, so the frames stored below are complete.
    int count = maxframe + 1;
    for (int f = 0; f < count; f++) {
        if (sprtemp[f].rotate == -1)
            I_FatalError("R_InitSprites: No patches found for %s frame %c", spritename,
                         char('A' + f));
        if (sprtemp[f].rotate == 1)
            for (int r = 0; r < 8; r++)
                if (sprtemp[f].lump[r] == -1)
                    I_FatalError("R_InitSprites: Sprite %s frame %c is missing rotations",
                                 spritename, char('A' + f));
    }
    // The old block is reused when it has room for the new count and is replaced by a larger one
    // otherwise.
    if (def->frames && def->numframes < count) {
        Z_ReleaseBlock(def->frames);
        def->frames = nullptr;
    }
    if (!def->frames)
        def->frames = static_cast<spriterotations_t *>(
            Z_AllocBlock(sizeof(spriterotations_t) * size_t(count), ZT_STATIC, nullptr, 2));
    std::memcpy(def->frames, sprtemp, sizeof(spriterotations_t) * size_t(count));
    def->numframes = count;
    return 1;
}

void R_AddFileSpriteDefs(int file)
{
    if (file < 0 || file >= wad_file_count || !wad_files[file] || !sprites)
        return;
    int start = W_FindLumpInFile("S_START", file, 0);
    if (start == -1)
        start = W_FindLumpInFile("SS_START", file, 0);
    // The mask strips the file number and the +1 steps past the marker, so a marker at lump 12
    // starts the search at 13. Without a start marker the search begins at lump 0.
    start = start == -1 ? 0 : (start & 0xFFFF) + 1;
    int end = W_FindLumpInFile("S_END", file, 0);
    if (end == -1)
        end = W_FindLumpInFile("SS_END", file, 0);
    // The end marker is required, unlike the start marker: an archive without one adds no sprites.
    if (end == -1) {
        if (verbose)
            CON_Output("no sprites in pwad %d\n", file);
        return;
    }
    end &= 0xFFFF;
    int added = 0;
    for (int i = 0; i < NUMSPRITES; i++) {
        if (!sprite_names[i][0])
            continue;
        if (R_AddSingleSpriteDef(sprite_names[i], &sprites[i], file, start, end)) {
            added++;
            if (verbose)
                CON_Output("sprite %s set in pwad %d\n", sprite_names[i], file);
        }
    }
    CON_Output("%d sprites added from file %s\n", added, wad_files[file]->file_name);
}

// The text fields of a skin by S_SKIN keyword.
struct skinfield_t {
    // Maps a keyword to the place and size of a char array inside skin_t. Skins keep these values
    // as text, and R_SetPlayerSkinNum turns them into numbers when a player takes the skin.
    const char *key;
    size_t offset, size;
};
#define SKINFIELD(key, field)                                                                      \
    {                                                                                              \
        key, offsetof(skin_t, field), sizeof(skin_t::field)                                        \
    }
static const skinfield_t skin_fields[] = {
    SKINFIELD("face", face),
    SKINFIELD("facename", facename),
    SKINFIELD("ability", ability),
    SKINFIELD("spin", spin),
    SKINFIELD("vantor", vantor),
    SKINFIELD("faceicon", faceicon),
    SKINFIELD("nojumpspin", nojumpspin),
    SKINFIELD("multiability", multiability),
    SKINFIELD("lightdash", lightdash),
    SKINFIELD("homing", homing),
    SKINFIELD("ringslinger", ringslinger),
    SKINFIELD("slingitem", slingitem),
    SKINFIELD("thokitem", thokitem),
    SKINFIELD("spinitem", spinitem),
    SKINFIELD("waterskip", waterskip),
    SKINFIELD("actionspd", actionspd),
    SKINFIELD("mindash", mindash),
    SKINFIELD("maxdash", maxdash),
    SKINFIELD("allowsuper", allowsuper),
    SKINFIELD("superanims", superanims),
    SKINFIELD("supercolor", supercolor),
    SKINFIELD("superspin", superspin),
    SKINFIELD("normalspeed", normalspeed),
    SKINFIELD("runspeed", runspeed),
    SKINFIELD("accelstart", accelstart),
    SKINFIELD("acceleration", acceleration),
    SKINFIELD("thrustfactor", thrustfactor),
    SKINFIELD("jumpheight", jumpheight),
    SKINFIELD("startcolor", startcolor),
    SKINFIELD("endcolor", endcolor),
    SKINFIELD("prefcolor", prefcolor),
    SKINFIELD("highres", highres),
    SKINFIELD("thokcolor", thokcolor),
    SKINFIELD("prefthokcolor", prefthokcolor),
    SKINFIELD("runframe", runframe),
};
#undef SKINFIELD

static void SetField(skin_t *skin, size_t offset, size_t size, const std::string &value)
{
    char *field = reinterpret_cast<char *>(skin) + offset;
    // Cuts the value to the field's size and always terminates it.
    std::snprintf(field, size, "%s", value.c_str());
}

static void SetSkinField(skin_t *skin, const char *key, const char *value)
{
    // Matches the exact case and ignores an unknown key. It serves the built-in table; R_AddSkins
    // does its own comparison without regard to case.
    for (const skinfield_t &f : skin_fields)
        if (!std::strcmp(f.key, key)) {
            SetField(skin, f.offset, f.size, value);
            return;
        }
}

static void CacheSkinPictures(int number)
{
    if (r_cache_skin_pictures)
        r_cache_skin_pictures(&skins[number], number);
}

// Fills slot 0, the fallback for any skin number or name that isn't found, and sets skin_count
// back to 1, which drops the skins added before.
static void R_DefaultSkin()
{
    skin_t *s = &skins[0];
    std::memset(s, 0, sizeof *s);
    std::snprintf(s->name, sizeof s->name, "zyrel");
    static const char *const defaults[][2] = {
        {"face", "SBOSLIFE"},   {"facename", "STZYREL"}, {"ability", "3"},
        {"spin", "1"},          {"vantor", "0"},         {"faceicon", "ZYRELICN"},
        {"nojumpspin", "0"},    {"multiability", "0"},   {"lightdash", "0"},
        {"homing", "0"},        {"ringslinger", "0"},    {"slingitem", "0"},
        {"thokitem", "0"},      {"spinitem", "0"},       {"waterskip", "0"},
        {"actionspd", "60"},    {"mindash", "15"},       {"maxdash", "60"},
        {"allowsuper", "1"},    {"superanims", "1"},     {"supercolor", "15"},
        {"superspin", "1"},     {"normalspeed", "36"},   {"runspeed", "28"},
        {"accelstart", "64"},   {"acceleration", "40"},  {"thrustfactor", "5"},
        {"jumpheight", "100"},  {"startcolor", "192"},   {"endcolor", "207"},
        {"prefcolor", "7"},     {"highres", "0"},        {"thokcolor", "0"},
        {"prefthokcolor", "0"}, {"runframe", "0"},
    };
    for (const auto &d : defaults)
        SetSkinField(s, d[0], d[1]);
    std::snprintf(s->boxindex, sizeof s->boxindex, "1");
    // Each skin sound slot gets the sound record that names it. R_AddSkins copies this table into
    // new skins, so they sound like this one until a keyword changes a slot.
    for (int r = 0; r < SKIN_SOUND_RECORDS; r++) {
        int index = skin_sound_hooks.skin_index ? skin_sound_hooks.skin_index(r) : -1;
        if (index >= 0 && index < NUMSKINSOUNDS)
            s->soundsid[index] = r;
    }
    s->spritedef = sprites[SPR_PLRN];
    skin_count = 1;
    CacheSkinPictures(0);
}

void R_AddSpriteDefs()
{
    for (int i = 0; i < MAXVIEWWIDTH + 1; i++)
        negonearray[i] = -1;
    numsprites = 0;
    for (int i = 0; i < NUMSPRITES; i++)
        if (sprite_names[i][0])
            numsprites++;
    if (!numsprites)
        I_FatalError("R_AddSpriteDefs: no sprites in namelist\n");
    fixed_t **tables[4] = {&sprite_width, &sprite_offset, &sprite_top_offset, &sprite_height};
    // The tables are allocated on the first call only. A restart keeps them and refills them from
    // row 0.
    for (fixed_t **t : tables)
        if (!*t)
            *t = static_cast<fixed_t *>(
                Z_AllocBlock(MAXSPRITELUMPS * sizeof(fixed_t), ZT_STATIC, nullptr, 2));
    sprite_lump_count = 0;
    // A restart reads every archive again from empty definitions.
    if (!sprites)
        sprites = static_cast<sprite_t *>(
            Z_AllocBlock(sizeof(sprite_t) * NUMSPRITES, ZT_STATIC, nullptr, 2));
    std::memset(sprites, 0, sizeof(sprite_t) * NUMSPRITES);
    for (int f = 0; f < wad_file_count; f++)
        R_AddFileSpriteDefs(f);
    // Needs the sprites of every archive in place, because it copies the player's sprite_t,
    // including its frames pointer, by value. The added skins follow, since they start from the
    // default skin's sounds.
    R_DefaultSkin();
    for (int f = 0; f < wad_file_count; f++)
        R_AddSkins(f);
}

// Compares without regard to case. An unknown name also gives 0, so a caller that has to tell "not
// found" from the default skin compares skins[0].name as well, as R_AddSkins does.
int R_SkinNumForName(const char *name)
{
    for (int i = 0; i < skin_count; i++)
        if (!strcasecmp(skins[i].name, name))
            return i;
    return 0;
}

// The words of an S_SKIN text: split at line ends, "=" and spaces; "//" and
// "#" comment out the rest of a line.
static std::vector<std::string> SkinWords(const std::string &text)
{
    std::vector<std::string> words;
    size_t i = 0, n = text.size();
    auto separator = [](char c) { return c == '\r' || c == '\n' || c == '=' || c == ' '; };
    while (i < n) {
        while (i < n && separator(text[i]))
            i++;
        if (i >= n)
            break;
        size_t start = i;
        while (i < n && !separator(text[i]))
            i++;
        std::string word = text.substr(start, i - start);
        // A comment is recognised where a word begins: "name = Foo # x" gives the words name and
        // Foo, while "a//b" stays one word.
        if (word.compare(0, 2, "//") == 0 || word[0] == '#') {
            while (i < n && text[i] != '\n')
                i++;
            continue;
        }
        words.push_back(word);
    }
    return words;
}

// Binds a skin sound keyword ("ds" + sound name); false when no sound matches.
static bool SkinSoundKeyword(skin_t *skin, const std::string &key, const std::string &value)
{
    if (!skin_sound_hooks.skin_index || !skin_sound_hooks.name || key.size() <= 2)
        return false;
    // Two characters are dropped from both the keyword and the value, without being compared with
    // anything.
    std::string sound = key.substr(2);
    std::string slotname = value.size() > 2 ? value.substr(2) : std::string();
    bool found = false;
    // More than one record may carry the same name, so the search goes on after a match. A slot of
    // 0 from alloc keeps the sound inherited from the default skin, but the keyword still counts
    // as known.
    for (int r = 1; r < SKIN_SOUND_RECORDS; r++) {
        int index = skin_sound_hooks.skin_index(r);
        const char *name = skin_sound_hooks.name(r);
        if (index < 0 || index >= NUMSKINSOUNDS || !name || strcasecmp(name, sound.c_str()))
            continue;
        found = true;
        int slot = skin_sound_hooks.alloc ? skin_sound_hooks.alloc(r, slotname.c_str()) : 0;
        if (slot)
            skin->soundsid[index] = slot;
    }
    return found;
}

// Reads each S_SKIN lump of an archive as pairs of words and then takes the skin's pictures,
// usually the lumps right after it. The index l is moved past those pictures, so the outer loop
// goes on at the next unread lump.
void R_AddSkins(int file)
{
    if (file < 0 || file >= wad_file_count || !wad_files[file] || !sprites)
        return;
    const archive_t *a = wad_files[file];
    bool warned = false;
    for (int l = 0; l < int(a->lump_count);) {
        if (std::strncmp(a->lumps[l].name, "S_SKIN", 6) != 0) {
            l++;
            continue;
        }
        int skinlump = l++;
        // Slot MAXSKINS is the last one, so a count above it means the table is full. The loop
        // still runs over the remaining lumps but warns once per call.
        if (skin_count > MAXSKINS) {
            if (!warned)
                CON_Output("ignored skin (%d skins maximum)\n", MAXSKINS);
            warned = true;
            continue;
        }
        int lump = (file << 16) | skinlump;
        std::string text(W_LumpSize(lump), '\0');
        W_ReadLumpData(lump, text.data());
        // The text ends at the first zero byte, so padding in the lump makes no words.
        text.resize(std::strlen(text.c_str()));

        int number = skin_count;
        skin_t *skin = &skins[number];
        std::memset(skin, 0, sizeof *skin);
        // Sounds the skin leaves alone are the default skin's.
        std::memcpy(skin->soundsid, skins[0].soundsid, sizeof skin->soundsid);
        // A numbered name stands until a usable "name" keyword replaces it.
        std::snprintf(skin->name, sizeof skin->name, "skin %d", number);
        bool boxindex = false;
        std::string sprite;
        std::vector<std::string> words = SkinWords(text);
        char lname[9];
        LumpName(&a->lumps[skinlump], lname);
        for (size_t w = 0; w < words.size(); w += 2) {
            // Keywords and values come in pairs, so an odd number of words is fatal.
            if (w + 1 >= words.size())
                I_FatalError("R_AddSkins: syntax error in S_SKIN lump# %d(%s) in WAD %s\n",
                             skinlump, lname, a->file_name);
            const std::string &key = words[w], &value = words[w + 1];
            // Handled apart from the field table, and matched in this exact case. The flag lets
            // the code after the loop write "0" when the keyword was absent.
            if (key == "boxindex") {
                SetField(skin, offsetof(skin_t, boxindex), sizeof skin->boxindex, value);
                boxindex = true;
                continue;
            }
            if (!strcasecmp(key.c_str(), "name")) {
                std::string lower = value;
                for (char &c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                // R_SkinNumForName gives 0 both for a free name and for the default skin, hence
                // the second comparison. A taken name gets the slot number appended: a second
                // "foo" in slot 3 becomes "foo3", and if that is taken too, the name "skin 3"
                // stays. The skin being read isn't counted yet, so it can't clash with itself.
                if (R_SkinNumForName(lower.c_str()) == 0 &&
                    strcasecmp(skins[0].name, lower.c_str()))
                    SetField(skin, offsetof(skin_t, name), sizeof skin->name, lower);
                else {
                    std::string numbered = lower + std::to_string(number);
                    if (R_SkinNumForName(numbered.c_str()) == 0 &&
                        strcasecmp(skins[0].name, numbered.c_str()))
                        SetField(skin, offsetof(skin_t, name), sizeof skin->name, numbered);
                }
                continue;
            }
            if (!strcasecmp(key.c_str(), "sprite")) {
                if (value.size() != 4) {
                    CON_Output("R_AddSkins: sprite name '%s' is not 4 characters\n", value.c_str());
                    continue;
                }
                sprite = value;
                for (char &c : sprite)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                continue;
            }
            bool text_field = false;
            for (const skinfield_t &f : skin_fields)
                if (!strcasecmp(f.key, key.c_str())) {
                    SetField(skin, f.offset, f.size, value);
                    text_field = true;
                }
            if (text_field) {
                if (!strcasecmp(key.c_str(), "startcolor")) {
                    // Sets the end of the colour range 16 above the start, wrapped to 0..255: 192
                    // gives 208 and 250 gives 10. An endcolor after startcolor overrides this,
                    // while one before it is overwritten.
                    int end = ((std::atoi(skin->startcolor) + 16) % 256 + 256) % 256;
                    SetField(skin, offsetof(skin_t, endcolor), sizeof skin->endcolor,
                             std::to_string(end));
                }
                continue;
            }
            if (!SkinSoundKeyword(skin, key, value))
                CON_Output("R_AddSkins: Unknown keyword '%s' in S_SKIN lump# %d (WAD %s)\n",
                           key.c_str(), skinlump, a->file_name);
        }
        if (!boxindex)
            std::snprintf(skin->boxindex, sizeof skin->boxindex, "0");

        if (!sprite.empty()) {
            bool named = false;
            // A sprite name from the game's list shares that sprite's frames. Any other name gets
            // a definition of its own, built from matching lumps anywhere in the archive.
            for (int i = 0; i < NUMSPRITES; i++)
                if (!std::strncmp(sprite_names[i], sprite.c_str(), 4) && sprite_names[i][0]) {
                    skin->spritedef = sprites[i];
                    named = true;
                }
            if (!named)
                R_AddSingleSpriteDef(sprite.c_str(), &skin->spritedef, file, 0, int(a->lump_count));
            // Steps over the skin's own pictures when they follow the S_SKIN lump directly.
            while (l < int(a->lump_count) && !std::strncmp(a->lumps[l].name, sprite.c_str(), 4))
                l++;
        } else if (l < int(a->lump_count) && std::strncmp(a->lumps[l].name, "S_SKIN", 6)) {
            // The run stops at the next skin, so a skin without frames
            // leaves the following S_SKIN lumps to be read.
            char prefix[5];
            std::memcpy(prefix, a->lumps[l].name, 4);
            prefix[4] = 0;
            // With no sprite keyword, the first lump after S_SKIN gives the four-character prefix,
            // and the frames come from the unbroken run of lumps that share it.
            int first = l;
            while (l < int(a->lump_count) && !std::strncmp(a->lumps[l].name, prefix, 4) &&
                   std::strncmp(a->lumps[l].name, "S_SKIN", 6))
                l++;
            R_AddSingleSpriteDef(prefix, &skin->spritedef, file, first, l);
        }

        // Counted once the record is complete. R_RebuildSkinTranslations loops up to skin_count,
        // so it has to come after the increment for the new skin to get its colours.
        skin_count++;
        R_RebuildSkinTranslations();
        CON_Output("added skin '%s'\n", skin->name);
        CacheSkinPictures(number);
    }
}

void R_RebuildSkinTranslations()
{
    for (int i = 0; i < skin_count; i++)
        R_BuildPlayerTranslation(i, std::atoi(skins[i].startcolor), std::atoi(skins[i].endcolor));
}

static int TextValue(const char *text)
{
    // Text that doesn't start with a number counts as 0.
    return std::atoi(text);
}

void R_SetPlayerSkinNum(player_t *player, int skin)
{
    // An unknown number falls back to the default skin's index and sprite but returns before the
    // numbers below are copied, so the player keeps the abilities and speeds they had.
    if (skin < 0 || skin >= skin_count) {
        CON_Output("Skin %d not found\n", skin);
        player->skin = 0;
        if (player->mo)
            player->mo->skin = &skins[0];
        return;
    }
    const skin_t &s = skins[skin];
    player->skin = skin;
    if (player->mo) {
        player->mo->skin = &skins[skin];
        // The half-size flag belongs to the skin, so it is set or cleared on the body at each
        // change.
        if (TextValue(s.highres))
            player->mo->flags |= OF_HIRES;
        else
            player->mo->flags &= ~uint32_t(OF_HIRES);
    }
    player->ability = TextValue(s.ability);
    struct {
        const char *text;
        int32_t bit;
    } const flags[] = {{s.spin, 0x2},        {s.nojumpspin, 0x4}, {s.allowsuper, 0x8},
                       {s.superanims, 0x10}, {s.superspin, 0x20}, {s.multiability, 0x40},
                       {s.lightdash, 0x80},  {s.homing, 0x100},   {s.ringslinger, 0x200}};
    // Cleared first, so nothing of the previous skin's flags remains. A bit is set when the value
    // is exactly 1; a 2 leaves it off.
    player->charflags = 0;
    for (const auto &f : flags)
        if (TextValue(f.text) == 1)
            player->charflags |= f.bit;
    player->boardclass = TextValue(s.vantor);
    player->slingitem = TextValue(s.slingitem);
    player->thokitem = TextValue(s.thokitem);
    player->spinitem = TextValue(s.spinitem);
    player->waterskip = TextValue(s.waterskip);
    player->actionspd = TextValue(s.actionspd);
    player->mindash = TextValue(s.mindash);
    player->maxdash = TextValue(s.maxdash);
    player->supercolor = TextValue(s.supercolor) % 16;
    // Limits from above what a skin may ask for: a normalspeed of 50 is taken as 36, while smaller
    // values pass unchanged.
    auto cap = [](int v, int most) { return v > most ? most : v; };
    player->normalspeed = cap(TextValue(s.normalspeed), 36);
    player->runspeed = TextValue(s.runspeed);
    player->thrustfactor = cap(TextValue(s.thrustfactor), 5);
    player->accelstart = cap(TextValue(s.accelstart), 192);
    player->acceleration = cap(TextValue(s.acceleration), 50);
    player->jumpfactor = 100; // every character jumps the same height
    player->thokcolor = TextValue(s.thokcolor);
    player->prefthokcolor = TextValue(s.prefthokcolor);
    player->runframe = TextValue(s.runframe);
    player->boxindex = TextValue(s.boxindex);
    player->startcolor = TextValue(s.startcolor);
    player->endcolor = TextValue(s.endcolor);
    player->prefcolor = TextValue(s.prefcolor);
}

void R_SetPlayerSkinByName(player_t *player, const char *name)
{
    for (int i = 0; i < skin_count; i++)
        if (!strcasecmp(skins[i].name, name)) {
            R_SetPlayerSkinNum(player, i);
            return;
        }
    CON_Output("Skin %s not found\n", name);
    player->skin = 0;
    if (player->mo)
        player->mo->skin = &skins[0];
}

// Changes a variable with its action flag taken off, so CVAR_ApplyValue doesn't see it as one with
// an action. The flag is put back afterwards if it was set before.
void R_SetVariableQuietly(cvar_t *var, const char *text, int)
{
    if (!var)
        return;
    uint32_t action = var->flags & CVF_ACTION;
    var->flags &= ~uint32_t(CVF_ACTION);
    CVAR_ApplyValue(var, text);
    var->flags |= action;
}

// Stores the colour in the player, the console variable and the flag bits of the body, then
// applies the skin. An invalid skin number leaves the "skin" variable alone, and
// R_SetPlayerSkinNum then falls back to skin 0.
void R_SetPlayerSkinAndColor(player_t *player, int skin, int colour)
{
    // A true modulo, so a negative colour sets no flag bits above the colour.
    colour = ((colour % 16) + 16) % 16;
    player->skincolor = colour;
    if (skin >= 0 && skin < skin_count)
        R_SetVariableQuietly(CVAR_Lookup("skin"), skins[skin].name, 0);
    R_SetVariableQuietly(CVAR_Lookup("color"), std::to_string(colour).c_str(), 0);
    if (player->mo)
        player->mo->flags =
            (player->mo->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(colour) << OF_COLORSHIFT);
    R_SetPlayerSkinNum(player, skin);
}

const sprite_t *R_ObjectSpriteDef(const mobj_t *object)
{
    // A skin takes precedence over the object's own sprite number, so a skinned body is drawn with
    // the skin's frames whatever its state names.
    if (object->skin)
        return &static_cast<const skin_t *>(object->skin)->spritedef;
    if (!sprites || object->sprite < 0 || object->sprite >= NUMSPRITES)
        return nullptr;
    return &sprites[object->sprite];
}

// The drawing half: projection of objects into sprites, the sort, the draw
// nodes and the masked scene.

projsprite_t projsprites[MAXVISSPRITES + 1];
// Counts the projected sprites of the frame. It reaches MAXVISSPRITES + 1 once the extra record at
// the end of the pool is in use, so that record is sorted and drawn like the others.
int numprojsprites;

// Translucency levels of a frame (bits 16..18) and what the other frame bits mean.
constexpr int32_t FF_DARKEN = 0x80000;
// The last translucency level with a table (TRANSFX1); 6 and 7 draw as it.
constexpr int MAXTRANSLEVEL = 5;
// Light-list flags of the 3D floor that starts a light: it cuts the sprites
// it passes through, and it casts no light of its own.
constexpr uint32_t FOF_CUTSPRITES = 0x100, FOF_NOSHADE = 0x20;
// Nearest an object may be to the eye and still be projected (4.0 units).
constexpr fixed_t MINZ = 4 * FRACUNIT;
// Marks a clip row not yet set by any wall.
constexpr int16_t CLIP_UNSET = -2;

// Per sector, the visit count of the view that last projected its objects.
static std::vector<int> sector_projected;
// The light rows of the sector being projected (rows of 48 scale steps).
static const uint8_t *const *spritelights;

void R_ResetSprites()
{
    numprojsprites = 0;
}

projsprite_t *R_NewSprite()
{
    projsprite_t *spr;
    // When the pool is full, further requests get the same extra record, cleared each time, and
    // the last sprite to use it is the one drawn. No caller has to handle a null.
    if (numprojsprites >= MAXVISSPRITES) {
        spr = &projsprites[MAXVISSPRITES];
        numprojsprites = MAXVISSPRITES + 1;
    } else {
        spr = &projsprites[numprojsprites++];
    }
    *spr = projsprite_t{};
    return spr;
}

// Warns once for each sprite definition and frame that cannot be drawn.
static void R_WarnBadFrame(const mobj_t *thing, const sprite_t *def, int frame)
{
    // Lives as long as the program, so a broken frame is reported once and not on every frame
    // drawn.
    static std::set<std::pair<const sprite_t *, int>> warned;
    if (!warned.insert({def, frame}).second)
        return;
    const char *name =
        thing->sprite >= 0 && thing->sprite < NUMSPRITES ? sprite_names[thing->sprite] : "????";
    CON_Output("WARNING: R_ProjectSprite: sprite %.4s has no frame %c\n", name, char('A' + frame));
}

// The light row and colormap of a sprite by its light rows and flags.
static void R_SpriteColormap(projsprite_t *spr, int32_t frame, uint32_t flags2,
                             const uint8_t *const *lights)
{
    // Level n uses table n - 1: level 3 takes table 2, and levels 6 and 7 are lowered to 5 and
    // take table 4. Darkening wins over a translucency level, and a level wins over the
    // translucent flag of the object.
    int level = (frame & FF_TRANSMASK) >> FF_TRANSSHIFT;
    if (level > MAXTRANSLEVEL)
        level = MAXTRANSLEVEL;
    spr->darken = false;
    spr->transmap = nullptr;
    if (frame & FF_DARKEN)
        spr->darken = true;
    else if (level && transtables)
        spr->transmap = R_TransTable(level - 1);
    else if ((flags2 & OF2_TRANSLUCENT) && transtables)
        spr->transmap = R_TransTable(TR_HI);
    // Fog forces lighting by distance even on full-bright and translucent sprites, which would
    // otherwise use the first colormap row.
    bool fog = spr->extra_colormap && spr->extra_colormap->fog;
    if (spr->darken) {
        // R_DrawSprite reads null as the plain colormaps and then skips the sector's own colormap.
        spr->colormap = nullptr;
    } else if ((!(frame & FF_FULLBRIGHT) && !spr->transmap && !(flags2 & OF2_TRANSLUCENT)) || fog) {
        // A larger scale means a nearer sprite and picks a higher entry in the light row; the ends
        // are clamped.
        int index = spr->xscale >> LIGHTSCALESHIFT;
        spr->colormap = lights[index < 0 ? 0 : index >= MAXLIGHTSCALE ? MAXLIGHTSCALE - 1 : index];
    } else {
        spr->colormap = colormaps;
    }
}

static const uint8_t *const *R_LightRows(int lightlevel)
{
    int row = lightlevel >> LIGHTSEGSHIFT;
    return scalelight[row < 0 ? 0 : row >= LIGHTLEVELS ? LIGHTLEVELS - 1 : row];
}

// Splits a sprite at every light of its sector that cuts through its picture
// on screen: the part above keeps the light it had, each part below takes
// the light under the cut (unless that 3D floor casts none).
static void R_CutSpriteAtLights(projsprite_t *spr, const mobj_t *thing, const sector_t *sector)
{
    // Relies on the lights running from top to bottom, since each cut goes on with the part it has
    // just made. A sprite on rows 40 to 100 with cuts at rows 60 and 80 becomes 40..60, 60..80 and
    // 80..100. The heights gz and gzt stay those of the whole picture in every part.
    for (int i = 1; i < sector->numlights; i++) {
        const sectorlight_t &e = sector->lightlist[i];
        if (!(e.flags & FOF_CUTSPRITES) || e.height >= spr->gzt || e.height <= spr->gz)
            continue;
        int64_t row =
            (int64_t(centeryfrac) - ((int64_t(e.height) - viewz) * spr->scale >> FRACBITS)) >>
            FRACBITS;
        if (row < 0 || row >= viewwindowheight)
            continue;
        projsprite_t *below = R_NewSprite();
        // A full pool hands out the overflow record, which may be this one.
        if (below == spr)
            return;
        *below = *spr;
        // Bit 2 marks a part cut at its bottom and bit 1 a part cut at its top, so a middle piece
        // carries both. R_DrawSprite turns these bits into clip rows.
        spr->cut |= 2;
        spr->szt = int(row);
        below->cut = 1;
        below->sz = int(row);
        // A 3D floor that casts no light leaves the part below as lit as the one above.
        if (!(e.flags & FOF_NOSHADE)) {
            below->extra_colormap = e.extra_colormap;
            R_SpriteColormap(below, thing->frame, thing->flags2,
                             R_LightRows(e.lightlevel ? *e.lightlevel : sector->lightlevel));
        }
        spr = below;
    }
}

// A map point in view space: its depth tz and sideways offset tx, with the
// scales at that depth; false when it lies too near or outside the 90-degree
// field.
struct viewpoint_t {
    fixed_t tz, tx, xscale, yscale;
};
static bool R_TransformToView(fixed_t x, fixed_t y, viewpoint_t *v)
{
    fixed_t tr_x = x - viewx, tr_y = y - viewy;
    // Turns the point around the eye. Facing along +x from the origin, the point (100, -20) gets
    // tz 100 and tx 20, and a positive tx lies to the right.
    v->tz = FixedProduct(tr_x, viewcos) + FixedProduct(tr_y, viewsin);
    // Tested before the divisions, so the scales are worked out only for depths of at least MINZ.
    if (v->tz < MINZ)
        return false;
    v->xscale = R_SafeDiv(centerxfrac, v->tz);
    v->yscale = R_SafeDiv(projectiony, v->tz);
    v->tx = FixedProduct(tr_x, viewsin) - FixedProduct(tr_y, viewcos);
    // Accepts a sideways offset of up to four times the depth: at a depth of 100, a point 400 to
    // the side still passes. A wide picture can reach into view from there, and the callers'
    // column tests drop those that don't.
    return std::llabs(int64_t(v->tx)) <= 4 * int64_t(v->tz);
}

// Turns one object into a record of columns, rows, scales and light for R_DrawSprite. All tests
// that can reject the object come before R_NewSprite, so unseen objects use up no place in the
// pool.
void R_ProjectSprite(mobj_t *thing)
{
    viewpoint_t v;
    if (!R_TransformToView(thing->x, thing->y, &v))
        return;
    const fixed_t tx = v.tx, xscale = v.xscale, yscale = v.yscale;

    const sprite_t *def = R_ObjectSpriteDef(thing);
    int frame = thing->frame & FF_FRAMEMASK;
    if (!def || !def->frames || frame >= def->numframes) {
        if (def)
            R_WarnBadFrame(thing, def, frame);
        return;
    }
    const spriterotations_t &rot = def->frames[frame];
    unsigned r = 0;
    if (rot.rotate == 1)
        r = (R_ViewAngleTo(thing->x, thing->y) - thing->angle - 0x70000000u) >> 29;
    int index = rot.spritelump[r];
    if (rot.rotate < 0 || index < 0 || index >= sprite_lump_count) {
        R_WarnBadFrame(thing, def, frame);
        return;
    }
    bool flip = rot.flip[r] != 0;
    fixed_t width = sprite_width[index], offset = sprite_offset[index];
    fixed_t topoffset = sprite_top_offset[index], height = sprite_height[index];
    bool half = thing->flags & OF_HIRES;
    // The flag draws the picture at half its size, so its measures are halved here, while the
    // stepping through its columns is doubled further down.
    if (half) {
        width /= 2;
        offset /= 2;
        topoffset /= 2;
        height /= 2;
    }

    int64_t left = int64_t(tx) - offset;
    // Worked in 64 bits, since a near object's edges can lie far off screen. With centre column
    // 160, tx 0, offset 16, width 32 and a scale of 2.0, the sprite covers columns 128 to 191.
    int x1 = int((int64_t(centerxfrac) + (left * xscale >> FRACBITS)) >> FRACBITS);
    if (x1 > viewwidth)
        return;
    int x2 = int(((int64_t(centerxfrac) + ((left + width) * xscale >> FRACBITS)) >> FRACBITS) - 1);
    if (x2 < 0)
        return;

    fixed_t gzt = thing->z + topoffset;
    sector_t *sector = thing->subsector ? thing->subsector->sector : nullptr;
    const uint8_t *const *lights = spritelights;
    colormap_t *extra = sector ? static_cast<colormap_t *>(sector->extra_colormap) : nullptr;
    if (sector && sector->lightlist && sector->numlights > 0) {
        // The light is the one at the sprite's top; parts below lower lights are relit by
        // R_CutSpriteAtLights. A light without a level of its own takes the sector's.
        const sectorlight_t &e = sector->lightlist[R_LightListIndexAt(sector, gzt, 0)];
        lights = R_LightRows(e.lightlevel ? *e.lightlevel : sector->lightlevel);
        extra = e.extra_colormap;
    }
    if (!lights)
        lights = R_LightRows(sector ? sector->lightlevel : 255);

    // An object on the other side of its height-control sector's fake floor
    // or ceiling from the eye is not seen.
    int32_t heightsec = sector ? sector->heightsec : -1;
    if (heightsec < 0 || heightsec >= num_sectors)
        heightsec = -1;
    if (heightsec != -1) {
        const sector_t &h = map_sectors[heightsec];
        int32_t p = viewmobj && viewmobj->subsector ? viewmobj->subsector->sector->heightsec : -1;
        const sector_t *ps = p >= 0 && p < num_sectors ? &map_sectors[p] : nullptr;
        // The eye counts as above the fake floor when its sector has no height-control sector.
        // From above, a sprite whose top is under the object's fake floor is dropped: floor 0 and
        // top -8. From below, an object standing at or over that floor is dropped.
        if (!ps || viewz >= ps->floorheight) {
            if (gzt < h.floorheight)
                return;
        } else if (thing->z >= h.floorheight) {
            return;
        }
        // The same test mirrored for the fake ceiling: from under it, objects based at or above it
        // are dropped, and from over it, those whose top is below.
        if (!ps || ps->ceilingheight >= viewz) {
            if (thing->z >= h.ceilingheight)
                return;
        } else if (viewz >= h.ceilingheight && gzt < h.ceilingheight) {
            return;
        }
    }

    projsprite_t *spr = R_NewSprite();
    spr->heightsec = heightsec;
    spr->mobjflags = thing->flags;
    spr->mobj = thing;
    spr->scale = yscale;
    spr->xscale = xscale;
    spr->sector = sector;
    spr->extra_colormap = extra;
    spr->gx = thing->x;
    spr->gy = thing->y;
    spr->gzt = gzt;
    // The picture's extent (gz to gzt) is kept apart from the object's own (pz to pzt), because
    // offsets in the picture can shift it away from the object's z.
    spr->gz = gzt - height;
    spr->pz = thing->z;
    spr->pzt = thing->z + thing->height;
    spr->thingheight = thing->height;
    spr->texturemid = gzt - viewz;
    spr->x1 = x1 < 0 ? 0 : x1;
    spr->x2 = x2 >= viewwidth ? viewwidth - 1 : x2;
    // sz is the top row on screen and szt the bottom one. Neither is clipped to the view here;
    // R_DrawMaskedScene drops sprites whose rows all miss it.
    spr->sz = int((int64_t(centeryfrac) - (int64_t(gzt - viewz) * yscale >> FRACBITS)) >> FRACBITS);
    spr->szt =
        int((int64_t(centeryfrac) - (int64_t(spr->gz - viewz) * yscale >> FRACBITS)) >> FRACBITS);
    fixed_t iscale = R_SafeDiv(FRACUNIT, xscale);
    if (flip) {
        // One unit less than the full width lands in the last column: 32.0 - 1 gives column 31.
        // The unhalved width is used, because picture columns are counted at their real number.
        spr->startfrac = sprite_width[index] - 1;
        spr->xiscale = -iscale;
    } else {
        spr->startfrac = 0;
        spr->xiscale = iscale;
    }
    // A half-size picture steps two picture columns per screen column.
    if (spr->x1 > x1)
        spr->startfrac += (half ? 2 * spr->xiscale : spr->xiscale) * (spr->x1 - x1);
    spr->patch = rot.lump[r];
    // Reads the scale and extra_colormap set above. The cutting comes last because it copies the
    // finished record for each part.
    R_SpriteColormap(spr, thing->frame, thing->flags2, lights);
    if (sector && sector->lightlist)
        R_CutSpriteAtLights(spr, thing, sector);
}

void R_ProjectWeatherSprite(precip_t *precip)
{
    viewpoint_t v;
    if (!R_TransformToView(precip->x, precip->y, &v))
        return;
    const fixed_t tx = v.tx, xscale = v.xscale, yscale = v.yscale;
    // The drop's state may name any sprite and frame: draw only those that exist.
    if (!sprites || precip->sprite < 0 || precip->sprite >= NUMSPRITES)
        return;
    const sprite_t *def = &sprites[precip->sprite];
    int frame = precip->frame & FF_FRAMEMASK;
    if (!def->frames || frame >= def->numframes)
        return;
    // Weather uses the first picture of the frame whatever the angle, and ignores the flip flag.
    const spriterotations_t &rot = def->frames[frame];
    int index = rot.spritelump[0];
    if (rot.rotate < 0 || index < 0 || index >= sprite_lump_count)
        return;
    fixed_t width = sprite_width[index], offset = sprite_offset[index];
    int64_t left = int64_t(tx) - offset;
    int x1 = int((int64_t(centerxfrac) + (left * xscale >> FRACBITS)) >> FRACBITS);
    if (x1 > viewwidth)
        return;
    int x2 = int(((int64_t(centerxfrac) + ((left + width) * xscale >> FRACBITS)) >> FRACBITS) - 1);
    if (x2 < 0)
        return;

    projsprite_t *spr = R_NewSprite();
    // Makes R_DrawSprite clip the drop at wall silhouettes without comparing heights. With
    // heightsec at -1 it also skips the fake floor and ceiling.
    spr->precip = true;
    spr->heightsec = -1;
    spr->scale = yscale;
    spr->xscale = xscale;
    spr->sector = precip->subsector ? precip->subsector->sector : nullptr;
    spr->gx = precip->x;
    spr->gy = precip->y;
    spr->gzt = precip->z + sprite_top_offset[index];
    spr->gz = spr->gzt - sprite_height[index];
    spr->pz = precip->z;
    spr->thingheight = 4 * FRACUNIT;
    spr->pzt = precip->z + spr->thingheight;
    spr->texturemid = spr->gzt - viewz;
    spr->x1 = x1 < 0 ? 0 : x1;
    spr->x2 = x2 >= viewwidth ? viewwidth - 1 : x2;
    spr->sz =
        int((int64_t(centeryfrac) - (int64_t(spr->texturemid) * yscale >> FRACBITS)) >> FRACBITS);
    spr->szt =
        int((int64_t(centeryfrac) - (int64_t(spr->gz - viewz) * yscale >> FRACBITS)) >> FRACBITS);
    spr->xiscale = R_SafeDiv(FRACUNIT, xscale);
    spr->startfrac = spr->x1 > x1 ? spr->xiscale * (spr->x1 - x1) : 0;
    spr->patch = rot.lump[0];
    // Drawn at full brightness, so sector light has no effect on it.
    spr->colormap = colormaps;
    int level = (precip->frame & FF_TRANSMASK) >> FF_TRANSSHIFT;
    if (level > MAXTRANSLEVEL)
        level = MAXTRANSLEVEL;
    if (level && transtables)
        spr->transmap = R_TransTable(level - 1);
}

// Approximate distance between two map points: the larger difference plus
// half the smaller, saturated to the 16.16 range.
static fixed_t R_ApproxDistance(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    // For differences of 30 and 40 this gives 70 - 15 = 55, where the true distance is 50.
    int64_t d = dx + dy - (dx < dy ? dx : dy) / 2;
    return fixed_t(d > INT32_MAX ? INT32_MAX : d);
}

// The objects from which near things are measured this frame: the shown
// player's and, in split screen, the second local player's (null when absent).
static const mobj_t *R_Viewer(int which)
{
    static int frame = -1;
    static const mobj_t *viewers[2];
    // Found once per framecount and then reused, since it is asked for many objects in a frame.
    if (frame != framecount) {
        frame = framecount;
        viewers[0] = viewers[1] = nullptr;
        bool split = cv_splitscreen.value && r_is_second_local;
        const player_t *shown = viewplayer;
        // When the second player's view is being drawn, the first slot takes the console player
        // instead. Both halves of the screen thus measure from the same two bodies.
        if (split && shown && r_is_second_local(shown) && consoleplayer >= 0 &&
            consoleplayer < MAXPLAYERS)
            shown = &player_slots[consoleplayer];
        viewers[0] = shown ? shown->mo : nullptr;
        for (int i = 0; split && i < MAXPLAYERS; i++)
            if (player_in_game[i] && r_is_second_local(&player_slots[i]))
                viewers[1] = player_slots[i].mo;
    }
    return viewers[which];
}

// Whether a point is within `limit` (approximate distance) of a viewer.
static bool R_NearViewer(fixed_t x, fixed_t y, fixed_t limit, bool inclusive)
{
    for (int k = 0; k < 2; k++) {
        const mobj_t *v = R_Viewer(k);
        if (!v)
            continue;
        fixed_t d = R_ApproxDistance(v->x, v->y, x, y);
        if (inclusive ? d <= limit : d < limit)
            return true;
    }
    return false;
}

// Projects the objects of a sector the first time it is met in a view; a sector is reached once
// for each of its visible parts, and validcount tells the repeats apart. The light argument
// matters only for a sector with a height-control sector and no light list.
void R_AddSectorSprites(sector_t *sector, int light)
{
    if (render_system != RENDER_SOFTWARE || !sector || !map_sectors)
        return;
    ptrdiff_t number = sector - map_sectors;
    if (number < 0 || number >= num_sectors)
        return;
    if (sector_projected.size() < size_t(num_sectors))
        sector_projected.assign(size_t(num_sectors), validcount - 1);
    if (sector_projected[size_t(number)] == validcount)
        return;
    sector_projected[size_t(number)] = validcount;
    // Null makes R_ProjectSprite choose the light itself, which it has to do for each object when
    // the sector has a light list.
    spritelights = nullptr;
    if (!sector->lightlist || sector->numlights == 0)
        spritelights = R_LightRows(sector->heightsec == -1 ? sector->lightlevel : light);
    bool near_only = (level_type & LF_NEARSPRITES) != 0;
    for (mobj_t *thing = sector->thinglist; thing; thing = thing->snext) {
        if (thing->flags2 & OF2_HIDDEN)
            continue;
        if (near_only && !R_NearViewer(thing->x, thing->y, NEARSPRITE_DIST, true))
            continue;
        R_ProjectSprite(thing);
    }
    // Rain and snow only while the shown player takes part, and only near a viewer.
    ptrdiff_t shown = viewplayer ? viewplayer - player_slots : -1;
    if (shown < 0 || shown >= MAXPLAYERS || !player_in_game[shown])
        return;
    // Widened before the shift, since 32768 map units already overflow 16.16. Negative settings
    // become 0, and because drops are tested with a strict comparison, 0 draws none.
    int64_t dist = int64_t(cv_precipdist.value) << FRACBITS;
    fixed_t limit = fixed_t(dist > INT32_MAX ? INT32_MAX : dist < 0 ? 0 : dist);
    for (precip_t *drop = sector->preciplist; drop; drop = drop->snext)
        if (R_NearViewer(drop->x, drop->y, limit, false))
            R_ProjectWeatherSprite(drop);
}

// Links the pool into a list from smallest to largest scale, so the farthest sprite comes first.
// The records stay in place. Equal scales keep pool order: scales 5, 2, 5, 1 come out as 1, 2,
// first 5, second 5.
projsprite_t *R_SortSprites()
{
    int count = numprojsprites;
    if (count == 0)
        return nullptr;
    projsprite_t unsorted{};
    unsorted.next = unsorted.prev = &unsorted;
    for (int i = 0; i < count; i++) {
        projsprite_t *s = &projsprites[i];
        s->prev = unsorted.prev;
        s->next = &unsorted;
        unsorted.prev->next = s;
        unsorted.prev = s;
    }
    // The smallest remaining scale, the first in pool order among equals,
    // goes to the end of the sorted list each time.
    projsprite_t *head = nullptr, *tail = nullptr;
    for (int i = 0; i < count; i++) {
        projsprite_t *best = unsorted.next;
        for (projsprite_t *s = best->next; s != &unsorted; s = s->next)
            if (s->scale < best->scale)
                best = s;
        // Taken out of the ring before its links are reused for the result. By the end no record
        // refers to the local sentinel, which disappears with this call.
        best->prev->next = best->next;
        best->next->prev = best->prev;
        best->prev = tail;
        best->next = nullptr;
        if (tail)
            tail->next = best;
        else
            head = best;
        tail = best;
    }
    return head;
}

// One entry of the masked scene: exactly one of the kinds is set.
struct drawnode_t {
    // A thickseg comes together with its ffloor; the other kinds stand alone. R_DrawMaskedScene
    // picks the drawing routine by the pointer that isn't null.
    plane_t *plane;
    drawnwall_t *seg;      // a masked middle texture
    drawnwall_t *thickseg; // a 3D-floor side on this range ...
    fof_t *ffloor;         // ... of this 3D floor
    projsprite_t *sprite;
    drawnode_t *next, *prev;
};

// Sentinels of the free and the used list.
static drawnode_t nodebank, nodehead;

void R_ResetDrawNodes()
{
    // Both lists are rings, and an empty one is a sentinel that points at itself.
    nodebank.next = nodebank.prev = &nodebank;
    nodehead.next = nodehead.prev = &nodehead;
}

// A cleared node linked in before `before` (the used list's sentinel: at the end).
static drawnode_t *R_NewDrawNode(drawnode_t *before)
{
    // A null link means the sentinels were never set up. Otherwise a node comes from the free
    // list, and malloc is called only when that is empty, so allocation settles at the largest
    // scene drawn.
    if (!nodebank.next)
        R_ResetDrawNodes();
    drawnode_t *node = nodebank.next;
    if (node == &nodebank) {
        node = static_cast<drawnode_t *>(std::malloc(sizeof(drawnode_t)));
        if (!node)
            I_FatalError("No more free memory to CreateDrawNode");
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    *node = drawnode_t{};
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    return node;
}

static void R_ReleaseDrawNode(drawnode_t *node)
{
    node->prev->next = node->next;
    // The node goes back to the front of the free list and isn't given to free(). Its links then
    // belong to that list, so a caller has to fetch the next node from nodehead.
    node->next->prev = node->prev;
    node->next = nodebank.next;
    node->prev = &nodebank;
    nodebank.next->prev = node;
    nodebank.next = node;
}

static fixed_t R_RangeScaleAt(const drawnwall_t *ds, int x)
{
    // Clamped to the wall's own columns, because a sprite's middle may lie beside the wall and the
    // scale isn't meant to run on past its ends.
    x = x < ds->x1 ? ds->x1 : x > ds->x2 ? ds->x2 : x;
    return ds->scale1 + (x - ds->x1) * ds->scalestep;
}

// Whether a wall range, from its scales, stands in front of part of a sprite.
static bool R_WallHidesSprite(const drawnwall_t *ds, const projsprite_t *spr)
{
    if (ds->x1 > spr->x2 || ds->x2 < spr->x1)
        return false;
    // A larger scale is nearer. The sprite has to be behind the wall's nearest end and also behind
    // its scale at the sprite's middle column, so a slanted wall is judged where the sprite
    // stands.
    fixed_t far = ds->scale1 > ds->scale2 ? ds->scale1 : ds->scale2;
    return spr->scale < far && spr->scale < R_RangeScaleAt(ds, (spr->x1 + spr->x2) / 2);
}

// Whether a 3D-floor plane lies between the eye and the sprite and in front
// of it somewhere on the rows they share.
static bool R_PlaneHidesSprite(const plane_t *pl, const projsprite_t *spr)
{
    fixed_t h = pl->height;
    // A plane at eye height shows no surface and fits neither case, which also keeps dz below from
    // being zero.
    bool below = h < viewz && h > spr->gzt; // seen from above, over the sprite
    bool above = h > viewz && h < spr->gz;  // seen from below, under it
    if (!(below || above))
        return false;
    int x1 = pl->minx > spr->x1 ? pl->minx : spr->x1;
    int x2 = pl->maxx < spr->x2 ? pl->maxx : spr->x2;
    int64_t dz = int64_t(viewz) - h;
    for (int x = x1; x <= x2; x++) {
        // A top of 0xFFFF marks a column in which the plane has no rows.
        if (pl->top[x] == 0xFFFF || pl->top[x] > pl->bottom[x])
            continue;
        int top = pl->top[x] > spr->sz ? pl->top[x] : spr->sz;
        int bottom = pl->bottom[x] < spr->szt ? pl->bottom[x] : spr->szt;
        if (top > bottom)
            continue;
        // The plane is nearest on the row farthest from the horizon; its
        // scale there is the row's distance from the horizon over the height.
        int row = below ? bottom : top;
        // The row distance and dz have the same sign in both cases, so the scale is positive.
        // Fifty rows under the horizon with the plane 100 units below the eye gives 32768, a scale
        // of 0.5.
        int64_t scale = (int64_t(row - centery) << 32) / dz;
        if (scale > spr->scale)
            return true;
    }
    return false;
}

static bool R_NodeHidesSprite(const drawnode_t *node, const projsprite_t *spr)
{
    if (node->plane)
        return R_PlaneHidesSprite(node->plane, spr);
    if (node->seg)
        return R_WallHidesSprite(node->seg, spr);
    if (node->thickseg)
        return R_WallHidesSprite(node->thickseg, spr);
    const projsprite_t *o = node->sprite;
    // Another sprite hides this one when their columns and rows overlap on screen and the other
    // has the larger scale.
    return o->x1 <= spr->x2 && o->x2 >= spr->x1 && o->sz <= spr->szt && o->szt >= spr->sz &&
           spr->scale < o->scale;
}

// The frame's 3D-floor planes, farthest in height from the eye first.
constexpr int MAXFOFPLANES = 1024;
static void R_AddPlaneNodes()
{
    static plane_t *found[MAXFOFPLANES];
    int count = R_CollectFofPlanes(found, MAXFOFPLANES);
    int n = 0;
    for (int i = 0; i < count; i++) {
        plane_t *pl = found[i];
        // Has to run before the test below, which reads the rows it works out. Kept planes are
        // packed to the front of the same array, as n never passes i.
        R_PlaneBounds(pl);
        // Entirely above the view, below it, or without rows.
        if (pl->high <= pl->low && pl->low >= 0 && pl->high < viewwindowheight)
            found[n++] = pl;
    }
    std::span<plane_t *> planes(found, size_t(n));
    for (size_t i = 0; i < planes.size(); i++)
        for (size_t j = i + 1; j < planes.size(); j++) {
            // Compares the height distance from the eye. With the eye at 41, planes at 0, 64 and
            // 128 are 41, 23 and 87 away and end up in the order 128, 0, 64, so those nearest in
            // height are drawn last.
            int64_t a = std::llabs(int64_t(planes[i]->height) - viewz);
            int64_t b = std::llabs(int64_t(planes[j]->height) - viewz);
            if (b > a)
                std::swap(planes[i], planes[j]);
        }
    for (plane_t *pl : planes)
        R_NewDrawNode(&nodehead)->plane = pl;
}

// Rows in 16.16 that limit masked columns further. The limit applies only while both are set.
fixed_t masked_window_top = MASKED_WINDOW_UNSET, masked_window_bottom = MASKED_WINDOW_UNSET;

// The clip rows of the sprite being drawn and the picture's top on screen.
static int16_t clipbot[MAXVIEWWIDTH], cliptop[MAXVIEWWIDTH];
// Set by R_DrawSprite for each sprite and read by R_MaskedColumn for every column of it.
static fixed_t sprtopscreen, spryscale;

// Draws the posts of one picture column between the sprite's clip rows.
static void R_MaskedColumn(const uint8_t *lump, size_t size, size_t at)
{
    // Each post shifts dc_texturemid to its own first pixel, so the value is kept and put back for
    // the next column.
    fixed_t basemid = dc_texturemid;
    // A post is its start row, its length, one spare byte, the pixels and another spare byte,
    // which explains the 3 before the data and the 4 in the step. A start of 0xFF ends the column,
    // and a post that would run past the lump ends it as well.
    while (at + 3 <= size && lump[at] != 0xFF) {
        int topdelta = lump[at], length = lump[at + 1];
        if (at + 3 + size_t(length) > size)
            break;
        // With the picture's top at row 50 and a scale of 2.0, a post starting at 4 with length 8
        // spans 58.0 to 74.0 and draws rows 58 to 73.
        int64_t top = int64_t(sprtopscreen) + int64_t(spryscale) * topdelta;
        int64_t bottom = top + int64_t(spryscale) * length;
        dc_yl = int((top + 0xFFFF) >> FRACBITS);
        dc_yh = int((bottom - 1) >> FRACBITS);
        if (masked_window_top != MASKED_WINDOW_UNSET &&
            masked_window_bottom != MASKED_WINDOW_UNSET) {
            // Both edges of the window are excluded: 10.0 to 20.0 allows rows 11 to 19.
            int wtop = int((int64_t(masked_window_top) + FRACUNIT) >> FRACBITS);
            int wbottom = int((int64_t(masked_window_bottom) - 1) >> FRACBITS);
            dc_yl = dc_yl > wtop ? dc_yl : wtop;
            dc_yh = dc_yh < wbottom ? dc_yh : wbottom;
        }
        if (R_ClipColumnRows(cliptop[dc_x], clipbot[dc_x])) {
            dc_source = lump + at + 3;
            dc_texturemid = basemid - (topdelta << FRACBITS);
            dc_texheight = 0;
            colfunc();
        }
        at += size_t(length) + 4;
    }
    dc_texturemid = basemid;
}

// The translation of a coloured object: a skinned body's from its skin, a flashing
// boss's on odd tics, else the common colour ramps.
static const uint8_t *R_SpriteTranslation(const projsprite_t *spr, int colour)
{
    const mobj_t *mo = spr->mobj;
    if (mo && mo->skin) {
        // The skin's number is its position in the skins array, since an object stores just the
        // pointer.
        int skin = int(static_cast<const skin_t *>(mo->skin) - skins);
        if (skin >= 0 && skin < MAXSKINS && player_translations[skin])
            return player_translations[skin] + (colour - 1) * 256;
    }
    // On even tics this falls through to the common ramps, which makes the flashing.
    if (mo && (mo->flags & OF_BOSSTYPE) && (mo->flags2 & OF2_FLASHING) && (leveltime & 1) &&
        spritetranslation)
        return spritetranslation;
    return translationtables + colour * 256;
}

// Works in three stages: it gathers a clip range for each column, chooses the drawing function and
// colour tables, and then draws the picture column by column. The clip rows are exclusive, so -1
// and viewwindowheight leave a column fully open.
static void R_DrawSprite(projsprite_t *spr)
{
    for (int x = spr->x1; x <= spr->x2; x++)
        clipbot[x] = cliptop[x] = CLIP_UNSET;

    // Walls in front of the sprite clip its columns by their silhouettes.
    for (int i = numdrawnwalls - 1; i >= 0; i--) {
        const drawnwall_t *ds = &drawnwalls[i];
        if (ds->x1 > spr->x2 || ds->x2 < spr->x1 || (!ds->silhouette && !ds->maskedtexturecol))
            continue;
        fixed_t low = ds->scale1 < ds->scale2 ? ds->scale1 : ds->scale2;
        fixed_t high = ds->scale1 < ds->scale2 ? ds->scale2 : ds->scale1;
        // Skips a wall whose nearest end is behind the sprite. When just its far end is, the side
        // of the seg the sprite stands on decides.
        if (high < spr->scale ||
            (low < spr->scale && R_SideOfSeg(spr->gx, spr->gy, ds->curline) == 0))
            continue;
        int r1 = ds->x1 < spr->x1 ? spr->x1 : ds->x1;
        int r2 = ds->x2 > spr->x2 ? spr->x2 : ds->x2;
        int sil = ds->silhouette;
        // A picture wholly above a lower silhouette, or wholly below an upper one, isn't cut by
        // it. Weather skips this test and is clipped in any case.
        if (!spr->precip) {
            if (spr->gz >= ds->bsilheight)
                sil &= ~SIL_BOTTOM;
            if (spr->gzt <= ds->tsilheight)
                sil &= ~SIL_TOP;
        }
        if (!ds->sprbottomclip)
            sil &= ~SIL_BOTTOM;
        if (!ds->sprtopclip)
            sil &= ~SIL_TOP;
        for (int x = r1; x <= r2; x++) {
            if ((sil & SIL_BOTTOM) && clipbot[x] == CLIP_UNSET)
                clipbot[x] = ds->sprbottomclip[x - ds->x1];
            if ((sil & SIL_TOP) && cliptop[x] == CLIP_UNSET)
                cliptop[x] = ds->sprtopclip[x - ds->x1];
        }
    }

    // The height-control sector's fake floor and ceiling, on the eye's side.
    if (spr->heightsec != -1) {
        const sector_t &h = map_sectors[spr->heightsec];
        int32_t p = viewmobj && viewmobj->subsector ? viewmobj->subsector->sector->heightsec : -1;
        const sector_t *ps = p >= 0 && p < num_sectors ? &map_sectors[p] : nullptr;
        auto row = [&](fixed_t height) {
            return (int64_t(centeryfrac) - (int64_t(height - viewz) * spr->scale >> FRACBITS)) >>
                   FRACBITS;
        };
        if (h.floorheight > spr->gz) {
            int64_t y = row(h.floorheight);
            if (y >= 0 && y < viewwindowheight) {
                // From above the fake floor, the part of the sprite under it is cut away through
                // clipbot; from below, the part over it goes through cliptop. A row is taken only
                // when it narrows what the walls have left.
                bool eyeabove = h.floorheight <= viewz && !(ps && viewz <= ps->floorheight);
                for (int x = spr->x1; x <= spr->x2; x++) {
                    if (eyeabove && (clipbot[x] == CLIP_UNSET || y < clipbot[x]))
                        clipbot[x] = int16_t(y);
                    else if (!eyeabove && (cliptop[x] == CLIP_UNSET || y > cliptop[x]))
                        cliptop[x] = int16_t(y);
                }
            }
        }
        if (h.ceilingheight < spr->gzt) {
            int64_t y = row(h.ceilingheight);
            if (y >= 0 && y < viewwindowheight) {
                // Without a height-control sector around the eye, the eye counts as under the
                // ceiling, so the part above the ceiling is cut away.
                bool eyeabove = ps && viewz >= ps->ceilingheight;
                for (int x = spr->x1; x <= spr->x2; x++) {
                    if (eyeabove && (clipbot[x] == CLIP_UNSET || y < clipbot[x]))
                        clipbot[x] = int16_t(y);
                    else if (!eyeabove && (cliptop[x] == CLIP_UNSET || y > cliptop[x]))
                        cliptop[x] = int16_t(y);
                }
            }
        }
    }
    for (int x = spr->x1; x <= spr->x2; x++) {
        // The part under a light cut starts on the cut's row (the part above
        // ends just before it), so no row goes undrawn between them.
        if (spr->cut & 1)
            cliptop[x] = int16_t(cliptop[x] == CLIP_UNSET || cliptop[x] < spr->sz - 1 ? spr->sz - 1
                                                                                      : cliptop[x]);
        // With a cut at row 60, the upper part ends on row 59 and the lower one begins on row 60.
        // A tighter limit from a wall is kept.
        if (spr->cut & 2)
            clipbot[x] =
                int16_t(clipbot[x] == CLIP_UNSET || clipbot[x] > spr->szt ? spr->szt : clipbot[x]);
        if (clipbot[x] == CLIP_UNSET)
            clipbot[x] = int16_t(viewwindowheight);
        if (cliptop[x] == CLIP_UNSET)
            cliptop[x] = -1;
    }

    if (spr->patch < 0)
        return;
    const uint8_t *lump = static_cast<const uint8_t *>(W_LoadLumpTagged(spr->patch, ZT_CACHE));
    size_t size = W_LumpSize(spr->patch);
    if (!lump || size < 8)
        return;
    int width = READ_LES16(lump);
    // The column offsets have to fit in the lump after the 8-byte header, as they are read
    // straight from it below.
    if (width <= 0 || size_t(width) > (size - 8) / 4)
        return;

    int colour = int((spr->mobjflags & OF_COLORMASK) >> OF_COLORSHIFT);
    const mobj_t *mo = spr->mobj;
    if (mo && mo->player && colour == 0 && !spr->transmap && !spr->darken) {
        static bool told;
        if (!told)
            CON_Output("Abandoning!\n");
        told = true;
    }
    colfunc = basecolfunc;
    // The combined case has to be tested first, or a coloured translucent sprite would lose its
    // colour. Darkening comes before the single cases and ignores colour.
    if (colour && spr->transmap) {
        colfunc = transtransfunc;
        dc_transmap = spr->transmap;
        dc_translation = R_SpriteTranslation(spr, colour);
    } else if (spr->darken) {
        colfunc = darkencolfunc;
    } else if (spr->transmap) {
        colfunc = fuzzcolfunc;
        dc_transmap = spr->transmap;
    } else if (colour) {
        colfunc = transcolfunc;
        dc_translation = R_SpriteTranslation(spr, colour);
    }
    dc_colormap = spr->colormap ? spr->colormap : colormaps;
    // Moves the chosen light row into the sector's own colormap by its distance from the start of
    // colormaps. A darkened sprite has a null colormap and no such distance.
    if (spr->extra_colormap && spr->extra_colormap->colormap && spr->colormap)
        dc_colormap = spr->extra_colormap->colormap + (spr->colormap - colormaps);

    // A half-size picture covers its columns and rows at half the scale.
    bool half = spr->mobjflags & OF_HIRES;
    // Half the scale goes with twice the column step and twice the texture middle. The top row is
    // worked out from the undoubled values, since texturemid already is a real height over the
    // eye.
    spryscale = half ? spr->scale / 2 : spr->scale;
    fixed_t step = half ? spr->xiscale * 2 : spr->xiscale;
    fixed_t frac = spr->startfrac;
    dc_iscale = R_SafeDiv(FRACUNIT, spryscale);
    dc_texturemid = half ? spr->texturemid * 2 : spr->texturemid;
    sprtopscreen =
        fixed_t(int64_t(centeryfrac) - (int64_t(spr->texturemid) * spr->scale >> FRACBITS));
    dc_fromtop = 0;
    for (dc_x = spr->x1; dc_x <= spr->x2; dc_x++, frac += step) {
        int column = frac >> FRACBITS;
        // Rounding in the step can land just outside the picture at either edge, and such columns
        // are skipped.
        if (column < 0 || column >= width)
            continue;
        uint32_t at = READ_LE32(lump + 8 + 4 * size_t(column));
        if (at < size)
            R_MaskedColumn(lump, size, at);
    }
    colfunc = basecolfunc;
}

// Puts planes, 3D-floor sides, masked middle textures and sprites in one list and draws it from
// the front, farthest things first. Planes and walls go in before the sprites, because a sprite's
// place is found by testing it against the nodes already there.
void R_DrawMaskedScene()
{
    if (!nodehead.next)
        R_ResetDrawNodes();
    R_AddPlaneNodes();
    // Walls go in from the last recorded to the first, and a range's 3D-floor sides come before
    // its middle texture, which is therefore drawn over them.
    for (int i = numdrawnwalls - 1; i >= 0; i--) {
        drawnwall_t *ds = &drawnwalls[i];
        for (int k = 0; k < ds->numthicksides; k++) {
            drawnode_t *node = R_NewDrawNode(&nodehead);
            node->thickseg = ds;
            node->ffloor = ds->thicksides[k];
        }
        if (ds->maskedtexturecol)
            R_NewDrawNode(&nodehead)->seg = ds;
    }
    for (projsprite_t *spr = R_SortSprites(); spr; spr = spr->next) {
        if (spr->sz >= viewwindowheight || spr->szt < 0)
            continue;
        // The sprite goes in just before the first node that hides it, so that node is drawn over
        // it. If none does, it goes to the end and is drawn last. Sprites come sorted from far to
        // near, so a nearer one lands behind a farther one when neither meets a hiding node.
        drawnode_t *at = nodehead.next;
        while (at != &nodehead && !R_NodeHidesSprite(at, spr))
            at = at->next;
        R_NewDrawNode(at)->sprite = spr;
    }

    // Kept because the angle and the span function are put back after each plane, so the walls and
    // sprites after it are drawn with the frame's own values.
    angle_t frameangle = viewangle;
    while (nodehead.next != &nodehead) {
        drawnode_t *node = nodehead.next;
        if (node->plane) {
            R_DrawPlane(node->plane, 1);
            viewangle = frameangle;
            spanfunc = basespanfunc;
        } else if (node->seg) {
            R_DrawMaskedRange(node->seg, node->seg->x1, node->seg->x2);
        } else if (node->thickseg) {
            R_DrawThickSideRange(node->thickseg, node->thickseg->x1, node->thickseg->x2,
                                 node->ffloor);
        } else if (node->sprite) {
            R_DrawSprite(node->sprite);
        }
        // Releasing each node as it is drawn leaves the used list empty for the next frame and
        // fills the free list again.
        R_ReleaseDrawNode(node);
    }
    colfunc = basecolfunc;
}
