// Sprite definitions and skins: the loading half of the sprite code.
#include "render/r_things.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "render/r_draw.h"
#include "render/r_main.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

sprite_t *sprites;
int32_t numsprites;
fixed_t *sprite_width, *sprite_offset, *sprite_top_offset, *sprite_height;
int32_t sprite_lump_count;
skin_t skins[MAXSKINS + 1];
int32_t skin_count;
skinsoundhooks_t skin_sound_hooks;
void (*r_cache_skin_pictures)(const skin_t *skin, int number);

// The sound records that may carry a skin sound index.
constexpr int SKIN_SOUND_RECORDS = 938;
// Frames a name can spell ('A' + 73) and the scratch table (room for the
// flipped halves, up to 83).
constexpr unsigned MAXNAMEDFRAME = 73;
constexpr int MAXFRAMES = 84;

static spriterotations_t sprtemp[MAXFRAMES];
static int maxframe;
static char spritename[5];

// A lump's name as a terminated string.
static void LumpName(const lumprec_t *rec, char out[9])
{
    std::memcpy(out, rec->name, 8);
    out[8] = 0;
}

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
    f.rotate = 1;
    unsigned r = rotation - 1;
    if (verbose && f.lump[r] != -1)
        CON_Output("R_InitSprites: Sprite %s: %c:%c has two lumps mapped to it\n", spritename,
                   letter, char('1' + r));
    f.lump[r] = lump;
    f.spritelump[r] = index;
    f.flip[r] = uint8_t(flipped);
}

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
        unsigned frame = uint8_t(lname[4] - 'A');
        unsigned rotation = uint8_t(lname[5] - '0');
        if (frame > MAXNAMEDFRAME || rotation > 8) {
            CON_Output("WARNING! Bad sprite name: %s\n", lname);
            continue;
        }
        if (rec->size <= 8)
            continue;
        int lump = (file << 16) | l;
        uint8_t header[8];
        W_ReadLumpPrefix(lump, header, 8);
        int index = sprite_lump_count;
        if (index >= MAXSPRITELUMPS)
            I_FatalError("R_AddSingleSpriteDef: too much sprite replacements (numspritelumps)\n");
        fixed_t width = fixed_t(READ_LES16(header)) << FRACBITS;
        fixed_t height = fixed_t(READ_LES16(header + 2)) << FRACBITS;
        fixed_t left = fixed_t(READ_LES16(header + 4)) << FRACBITS;
        fixed_t top = fixed_t(READ_LES16(header + 6)) << FRACBITS;
        // The OpenGL view draws sprites a little lower into the floor.
        if (render_system != RENDER_SOFTWARE && render_system != 5 && top > 0 && top < height) {
            top += 4 << FRACBITS;
            if (top > height)
                top = height;
        }
        sprite_width[index] = width;
        sprite_offset[index] = left;
        sprite_top_offset[index] = top;
        sprite_height[index] = height;
        R_InstallSpriteLump(lump, index, frame, rotation, 0);
        if (lname[6])
            R_InstallSpriteLump(lump, index, uint8_t(lname[6] - 'A'), uint8_t(lname[7] - '0'), 1);
        sprite_lump_count++;
        found = true;
    }
    if (!found)
        return 0;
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
    start = start == -1 ? 0 : (start & 0xFFFF) + 1;
    int end = W_FindLumpInFile("S_END", file, 0);
    if (end == -1)
        end = W_FindLumpInFile("SS_END", file, 0);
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
    std::snprintf(field, size, "%s", value.c_str());
}

static void SetSkinField(skin_t *skin, const char *key, const char *value)
{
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
    R_DefaultSkin();
    for (int f = 0; f < wad_file_count; f++)
        R_AddSkins(f);
}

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
    std::string sound = key.substr(2);
    std::string slotname = value.size() > 2 ? value.substr(2) : std::string();
    bool found = false;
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
        if (skin_count > MAXSKINS) {
            if (!warned)
                CON_Output("ignored skin (%d skins maximum)\n", MAXSKINS);
            warned = true;
            continue;
        }
        int lump = (file << 16) | skinlump;
        std::string text(W_LumpSize(lump), '\0');
        W_ReadLumpData(lump, text.data());
        text.resize(std::strlen(text.c_str()));

        int number = skin_count;
        skin_t *skin = &skins[number];
        std::memset(skin, 0, sizeof *skin);
        // Sounds the skin leaves alone are the default skin's.
        std::memcpy(skin->soundsid, skins[0].soundsid, sizeof skin->soundsid);
        std::snprintf(skin->name, sizeof skin->name, "skin %d", number);
        bool boxindex = false;
        std::string sprite;
        std::vector<std::string> words = SkinWords(text);
        char lname[9];
        LumpName(&a->lumps[skinlump], lname);
        for (size_t w = 0; w < words.size(); w += 2) {
            if (w + 1 >= words.size())
                I_FatalError("R_AddSkins: syntax error in S_SKIN lump# %d(%s) in WAD %s\n",
                             skinlump, lname, a->file_name);
            const std::string &key = words[w], &value = words[w + 1];
            if (key == "boxindex") {
                SetField(skin, offsetof(skin_t, boxindex), sizeof skin->boxindex, value);
                boxindex = true;
                continue;
            }
            if (!strcasecmp(key.c_str(), "name")) {
                std::string lower = value;
                for (char &c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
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
            for (int i = 0; i < NUMSPRITES; i++)
                if (!std::strncmp(sprite_names[i], sprite.c_str(), 4) && sprite_names[i][0]) {
                    skin->spritedef = sprites[i];
                    named = true;
                }
            if (!named)
                R_AddSingleSpriteDef(sprite.c_str(), &skin->spritedef, file, 0, int(a->lump_count));
            while (l < int(a->lump_count) && !std::strncmp(a->lumps[l].name, sprite.c_str(), 4))
                l++;
        } else if (l < int(a->lump_count) && std::strncmp(a->lumps[l].name, "S_SKIN", 6)) {
            // The run stops at the next skin, so a skin without frames
            // leaves the following S_SKIN lumps to be read.
            char prefix[5];
            std::memcpy(prefix, a->lumps[l].name, 4);
            prefix[4] = 0;
            int first = l;
            while (l < int(a->lump_count) && !std::strncmp(a->lumps[l].name, prefix, 4) &&
                   std::strncmp(a->lumps[l].name, "S_SKIN", 6))
                l++;
            R_AddSingleSpriteDef(prefix, &skin->spritedef, file, first, l);
        }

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
    return std::atoi(text);
}

void R_SetPlayerSkinNum(player_t *player, int skin)
{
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

void R_SetVariableQuietly(cvar_t *var, const char *text, int)
{
    if (!var)
        return;
    uint32_t action = var->flags & CVF_ACTION;
    var->flags &= ~uint32_t(CVF_ACTION);
    CVAR_ApplyValue(var, text);
    var->flags |= action;
}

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
    if (object->skin)
        return &static_cast<const skin_t *>(object->skin)->spritedef;
    if (!sprites || object->sprite < 0 || object->sprite >= NUMSPRITES)
        return nullptr;
    return &sprites[object->sprite];
}
