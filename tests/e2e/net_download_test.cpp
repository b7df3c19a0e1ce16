// Real programs on the loop-back interface: a client fetches the archive a
// server added and it lacks, checked by digest; a server that forbids
// downloads stops such a client with the list of files; a scripted hostile
// server cannot make a client crash or write outside its download folder.
#include "tests/support/net_peer.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tnet;

namespace
{

constexpr uint8_t REQUESTFILE = 14, FILEFRAGMENT = 15;

// An archive with a lump of its own, so it counts as important.
std::string BuildExtraWad(const std::string &folder)
{
    // The finished file is two lumps of 9000 and about 26 bytes plus a 12-byte header and two
    // 16-byte directory entries, some 9070 bytes in all. Integer division by 1024 gives the "8KB"
    // that the downloads-off test expects, so changing the bulk's size can break that text.
    wadwriter_t w = WW_Begin("PWAD");
    std::vector<uint8_t> bulk(9000); // several fragments
    // The bytes run 1, 14, 27 and so on and repeat only after 256, so a fragment stored at an
    // offset that is wrong by anything but a multiple of 256 changes the file's digest.
    for (size_t i = 0; i < bulk.size(); i++)
        bulk[i] = uint8_t(i * 13 + 1);
    WW_AddLump(w, "EXTRADAT", bulk);
    WW_AddText(w, "EXTRATXT", "made for the download test");
    std::string path = T_MakeFolder(folder) + "/extra.wad";
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns one.
    EXPECT_TRUE(WW_WriteFile(w, path));
    return path;
}

std::vector<std::string> FilesNamed(const std::string &folder, const std::string &name)
{
    std::vector<std::string> found;
    std::error_code ec;
    // The error code keeps a missing folder, or one that vanishes during the walk, from throwing.
    // The walk just ends, so a folder that does not exist counts as holding no such file.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name)
            found.push_back(it->path().string());
    return found;
}

TEST(NetDownload, ClientFetchesTheServersExtraArchive)
{
    std::string extra = BuildExtraWad("served");
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("dl_server", port, {"-file", extra});
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    // The client polls for a script that the test writes once it is in the game.
    Velk client = StartVelk("dl_client",
                            {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(T_FreeUdpPort()), "-debugfile"},
                            "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    ASSERT_TRUE(WaitUntil([&] { return Has(client.ErrText(), "is in the game"); }))
        << client.ErrText() << server.ErrText();
    std::string downloaded = client.home + "/velk/DOWNLOAD/extra.wad";
    EXPECT_TRUE(Has(client.Log(), "\rDownloading extra.wad...(done)\n")) << client.Log();
    EXPECT_EQ(T_Md5sum(downloaded), T_Md5sum(extra));
    // The script empties the alias first, so the poll that called it finds nothing more to run and
    // listwad prints once.
    std::ofstream(client.data + "/go.cfg") << "alias poll \"\"\nlistwad\n";
    EXPECT_TRUE(WaitUntil([&] { return Has(client.ErrText(), "There are "); }));
    // The listing shows that the running client added the archive, beyond having saved it to disk.
    EXPECT_TRUE(WaitUntil([&] { return Has(client.ErrText(), ": extra.wad\n"); }))
        << client.ErrText();
    EXPECT_TRUE(Alive(client));
    EXPECT_TRUE(Alive(server));
    Stop(client);
    Stop(server);
}

TEST(NetDownload, ServerWithDownloadsOffStopsAClientLackingAFile)
{
    std::string extra = BuildExtraWad("kept");
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("nodl_server", port, {"-file", extra, "+nodownloading", "On"});
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Velk client = StartVelk("nodl_client", {"-connect", "127.0.0.1:" + std::to_string(port),
                                            "-clientport", std::to_string(T_FreeUdpPort())});
    // The client has to end by itself here. Only then is its error output complete enough to read
    // once and compare.
    EXPECT_TRUE(WaitUntil([&] { return !Alive(client); })) << client.ErrText();
    std::string err = client.ErrText();
    EXPECT_TRUE(Has(err, "To play on this server you need these files:\n")) << err;
    EXPECT_TRUE(Has(err, "  \"extra.wad\" (8KB) not found (server has downloading disabled)\n"))
        << err;
    EXPECT_FALSE(fs::exists(client.home + "/velk/DOWNLOAD/extra.wad"));
    Stop(client);
    Stop(server);
}

// A scripted server: answers the information query with the file list it is
// given and keeps what the client sends.
struct HostileServer {
    // The peer starts without a server port. Pump sets it from the sender of each datagram, so
    // replies go to whoever wrote last.
    Peer sock{0};
    uint16_t port = 0;
    // The count byte followed by the entries from AddListed. It is sent as it stands, so the count
    // may disagree with the entries. Fill it before the first Pump.
    std::vector<uint8_t> list;
    // Whole datagrams in order of arrival, with the 8-byte header: the type is at byte 6 and the
    // payload starts at byte 8.
    std::vector<std::vector<uint8_t>> got;

    HostileServer()
    {
        sockaddr_in me{};
        socklen_t len = sizeof me;
        // Reads back the socket's local port, which the client needs for its -connect argument.
        getsockname(sock.fd, reinterpret_cast<sockaddr *>(&me), &len);
        port = ntohs(me.sin_port);
    }
    // Nothing runs in the background: the server answers only while a test calls this, so each
    // wait for the client must pump in its condition. A failed receive or a datagram shorter than
    // a header ends the pass.
    void Pump()
    {
        uint8_t buf[2048];
        sockaddr_in from{};
        for (;;) {
            // recvfrom overwrites the length, so it is set again for each datagram.
            socklen_t flen = sizeof from;
            ssize_t n =
                recvfrom(sock.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &flen);
            if (n < 8)
                return;
            sock.server_port = ntohs(from.sin_port);
            got.emplace_back(buf, buf + n);
            if (buf[6] == ASKINFO && n >= 16) {
                std::vector<uint8_t> info = {146, 0, 0, 0, 0, 0, 0, 4, 1, 8, 2, 0, 255, 0, 0, 0};
                // Bytes 12 to 15 are the asker's time, after the header and four bytes of version
                // and padding, and go back unchanged. The length check above guarantees they
                // arrived.
                info.insert(info.end(), buf + 12, buf + 16);
                info.insert(info.end(), {0, 0, 0, 0});
                const char map[8] = "MAP01";
                info.insert(info.end(), map, map + 8);
                std::vector<uint8_t> name(32, 0);
                name[0] = 'H';
                info.insert(info.end(), name.begin(), name.end());
                // The fixed part is 16 + 4 + 4 + 8 + 32 = 64 bytes, so the file count lands at
                // payload offset 64.
                info.insert(info.end(), list.begin(), list.end());
                sock.SendRaw(Packet(0, 0, SERVERINFO, info));
            }
        }
    }
    // The pointer leads into `got` and may dangle after the next Pump adds a datagram. Copy what
    // must outlive it.
    const std::vector<uint8_t> *First(uint8_t type) const
    {
        for (const auto &d : got)
            if (d.size() >= 8 && d[6] == type)
                return &d;
        return nullptr;
    }
};

void AddListed(std::vector<uint8_t> &list, const std::string &name, uint32_t size,
               const std::string &digest_of = "")
{
    // One entry takes 6 bytes, the name with its NUL, and 16 digest bytes: 24 for a one-letter
    // name. Neither the name's length nor the size is checked, so tests can list false ones.
    list.push_back(1);
    list.push_back(1);
    WW_PutLE32(list, size);
    list.insert(list.end(), name.begin(), name.end());
    list.push_back(0);
    std::vector<uint8_t> digest(16, 0);
    if (!digest_of.empty()) {
        // T_Md5sum works on a file, so the text is written out first. Each digest byte comes from
        // two hex digits: byte 3 from digits 6 and 7.
        std::string path = T_MakeFolder("digest") + "/d";
        WW_WriteBytes(path, std::vector<uint8_t>(digest_of.begin(), digest_of.end()));
        std::string hex = T_Md5sum(path);
        for (int i = 0; i < 16; i++)
            digest[size_t(i)] = uint8_t(std::stoi(hex.substr(size_t(i) * 2, 2), nullptr, 16));
    }
    list.insert(list.end(), digest.begin(), digest.end());
}

Velk StartVictim(const std::string &name, uint16_t port)
{
    return StartVelk(name, {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                            std::to_string(T_FreeUdpPort()), "-debugfile"});
}

void ExpectUnharmed(Velk &client)
{
    // Checked before Stop, which ends the process. The output is read after it, so that sanitizer
    // reports printed at exit are seen too.
    EXPECT_TRUE(Alive(client));
    Stop(client);
    std::string err = client.ErrText();
    EXPECT_FALSE(Has(err, "runtime error")) << err;
    EXPECT_FALSE(Has(err, "AddressSanitizer")) << err;
}

TEST(NetDownload, ClientRefusesAListWithAnOverlongName)
{
    HostileServer server;
    server.list = {2};
    AddListed(server.list, "velk.wad", 0);
    AddListed(server.list, std::string(300, 'x'), 4);
    Velk client = StartVictim("longname", server.port);
    EXPECT_TRUE(WaitUntil([&] {
        server.Pump();
        return Has(client.ErrText(), "You cannot connect to this server");
    })) << client.ErrText();
    // The refusal must come before any request for a file, and without the download folder being
    // made.
    EXPECT_EQ(server.First(REQUESTFILE), nullptr);
    EXPECT_FALSE(fs::exists(client.home + "/velk/DOWNLOAD"));
    ExpectUnharmed(client);
}

TEST(NetDownload, HostileFileListAndFragmentsStayInTheDownloadFolder)
{
    HostileServer server;
    // 60 files announced; as many as a datagram holds follow.
    server.list = {60};
    AddListed(server.list, "velk.wad", 0);
    AddListed(server.list, "../evil.cfg", 5, "hello");
    const std::string names = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The count and first two entries take 1 + 31 + 34 = 66 bytes. Entries of 24 are added while
    // the packet stays within 1442, which makes 54 more: 56 listed against 60 announced.
    for (size_t i = 0; server.list.size() + 64 + 24 <= 1442; i++)
        AddListed(server.list, std::string(1, names[i]), 1);
    Velk client = StartVictim("hostile", server.port);
    ASSERT_TRUE(WaitUntil([&] {
        server.Pump();
        return server.First(REQUESTFILE) != nullptr;
    })) << client.ErrText();

    // The request names bare files only, with ids of the 48 taken at most.
    std::vector<uint8_t> request = *server.First(REQUESTFILE);
    std::vector<std::pair<int, std::string>> asked;
    // Each request entry is an id byte and a NUL-ended name; 255 ends the list. The bounds checks
    // keep a cut-off request from being read past its end.
    for (size_t at = 8; at < request.size() && request[at] != 255;) {
        int id = request[at++];
        std::string name;
        while (at < request.size() && request[at])
            name += char(request[at++]);
        at++;
        asked.push_back({id, name});
    }
    ASSERT_FALSE(asked.empty());
    // Of the 48 entries taken, velk.wad with id 0 is not asked for, which leaves ids 1 to 47.
    EXPECT_EQ(asked.size(), 47u);
    EXPECT_EQ(asked[0], (std::pair<int, std::string>{1, "evil.cfg"}));
    for (const auto &[id, name] : asked) {
        EXPECT_LT(id, 48);
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }

    // Builds a fragment for file id 1 with position and size big-endian: a size of 1000 goes out
    // as 3, 232. The declared size is independent of the data, so the two can disagree.
    auto fragment = [&](uint32_t position, uint16_t size, const std::string &data) {
        std::vector<uint8_t> f = {1,
                                  0,
                                  0,
                                  0,
                                  uint8_t(position >> 24),
                                  uint8_t(position >> 16),
                                  uint8_t(position >> 8),
                                  uint8_t(position),
                                  uint8_t(size >> 8),
                                  uint8_t(size)};
        f.insert(f.end(), data.begin(), data.end());
        server.sock.SendRaw(Packet(0, 0, FILEFRAGMENT, f));
    };
    // A position far beyond the five-byte file, then a size of 1000 with five bytes behind it. The
    // last fragment has the listed length, so only the digest can tell it from the right file.
    fragment(0x7ffffff0u, 4, "abcd");
    fragment(0x80000000u, 1000, "hello");
    fragment(0x80000000u, 5, "quit\n"); // the listed digest is that of "hello"
    EXPECT_TRUE(WaitUntil([&] {
        server.Pump();
        return Has(client.ErrText(), "evil.cfg arrived with a wrong md5sum and was deleted");
    })) << client.ErrText();
    // The search covers the whole scratch folder, because a "../" that was obeyed would put the
    // file outside the download folder.
    EXPECT_TRUE(FilesNamed(T_ScratchFolder(), "evil.cfg").empty());
    EXPECT_TRUE(FilesNamed(client.home, ".evil.cfg.part").empty());
    // This iterator throws if the folder is missing, so the loop also requires that the client
    // created it.
    for (const auto &e : fs::recursive_directory_iterator(client.home + "/velk/DOWNLOAD"))
        ADD_FAILURE() << "left in the download folder: " << e.path();
    ExpectUnharmed(client);
}

} // namespace
