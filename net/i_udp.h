// The datagram driver over the BSD sockets of the standard library: maps
// peers' addresses to node numbers for the transport, which never sees an
// address.
#pragma once

#include <cstddef>
#include <cstdint>

// Port the server listens on ("-udpport"), 5029 by default; set when the driver starts.
extern uint16_t sock_server_port;

// Start-up: registers the shutdown, reads the network switches and installs
// the open and ban routines. True when this machine is the server.
bool SOCK_InitNetwork();
// The network switches shared by the drivers ("-udpport", "-server",
// "-connect"); true when this machine is the server.
bool SOCK_CommonSwitches();
// Opens the UDP socket and installs the per-datagram routines.
bool UDP_Socket();

void SOCK_Get();
void SOCK_Send();
void SOCK_ShutSocket();
void SOCK_FreeNodenum(int node);
int SOCK_NetMakeNode(const char *host);
bool SOCK_CanSend();
bool SOCK_CanGet();
bool SOCK_AddBan(int node);
void SOCK_EmptyBanList();
void I_ShutdownTcpDriver();
// "%d.%d.%d.%d:%d" of a node's address into out; "" for a node out of range.
void SOCK_NodeAddressText(int node, char *out, size_t size);
// Port the open socket is bound to, 0 when none is open.
uint16_t SOCK_BoundPort();

// Sends `length` bytes to a node as one datagram without a packet header,
// through the driver whose socket is open; false when nothing was sent.
bool I_SendBareDatagram(int node, const void *bytes, int length);

// The first-choice driver over SDL_net: node n is UDP channel n - 1, node 32
// (channel 31) the broadcast address. False when SDL_net cannot start.
bool I_SdlNetInit();
bool I_SdlNetOpenSocket();
void I_SdlNetGet();
void I_SdlNetSend();
void I_SdlNetCloseSocket();
void I_SdlNetFreeNodenum(int node);
int I_SdlNetMakeNode(const char *host);
void I_SdlNetShutdown();
// Port the SDL_net socket is bound to, 0 when none is open.
uint16_t I_SdlNetBoundPort();
