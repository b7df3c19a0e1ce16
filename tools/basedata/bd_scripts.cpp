// Base data: the MAINCFG and OBJCTCFG scripts of "velk.wad" and the header
// lumps "MAPxxD" of the shipped maps. MAINCFG holds only game-wide keys that
// differ from the defaults, then the character slots, the placed emblems and
// the April cutscene; it never sets the game-data file, resets tables or
// executes console files.
#include "tools/basedata/bd_local.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{

struct charslot_t {
    const char *skin;    // SKINNAME: the skin's "name"
    const char *picture; // PICNAME: the slot picture
    const char *text;    // PLAYERTEXT: at most six lines
};

// Slots 0..11 in skin order.
constexpr charslot_t char_slots[] = {
    {"zyrel", "CHRZYREL", "Quick on her feet and\nquicker on the board."},
    {"fenko", "CHRFENKO", "Flies for a short while\nand carries a friend along."},
    {"thornack", "CHRTHORN", "Glides over gaps\nand climbs any wall."},
    {"ilu", "CHRILU", "Floats above the track\nand chains abilities."},
    {"pelli", "CHRPELLI", "Falls slowly\nand dashes along ring lines."},
    {"vun", "CHRVUN", "Hovers over water\nand homes in on targets."},
    {"osna", "CHROSNA", "Swims like a fish\nand throws rings."},
    {"grivel", "CHRGRIVE", "Strong and steady.\nCan turn super."},
    {"misca", "CHRMISCA", "No tricks, no ability:\njust a very good racer."},
    {"drovak", "CHRDROVA", "Glides low\nand skips across water."},
    {"corva", "CHRCORVA", "Short flights\nwith a super spin."},
    {"tamsek", "CHRTAMSE", "A second jump in mid-air\nand a spin to match."},
};

// Emblems placed in the shipped maps, on floors at height 0: MAP01 on the
// left-side straight of the circuit, MAP05 in the north half of room A.
struct emblemsource_t {
    int x, y, z;
    int player; // skin slot 0..2, or 255 for any skin
    int map;
};
constexpr emblemsource_t emblems[] = {
    {64, 640, 0, 255, 1},
    {192, 400, 0, 255, 5},
};

// Light 29: a warm corona and dynamic light for rings and fire under OpenGL.
// RGBA words are written as decimal numbers below 2^31.
constexpr int LIGHT_FIRE = 29;
// The sprites that carry it, by their numbers in the sprite table: "FLAM"
// and "RING" (a test holds these to the table).
constexpr int lit_sprites[] = {2, 8};

std::string MainConfig()
{
    std::string t;
    t += "MAINCFG 1\n";
    t += "NUMEMBLEMS = " + std::to_string(std::size(emblems)) + "\n";
    t += "\n";

    for (size_t i = 0; i < std::size(char_slots); i++) {
        const charslot_t &c = char_slots[i];
        t += "CHARACTER " + std::to_string(i) + "\n";
        t += "STATUS = 0\n";
        t += std::string("PICNAME = ") + c.picture + "\n";
        t += std::string("SKINNAME = ") + c.skin + "\n";
        // The text runs to its '#', and the reader goes on right after it.
        t += std::string("PLAYERTEXT = ") + c.text + "#";
        t += "STATUS = 32\n";
        t += "\n";
    }

    for (size_t i = 0; i < std::size(emblems); i++) {
        const emblemsource_t &e = emblems[i];
        t += "EMBLEM " + std::to_string(i + 1) + "\n";
        t += "X = " + std::to_string(e.x) + "\n";
        t += "Y = " + std::to_string(e.y) + "\n";
        t += "Z = " + std::to_string(e.z) + "\n";
        t += "PLAYERNUM = " + std::to_string(e.player) + "\n";
        t += "MAPNUM = " + std::to_string(e.map) + "\n";
        t += "\n";
    }

    // One short scene; its text is the scene's last key, and two empty lines
    // close the scene and the cutscene.
    t += "CUTSCENE 127\n";
    t += "NUMSCENES 1\n";
    t += "SCENE 1\n";
    t += "NUMBEROFPICS = 1\n";
    t += "PIC1NAME = INTRO1\n";
    t += "PIC1DURATION = 175\n";
    t += "TEXTXPOS = 16\n";
    t += "TEXTYPOS = 150\n";
    // In capitals: the heads-up font has no small letters.
    t += "SCENETEXT = HAPPY FIRST OF APRIL!\nTHE BOARDS ARE IN THE SHOP TODAY.#\n";
    t += "\n";
    return t;
}

// A mare object's row: type, map thing number, size in units, flags.
struct marething_t {
    int type, thing, radius, height;
    uint32_t flags;
};
// Flags: 0x1 touchable, 0x2 blocking, 0x8 | 0x10 in no sector or block list,
// 0x200000 no think of its own.
constexpr marething_t mare_things[] = {
    {19, 72, 1, 2, 0x200018},  // axis
    {161, 61, 1, 2, 0x200018}, // transfer point
    {164, 46, 1, 2, 0x200018}, // line-transfer point
    {166, 1702, 32, 64, 0x1},  // capsule that starts the flight
    {207, 1703, 64, 128, 0x2}, // mare goal
};

std::string ObjectConfig()
{
    std::string t;
    t += "LIGHT " + std::to_string(LIGHT_FIRE) + "\n";
    t += "TYPE = 3\n";
    t += "CORONACOLOR = " + std::to_string(0x60FFB0FF) + "\n";
    t += "CORONARADIUS = 20\n";
    t += "DYNAMICCOLOR = " + std::to_string(0x6040A0FF) + "\n";
    t += "DYNAMICRADIUS = 64\n";
    t += "\n";
    for (int sprite : lit_sprites) {
        t += "SPRITE " + std::to_string(sprite) + "\n";
        t += "LIGHTTYPE = " + std::to_string(LIGHT_FIRE) + "\n";
        t += "\n";
    }
    // The mare objects of MAP06: the axis family takes the axis thing numbers,
    // the capsules two numbers of their own.
    for (const marething_t &m : mare_things) {
        t += "THING " + std::to_string(m.type) + "\n";
        t += "MAPTHINGNUM = " + std::to_string(m.thing) + "\n";
        t += "SPAWNSTATE = 440\n";
        t += "RADIUS = " + std::to_string(m.radius * 65536) + "\n";
        t += "HEIGHT = " + std::to_string(m.height * 65536) + "\n";
        t += "FLAGS = " + std::to_string(m.flags) + "\n";
        t += "\n";
    }
    return t;
}

// One map's header. Values are written in upper case, as the reader stores
// them; LEVEL bodies need exactly one space on each side of the '='.
struct mapheader_t {
    int map;
    const char *name;
    int act;
    int typeoflevel; // 0x1000 lists the level; 0x2 race; 0x2000 Plorns, 0x4000 kart rules
    int nextlevel;   // a shipped map or a route 1100..1103
    int musicslot;   // the map's own song slot
    int skynum;      // a shipped "SKYn"
    int weather;
    int timeattack;
    int levelselect;
    int nozone;
};

constexpr mapheader_t map_headers[] = {
    {1, "PLORNS CIRCUIT", 1, 0x3002, 3, 1, 1, 0, 1, 1, 0},
    {3, "KART CIRCUIT", 1, 0x5002, 1101, 3, 2, 0, 1, 1, 0},
    {4, "ARENA", 0, 0x101C, 4, 4, 2, 0, 0, 0, 0},
    {5, "TEST ROOM", 0, 0x1000, 5, 5, 1, 3, 0, 1, 1},
    {6, "MARE FLIGHT", 0, 0x1040, 6, 6, 2, 0, 0, 1, 0},
};

std::string MapHeader(const mapheader_t &h)
{
    auto key = [](const char *k, const std::string &v) {
        return std::string(k) + " = " + v + "\n";
    };
    std::string t = "LEVEL " + std::to_string(h.map) + "\n";
    t += key("LEVELNAME", h.name);
    t += key("ACT", std::to_string(h.act));
    t += key("TYPEOFLEVEL", std::to_string(h.typeoflevel));
    t += key("NEXTLEVEL", std::to_string(h.nextlevel));
    t += key("MUSICSLOT", std::to_string(h.musicslot));
    t += key("SKYNUM", std::to_string(h.skynum));
    t += key("WEATHER", std::to_string(h.weather));
    t += key("TIMEATTACK", std::to_string(h.timeattack));
    t += key("LEVELSELECT", std::to_string(h.levelselect));
    t += key("NOZONE", std::to_string(h.nozone));
    t += key("MAPCREDITS", "VELK");
    t += "\n";
    return t;
}

} // namespace

void BD_AddScripts()
{
    WW_AddText(bd_archives[BD_MAIN], "MAINCFG", MainConfig());
    WW_AddText(bd_archives[BD_MAIN], "OBJCTCFG", ObjectConfig());
    // Before the maps, so no header sits between a marker and its lumps.
    for (const mapheader_t &h : map_headers) {
        char name[9];
        std::snprintf(name, sizeof name, "MAP%02dD", h.map);
        WW_AddText(bd_archives[BD_MAIN], name, MapHeader(h));
    }
}
