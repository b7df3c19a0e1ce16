// The master-server client: a server registers over TCP with an outside
// listing service, keeps its entry alive with bare UDP datagrams and
// withdraws it when it leaves; clients fetch the list.
#pragma once

#include <cstddef>
#include <cstdint>

struct cvar_t;

enum {
    MSRV_HEADERSIZE = 12, // identifier, type and body length, 32-bit big-endian words
    MSRV_MAXBODY = 1024,  // a longer announced body is refused
    MSRV_RECORDSIZE = 80, // the server record, the body of 101, 103 and each 205 answer
    MSRV_SHORTLIST = 10,  // records of the short list before its end record
    MSRV_DEFAULTPORT = 28900,
    MSRV_WAIT_MS = 3000, // longest wait of a dial, a read or a write
    MSRV_POLLTICS = 70,  // tics between two polls of a registered or connecting server
    MSRV_MAXPOLLS = 30,  // unanswered polls before the registration gives up
};

// Message types.
enum {
    MSRV_REGISTER = 101,
    MSRV_UNREGISTER = 103,
    MSRV_FULLLIST = 200, // answered by text messages, an empty one last
    MSRV_SUMMARY = 205,  // answered by records, an empty message last
};

// Error results.
enum {
    MSRV_ENOSOCKET = -201,
    MSRV_ENOCONNECT = -203,
    MSRV_EWRITE = -210,
    MSRV_EREAD = -211,
    MSRV_ENOHOST = -220,
};

enum msrvstate_t { MSRV_IDLE, MSRV_CONNECTING, MSRV_REGISTERED, MSRV_FAILED };

// One message; `body` keeps one byte more than the largest body, for the
// terminating NUL that every read adds.
struct msmessage_t {
    int32_t id;
    int32_t type;
    int32_t length; // negative when written: the length of the body text
    char body[MSRV_MAXBODY + 1];
};

// The server record; every text is NUL-terminated within its field once read.
struct msserver_t {
    char header[16]; // byte 0: 1 for a listed record, 0 for the end of a list
    char ip[16];     // dotted address; empty when sent
    char port[8];    // decimal UDP server port
    char name[32];
    char version[8]; // "1.46.4"
};
static_assert(sizeof(msserver_t) == MSRV_RECORDSIZE, "the record travels as it is laid out");

// Console items, registered by MSRV_RegisterCommands; kept for the whole run.
extern cvar_t cv_internetserver; // register when the server starts; not saved
extern cvar_t cv_masterserver;   // "host:port" of the master
extern cvar_t cv_servername;     // the name the server lists under

// Registration state; back to idle when the server withdraws.
extern msrvstate_t msrv_state;

void MSRV_RegisterCommands();

// The host (before the ':') and port (after it, or "28900") of
// `masterserver`, cut to `size` - 1 bytes.
void MSRV_HostOfAddress(char *out, size_t size);
void MSRV_PortOfAddress(char *out, size_t size);
// The decimal text of n (a static buffer, valid to the next call).
const char *MSRV_NumberText(int n);

// Connects to the master. Without blocking the connection is only started
// (the state becomes connecting); otherwise it is waited for, at most
// MSRV_WAIT_MS. 0 or an error result.
int MSRV_Dial(const char *host, const char *port, bool without_blocking);
void MSRV_Hangup();
// Writes header and body in one write; reads exactly a header and its body
// and NUL-terminates the body. 0 or an error result.
int MSRV_WriteMessage(msmessage_t *message);
int MSRV_ReadMessage(msmessage_t *message);

// The 12 header bytes of a message.
void MSRV_PackHeader(const msmessage_t &message, uint8_t out[MSRV_HEADERSIZE]);
// The record's bytes, and a record from up to 80 bytes (the rest zero, each
// text NUL-terminated).
void MSRV_PackRecord(const msserver_t &record, uint8_t out[MSRV_RECORDSIZE]);
void MSRV_UnpackRecord(const uint8_t *bytes, size_t length, msserver_t *record);

// Server side: start the registration when the server starts, advance it
// (and send keep-alives) at each network update, withdraw when leaving.
void MSRV_Announce();
void MSRV_Poll();
void MSRV_Withdraw();

// The short list: up to 10 records and a record whose header byte 0 is 0; a
// static table valid to the next call, null when the master failed.
const msserver_t *MSRV_FetchServerSummary();
// Sends an information request to every server of the short list; the
// answers join the server list as the broadcast's do.
void MSRV_AskListedServers();
