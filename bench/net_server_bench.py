#!/usr/bin/env python3
"""A dedicated server's cost per tic with scripted clients on the loop-back
interface, and the bytes it sends each client per second.

The clients join, then send every tic a keep-alive with the end of the tics
they received, as a client still waiting for its level does; the server makes
every tic from repeated commands of every client and sends each of them its
SERVERTICS. The server's CPU time comes from /proc over the measured stretch.

  bench/net_server_bench.py [build folder] [clients] [seconds] [cpusleep]
  (defaults: build/release 31 10 1)
"""
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
clients = int(sys.argv[2]) if len(sys.argv) > 2 else 31
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
cpusleep = sys.argv[4] if len(sys.argv) > 4 else "1"

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
velk = os.path.join(root, build, "velk")
data = os.path.join(root, build, "data")
if not os.access(velk, os.X_OK):
    sys.exit("no %s: build it first (see README)" % velk)


def checksum(d):
    s = 0x1234567
    for i in range(4, len(d)):
        s = (s + d[i] * (i - 3)) & 0xFFFFFFFF
    return s


def packet(ack, ackret, kind, payload):
    body = bytes([ack, ackret, kind, 0]) + bytes(payload)
    return struct.pack(">I", checksum(b"\0\0\0\0" + body)) + body


free = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
free.bind(("127.0.0.1", 0))
port = free.getsockname()[1]
free.close()

home = tempfile.mkdtemp()
env = dict(os.environ, HOME=home, VELKWADDIR=data, SDL_VIDEODRIVER="dummy",
           SDL_AUDIODRIVER="dummy")
server = subprocess.Popen([velk, "-dedicated", "-udpport", str(port), "-warp", "1",
                           "+maxplayers", "32", "+cpusleep", cpusleep],
                          cwd=home, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Client:
    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.setblocking(False)
        self.needed = 0
        self.server_ack = 0
        self.joined = False
        self.received = 0

    def send(self, data):
        self.sock.sendto(data, ("127.0.0.1", port))

    def pump(self):
        while True:
            try:
                d = self.sock.recv(2048)
            except BlockingIOError:
                break
            self.received += len(d) + 28
            if len(d) < 8:
                continue
            if d[4] and d[4] == (self.server_ack % 255) + 1:
                self.server_ack = d[4]
            if d[6] == 1 and len(d) >= 24:
                self.joined = True
                self.needed = struct.unpack(">I", d[20:24])[0]
            elif d[6] == 8 and len(d) >= 12:
                first = (self.needed & ~0xFF) + d[8]
                if first + 128 < self.needed:
                    first += 256
                if first <= self.needed < first + d[9]:
                    self.needed = first + d[9]
        if self.joined:
            low = self.needed & 0xFF
            self.send(packet(0, self.server_ack, 6, [low, low]))


try:
    time.sleep(2)
    peers = [Client() for _ in range(clients)]
    for c in peers:
        c.send(packet(1, 0, 18, [146, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0]))
    deadline = time.time() + 30
    while time.time() < deadline and not all(c.joined for c in peers):
        for c in peers:
            c.pump()
        time.sleep(1 / 70)
    joined = sum(c.joined for c in peers)
    # Settle, then measure.
    end = time.time() + 2
    while time.time() < end:
        if peers:
            select.select([c.sock for c in peers], [], [], 1 / 70)
        else:
            time.sleep(1 / 70)
        for c in peers:
            c.pump()
    cpu0, t0 = cpu_seconds(server.pid), time.time()
    needed0 = [c.needed for c in peers]
    bytes0 = [c.received for c in peers]
    while time.time() < t0 + seconds:
        if peers:
            select.select([c.sock for c in peers], [], [], 1 / 70)
        else:
            time.sleep(1 / 70)
        for c in peers:
            c.pump()
    cpu1, t1 = cpu_seconds(server.pid), time.time()
    # Without clients the server's tics are counted at 35 a second.
    tics = max([c.needed - n for c, n in zip(peers, needed0)] or [int(35 * (t1 - t0))])
    per_client = sum(c.received - b for c, b in zip(peers, bytes0)) / max(len(peers), 1) / (t1 - t0)
    print("clients joined      %d of %d" % (joined, clients))
    print("tics made           %d in %.1f s" % (tics, t1 - t0))
    print("server CPU per tic  %.3f ms (cpusleep %s, all work and sleeps' overhead)"
          % (1000 * (cpu1 - cpu0) / max(tics, 1), cpusleep))
    print("bytes to a client   %.0f per second (28 bytes of UDP/IP per datagram included)"
          % per_client)
finally:
    server.kill()
    server.wait()
