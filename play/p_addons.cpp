#include "play/p_addons.h"
#include "core/m_flags.h"

#include "core/w_wad.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_data.h"
#include "render/r_sky.h"
#include "render/r_things.h"

#include "core/con_console.h"
#include "core/m_misc.h"
#include "game/g_game.h" // G_MapLumpName: the marker-lump name of a map number
#include "sound/s_sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void P_RunMapHeaderLumps()
{
    for (int map = 1; map <= NUMMAPS; map++) {
        char name[16];
        std::snprintf(name, sizeof name, "%sD", G_MapLumpName(map));
        int lump = W_FindLumpByName(name);
        if (lump != -1 && W_LumpSize(lump) > 0)
            ZEF_ReadLump(lump);
    }
}

// The new archive's lumps named "DS..." replace the sounds of the same name.
static void P_CountReplacedSounds(const archive_t *a)
{
    int count = 0;
    for (uint32_t i = 0; i < a->lump_count; i++) {
        const char *n = a->lumps[i].name;
        if (std::strncmp(n, "DS", 2) != 0)
            continue;
        for (int s = 0; s < NUMSFX; s++) {
            if (!sfx_table[s].name || std::strncmp(n + 2, sfx_table[s].name, 6) != 0)
                continue;
            count++;
            if (devmode)
                CON_Output("Sound %.8s replaced\n", n);
        }
    }
    if (!devmode && count > 0)
        CON_Output("%d sounds replaced\n", count);
}

static void P_CountReplacedMusic(const archive_t *a)
{
    int count = 0;
    for (uint32_t i = 0; i < a->lump_count; i++) {
        const char *n = a->lumps[i].name;
        if (std::strncmp(n, "D_", 2) != 0)
            continue;
        count++;
        if (devmode)
            CON_Output("Music %.8s replaced\n", n);
    }
    if (!devmode && count > 0)
        CON_Output("%d musics replaced\n", count);
}

bool P_AddWadFile(const char *name, int *first_map)
{
    if (first_map)
        *first_map = 0;
    int index = name ? W_OpenArchive(name) : -1;
    if (index < 0 || index >= wad_file_count || !wad_files[index]) {
        CON_Output("couldn't load wad file %s\n", name ? name : "");
        return false;
    }
    const archive_t *a = wad_files[index];
    // The new archive's textures renumber the table (once the renderer has
    // built one); live sidedefs are clamped to it by the reload.
    if (numtextures > 0)
        R_LoadTextures();
    // Its sprites merge into the definitions and its skins are appended.
    if (sprites) {
        R_AddFileSpriteDefs(index);
        R_AddSkins(index);
    }
    P_CountReplacedSounds(a);
    P_CountReplacedMusic(a);

    int lowest = 0;
    for (uint32_t i = 0; i < a->lump_count; i++) {
        // Directory names are not NUL-terminated at eight characters.
        char n[9];
        std::memcpy(n, a->lumps[i].name, 8);
        n[8] = 0;
        if (std::strncmp(n, "MAP", 3) != 0 || !n[3] || !n[4])
            continue;
        int map = M_ParseMapCode(n[3], n[4]);
        if (n[5] == 'D') {
            int lump = W_FindLumpByName(n);
            if (map > 0 && lump != -1 && W_LumpSize(lump) > 0) {
                P_ResetMapHeader(map);
                ZEF_ReadLump(lump);
            }
        } else if (n[5]) {
            continue;
        }
        CON_Output("%s\n", n);
        if (map > 0 && (lowest == 0 || map < lowest))
            lowest = map;
    }
    if (lowest == 0)
        CON_Output("no maps added\n");
    if (first_map)
        *first_map = lowest;
    return true;
}

int P_LoadZefFileOrLump(const char *name)
{
    if (!name)
        return 0;
    if (std::strstr(name, ".zef"))
        return P_AddWadFile(name, nullptr) ? 1 : 0;
    int lump = W_FindLumpByName(name);
    if (lump == -1)
        return 0;
    CON_Output("Loading ZEF lump: %s\n", name);
    ZEF_ReadLump(lump);
    return 1;
}
int32_t sky_number;
int32_t sky_texture;

void P_SetLevelSky(int skynum)
{
    char name[16];
    std::snprintf(name, sizeof name, "SKY%d", skynum);
    sky_number = skynum;
    sky_texture = R_TextureNumForName(name);
    R_SetupLevelSky();
}
constexpr int TYPE_EMBLEM = 183, TYPE_CHECKPOINT = 113, TYPE_BONUS = 191;
constexpr int BONUS_COLOURS = 13; // bonus i wears colour i mod 13
// Six on MAP01's straights and six in MAP05's room and yard, each at the
// height of the floor it stands on.
bonusspot_t bonus_spots[NUMBONUSES] = {
    {1, 64, 400, 0}, {1, 64, 800, 0},    {1, 768, 1280, 32}, {1, 1536, 640, 32},
    {1, 768, 0, 0},  {1, 1536, 900, 40}, {5, 64, 64, 0},     {5, 320, 64, 0},
    {5, 64, 448, 0}, {5, 320, 448, 0},   {5, 256, 768, 0},   {5, 448, 960, 0},
};
// Translucency of a collected emblem: frame bits 0x20000 (the second level).
constexpr int32_t COLLECTED_TRANSLUCENCY = 0x20000;

void P_SpawnLevelEmblems(int spawn_emblems)
{
    if (netgame || multiplayer || (modifiedgame && !mod_keeps_data) || time_attack_mode)
        return;
    // The last two entries of the count are not placed emblems.
    const int count = !spawn_emblems                ? 0
                      : numemblems - 2 < MAXEMBLEMS ? numemblems - 2
                                                    : MAXEMBLEMS;
    for (int i = 0; i < count; i++) {
        const emblem_t &e = emblem_table[i];
        if (e.mapnum != current_map || (e.player != player_slots[0].skin && e.player != 255))
            continue;
        mobj_t *mo = P_NewObject(fixed_t(uint32_t(int32_t(e.x)) << 16),
                                 fixed_t(uint32_t(int32_t(e.y)) << 16),
                                 fixed_t(uint32_t(int32_t(e.z)) << 16), TYPE_EMBLEM);
        mo->health = i + 1;
        if (e.collected) {
            P_DetachFromMap(mo);
            mo->flags = (mo->flags | OF_PASSTHROUGH | OF_NOBLOCKLINK) & ~OF_TOUCHABLE;
            mo->frame = (mo->frame & ~FF_TRANSMASK) | COLLECTED_TRANSLUCENCY;
            P_AttachToMap(mo);
        } else {
            mo->frame &= ~FF_TRANSMASK;
        }
    }
    // The date is not part of a demo, so a demo recorded in April plays back
    // the same in any month: bonuses stay out of demos.
    if (!april_mode || modifiedgame || demo_recording || demo_playback)
        return;
    for (int i = 0; i < NUMBONUSES; i++) {
        const bonusspot_t &b = bonus_spots[i];
        if (b.mapnum == 0 || b.mapnum != current_map || (bonus_found & (1u << i)))
            continue;
        mobj_t *mo = P_NewObject(fixed_t(uint32_t(int32_t(b.x)) << 16),
                                 fixed_t(uint32_t(int32_t(b.y)) << 16),
                                 fixed_t(uint32_t(int32_t(b.z)) << 16), TYPE_BONUS);
        mo->health = int32_t(1u << i);
        mo->flags = (mo->flags & ~OF_COLORMASK) | (uint32_t(i % BONUS_COLOURS) << OF_COLORSHIFT);
    }
}

void P_ResetLevelObjects()
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic)
            P_DeleteObject(reinterpret_cast<mobj_t *>(t));
    P_ResetPlayersForLevel();
    P_RespawnMapThings();
    P_SpawnLevelEmblems(1);
}

void P_MarkPassedCheckpoints()
{
    uint32_t passed = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            passed |= uint32_t(player_slots[i].starpostbits);
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type != TYPE_CHECKPOINT)
            continue;
        // Checkpoint numbers 32..63 have no bit to be passed by.
        const int number = int((int64_t(mo->health) - 1) & 63);
        if (number < 32 && (passed & (1u << number)))
            P_EnterState(mo, mo->info->seestate);
    }
}

// The lump argument names the map's THINGS lump; the file is written from the
// things in memory, so the lump itself is never read.
void P_WriteThingsLump(int)
{
    size_t count = num_things > 0 && map_things ? size_t(num_things) : 0;
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(count * 20 + 1));
    if (!buffer) {
        CON_Output("No more free memory for thingwriting!\n");
        return;
    }
    uint8_t *p = buffer;
    for (size_t i = 0; i < count; i++) {
        const mapthing_t &t = map_things[i];
        int16_t fields[5] = {t.x, t.y, t.angle, t.savedtype ? t.savedtype : t.type, t.options};
        for (int16_t f : fields) {
            *p++ = uint8_t(uint16_t(f) & 0xFF);
            *p++ = uint8_t(uint16_t(f) >> 8);
        }
    }
    M_WriteWholeFile("newthings.lmp", buffer, size_t(p - buffer));
    std::free(buffer);
}
