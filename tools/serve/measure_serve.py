"""Measures beltsim-serve under hostile and busy clients, on loopback only.
Every loop is bounded and stops by itself; each case starts a fresh server so
its peak memory is its own. Usage:

    python3 tools/serve/measure_serve.py path/to/beltsim-serve [case ...]

Prints one line per case. These are measurements, not pass/fail checks (the
checks are in test_serve.py)."""

import os
import socket
import subprocess
import sys
import tempfile
import threading
import time


class Server:
    def __init__(self, binary):
        self.dir = tempfile.TemporaryDirectory()
        app = os.path.join(self.dir.name, "app")
        library = os.path.join(self.dir.name, "library")
        os.makedirs(app)
        os.makedirs(library)
        with open(os.path.join(app, "index.html"), "w") as f:
            f.write("<!doctype html><title>measure</title>\n")  # 38 bytes
        with open(os.path.join(app, "small.txt"), "wb") as f:
            f.write(b"x" * 43)
        self.proc = subprocess.Popen([binary, "--port", "0", "--app", app, "--library", library],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        self.port = int(line.rsplit(":", 1)[1].strip().rstrip("/"))

    def memory_kb(self, field):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.dir.cleanup()

    def connect(self, source="127.0.0.1", timeout=5):
        s = socket.socket()
        s.settimeout(timeout)
        s.bind((source, 0))
        s.connect(("127.0.0.1", self.port))
        return s

    def answer(self, request, source="127.0.0.1", timeout=20):
        """Sends one request on a new connection; returns (seconds, bytes read)."""
        start = time.monotonic()
        try:
            s = self.connect(source, timeout)
            s.sendall(request)
            data = b""
            while True:
                chunk = s.recv(1 << 16)
                if not chunk:
                    break
                data += chunk
            s.close()
        except OSError:
            return time.monotonic() - start, b""
        return time.monotonic() - start, data


GET = b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"


def ranges(binary):
    srv = Server(binary)
    out = []
    for header in ["bytes=0-0,43-65535", "bytes=44-", "bytes=0-0,5-9", "bytes=-5", "bytes=40-100"]:
        _, data = srv.answer(b"GET /small.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " +
                             header.encode() + b"\r\n\r\n")
        head, _, body = data.partition(b"\r\n\r\n")
        status = head.split(b"\r\n", 1)[0].decode(errors="replace")
        length = [l for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
        out.append(f"{header}: {status!r} {length[0].decode() if length else 'no length'}, {len(data)} bytes")
    srv.stop()
    return "; ".join(out)


def slow_clients(binary, count, source, line_every, lasting, other="127.0.0.1", send_request_line=True):
    """count clients from source each send a header line every line_every
    seconds for lasting seconds; meanwhile another client from other asks
    for a page. Returns that client's wait."""
    srv = Server(binary)
    socks = []
    failed = 0
    for _ in range(count):
        try:
            s = srv.connect(source, timeout=2)
            if send_request_line:
                s.sendall(b"GET / HTTP/1.1\r\n")
            socks.append(s)
        except OSError:
            failed += 1
    stop = time.monotonic() + lasting

    def drip():
        while time.monotonic() < stop:
            time.sleep(line_every)
            for s in socks:
                try:
                    s.sendall(b"X-Slow: 1\r\n")
                except OSError:
                    pass

    t = threading.Thread(target=drip) if send_request_line else None
    if t:
        t.start()
    time.sleep(0.5)
    waits, answered = [], 0
    for _ in range(5):
        took, data = srv.answer(GET, source=other, timeout=30)
        waits.append(took)
        answered += data.startswith(b"HTTP/1.1 200")
        if took > 5:
            break
    if t:
        t.join()
    turned_away = 0
    for s in socks:
        s.setblocking(False)
        try:
            turned_away += s.recv(100).startswith(b"HTTP/1.1 503")
        except OSError:
            pass
        s.close()
    srv.stop()
    return (f"other client answered 200 {answered} of {len(waits)} times, slowest after {max(waits) * 1000:.0f} ms "
            f"({failed} of {count} did not connect, {turned_away} turned away with 503)")


def slow_headers(binary):
    return slow_clients(binary, 14, "127.0.0.1", 2, 6)


def idle_sockets(binary):
    return slow_clients(binary, 50, "127.0.0.1", 2, 0, send_request_line=False)


def one_address(binary):
    return slow_clients(binary, 500, "127.0.0.1", 2, 4, other="127.0.0.2")


def chunked_body(binary, total=300 << 20, method=b"PUT"):
    srv = Server(binary)
    before = srv.memory_kb("VmRSS")
    s = srv.connect()
    s.sendall(method + b" /index.html HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
    chunk = b"100000\r\n" + b"z" * 0x100000 + b"\r\n"
    sent = 0
    status = "closed"
    try:
        while sent < total:
            s.sendall(chunk)
            sent += 0x100000
        s.sendall(b"0\r\n\r\n")
    except OSError:
        pass
    try:
        s.settimeout(30)
        status = s.recv(100).split(b"\r\n", 1)[0].decode() or "closed"
    except OSError:
        pass
    s.close()
    time.sleep(0.2)
    peak = srv.memory_kb("VmHWM")
    srv.stop()
    return f"sent {sent >> 20} MB of {total >> 20} MB, answer {status!r}, resident {before // 1024} -> peak {peak // 1024} MB"


def many_headers(binary, lines=2_000_000):
    srv = Server(binary)
    before = srv.memory_kb("VmRSS")
    s = srv.connect()
    status = "closed"
    sent = 0
    try:
        s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        block = b"X-A: b\r\n" * 10_000
        while sent < lines:
            s.sendall(block)
            sent += 10_000
        s.sendall(b"\r\n")
    except OSError:
        pass
    try:
        s.settimeout(30)
        status = s.recv(100).split(b"\r\n", 1)[0].decode() or "closed"
    except OSError:
        pass
    s.close()
    peak = srv.memory_kb("VmHWM")
    srv.stop()
    return f"sent {sent} of {lines} lines, answer {status!r}, resident {before // 1024} -> peak {peak // 1024} MB"


def pipelined(binary, n=20):
    srv = Server(binary)
    s = srv.connect()
    s.settimeout(3)
    reqs = b"".join(b"GET /index.html?%d HTTP/1.1\r\nHost: x\r\n\r\n" % i for i in range(n))
    s.sendall(reqs)
    data = b""
    try:
        while data.count(b"HTTP/1.1 200") < n:
            chunk = s.recv(1 << 16)
            if not chunk:
                break
            data += chunk
    except OSError:
        pass
    s.close()
    srv.stop()
    return f"{data.count(b'HTTP/1.1 200')} of {n} pipelined requests answered"


def new_connections(binary, clients=200, each=100):
    srv = Server(binary)
    times = []
    lock = threading.Lock()

    def client():
        mine = []
        for _ in range(each):
            mine.append(srv.answer(GET, timeout=10)[0])
        with lock:
            times.extend(mine)

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    srv.stop()
    slow = sum(1 for t in times if t > 0.9)
    return f"{len(times)} requests, {slow} over 0.9 s ({100 * slow / len(times):.2f}%), max {max(times):.2f} s"


CASES = {
    "ranges": ranges,
    "slow-headers": slow_headers,
    "idle-sockets": idle_sockets,
    "one-address": one_address,
    "chunked-body": chunked_body,
    "chunked-post": lambda binary: chunked_body(binary, method=b"POST"),
    "many-headers": many_headers,
    "pipelined": pipelined,
    "new-connections": new_connections,
}

if __name__ == "__main__":
    binary = sys.argv[1]
    for name in sys.argv[2:] or CASES:
        print(f"{name}: {CASES[name](binary)}", flush=True)
