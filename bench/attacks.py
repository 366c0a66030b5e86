#!/usr/bin/env python3
"""Re-runs three denial-of-service attacks on loopback against a velkor-appserver it starts, and
prints what they leave of the server:

  flood    a pending push channel (DSAdmin.ConnectClientChannel) flooded with FLOOD_MB of bytes,
           reconnecting whenever the server closes it: the server's memory at the start, its peak
           and at the end
  unfinished  ten connections each sending 60 MB of a message they never finish: the server's
           memory at the start, its peak and at the end
  idle     IDLE connections from ten loopback addresses (127.0.0.1-10) that say connect and then
           sit idle: how long a call from an eleventh address (127.0.0.11) takes
  trickle  64 sockets from 127.0.0.2 that trickle request headers a byte a second and reconnect
           when closed: how many of 40 real requests from 127.0.0.1 to ip.php are answered

  bench/attacks.py path/to/velkor-appserver [flood|unfinished|idle|trickle ...] [--max-per-address N]

Plain Python 3, standard library only; sockets, no threads beyond the server's own. Light on CPU:
the flood is paced by the server's reading, the rest waits on sockets.
"""

import os
import selectors
import socket
import subprocess
import sys
import time

FLOOD_MB = int(os.environ.get("FLOOD_MB", "1024"))
IDLE = int(os.environ.get("IDLE", "1000"))


def start_server(program, extra):
    p = subprocess.Popen([program, "--port", "0", "--http-port", "0", "--size", "200"] + extra,
                         stdout=subprocess.PIPE, text=True)
    for line in p.stdout:
        if line.startswith("velkor-appserver: ready"):
            parts = dict(kv.split("=") for kv in line.split()[2:])
            return p, int(parts["datasnap"]), int(parts["http"])
    raise SystemExit("the server did not start")


def rss_mb(pid, field="VmRSS:"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1]) / 1024
    return 0.0


def peak_mb(pid):
    return rss_mb(pid, "VmHWM:")


def request(method, params):
    return b'{"method":"' + method + b'","params":' + params + b"}"


def read_reply(s, end=b"}"):
    data = b""
    while not data.endswith(end):
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    return data


def wide(text):
    b = text.encode("latin-1")
    return bytes([0x20 | len(b)]) + b


def open_channel(port):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(request(b"connect", b"[{}]"))
    read_reply(s, b"]}")
    s.sendall(request(b"prepare", b'[-1,false,"DataSnap.ServerMethod","DSAdmin.ConnectClientChannel"]'))
    read_reply(s, b"]}]}")
    row = wide("Kandrel") + wide("KandrelId") + wide("Kandrel") + wide("") + wide("bench") + b"\x02\xc0"
    s.sendall(request(b"execute", b'[{"handle":[1]},{"data":[' + str(len(row)).encode() + b"," + row + b"]}]"))
    return s


def flood(program, extra):
    server, port, _ = start_server(program, extra)
    try:
        time.sleep(1)
        start = rss_mb(server.pid)
        sent = 0
        channels = 0
        chunk = b"x" * (1 << 20)
        total = FLOOD_MB << 20
        while sent < total:
            s = open_channel(port)
            channels += 1
            s.settimeout(5)
            try:
                while sent < total:
                    sent += s.send(chunk)
            except OSError:
                pass
            s.close()
        time.sleep(1)
        end = rss_mb(server.pid)
        print(f"flood: {sent >> 20} MB sent on {channels} pending channels; server memory "
              f"{start:.0f} MB at the start, peak {peak_mb(server.pid):.0f} MB, {end:.0f} MB at the end "
              f"({end - start:+.0f} MB)")
    finally:
        server.terminate()
        server.wait()


def unfinished(program, extra):
    server, port, _ = start_server(program, extra)
    held = []
    try:
        time.sleep(1)
        start = rss_mb(server.pid)
        chunk = b"x" * (1 << 20)
        closed = 0
        for _ in range(10):
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(request(b"connect", b"[{}]"))
            read_reply(s, b"]}")
            s.settimeout(10)
            try:
                # Blocks of at most 16 MB (the block limit) in a message under 64 MB (the message
                # limit): three whole ones and most of a fourth, which never ends.
                s.sendall(b'{"method":"execute","params":[{"handle":[1]},{"data":[16000000,')
                left, block = 60 << 20, 16000000
                while left > 0:
                    n = min(block, left)
                    left -= n
                    while n > 0:
                        k = min(n, len(chunk))
                        s.sendall(chunk[:k])
                        n -= k
                    if left > 0:
                        s.sendall(b']},{"data":[16000000,')
                held.append(s)
            except OSError:
                closed += 1
                s.close()
        time.sleep(1)
        for s in held:
            s.setblocking(False)
            try:
                closed += 1 if s.recv(1) == b"" else 0
            except BlockingIOError:
                pass
            except OSError:
                closed += 1
        end = rss_mb(server.pid)
        print(f"unfinished: 10 connections sent 60 MB each of a message they never finish ({closed} of "
              f"them closed by the server); server memory {start:.0f} MB at the start, peak "
              f"{peak_mb(server.pid):.0f} MB, {end:.0f} MB with the rest still open")
    finally:
        server.terminate()
        server.wait()


def call_from(address, port):
    t = time.monotonic()
    s = socket.socket()
    s.bind((address, 0))
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    s.sendall(request(b"connect", b"[{}]"))
    read_reply(s, b"]}")
    s.sendall(request(b"prepare", b'[-1,false,"DataSnap.ServerMethod","TServerMethods1.KayanYaziGetir"]'))
    read_reply(s, b"]}]}")
    s.sendall(request(b"execute", b'[{"handle":[1]},{"data":[1,\xc0]}]'))
    reply = read_reply(s, b"]}]}")
    s.close()
    return time.monotonic() - t, reply.startswith(b'{"result":')


def idle(program, extra):
    server, port, _ = start_server(program, extra)
    held = []
    try:
        for i in range(IDLE):
            s = socket.socket()
            s.bind((f"127.0.0.{1 + i % 10}", 0))
            s.settimeout(5)
            try:
                s.connect(("127.0.0.1", port))
                s.sendall(request(b"connect", b"[{}]"))
                read_reply(s, b"]}")
                held.append(s)
            except OSError:
                s.close()
        time.sleep(1)
        alive = 0
        for s in held:
            s.setblocking(False)
            try:
                alive += 0 if s.recv(1) == b"" else 1
            except BlockingIOError:
                alive += 1
            except OSError:
                pass
        t = time.monotonic()
        try:
            seconds, ok = call_from("127.0.0.11", port)
        except OSError:
            seconds, ok = time.monotonic() - t, False
        print(f"idle: {len(held)} idle connections made from 10 addresses ({alive} still open); "
              f"a call from an eleventh address {'answered' if ok else 'FAILED'} in {seconds * 1000:.0f} ms")
    finally:
        for s in held:
            s.close()
        server.terminate()
        server.wait()


def trickle(program, extra):
    server, _, http = start_server(program, extra)
    sel = selectors.DefaultSelector()
    head = b"GET /ip.php HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 4000

    def attacker():
        s = socket.socket()
        s.bind(("127.0.0.2", 0))
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", http))
        sel.register(s, selectors.EVENT_READ, [0])
        return s

    try:
        attackers = [attacker() for _ in range(64)]
        reconnects = 0
        served = 0
        next_byte = time.monotonic()
        for n in range(40):
            deadline = time.monotonic() + 0.5
            while time.monotonic() < deadline:
                for key, _ in sel.select(timeout=0.1):
                    s = key.fileobj
                    try:
                        if s.recv(4096):
                            continue
                    except OSError:
                        pass
                    sel.unregister(s)
                    s.close()
                    attackers[attackers.index(s)] = attacker()
                    reconnects += 1
                if time.monotonic() >= next_byte:
                    next_byte += 1
                    for s in attackers:
                        pos = sel.get_key(s).data
                        try:
                            s.send(head[pos[0]:pos[0] + 1])
                            pos[0] = min(pos[0] + 1, len(head) - 1)
                        except OSError:
                            pass
            try:
                r = socket.socket()
                r.bind(("127.0.0.1", 0))
                r.settimeout(5)
                r.connect(("127.0.0.1", http))
                r.sendall(b"GET /ip.php HTTP/1.1\r\nHost: x\r\n\r\n")
                if read_reply(r, b"127.0.0.1").startswith(b"HTTP/1.1 200 OK"):
                    served += 1
                r.close()
            except OSError:
                pass
        print(f"trickle: {served} of 40 real requests served while 64 trickling sockets "
              f"reconnected {reconnects} times")
    finally:
        for key in list(sel.get_map().values()):
            key.fileobj.close()
        server.terminate()
        server.wait()


def main():
    args = sys.argv[1:]
    if not args:
        raise SystemExit(__doc__)
    program = args.pop(0)
    extra = []
    if "--max-per-address" in args:
        i = args.index("--max-per-address")
        extra = args[i:i + 2]
        del args[i:i + 2]
    for name in args or ["flood", "unfinished", "idle", "trickle"]:
        {"flood": flood, "unfinished": unfinished, "idle": idle, "trickle": trickle}[name](program, extra)


if __name__ == "__main__":
    main()
