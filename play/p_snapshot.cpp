/*
 * Packs the state of a running level into bytes and rebuilds the level from them. The writer puts
 * out game values, players, the map's differences from its lumps, thinkers and the respawn queue;
 * the reader takes them in the same order, with no field names or record lengths to guide it, so
 * both halves must change together. The reader first sets game values and players aside, builds
 * the map afresh, throws out its thinkers and puts the stored ones in. Pointers travel as indexes,
 * and object references are resolved after the last thinker is read.
 */
#include "play/p_snapshot.h"

#include "core/cvar_vars.h"
#include "core/m_bytes.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/g_game.h" // the map's marker name, the special-stage return map, tokens held
#include "play/p_addons.h"
#include "play/p_finish.h"
#include "play/p_floor.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_lights.h"
#include "play/p_lineexec.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_plane.h"
#include "play/p_scroll.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_data.h"
#include "render/r_things.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <strings.h>

namespace
{

// Thinker classes of the snapshot, by their class byte.
enum : uint8_t {
    // These numbers go into the stream, so a class must keep its own. TC_END is not the highest,
    // as 26 follows it; compare with it for equality and not as an upper bound.
    TC_MOBJ = 0,
    TC_CEILING = 1,
    TC_FLOOR = 2,
    TC_LIGHTNING = 3,
    TC_STROBE = 4,
    TC_GLOW = 5,
    TC_FLICKER = 6,
    TC_DROPBLOCK = 7,
    TC_CAMERAZONE = 8,
    TC_LIFT = 9,
    TC_LOOP = 10,
    TC_FLOAT = 11,
    TC_COLLAPSE = 12,
    TC_BUMP = 13,
    TC_HURTFLOOR = 14,
    TC_FLOATCHECK = 15,
    TC_CRUSHCYCLE = 16,
    TC_SCROLLER = 17,
    TC_FRICTION = 18,
    TC_PUSHER = 19,
    TC_BLINKFOF = 20,
    TC_FADE = 21,
    TC_EXECDELAY = 22,
    TC_STOODON = 23,
    TC_NOMOREENEMIES = 24,
    TC_END = 25,
    TC_ITEMBLOCKFACE = 26, // the item block's face mover, a block mover like 7..15
};

// The block movers: one record layout, told apart by their think.
struct moverclass_t {
    // The stream holds cls and the thinker holds function. The table is searched by either one, so
    // neither may occur twice.
    uint8_t cls;
    thinkfunc_t function;
};
// WriteThinkers goes from function to class here, and ReadThinker from class to function. A new
// mover needs a row in this table and also a case label in ReadThinker, or the reader refuses the
// record the writer made.
const moverclass_t mover_classes[] = {
    {TC_DROPBLOCK, P_DropBlockTic},
    {TC_CAMERAZONE, P_CameraZoneTic},
    {TC_LIFT, P_SectorLiftTic},
    {TC_LOOP, P_LoopingSectorMoveTic},
    {TC_FLOAT, P_FofFloatTic},
    {TC_COLLAPSE, P_FofCollapseTic},
    {TC_BUMP, P_FofBumpTic},
    {TC_HURTFLOOR, P_HurtingFloorTic},
    {TC_FLOATCHECK, P_FofFloatCheckTic},
    {TC_STOODON, P_StoodOnFofMoveTic},
    {TC_NOMOREENEMIES, P_NoMoreEnemiesTic},
    {TC_ITEMBLOCKFACE, P_ItemBlockFaceTic},
};

constexpr uint32_t END_MARK = 0xFFFFFFFFu;
// Ends the sector list and the line list, so a map index of 65535 cannot be stored.
constexpr uint16_t END_INDEX = 0xFFFF;
constexpr uint8_t END_BYTE = 0x1D;
// Two values other than 0 and 1, so that ReadMisc can also use the byte as a check that it is
// still in step with the stream.
constexpr uint8_t PAUSED_BYTE = 0x2F, RUNNING_BYTE = 0x2E;

// Object record mask bits.
enum : uint32_t {
    // A set bit means that the field is in the record; a clear one means that the reader's
    // starting value is right. The fields are not in bit order: WriteObject and ReadObject fix the
    // order between them.
    MD_SPAWNPOINT = 0x01,
    MD_POS = 0x02,
    MD_TYPE = 0x04,
    MD_MOM = 0x08,
    MD_RADIUS = 0x10,
    MD_HEIGHT = 0x20,
    MD_FLAGS = 0x40,
    MD_HEALTH = 0x80,
    MD_RTIME = 0x100,
    MD_STATE = 0x200,
    MD_TICS = 0x400,
    MD_SPRITE = 0x800,
    MD_FRAME = 0x1000,
    MD_EFLAGS = 0x2000,
    MD_PLAYER = 0x4000,
    MD_MOVEDIR = 0x8000,
    MD_MOVECOUNT = 0x10000,
    MD_THRESHOLD = 0x20000,
    MD_LASTLOOK = 0x40000,
    MD_TARGET = 0x80000,
    MD_TRACER = 0x100000,
    MD_FRICTION = 0x200000,
    MD_MOVEFACTOR = 0x400000,
    MD_FLAGS2 = 0x800000,
    MD_FUSE = 0x1000000,
    MD_WATERTOP = 0x2000000,
    MD_WATERBOTTOM = 0x4000000,
    MD_FLOORSPEED = 0x20000000, // the plane speed carried from the floor, non-zero
    MD_HOOPLINKS = 0x40000000,  // the hoop chain's two links
};

// The player's word fields, written in this order.
constexpr int32_t player_t::*player_words[] = {
    &player_t::playerstate,
    &player_t::botrow,
    &player_t::exitcountdown,
    &player_t::gliding,
    &player_t::lives,
    &player_t::bklumpcount,
    &player_t::flightmode,
    &player_t::starpostnum,
    &player_t::respawn_at_checkpoint,
    &player_t::itemdirection,
    &player_t::score,
    &player_t::continues,
    &player_t::rings,
    &player_t::ringmilestone,
    &player_t::skincolor,
    &player_t::skin,
    &player_t::prefcolor,
    &player_t::outoftime,
    &player_t::realtime,
    &player_t::laps,
    &player_t::tagtimer,
    &player_t::ctfteam,
    &player_t::climbing,
    &player_t::flashcount,
    &player_t::attackdown,
    &player_t::usedown,
    &player_t::jumpdown,
    &player_t::starpostx,
    &player_t::starposty,
    &player_t::starpostz,
    &player_t::starpostbits,
    &player_t::starposttime,
    &player_t::starpostangle,
    &player_t::charflags,
    &player_t::halfrun,
    &player_t::cmomx,
    &player_t::cmomy,
    &player_t::jumped,
    &player_t::spinning,
    &player_t::dashing,
    &player_t::walking,
    &player_t::running,
    &player_t::ability,
    &player_t::abilitystate,
    &player_t::trick,
    &player_t::glidetime,
    &player_t::carried,
    &player_t::notaglag,
    &player_t::homing,
    &player_t::skim,
    &player_t::boardclass,
    &player_t::slingitem,
    &player_t::thokitem,
    &player_t::spinitem,
    &player_t::waterskip,
    &player_t::actionspd,
    &player_t::mindash,
    &player_t::maxdash,
    &player_t::supercolor,
    &player_t::thrustfactor,
    &player_t::accelstart,
    &player_t::acceleration,
    &player_t::thokcolor,
    &player_t::prefthokcolor,
    &player_t::runframe,
    &player_t::boxindex,
    &player_t::startcolor,
    &player_t::endcolor,
    &player_t::rmomx,
    &player_t::rmomy,
    &player_t::ropeline,
    &player_t::ropesector,
    &player_t::speed,
    &player_t::runspeed,
    &player_t::normalspeed,
    &player_t::jumpfactor,
    &player_t::viewheight,
    &player_t::deltaviewheight,
    &player_t::autoaim,
    &player_t::flyangle,
    &player_t::oldflyangle,
    &player_t::transferline,
    &player_t::dashcharge,
    &player_t::sectorspecial,
    &player_t::viewz,
    &player_t::bob,
    &player_t::cheatflags,
    &player_t::deadtimer,
    &player_t::countdown,
    &player_t::hazardspecial,
    &player_t::viewtics,
    &player_t::viewkind,
    &player_t::spinanim,
    &player_t::dashspeed,
    &player_t::jumpheld,
    &player_t::twodee,
    &player_t::notagtimer,
    &player_t::weapondelay,
    &player_t::tauntdelay,
    &player_t::lightdashtimer,
    &player_t::totalrings,
    &player_t::ringflag,
    &player_t::flighttime,
    &player_t::flightpos,
    &player_t::oldflightpos,
    &player_t::flightseconds,
    &player_t::flightstuck,
    &player_t::drillmeter,
    &player_t::drilldelay,
    &player_t::drilling,
    &player_t::flightbrake,
    &player_t::ringdrain,
    &player_t::drillsound,
    &player_t::flightpitch,
    &player_t::trailmode,
    &player_t::trailcolor,
    &player_t::flylift,
    &player_t::superready,
    &player_t::lightdashready,
    &player_t::shieldburst,
    &player_t::firecharge,
    &player_t::firechargeok,
    &player_t::ringloss,
    &player_t::enemychain,
    &player_t::boxesbroken,
    &player_t::scorechain,
    &player_t::chaintimer,
    &player_t::bonustime,
    &player_t::gotflag,
    &player_t::huntcount,
    &player_t::ringstreak,
    &player_t::boostring,
    &player_t::looppower,
};
// The player's object references, written as save numbers after his words.
mobj_t *player_t::*const player_refs[] = {&player_t::capsule, &player_t::transfer1,
                                          &player_t::transfer2, &player_t::viewobject};
// Taken from the table, so the pending reference rows grow with it when a reference is added.
constexpr int PLAYER_REFS = int(std::size(player_refs));

// Little-endian writers onto the growable buffer.
void W8(std::vector<uint8_t> &b, uint32_t v)
{
    // Keeps the low eight bits only; a signed or wider value is cut without notice, so the caller
    // chooses a width that holds it.
    b.push_back(uint8_t(v));
}
void W16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void W32(std::vector<uint8_t> &b, uint32_t v)
{
    // Lowest byte first whatever the machine's own order: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}
void WS32(std::vector<uint8_t> &b, int32_t v)
{
    W32(b, uint32_t(v));
}
void WName(std::vector<uint8_t> &b, const char *name)
{
    // Exactly eight bytes with no terminator, so the reader takes a fixed eight and a full-length
    // name loses nothing.
    for (int i = 0; i < 8; i++)
        b.push_back(uint8_t(name[i]));
}

int32_t RS32(bytereader_t &r)
{
    return int32_t(BR_LE32(r));
}

// An object reference as its save number plus one, 0 for none.
uint32_t ObjectRef(const mobj_t *mo)
{
    // The added one keeps the first object, number 0, apart from no object: it is stored as 1, and
    // ResolveRef takes the one off again.
    return P_ObjectPresent(mo) ? uint32_t(mo->savenum + 1) : 0;
}
int32_t SectorRef(const sector_t *s)
{
    // The position in the sector array, or -1 for none; ReadSector accepts just that range back.
    return s ? int32_t(s - map_sectors) : -1;
}
int32_t LineRef(const linedef_t *l)
{
    return l ? int32_t(l - map_linedefs) : -1;
}
bool IsSector(const void *p)
{
    // A mover's other pointer has no type of its own, so its address decides: inside the sector
    // array it is a sector, and otherwise WriteMoverOther looks for a 3D floor.
    const sector_t *s = static_cast<const sector_t *>(p);
    return p && num_sectors > 0 && s >= map_sectors && s < map_sectors + num_sectors;
}

// Which of the sector's three mover slots hold the thinker: 1 floor, 2 ceiling, 4 lighting.
uint8_t SlotBits(const sector_t *s, const thinker_t *t)
{
    // A thinker can sit in more than one slot. One that moves both floor and ceiling gives 1 + 2 =
    // 3.
    if (!s)
        return 0;
    return uint8_t((s->floordata == t ? 1 : 0) | (s->ceilingdata == t ? 2 : 0) |
                   (s->lightingdata == t ? 4 : 0));
}
void SetSlots(sector_t *s, thinker_t *t, uint8_t bits)
{
    // Only sets slots and never clears them, so it relies on ClearLevelThinkers having emptied
    // them first.
    if (!s)
        return;
    if (bits & 1)
        s->floordata = t;
    if (bits & 2)
        s->ceilingdata = t;
    if (bits & 4)
        s->lightingdata = t;
}

// Reads one of the map's lumps by its offset from the marker lump. The result is empty when no map
// lump is known, and callers must compare its size before they touch a record.
std::vector<uint8_t> MapLump(int offset)
{
    std::vector<uint8_t> bytes;
    if (maplumpnum < 0)
        return bytes;
    int lump = maplumpnum + offset;
    bytes.resize(W_LumpSize(lump));
    // Cut to what the read returned, so that a short read shows up as missing records in the size
    // tests.
    if (!bytes.empty())
        bytes.resize(W_ReadLumpData(lump, bytes.data()));
    return bytes;
}

// The upper-case level-flat key of a lump's 8-character name.
void FlatKey(const uint8_t *name, char key[8])
{
    // Zeroed first, so that short names compare equal over all eight bytes whatever followed the
    // terminator in the lump.
    std::memset(key, 0, 8);
    for (int i = 0; i < 8 && name[i]; i++)
        key[i] = char(std::toupper(name[i]));
}
const char *FlatName(int32_t pic)
{
    // The result is always eight readable bytes but need not end in a NUL, so it fits memcmp and
    // WName and not the string functions.
    static const char none[8] = {};
    return pic >= 0 && pic < num_level_flats ? level_flats[pic].name : none;
}
int32_t FindFlat(const char name[8])
{
    // Flats travel by name and are looked up here, so the two sides may number their level flats
    // differently. The search is linear, and -1 means that the name is unknown.
    for (int32_t i = 0; i < num_level_flats; i++)
        if (std::memcmp(level_flats[i].name, name, 8) == 0)
            return i;
    return -1;
}
// The texture number of a lump name, -1 when it names no texture.
int TextureOfName(const uint8_t *name)
{
    // The ninth byte guarantees a terminator, since a lump name of eight characters has none.
    char text[9] = {};
    std::memcpy(text, name, 8);
    // A dash is the map format's mark for no texture. The -1 makes WriteWorld skip the comparison
    // for that part of the side.
    if (text[0] == '\0' || text[0] == '-')
        return -1;
    return R_CheckTextureNumForName(text);
}

void WriteMisc(std::vector<uint8_t> &b)
{
    // ReadMisc reads these fields back in exactly this order and these widths.
    W8(b, uint32_t(game_skill));
    W16(b, uint32_t(current_map));
    WS32(b, tokens_collected);
    // One bit per slot in use: players in slots 0 and 2 give 5. The mask also tells the reader how
    // many player records follow, as they carry no slot number.
    uint32_t mask = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            mask |= 1u << i;
    W32(b, mask);
    // Written for every slot, in use or not, because the reader expects a fixed number of words.
    for (int i = 0; i < MAXPLAYERS; i++)
        for (int32_t t : player_state_tics[i])
            WS32(b, t);
    WS32(b, leveltime);
    WS32(b, sstage_rings_needed);
    WS32(b, sstage_return_map);
    W16(b, emeralds);
    WS32(b, tokens_held);
    WS32(b, sstage_timer);
    WS32(b, blue_score);
    WS32(b, red_score);
    WS32(b, exit_countdown);
    WS32(b, exit_countdown2);
    WS32(b, gravity_value);
    WS32(b, countdown_time);
    W8(b, uint32_t(countdown_time_up));
    W8(b, uint32_t(xmas_mode));
    W8(b, seasonal_flag ? 1 : 0);
    W8(b, uint32_t(april_mode));
    W8(b, uint32_t(M_GetRandomIndex()));
    W8(b, paused ? PAUSED_BYTE : RUNNING_BYTE);
}

void WritePlayer(std::vector<uint8_t> &b, const player_t &p)
{
    // The tables and arrays go out without their lengths. Both sides must be built with the same
    // player_t, or all that follows is read out of step.
    for (auto field : player_words)
        WS32(b, p.*field);
    W32(b, p.aiming);
    W32(b, p.viewaiming);
    for (int32_t v : p.powers)
        WS32(b, v);
    for (int32_t v : p.abilityobject)
        WS32(b, v);
    for (int32_t v : p.afterrun)
        WS32(b, v);
    W8(b, p.mare);
    // Goes through an unsigned byte; ReadPlayer casts back to int8_t, so a move of -50 travels as
    // 206 and comes back as -50.
    W8(b, uint32_t(uint8_t(p.cmd.forwardmove)));
    W8(b, uint32_t(uint8_t(p.cmd.sidemove)));
    W16(b, uint16_t(p.cmd.angle));
    W16(b, uint16_t(p.cmd.aiming));
    W8(b, p.cmd.buttons);
    for (auto ref : player_refs)
        W32(b, ObjectRef(p.*ref));
}

void WriteWorld(std::vector<uint8_t> &b)
{
    // The map's own lump is the yardstick: the reader builds the level from the same lump, so only
    // fields that have moved away from it need to be sent. A sector record is 26 bytes long.
    std::vector<uint8_t> sectors = MapLump(ML_SECTORS);
    for (int32_t i = 0; i < num_sectors; i++) {
        const sector_t &s = map_sectors[i];
        uint8_t diff = 0, extra = 0;
        if (size_t(i + 1) * 26 <= sectors.size()) {
            const uint8_t *m = sectors.data() + size_t(i) * 26;
            char floor[8], ceiling[8];
            FlatKey(m + 4, floor);
            FlatKey(m + 12, ceiling);
            // Lump heights are whole units in 16 bits. The shift is done unsigned so that a
            // negative height is well defined: -8 becomes 0xFFF80000, which is -8.0 in fixed
            // point.
            if (s.floorheight != fixed_t(uint32_t(READ_LES16(m)) << 16))
                diff |= 0x01;
            if (s.ceilingheight != fixed_t(uint32_t(READ_LES16(m + 2)) << 16))
                diff |= 0x02;
            if (std::memcmp(FlatName(s.floorpic), floor, 8) != 0)
                diff |= 0x04;
            if (std::memcmp(FlatName(s.ceilingpic), ceiling, 8) != 0)
                diff |= 0x08;
            if (s.lightlevel != READ_LES16(m + 20))
                diff |= 0x10;
            if (s.special != READ_LES16(m + 22))
                diff |= 0x20;
            if (s.tag != READ_LES16(m + 24))
                extra |= 0x10;
        } else {
            // With no lump record to compare against, the six basic fields and the tag are all
            // sent.
            diff = 0x3F;
            extra = 0x10;
        }
        // The lump holds no flat offsets and a new level starts them at zero, so any other value
        // is a difference.
        if (s.floor_xoffs)
            extra |= 0x01;
        if (s.floor_yoffs)
            extra |= 0x02;
        if (s.ceiling_xoffs)
            extra |= 0x04;
        if (s.ceiling_yoffs)
            extra |= 0x08;
        // Bit 0x40 announces the second byte, which is left out when none of its fields changed.
        if (extra)
            diff |= 0x40;
        if (!diff)
            continue;
        // A sector whose ceiling alone has moved costs seven bytes: two for the index, one for
        // diff with the value 0x02, and four for the height.
        W16(b, uint32_t(i));
        W8(b, diff);
        if (diff & 0x40)
            W8(b, extra);
        if (diff & 0x01)
            WS32(b, s.floorheight);
        if (diff & 0x02)
            WS32(b, s.ceilingheight);
        if (diff & 0x04)
            WName(b, FlatName(s.floorpic));
        if (diff & 0x08)
            WName(b, FlatName(s.ceilingpic));
        if (diff & 0x10)
            W16(b, uint16_t(s.lightlevel));
        if (diff & 0x20)
            W16(b, uint16_t(s.special));
        if (extra & 0x01)
            WS32(b, s.floor_xoffs);
        if (extra & 0x02)
            WS32(b, s.floor_yoffs);
        if (extra & 0x04)
            WS32(b, s.ceiling_xoffs);
        if (extra & 0x08)
            WS32(b, s.ceiling_yoffs);
        // The links of the tag chain go with the tag, so the reader can store them as they are and
        // need not build the chain again.
        if (extra & 0x10) {
            W16(b, uint16_t(s.tag));
            WS32(b, s.nexttag);
            WS32(b, s.firsttag);
        }
    }
    W16(b, END_INDEX);

    std::vector<uint8_t> lines = MapLump(ML_LINEDEFS);
    std::span<const uint8_t> sides = P_RawSideLump();
    for (int32_t i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        uint8_t diff = 0, back = 0;
        // A line record is 14 bytes with the special at offset 6. The size test stands first, so a
        // record past the end of the lump is never read, and its line sends its special.
        if (size_t(i + 1) * 14 > lines.size() || l.special != READ_LES16(lines.data() + i * 14 + 6))
            diff |= 0x02;
        // Per side: x offset, upper, lower, middle, against the side's lump record.
        uint8_t bits[2] = {0, 0};
        for (int k = 0; k < 2; k++) {
            // A line without this side, or a side past the end of its lump, sends nothing for it.
            int sn = l.sidenum[k];
            if (sn < 0 || sn >= num_sidedefs || size_t(sn + 1) * 30 > sides.size())
                continue;
            const sidedef_t &sd = map_sidedefs[sn];
            const uint8_t *m = sides.data() + size_t(sn) * 30;
            if (sd.textureoffset != fixed_t(uint32_t(READ_LES16(m)) << 16))
                bits[k] |= 0x01;
            const int32_t now[3] = {sd.toptexture, sd.bottomtexture, sd.midtexture};
            for (int t = 0; t < 3; t++) {
                // The names lie at offsets 4, 12 and 20 of the 30-byte side record, as upper,
                // lower and middle; the array now is in the same order.
                int was = TextureOfName(m + 4 + 8 * t);
                if (was >= 0 && now[t] != was)
                    bits[k] |= uint8_t(0x02 << t);
            }
        }
        // The front side's four bits sit in bits 3 to 6 of diff. A changed middle texture on the
        // front gives 0x08, and so a diff of 0x40; the back side needs a byte of its own,
        // announced by 0x80.
        diff |= uint8_t(bits[0] << 3);
        back = bits[1];
        if (back)
            diff |= 0x80;
        if (!diff)
            continue;
        W16(b, uint32_t(i));
        W8(b, diff);
        if (diff & 0x80)
            W8(b, back);
        if (diff & 0x02)
            W16(b, uint16_t(l.special));
        for (int k = 0; k < 2; k++) {
            uint8_t m = k == 0 ? uint8_t(diff >> 3) : back;
            if (!m)
                continue;
            const sidedef_t &sd = map_sidedefs[l.sidenum[k]];
            if (m & 0x01)
                WS32(b, sd.textureoffset);
            if (m & 0x02)
                WS32(b, sd.toptexture);
            if (m & 0x04)
                WS32(b, sd.bottomtexture);
            if (m & 0x08)
                WS32(b, sd.midtexture);
        }
    }
    W16(b, END_INDEX);
}

uint32_t ObjectMask(const mobj_t *mo)
{
    // Compares the object with what ReadObject would give it from its type, state and map thing.
    // The two must agree on those starting values: a default changed on one side only would be
    // restored wrongly without any error.
    const mobjtype_t *info = &mobjtype_table[mo->type];
    const mapthing_t *mt = mo->spawnpoint;
    // The address test keeps out spawn points that are not in the map's own thing array, because
    // the record stores an index into that array.
    bool has_thing = mt && num_things > 0 && mt >= map_things && mt < map_things + num_things;
    uint32_t mask = MD_FLAGS2;
    if (has_thing) {
        mask |= MD_SPAWNPOINT;
        // The same sum that the reader does. Angles are cut to steps of 45 degrees, and a shift of
        // 29 is one such step: 90 gives 2, and so a quarter turn.
        if (mo->x != fixed_t(uint32_t(mt->x) << 16) || mo->y != fixed_t(uint32_t(mt->y) << 16) ||
            mo->angle != angle_t(mt->angle / 45) << 29)
            mask |= MD_POS;
        if (P_TypeOfThingNumber(mt->type) != mo->type)
            mask |= MD_TYPE;
    } else {
        // Without a map thing the reader has nowhere else to get these from, so both are always
        // sent.
        mask |= MD_POS | MD_TYPE;
    }
    const state_t *st = mo->state;
    if (mo->momx || mo->momy || mo->momz)
        mask |= MD_MOM;
    if (mo->radius != info->radius)
        mask |= MD_RADIUS;
    if (mo->height != info->height)
        mask |= MD_HEIGHT;
    if (mo->flags != uint32_t(info->flags))
        mask |= MD_FLAGS;
    if (mo->health != info->spawnhealth)
        mask |= MD_HEALTH;
    if (mo->reactiontime != info->reactiontime)
        mask |= MD_RTIME;
    if (!st || st - state_table != info->spawnstate)
        mask |= MD_STATE;
    // Tics, sprite and frame are measured against the current state, not the spawn state, so an
    // object that has merely changed state sends the state alone.
    if (!st || mo->tics != st->tics)
        mask |= MD_TICS;
    if (!st || mo->sprite != st->sprite)
        mask |= MD_SPRITE;
    if (!st || mo->frame != st->frame)
        mask |= MD_FRAME;
    if (mo->statusflags)
        mask |= MD_EFLAGS;
    if (mo->player)
        mask |= MD_PLAYER;
    if (mo->movedir)
        mask |= MD_MOVEDIR;
    if (mo->movecount)
        mask |= MD_MOVECOUNT;
    if (mo->threshold)
        mask |= MD_THRESHOLD;
    if (mo->lastlook != -1)
        mask |= MD_LASTLOOK;
    // A reference to an object that is no longer present counts as none and leaves its bit clear.
    if (ObjectRef(mo->target))
        mask |= MD_TARGET;
    if (ObjectRef(mo->tracer))
        mask |= MD_TRACER;
    if (mo->friction != ORIG_FRICTION)
        mask |= MD_FRICTION;
    if (mo->movefactor != NORMAL_MOVEFACTOR)
        mask |= MD_MOVEFACTOR;
    if (mo->fuse)
        mask |= MD_FUSE;
    if (mo->watertop)
        mask |= MD_WATERTOP;
    if (mo->waterbottom)
        mask |= MD_WATERBOTTOM;
    if (mo->floorspeed)
        mask |= MD_FLOORSPEED;
    if (ObjectRef(mo->hnext) || ObjectRef(mo->hprev))
        mask |= MD_HOOPLINKS;
    return mask;
}

void WriteObject(std::vector<uint8_t> &b, const mobj_t *mo)
{
    uint32_t mask = ObjectMask(mo);
    W8(b, TC_MOBJ);
    W32(b, mask);
    // Sent at both ends of the record. The reader passes over this one and checks the last, which
    // shows whether the fields between were read in step.
    WS32(b, mo->savenum);
    WS32(b, mo->z);
    WS32(b, mo->floorz);
    WS32(b, mo->ceilingz);
    if (mask & MD_SPAWNPOINT)
        W16(b, uint32_t(mo->spawnpoint - map_things));
    if (mask & MD_POS) {
        WS32(b, mo->x);
        WS32(b, mo->y);
        W32(b, mo->angle);
    }
    if (mask & MD_TYPE)
        WS32(b, mo->type);
    if (mask & MD_MOM) {
        WS32(b, mo->momx);
        WS32(b, mo->momy);
        WS32(b, mo->momz);
    }
    if (mask & MD_RADIUS)
        WS32(b, mo->radius);
    if (mask & MD_HEIGHT)
        WS32(b, mo->height);
    if (mask & MD_FLAGS)
        W32(b, mo->flags);
    // Sent without a test, as ObjectMask always sets its bit and ReadObject reads it the same way.
    W32(b, mo->flags2);
    if (mask & MD_HEALTH)
        WS32(b, mo->health);
    if (mask & MD_RTIME)
        WS32(b, mo->reactiontime);
    if (mask & MD_STATE)
        W16(b, uint32_t(mo->state ? mo->state - state_table : 0));
    if (mask & MD_TICS)
        WS32(b, mo->tics);
    if (mask & MD_SPRITE)
        W16(b, uint32_t(mo->sprite));
    if (mask & MD_FRAME)
        WS32(b, mo->frame);
    if (mask & MD_EFLAGS)
        W32(b, mo->statusflags);
    if (mask & MD_PLAYER)
        W8(b, uint32_t(mo->player - player_slots));
    if (mask & MD_MOVEDIR)
        WS32(b, mo->movedir);
    if (mask & MD_MOVECOUNT)
        WS32(b, mo->movecount);
    if (mask & MD_THRESHOLD)
        WS32(b, mo->threshold);
    if (mask & MD_LASTLOOK)
        WS32(b, mo->lastlook);
    if (mask & MD_TARGET)
        W32(b, ObjectRef(mo->target));
    if (mask & MD_TRACER)
        W32(b, ObjectRef(mo->tracer));
    if (mask & MD_FRICTION)
        WS32(b, mo->friction);
    if (mask & MD_MOVEFACTOR)
        WS32(b, mo->movefactor);
    if (mask & MD_FUSE)
        WS32(b, mo->fuse);
    if (mask & MD_WATERTOP)
        WS32(b, mo->watertop);
    if (mask & MD_WATERBOTTOM)
        WS32(b, mo->waterbottom);
    if (mask & MD_FLOORSPEED)
        WS32(b, mo->floorspeed);
    if (mask & MD_HOOPLINKS) {
        W32(b, ObjectRef(mo->hnext));
        W32(b, ObjectRef(mo->hprev));
    }
    WS32(b, mo->savenum);
}

uint8_t MoverClass(thinkfunc_t f)
{
    for (const moverclass_t &m : mover_classes)
        if (m.function == f)
            return m.cls;
    // TC_END stands for not a block mover, which lets WriteThinkers try the remaining classes.
    return TC_END;
}

// A block mover's other reference: 0 none, 1 a sector, 2 a 3D floor as its
// target sector and its position in that sector's list.
void WriteMoverOther(std::vector<uint8_t> &b, const void *other, const thinker_t *t)
{
    if (!other) {
        W8(b, 0);
        return;
    }
    if (IsSector(other)) {
        W8(b, 1);
        WS32(b, SectorRef(static_cast<const sector_t *>(other)));
        W8(b, SlotBits(static_cast<const sector_t *>(other), t));
        return;
    }
    // A 3D floor does not say here which sector lists it, so the lists of all sectors are
    // searched. The pointer is only compared and never followed; when nothing matches, the mover
    // is sent without its other reference.
    for (int32_t i = 0; i < num_sectors; i++) {
        int32_t at = 0;
        for (const fof_t *f = map_sectors[i].ffloors; f; f = f->next, at++) {
            if (f == other) {
                W8(b, 2);
                WS32(b, i);
                WS32(b, at);
                return;
            }
        }
    }
    W8(b, 0);
}

void WriteThinkers(std::vector<uint8_t> &b)
{
    // Objects are numbered in a pass of their own, because a target or tracer may lie further down
    // the list than the object that names it.
    int32_t n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic)
            reinterpret_cast<mobj_t *>(t)->savenum = n++;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        thinkfunc_t f = t->function;
        if (!f || P_IsRetired(t))
            continue;
        if (f == P_ObjectTic) {
            // The casts here rely on the thinker being the first member of each type that is run
            // by the matching function.
            WriteObject(b, reinterpret_cast<mobj_t *>(t));
        } else if (f == P_CeilingMoverTic || f == P_CeilingCrushCycleTic) {
            const auto *c = reinterpret_cast<const ceilingmove_t *>(t);
            W8(b, f == P_CeilingMoverTic ? TC_CEILING : TC_CRUSHCYCLE);
            WS32(b, c->kind);
            WS32(b, SectorRef(c->sector));
            W8(b, SlotBits(c->sector, t));
            // Only the order ties these values to their fields. ReadThinker has the same lists
            // with the same order, and a swap on one side would pass unnoticed.
            for (int32_t v : {c->bottom, c->top, c->speed, c->cyclespeed, c->crush, c->texture,
                              c->direction, c->tag, c->spare[0], c->spare[1], c->basespeed})
                WS32(b, v);
        } else if (f == P_FloorMoverTic) {
            const auto *m = reinterpret_cast<const floormove_t *>(t);
            W8(b, TC_FLOOR);
            WS32(b, m->kind);
            WS32(b, m->crush);
            WS32(b, SectorRef(m->sector));
            W8(b, SlotBits(m->sector, t));
            for (int32_t v : {m->direction, m->texture, m->destination, m->speed, m->basespeed})
                WS32(b, v);
        } else if (f == P_LightningDecayTic) {
            const auto *l = reinterpret_cast<const lightning_t *>(t);
            W8(b, TC_LIGHTNING);
            WS32(b, SectorRef(l->sector));
            W8(b, SlotBits(l->sector, t));
            WS32(b, l->level);
            WS32(b, l->baselevel);
        } else if (f == P_LightStrobeTic) {
            const auto *l = reinterpret_cast<const lightstrobe_t *>(t);
            W8(b, TC_STROBE);
            WS32(b, SectorRef(l->sector));
            W8(b, SlotBits(l->sector, t));
            for (int32_t v : {l->count, l->minlight, l->maxlight, l->darktime, l->brighttime})
                WS32(b, v);
        } else if (f == P_LightGlowTic) {
            const auto *l = reinterpret_cast<const lightglow_t *>(t);
            W8(b, TC_GLOW);
            WS32(b, SectorRef(l->sector));
            W8(b, SlotBits(l->sector, t));
            for (int32_t v : {l->minlight, l->maxlight, l->direction, l->speed})
                WS32(b, v);
        } else if (f == P_LightFlickerTic) {
            const auto *l = reinterpret_cast<const lightflicker_t *>(t);
            W8(b, TC_FLICKER);
            WS32(b, SectorRef(l->sector));
            W8(b, SlotBits(l->sector, t));
            for (int32_t v : {l->count, l->period, l->maxlight, l->minlight})
                WS32(b, v);
        } else if (f == P_LightFadeTic) {
            const auto *l = reinterpret_cast<const lightfade_t *>(t);
            W8(b, TC_FADE);
            WS32(b, SectorRef(l->sector));
            W8(b, SlotBits(l->sector, t));
            WS32(b, l->destlevel);
            WS32(b, l->speed);
        } else if (uint8_t cls = MoverClass(f); cls != TC_END) {
            const auto *m = reinterpret_cast<const sectormove_t *>(t);
            W8(b, cls);
            WS32(b, m->kind);
            WS32(b, SectorRef(m->sector));
            W8(b, SlotBits(m->sector, t));
            WriteMoverOther(b, m->other, t);
            for (int32_t v : {m->direction, m->floorgoal, m->ceilinggoal, m->speed, m->basespeed,
                              m->mode, m->extra, m->counter, m->startfloor, m->startceiling})
                WS32(b, v);
            WS32(b, m->player ? int32_t(m->player - player_slots) : -1);
            WS32(b, LineRef(m->master_line));
        } else if (f == P_ScrollerTic) {
            const auto *s = reinterpret_cast<const surfacescroll_t *>(t);
            W8(b, TC_SCROLLER);
            for (int32_t v : {s->dx, s->dy, s->affected, s->control})
                WS32(b, v);
            // The one 64-bit field, sent as two words with the low half first.
            W32(b, uint32_t(uint64_t(s->last_height)));
            W32(b, uint32_t(uint64_t(s->last_height) >> 32));
            for (int32_t v : {s->vdx, s->vdy, s->accel, s->kind})
                WS32(b, v);
        } else if (f == P_FrictionTic) {
            const auto *s = reinterpret_cast<const sectorfriction_t *>(t);
            W8(b, TC_FRICTION);
            for (int32_t v : {s->friction, s->movefactor, s->affected, s->referrer})
                WS32(b, v);
        } else if (f == P_PusherTic) {
            const auto *s = reinterpret_cast<const sectorpush_t *>(t);
            W8(b, TC_PUSHER);
            WS32(b, s->kind);
            W32(b, ObjectRef(s->source));
            for (int32_t v : {s->x_mag, s->y_mag, s->magnitude, s->radius, s->x, s->y, s->z,
                              s->affected, s->referrer, s->control})
                WS32(b, v);
        } else if (f == P_BlinkingHurtFofTic) {
            const auto *s = reinterpret_cast<const blinkfof_t *>(t);
            int32_t at = -1, n = 0;
            if (s->target)
                for (const fof_t *ff = s->target->ffloors; ff; ff = ff->next, n++)
                    if (ff == s->fof)
                        at = n;
            W8(b, TC_BLINKFOF);
            WS32(b, SectorRef(s->target));
            WS32(b, at);
        } else if (f == P_ExecutorDelayTic) {
            const auto *s = reinterpret_cast<const execdelay_t *>(t);
            W8(b, TC_EXECDELAY);
            WS32(b, LineRef(s->line));
            W32(b, ObjectRef(s->actor));
            WS32(b, s->tics);
        }
        // Precipitation and anything without a class stays out: the reader's
        // level start makes the weather again.
    }
    W8(b, TC_END);
}

void WriteRespawnQueue(std::vector<uint8_t> &b)
{
    // The queue is a ring, empty when both indexes are equal. The mask wraps the index and needs
    // ITEMQUESIZE to be a power of two.
    for (int32_t i = item_respawn_read; i != item_respawn_write; i = (i + 1) & (ITEMQUESIZE - 1)) {
        const itemrespawn_t &e = item_respawn_queue[i];
        // An entry without a thing of this map has no index to send and is left out, so the reader
        // may get fewer entries than the ring held.
        if (!e.thing || e.thing < map_things || e.thing >= map_things + num_things)
            continue;
        W32(b, uint32_t(e.thing - map_things));
        WS32(b, e.time);
    }
    W32(b, END_MARK);
}

// What the reader collects before the level is built again.
struct pending_t {
    // Holds values read from the stream until the level stands, since building it would write over
    // the same globals.
    int skill;
    int map;
    int32_t tokens_collected, leveltime, rings_needed, return_map, tokens_held, sstage_timer;
    int32_t blue, red, exit1, exit2, gravity, countdown;
    uint16_t emeralds;
    uint8_t countdown_up, xmas, seasonal, april, random, paused;
    uint32_t mask;
    std::vector<int32_t> state_tics;
    player_t players[MAXPLAYERS];
    // Still save numbers here: the objects they name are read much later, after the level has been
    // built.
    uint32_t refs[MAXPLAYERS][PLAYER_REFS];
};

bool ReadMisc(bytereader_t &r, pending_t &p)
{
    p.skill = BR_U8(r);
    p.map = BR_LE16(r);
    p.tokens_collected = RS32(r);
    p.mask = BR_LE32(r);
    // Refused before anything is built from these values. Skill has to be 1 to 5 and the map 1 to
    // 1035.
    if (r.failed || p.skill < 1 || p.skill > 5 || p.map < 1 || p.map > 1035)
        return false;
    // P_ReadNetSnapshot copies sizeof player_state_tics bytes out of this vector, so 2238 has to
    // match the row length of that array.
    constexpr size_t tics = size_t(MAXPLAYERS) * 2238;
    // Asked before the resize, so a stream that is too short is refused without making the large
    // vector.
    if (!BR_Has(r, tics * 4))
        return false;
    p.state_tics.resize(tics);
    for (size_t i = 0; i < tics; i++)
        p.state_tics[i] = RS32(r);
    p.leveltime = RS32(r);
    p.rings_needed = RS32(r);
    p.return_map = RS32(r);
    p.emeralds = BR_LE16(r);
    p.tokens_held = RS32(r);
    p.sstage_timer = RS32(r);
    p.blue = RS32(r);
    p.red = RS32(r);
    p.exit1 = RS32(r);
    p.exit2 = RS32(r);
    p.gravity = RS32(r);
    p.countdown = RS32(r);
    p.countdown_up = BR_U8(r);
    p.xmas = BR_U8(r);
    p.seasonal = BR_U8(r);
    p.april = BR_U8(r);
    p.random = BR_U8(r);
    p.paused = BR_U8(r);
    return !r.failed && (p.paused == PAUSED_BYTE || p.paused == RUNNING_BYTE);
}

bool ReadPlayer(bytereader_t &r, player_t &p, uint32_t refs[PLAYER_REFS])
{
    // Fields that are not in the stream start out empty. ReadObject needs that of mo, which it
    // uses to see whether a slot has already been claimed.
    p = player_t{};
    for (auto field : player_words)
        p.*field = RS32(r);
    p.aiming = BR_LE32(r);
    p.viewaiming = BR_LE32(r);
    for (int32_t &v : p.powers)
        v = RS32(r);
    for (int32_t &v : p.abilityobject)
        v = RS32(r);
    for (int32_t &v : p.afterrun)
        v = RS32(r);
    p.mare = BR_U8(r);
    p.cmd.forwardmove = int8_t(BR_U8(r));
    p.cmd.sidemove = int8_t(BR_U8(r));
    p.cmd.angle = int16_t(BR_LE16(r));
    p.cmd.aiming = int16_t(BR_LE16(r));
    p.cmd.buttons = BR_U8(r);
    for (int i = 0; i < PLAYER_REFS; i++)
        refs[i] = BR_LE32(r);
    // The skin is used as an index into skins later on, so it must be in range here. With no skins
    // loaded the count is taken as 1, which lets skin 0 through.
    int skins_known = skin_count > 0 ? skin_count : 1;
    return !r.failed && p.skin >= 0 && p.skin < skins_known && p.skincolor >= 0 &&
           p.skincolor < 32 && p.playerstate >= PST_LIVE && p.playerstate <= PST_REBORN;
}

bool ReadWorld(bytereader_t &r)
{
    for (;;) {
        uint16_t i = BR_LE16(r);
        if (r.failed)
            return false;
        // The end mark is tested before the range, since 65535 would otherwise be refused as a
        // sector that does not exist.
        if (i == END_INDEX)
            break;
        if (i >= num_sectors)
            return false;
        sector_t &s = map_sectors[i];
        uint8_t diff = BR_U8(r);
        uint8_t extra = diff & 0x40 ? BR_U8(r) : 0;
        if (diff & 0x01)
            s.floorheight = RS32(r);
        if (diff & 0x02)
            s.ceilingheight = RS32(r);
        // Both name fields share one loop: 0x04 shifted by 0 is the floor's bit and by 1 the
        // ceiling's. A name that this level's flats do not have refuses the snapshot.
        for (int k = 0; k < 2; k++) {
            if (!(diff & (0x04 << k)))
                continue;
            char name[8];
            if (!BR_Bytes(r, name, 8))
                return false;
            int32_t flat = FindFlat(name);
            if (flat < 0)
                return false;
            (k == 0 ? s.floorpic : s.ceilingpic) = flat;
        }
        if (diff & 0x10)
            s.lightlevel = int16_t(BR_LE16(r));
        if (diff & 0x20)
            s.special = int16_t(BR_LE16(r));
        if (extra & 0x01)
            s.floor_xoffs = RS32(r);
        if (extra & 0x02)
            s.floor_yoffs = RS32(r);
        if (extra & 0x04)
            s.ceiling_xoffs = RS32(r);
        if (extra & 0x08)
            s.ceiling_yoffs = RS32(r);
        if (extra & 0x10) {
            s.tag = int16_t(BR_LE16(r));
            int32_t next = RS32(r), first = RS32(r);
            // The links are used as sector indexes, with -1 as the end of a chain, so both are
            // checked before they are stored.
            if (next < -1 || next >= num_sectors || first < -1 || first >= num_sectors)
                return false;
            s.nexttag = next;
            s.firsttag = first;
        }
        // Set for each sector in the list, whichever field of it was sent.
        s.moved = 1;
    }
    for (;;) {
        uint16_t i = BR_LE16(r);
        if (r.failed)
            return false;
        if (i == END_INDEX)
            break;
        if (i >= num_linedefs)
            return false;
        linedef_t &l = map_linedefs[i];
        uint8_t diff = BR_U8(r);
        uint8_t back = diff & 0x80 ? BR_U8(r) : 0;
        if (diff & 0x02)
            l.special = int16_t(BR_LE16(r));
        for (int k = 0; k < 2; k++) {
            // The mask drops the flag for the back byte, which the shift brings down from 0x80 to
            // 0x10.
            uint8_t m = k == 0 ? uint8_t((diff >> 3) & 0x0F) : uint8_t(back & 0x0F);
            if (!m)
                continue;
            int sn = l.sidenum[k];
            // The stream may name a side that this line does not have; without the test the write
            // would land outside the side array.
            if (sn < 0 || sn >= num_sidedefs)
                return false;
            sidedef_t &sd = map_sidedefs[sn];
            if (m & 0x01)
                sd.textureoffset = RS32(r);
            int32_t *tex[3] = {&sd.toptexture, &sd.bottomtexture, &sd.midtexture};
            for (int t = 0; t < 3; t++) {
                if (!(m & (0x02 << t)))
                    continue;
                int32_t v = RS32(r);
                if (v < 0 || v >= numtextures)
                    return false;
                *tex[t] = v;
            }
        }
    }
    return !r.failed;
}

// An object reference to resolve once every object exists.
struct fixup_t {
    // Points at a field inside an object or thinker. Those blocks stay where they are while the
    // snapshot is read, so the address holds until the references are resolved.
    mobj_t **slot;
    uint32_t ref;
};

struct readstate_t {
    // In the order of reading, so an object's position here is its save number. That is what lets
    // ResolveRef go by index.
    std::vector<mobj_t *> objects;
    std::vector<fixup_t> fixups;
};

bool ReadObject(bytereader_t &r, readstate_t &rs)
{
    uint32_t mask = BR_LE32(r);
    BR_LE32(r); // the writer's identity of the object
    fixed_t z = RS32(r), floorz = RS32(r), ceilingz = RS32(r);
    const mapthing_t *mt = nullptr;
    if (mask & MD_SPAWNPOINT) {
        uint16_t at = BR_LE16(r);
        if (at >= num_things)
            return false;
        mt = &map_things[at];
    }
    fixed_t x = 0, y = 0;
    angle_t angle = 0;
    if (mask & MD_POS) {
        x = RS32(r);
        y = RS32(r);
        angle = BR_LE32(r);
    } else if (mt) {
        // Must give exactly what ObjectMask compared with, or an object still on its spawn point
        // would come back elsewhere.
        x = fixed_t(uint32_t(mt->x) << 16);
        y = fixed_t(uint32_t(mt->y) << 16);
        angle = angle_t(mt->angle / 45) << 29;
    } else {
        return false;
    }
    // The type comes from the stream or from the map thing. It is checked before the allocation,
    // as it is the index into the type table.
    int32_t type = (mask & MD_TYPE) ? RS32(r) : mt ? P_TypeOfThingNumber(mt->type) : -1;
    if (r.failed || type < 0 || type >= NUMMOBJTYPES)
        return false;

    mobj_t *mo = static_cast<mobj_t *>(Z_AllocBlock(sizeof(mobj_t), ZT_LEVEL, nullptr, 0));
    std::memset(mo, 0, sizeof *mo);
    mobjtype_t *info = &mobjtype_table[type];
    int spawn = info->spawnstate >= 0 && info->spawnstate < NUMSTATES ? info->spawnstate : S_NULL;
    mo->type = type;
    mo->info = info;
    mo->x = x;
    mo->y = y;
    mo->angle = angle;
    // Starting values for fields whose bit may be clear; these are the values that ObjectMask
    // tests against.
    mo->radius = info->radius;
    mo->height = info->height;
    mo->flags = uint32_t(info->flags);
    mo->health = info->spawnhealth;
    mo->reactiontime = info->reactiontime;
    mo->state = &state_table[spawn];
    mo->lastlook = -1;
    mo->friction = ORIG_FRICTION;
    mo->movefactor = NORMAL_MOVEFACTOR;
    mo->spawnpoint = const_cast<mapthing_t *>(mt);

    if (mask & MD_MOM) {
        mo->momx = RS32(r);
        mo->momy = RS32(r);
        mo->momz = RS32(r);
    }
    if (mask & MD_RADIUS)
        mo->radius = RS32(r);
    if (mask & MD_HEIGHT)
        mo->height = RS32(r);
    if (mask & MD_FLAGS)
        mo->flags = BR_LE32(r);
    mo->flags2 = BR_LE32(r);
    if (mask & MD_HEALTH)
        mo->health = RS32(r);
    if (mask & MD_RTIME)
        mo->reactiontime = RS32(r);
    if (mask & MD_STATE) {
        uint16_t st = BR_LE16(r);
        if (st >= NUMSTATES)
            return false;
        mo->state = &state_table[st];
    }
    // Taken from the state just read, before the fields that may replace them. If this came
    // earlier, an object in a new state would keep the tics and sprite of its spawn state.
    mo->tics = mo->state->tics;
    mo->sprite = mo->state->sprite;
    mo->frame = mo->state->frame;
    if (mask & MD_TICS)
        mo->tics = RS32(r);
    if (mask & MD_SPRITE)
        mo->sprite = BR_LE16(r);
    if (mask & MD_FRAME)
        mo->frame = RS32(r);
    // Frames are letters from 'A'; no sprite has more than 64.
    if (mo->sprite < 0 || mo->sprite >= NUMSPRITES || (mo->frame & FF_FRAMEMASK) >= 64)
        return false;
    if (mask & MD_EFLAGS)
        mo->statusflags = BR_LE32(r);
    if (mask & MD_PLAYER) {
        uint8_t slot = BR_U8(r);
        // Each player in the game may have one object. A slot whose mo is already set has been
        // claimed by an earlier record, and the snapshot is refused.
        if (slot >= MAXPLAYERS || !player_in_game[slot] || player_slots[slot].mo)
            return false;
        mo->player = &player_slots[slot];
    }
    if (mask & MD_MOVEDIR)
        mo->movedir = RS32(r);
    if (mask & MD_MOVECOUNT)
        mo->movecount = RS32(r);
    if (mask & MD_THRESHOLD)
        mo->threshold = RS32(r);
    if (mask & MD_LASTLOOK)
        mo->lastlook = RS32(r);
    // Kept as a number for now, because the object it names may not have been read yet.
    if (mask & MD_TARGET)
        rs.fixups.push_back({&mo->target, BR_LE32(r)});
    if (mask & MD_TRACER)
        rs.fixups.push_back({&mo->tracer, BR_LE32(r)});
    if (mask & MD_FRICTION)
        mo->friction = RS32(r);
    if (mask & MD_MOVEFACTOR)
        mo->movefactor = RS32(r);
    if (mask & MD_FUSE)
        mo->fuse = RS32(r);
    if (mask & MD_WATERTOP)
        mo->watertop = RS32(r);
    if (mask & MD_WATERBOTTOM)
        mo->waterbottom = RS32(r);
    if (mask & MD_FLOORSPEED)
        mo->floorspeed = RS32(r);
    if (mask & MD_HOOPLINKS) {
        rs.fixups.push_back({&mo->hnext, BR_LE32(r)});
        rs.fixups.push_back({&mo->hprev, BR_LE32(r)});
    }
    int32_t savenum = RS32(r);
    // The closing save number must equal the count of objects read so far: the first record has to
    // say 0, the next 1. A record read out of step hardly passes this.
    if (r.failed || savenum != int32_t(rs.objects.size()))
        return false;
    mo->savenum = savenum;

    P_AttachToMap(mo);
    // The stored heights go in after the object has been attached, so they are the ones that
    // stand. Its x and y had to be there before.
    mo->z = z;
    mo->floorz = floorz;
    mo->ceilingz = ceilingz;
    mo->thinker.function = P_ObjectTic;
    // Appended in the order of the stream, which is the writer's list order, so thinkers run in
    // the same sequence after a restore.
    P_AppendThinker(&mo->thinker);
    if (mo->spawnpoint)
        mo->spawnpoint->mobj = mo;
    if (mo->player) {
        mo->player->mo = mo;
        if (skin_count > 0)
            mo->skin = &skins[mo->player->skin];
    }
    rs.objects.push_back(mo);
    return true;
}

bool ReadSector(bytereader_t &r, sector_t **out, thinker_t *t)
{
    // A sector of -1 passes and gives null. Callers that cannot do without a sector test for that
    // themselves.
    int32_t i = RS32(r);
    uint8_t slots = BR_U8(r);
    if (r.failed || i < -1 || i >= num_sectors)
        return false;
    *out = i < 0 ? nullptr : &map_sectors[i];
    // Hooks the thinker into the sector before it is in the thinker list; ReadThinker appends it
    // once its whole record has been read.
    SetSlots(*out, t, slots);
    return true;
}

bool ReadLine(bytereader_t &r, linedef_t **out)
{
    int32_t i = RS32(r);
    if (r.failed || i < -1 || i >= num_linedefs)
        return false;
    *out = i < 0 ? nullptr : &map_linedefs[i];
    return true;
}

template <typename T> T *NewThinker(thinkfunc_t function)
{
    // Works for any type with a member called thinker. The assignment clears the block, so fields
    // that the record lacks are zero or null.
    auto *t = static_cast<T *>(Z_AllocBlock(sizeof(T), ZT_LEVELSPEC, nullptr, 0));
    *t = T{};
    t->thinker.function = function;
    return t;
}

thinkfunc_t MoverFunction(uint8_t cls)
{
    for (const moverclass_t &m : mover_classes)
        if (m.cls == cls)
            return m.function;
    // Not reached from ReadThinker, as its case labels for movers name the same classes as the
    // table.
    return nullptr;
}

bool ReadThinker(bytereader_t &r, uint8_t cls, readstate_t &rs)
{
    // Set by a case when its record is complete, so a thinker whose fields failed a check never
    // gets into the list.
    thinker_t *made = nullptr;
    switch (cls) {
    case TC_CEILING:
    case TC_CRUSHCYCLE: {
        auto *c = NewThinker<ceilingmove_t>(cls == TC_CEILING ? P_CeilingMoverTic
                                                              : P_CeilingCrushCycleTic);
        c->kind = RS32(r);
        if (!ReadSector(r, &c->sector, &c->thinker) || !c->sector)
            return false;
        for (int32_t *v : {&c->bottom, &c->top, &c->speed, &c->cyclespeed, &c->crush, &c->texture,
                           &c->direction, &c->tag, &c->spare[0], &c->spare[1], &c->basespeed})
            *v = RS32(r);
        made = &c->thinker;
        break;
    }
    case TC_FLOOR: {
        auto *m = NewThinker<floormove_t>(P_FloorMoverTic);
        m->kind = RS32(r);
        m->crush = RS32(r);
        if (!ReadSector(r, &m->sector, &m->thinker) || !m->sector)
            return false;
        for (int32_t *v : {&m->direction, &m->texture, &m->destination, &m->speed, &m->basespeed})
            *v = RS32(r);
        made = &m->thinker;
        break;
    }
    case TC_LIGHTNING: {
        auto *l = NewThinker<lightning_t>(P_LightningDecayTic);
        if (!ReadSector(r, &l->sector, &l->thinker) || !l->sector)
            return false;
        l->level = RS32(r);
        l->baselevel = RS32(r);
        made = &l->thinker;
        break;
    }
    case TC_STROBE: {
        auto *l = NewThinker<lightstrobe_t>(P_LightStrobeTic);
        if (!ReadSector(r, &l->sector, &l->thinker) || !l->sector)
            return false;
        for (int32_t *v : {&l->count, &l->minlight, &l->maxlight, &l->darktime, &l->brighttime})
            *v = RS32(r);
        made = &l->thinker;
        break;
    }
    case TC_GLOW: {
        auto *l = NewThinker<lightglow_t>(P_LightGlowTic);
        if (!ReadSector(r, &l->sector, &l->thinker) || !l->sector)
            return false;
        for (int32_t *v : {&l->minlight, &l->maxlight, &l->direction, &l->speed})
            *v = RS32(r);
        made = &l->thinker;
        break;
    }
    case TC_FLICKER: {
        auto *l = NewThinker<lightflicker_t>(P_LightFlickerTic);
        if (!ReadSector(r, &l->sector, &l->thinker) || !l->sector)
            return false;
        for (int32_t *v : {&l->count, &l->period, &l->maxlight, &l->minlight})
            *v = RS32(r);
        made = &l->thinker;
        break;
    }
    case TC_FADE: {
        auto *l = NewThinker<lightfade_t>(P_LightFadeTic);
        if (!ReadSector(r, &l->sector, &l->thinker) || !l->sector)
            return false;
        l->destlevel = RS32(r);
        l->speed = RS32(r);
        made = &l->thinker;
        break;
    }
    case TC_DROPBLOCK:
    case TC_CAMERAZONE:
    case TC_LIFT:
    case TC_LOOP:
    case TC_FLOAT:
    case TC_COLLAPSE:
    case TC_BUMP:
    case TC_HURTFLOOR:
    case TC_FLOATCHECK:
    case TC_STOODON:
    case TC_NOMOREENEMIES:
    case TC_ITEMBLOCKFACE: {
        auto *m = NewThinker<sectormove_t>(MoverFunction(cls));
        m->kind = RS32(r);
        if (!ReadSector(r, &m->sector, &m->thinker) || !m->sector)
            return false;
        uint8_t other = BR_U8(r);
        if (other == 1) {
            sector_t *s = nullptr;
            if (!ReadSector(r, &s, &m->thinker) || !s)
                return false;
            m->other = s;
        } else if (other == 2) {
            int32_t sec = RS32(r), at = RS32(r);
            if (r.failed || sec < 0 || sec >= num_sectors || at < 0)
                return false;
            fof_t *f = map_sectors[sec].ffloors;
            // Walks to the stored position in the list that building the level made. A list that
            // is too short ends in null and refuses the snapshot.
            for (int32_t n = 0; f && n < at; n++)
                f = f->next;
            if (!f)
                return false;
            m->other = f;
        } else if (other != 0) {
            return false;
        }
        for (int32_t *v : {&m->direction, &m->floorgoal, &m->ceilinggoal, &m->speed, &m->basespeed,
                           &m->mode, &m->extra, &m->counter, &m->startfloor, &m->startceiling})
            *v = RS32(r);
        int32_t slot = RS32(r);
        // The slot is checked before its address is taken; -1 means that no player is tied to the
        // mover.
        if (slot < -1 || slot >= MAXPLAYERS)
            return false;
        m->player = slot < 0 ? nullptr : &player_slots[slot];
        if (!ReadLine(r, &m->master_line))
            return false;
        made = &m->thinker;
        break;
    }
    case TC_SCROLLER: {
        auto *s = NewThinker<surfacescroll_t>(P_ScrollerTic);
        for (int32_t *v : {&s->dx, &s->dy, &s->affected, &s->control})
            *v = RS32(r);
        uint64_t lo = BR_LE32(r), hi = BR_LE32(r);
        s->last_height = int64_t(lo | (hi << 32));
        for (int32_t *v : {&s->vdx, &s->vdy, &s->accel, &s->kind})
            *v = RS32(r);
        // Whether affected counts sectors or sides depends on the scroller, so an index is refused
        // only when it is past the end of both arrays.
        if (s->control < -1 || s->control >= num_sectors || s->affected < 0 ||
            (s->affected >= num_sectors && s->affected >= num_sidedefs))
            return false;
        made = &s->thinker;
        break;
    }
    case TC_FRICTION: {
        auto *s = NewThinker<sectorfriction_t>(P_FrictionTic);
        for (int32_t *v : {&s->friction, &s->movefactor, &s->affected, &s->referrer})
            *v = RS32(r);
        if (s->affected < 0 || s->affected >= num_sectors)
            return false;
        made = &s->thinker;
        break;
    }
    case TC_PUSHER: {
        auto *s = NewThinker<sectorpush_t>(P_PusherTic);
        s->kind = RS32(r);
        // Read between kind and the other values, as that is where the writer put it; the pointer
        // is filled in at the end.
        rs.fixups.push_back({&s->source, BR_LE32(r)});
        for (int32_t *v : {&s->x_mag, &s->y_mag, &s->magnitude, &s->radius, &s->x, &s->y, &s->z,
                           &s->affected, &s->referrer, &s->control})
            *v = RS32(r);
        if (s->affected < -1 || s->affected >= num_sectors || s->control < -1 ||
            s->control >= num_sectors)
            return false;
        made = &s->thinker;
        break;
    }
    case TC_BLINKFOF: {
        auto *s = NewThinker<blinkfof_t>(P_BlinkingHurtFofTic);
        int32_t sec = RS32(r), at = RS32(r);
        if (r.failed || sec < 0 || sec >= num_sectors || at < 0)
            return false;
        s->target = &map_sectors[sec];
        fof_t *f = s->target->ffloors;
        for (int32_t n = 0; f && n < at; n++)
            f = f->next;
        if (!f)
            return false;
        s->fof = f;
        made = &s->thinker;
        break;
    }
    case TC_EXECDELAY: {
        auto *s = NewThinker<execdelay_t>(P_ExecutorDelayTic);
        if (!ReadLine(r, &s->line) || !s->line)
            return false;
        rs.fixups.push_back({&s->actor, BR_LE32(r)});
        s->tics = RS32(r);
        made = &s->thinker;
        break;
    }
    default:
        return false;
    }
    // One test for the plain field reads of all the cases, which do not check for themselves.
    if (r.failed)
        return false;
    P_AppendThinker(made);
    return true;
}

// Takes every object and thinker of the freshly built level out, so the
// snapshot's own can take their places.
void ClearLevelThinkers()
{
    // Has to come before the list is cleared, since the list is how the objects are found.
    // Detaching takes them out of the map, which the thinker list knows nothing of.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        P_DetachFromMap(mo);
        if (mo->spawnpoint)
            mo->spawnpoint->mobj = nullptr;
    }
    P_ClearThinkerList();
    P_ClearDeferredActions();
    // The slots still point at thinkers that have just been dropped. They are emptied so that
    // SetSlots starts from nothing.
    for (int32_t i = 0; i < num_sectors; i++)
        map_sectors[i].floordata = map_sectors[i].ceilingdata = map_sectors[i].lightingdata =
            nullptr;
    for (int i = 0; i < MAXPLAYERS; i++)
        player_slots[i].mo = nullptr;
    item_respawn_read = item_respawn_write = 0;
}

bool ReadRespawnQueue(bytereader_t &r)
{
    int32_t count = 0;
    for (;;) {
        uint32_t at = BR_LE32(r);
        if (r.failed)
            return false;
        if (at == END_MARK)
            break;
        // The ring holds one entry less than its size.
        if (at >= uint32_t(num_things) || count >= ITEMQUESIZE - 1)
            return false;
        // Entries are packed from index 0, wherever the writer's ring began. The indexes are set
        // after the last entry, so the queue stays empty if reading fails part of the way.
        item_respawn_queue[count].thing = &map_things[at];
        item_respawn_queue[count].time = RS32(r);
        count++;
    }
    item_respawn_read = 0;
    item_respawn_write = count;
    return !r.failed;
}

mobj_t *ResolveRef(const readstate_t &rs, uint32_t ref, bool *ok)
{
    if (ref == 0)
        return nullptr;
    // A number beyond the objects read clears ok and is never used as an index. The flag is not
    // set back to true, so one variable can gather the outcome of many calls.
    if (ref > rs.objects.size()) {
        *ok = false;
        return nullptr;
    }
    return rs.objects[ref - 1];
}

} // namespace

// Appends to out and does not clear it first. Player records go before the map and the thinkers,
// because the reader needs them before it builds the level.
void P_WriteNetSnapshot(std::vector<uint8_t> &out)
{
    // The net variables fit one packet, so a packet's room bounds them.
    uint8_t vars[16384];
    uint8_t *cursor = vars;
    CVAR_WriteNetVars(&cursor);
    // The cursor has been moved past the last variable, so only the bytes in use are added.
    out.insert(out.end(), vars, cursor);
    WriteMisc(out);
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            WritePlayer(out, player_slots[i]);
    WriteWorld(out);
    WriteThinkers(out);
    WriteRespawnQueue(out);
    WS32(out, levelskynum);
    W8(out, uint32_t(current_weather));
    W8(out, END_BYTE);
}

bool P_ReadNetSnapshot(std::span<const uint8_t> bytes)
{
    const uint8_t *cursor = bytes.data();
    // The net variables have a reader of their own that works on a bare pointer; the byte reader
    // then goes on from where that pointer stopped.
    CVAR_ReadNetVars(&cursor, bytes.data() + bytes.size());
    bytereader_t r = BR_Begin(bytes);
    r.pos = size_t(cursor - bytes.data());

    auto p = std::make_unique<pending_t>();
    // Up to the map lump test below, a refusal has changed nothing but the net variables. After
    // that, globals and the level itself are replaced, and a false return does not put the old
    // ones back.
    if (!ReadMisc(r, *p))
        return false;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (p->mask & (1u << i))
            if (!ReadPlayer(r, p->players[i], p->refs[i]))
                return false;
    if (W_FindLumpByName(G_MapLumpName(p->map)) < 0)
        return false;

    // The players are put in place ahead of the build, so that it finds who is in the game; slots
    // not in the mask keep their old contents.
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_in_game[i] = (p->mask >> i) & 1;
        if (player_in_game[i])
            player_slots[i] = p->players[i];
    }
    current_map = int16_t(p->map);
    game_skill = p->skill;
    static const char restoring[] = {2, 0};
    if (!P_BuildLevel(p->map, p->skill, restoring))
        return false;
    ClearLevelThinkers();

    // Copied a second time, because building the level may have altered the players. It also
    // leaves mo null in each slot in use, as ReadObject requires.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            player_slots[i] = p->players[i];
    std::memcpy(player_state_tics, p->state_tics.data(), sizeof player_state_tics);
    tokens_collected = p->tokens_collected;
    leveltime = p->leveltime;
    sstage_rings_needed = p->rings_needed;
    sstage_return_map = p->return_map;
    emeralds = p->emeralds;
    tokens_held = p->tokens_held;
    sstage_timer = p->sstage_timer;
    blue_score = p->blue;
    red_score = p->red;
    exit_countdown = p->exit1;
    exit_countdown2 = p->exit2;
    gravity_value = p->gravity;
    countdown_time = p->countdown;
    countdown_time_up = p->countdown_up;
    xmas_mode = p->xmas;
    seasonal_flag = p->seasonal != 0;
    april_mode = p->april;
    paused = p->paused == PAUSED_BYTE;

    // Done on the fresh map and before the thinkers, so objects are attached to sectors that
    // already have their stored heights.
    if (!ReadWorld(r))
        return false;
    readstate_t rs;
    for (;;) {
        uint8_t cls = BR_U8(r);
        if (r.failed)
            return false;
        if (cls == TC_END)
            break;
        bool ok = cls == TC_MOBJ ? ReadObject(r, rs) : ReadThinker(r, cls, rs);
        if (!ok)
            return false;
    }
    // Every object exists now, so references that point forward can be filled in too. One bad
    // number refuses the snapshot, but only after the loops have run to the end.
    bool ok = true;
    for (const fixup_t &f : rs.fixups)
        *f.slot = ResolveRef(rs, f.ref, &ok);
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        for (int k = 0; k < PLAYER_REFS; k++)
            player_slots[i].*player_refs[k] = ResolveRef(rs, p->refs[i][k], &ok);
    }
    if (!ok || !ReadRespawnQueue(r))
        return false;
    int32_t sky = RS32(r);
    uint8_t weather = BR_U8(r);
    uint8_t end = BR_U8(r);
    // The closing byte shows that the reader ended in step with the writer. Weather runs from 0 to
    // 6.
    if (r.failed || end != END_BYTE || weather > 6)
        return false;
    if (sky != levelskynum) {
        P_SetLevelSky(sky);
        levelskynum = sky;
    }
    current_weather = weather;
    // Weather objects are not in the stream; only the kind is, and they are made anew from it.
    if (current_weather)
        P_SpawnWeather();
    // Set last, so random numbers drawn while the level and weather were made do not move it. The
    // next draw then continues from the writer's index.
    M_SetRandomIndex(p->random);
    return true;
}
