// Seeds of fuzz_packet_server: a client joining and playing, the queries
// and quits a server takes, and an acknowledgement list.
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_net.h"

#include <vector>

void FZ_Seeds_packet_server()
{
    // The join of one player: version, subversion, the player count.
    std::vector<uint8_t> join;
    SN_Version(join);
    join.insert(join.end(), {1, 0, 0, 0});
    // A command for tic 65 (the harness's first): tic, resend-from,
    // consistency, forward, side, angle, aiming, buttons, pad.
    std::vector<uint8_t> cmd = {65, 65, 0, 0, 25, 0, 0x10, 1, 0, 0, 0, 0};
    std::vector<uint8_t> cmd2 = {65, 65, 0, 0, 25, 0, 0x10, 1, 0, 0, 0, 0, 10, 0, 0, 1, 0, 0, 0, 0};
    // A chat line and a player's info as text commands: length, then commands.
    std::vector<uint8_t> text = {9, 1, 3};
    SN_Text(text, "Zyrel");
    text.push_back(0);
    text[0] = uint8_t(text.size() - 1);

    std::vector<uint8_t> play;
    SN_Record(play, 0, 1, 0, SP_CLIENTJOIN, join);
    SN_Record(play, 0, 0, 0, SP_CLIENTCMD, cmd);
    SN_Record(play, 0, 2, 1, SP_TEXTCMD, text);
    SN_Record(play, 0, 0, 1, SP_CLIENT2CMD, cmd2);
    SN_Record(play, 0, 0, 1, SP_NODEKEEPALIVE, {65, 65});
    SN_Record(play, 0, 3, 1, SP_CLIENTQUIT, {});
    FZS_Add("join_play_quit", play);

    std::vector<uint8_t> two;
    std::vector<uint8_t> join2 = join;
    join2[8] = 2;
    SN_Record(two, 0, 1, 0, SP_CLIENTJOIN, join);
    SN_Record(two, 1, 1, 0, SP_CLIENTJOIN, join2);
    SN_Record(two, 2, 1, 0, SP_CLIENTJOIN, join);
    SN_Record(two, 1, 0, 0, SP_CLIENTMIS, cmd);
    SN_Record(two, 0, 0, 0, SP_NODETIMEOUT, {1});
    FZS_Add("joins", two);

    std::vector<uint8_t> ask;
    SN_Record(ask, 3, 0, 0, SP_ASKINFO, {146, 0, 0, 0, 1, 2, 3, 4});
    SN_Record(ask, 3, 0, 0, SP_NOTHING, {1, 2, 3, 0, 5});
    SN_Record(ask, 3, 0, 0, 99, {1, 2});
    FZS_Add("ask_and_strangers", ask);

    std::vector<uint8_t> old;
    std::vector<uint8_t> old_join = {145, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0};
    SN_Record(old, 0, 1, 0, SP_CLIENTJOIN, old_join);
    FZS_Add("other_version", old);
}
