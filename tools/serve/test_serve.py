"""beltsim-serve against requests it must refuse: paths out of its roots,
methods it does not serve, absurd sizes; ranges, pipelined requests and
clients that are slow, idle, many or large; and the probe control of
--test-control. Run by CTest with BELTSIM_SERVE set to the binary."""

import http.client
import json
import os
import re
import socket
import subprocess
import tempfile
import threading
import time
import unittest


# A 43-byte file whose every byte tells its position, and one that gzips well.
SMALL = bytes(range(65, 65 + 43))
BIG = b"beltsim " * 500


def parse_answers(data, heads=()):
    """Splits the bytes of a connection into (status, headers, body) answers,
    in order; the indices in heads are answers to HEAD (no body)."""
    out = []
    while data:
        head, sep, data = data.partition(b"\r\n\r\n")
        if not sep:
            raise AssertionError("a truncated answer: %r" % head[:200])
        lines = head.decode("latin-1").split("\r\n")
        status = int(lines[0].split(" ")[1])
        headers = {k.lower(): v.strip() for k, _, v in (l.partition(":") for l in lines[1:])}
        n = 0 if len(out) in heads or status in (204, 304) else int(headers.get("content-length", "0"))
        out.append((status, headers, data[:n]))
        data = data[n:]
    return out


GET_CLOSE = b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
GET_KEEP = b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n"


class Server:
    def __init__(self, *extra):
        self.dir = tempfile.TemporaryDirectory()
        app = os.path.join(self.dir.name, "app")
        library = os.path.join(self.dir.name, "library")
        os.makedirs(app)
        os.makedirs(library)
        with open(os.path.join(app, "index.html"), "w") as f:
            f.write("<!doctype html><title>t</title>")
        with open(os.path.join(library, "manifest.json"), "w") as f:
            f.write('{"symbols": []}')
        with open(os.path.join(self.dir.name, "secret.txt"), "w") as f:
            f.write("outside the roots")
        with open(os.path.join(app, "small.txt"), "wb") as f:
            f.write(SMALL)
        with open(os.path.join(app, "big.txt"), "wb") as f:
            f.write(BIG)
        self.proc = subprocess.Popen(
            [os.environ["BELTSIM_SERVE"], "--port", "0", "--app", app, "--library", library, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        if "http://127.0.0.1:" not in line:
            raise RuntimeError("beltsim-serve did not start: " + line)
        self.port = int(line.rsplit(":", 1)[1].strip().rstrip("/"))

    def memory_kb(self, field="VmHWM"):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(next(l for l in f if l.startswith(field + ":")).split()[1])

    def connect(self, source="127.0.0.1", timeout=10):
        s = socket.socket()
        s.settimeout(timeout)
        s.bind((source, 0))
        s.connect(("127.0.0.1", self.port))
        return s

    def exchange(self, data, source="127.0.0.1", timeout=10):
        """Sends bytes and reads until the server closes; returns all it sent."""
        with self.connect(source, timeout) as s:
            s.sendall(data)
            got = b""
            while chunk := s.recv(1 << 16):
                got += chunk
            return got

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        rest = self.proc.stdout.read()
        self.proc.stdout.close()
        self.dir.cleanup()
        # A sanitizer report or a crash on the way out shows here.
        if self.proc.returncode != 0:
            raise AssertionError("beltsim-serve exited %d: %s" % (self.proc.returncode, rest[-4000:]))

    def request(self, method, path, body=None, headers=None, timeout=10):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        c.putrequest(method, path, skip_accept_encoding=True)
        for k, v in (headers or {}).items():
            c.putheader(k, v)
        if body is not None:
            c.putheader("Content-Length", str(len(body)))
        c.endheaders()
        if body:
            c.send(body)
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, dict(r.getheaders()), data

    def raw(self, data, timeout=10):
        """Sends bytes as they are; returns the status line ('' if the server closed)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as s:
            try:
                s.sendall(data)
            except (BrokenPipeError, ConnectionResetError):
                pass
            try:
                return s.recv(4096).split(b"\r\n", 1)[0].decode("latin-1")
            except (ConnectionResetError, socket.timeout):
                return ""


class Refusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_paths_outside_the_roots_are_not_found(self):
        for path in ["/../secret.txt", "/library/../../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt",
                     "/library/%2e%2e/%2e%2e/secret.txt", "/.hidden", "/library/.git/config", "//etc/passwd",
                     "/..\\secret.txt", "/%00index.html", "/index.html%00.png"]:
            with self.subTest(path=path):
                status, _, body = self.server.request("GET", path)
                self.assertIn(status, (400, 404))
                self.assertNotIn(b"outside the roots", body)

    def test_the_app_itself_is_served(self):
        status, headers, _ = self.server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("default-src 'self'", headers.get("Content-Security-Policy", ""))

    def test_methods_it_does_not_serve_are_refused(self):
        for method in ["PUT", "DELETE", "PATCH", "OPTIONS", "POST"]:
            with self.subTest(method=method):
                status, headers, _ = self.server.request(method, "/index.html", body=b"")
                self.assertEqual(status, 405)
                self.assertEqual(headers.get("Allow"), "GET, HEAD")
        self.assertTrue(self.server.raw(b"BREW /index.html HTTP/1.1\r\nHost: x\r\n\r\n").startswith("HTTP/1.1 400"))

    def test_control_is_absent_without_the_flag(self):
        status, _, _ = self.server.request("POST", "/__control/probe?mode=fail", body=b"")
        self.assertIn(status, (404, 405))
        self.assertEqual(self.server.request("GET", "/probe")[0], 204)

    def test_absurd_sizes_are_refused(self):
        rows = [
            ("a path of 100 KB", b"GET /" + b"a" * 100_000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", ("414", "400", "")),
            ("a header of 100 KB", b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 100_000 + b"\r\n\r\n", ("431", "400", "")),
            ("ten thousand headers", b"GET / HTTP/1.1\r\n" + b"X-A: b\r\n" * 10_000 + b"\r\n", ("431", "400", "")),
            ("a body said to be a petabyte", b"PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000000000\r\n\r\n",
             ("413", "405")),
            ("a body of a megabyte", b"PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n" + b"z" * 1_000_000,
             ("413", "405")),
        ]
        for name, data, wanted in rows:
            with self.subTest(name):
                start = time.monotonic()
                line = self.server.raw(data)
                self.assertTrue(any(line.startswith("HTTP/1.1 " + w) if w else line == "" for w in wanted), line)
                # The server is still there afterwards.
                self.assertEqual(self.server.request("GET", "/")[0], 200)


    def test_oversized_requests_are_named(self):
        rows = [
            ("a path of 9 KB", b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", "414"),
            ("a path of 100 KB", b"GET /" + b"a" * 100_000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", "414"),
            ("a header of 17 KB", b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 17_000 + b"\r\n\r\n", "431"),
            ("a path of 8 KB", b"GET /" + b"a" * 8000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", "404"),
        ]
        for name, data, wanted in rows:
            with self.subTest(name):
                self.assertTrue(self.server.raw(data).startswith("HTTP/1.1 " + wanted))


class Ranges(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def get(self, path, *headers):
        request = ("GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" % path +
                   "".join(h + "\r\n" for h in headers) + "\r\n").encode()
        answers = parse_answers(self.server.exchange(request))
        # Nothing past the announced length: no bytes beyond the file.
        self.assertEqual(len(answers), 1)
        return answers[0]

    def test_ranges_stay_within_the_file(self):
        # (Range, status, Content-Range, body)
        rows = [
            ("bytes=0-0,43-65535", 206, "bytes 0-0/43", SMALL[:1]),
            ("bytes=40-100", 206, "bytes 40-42/43", SMALL[40:]),
            ("bytes=3-7", 206, "bytes 3-7/43", SMALL[3:8]),
            ("bytes=-5", 206, "bytes 38-42/43", SMALL[-5:]),
            ("bytes=-100", 206, "bytes 0-42/43", SMALL),
            ("bytes=42-", 206, "bytes 42-42/43", SMALL[42:]),
            (" bytes = 1-1 , ", 206, "bytes 1-1/43", SMALL[1:2]),
            ("bytes=44-", 416, "bytes */43", b""),
            ("bytes=43-43", 416, "bytes */43", b""),
            ("bytes=-0", 416, "bytes */43", b""),
            ("bytes=43-50,99-", 416, "bytes */43", b""),
            # Several ranges, or ones that cannot be read, give the whole file.
            ("bytes=0-0,5-9", 200, None, SMALL),
            ("bytes=5-2", 200, None, SMALL),
            ("bytes=18446744073709551616-", 200, None, SMALL),
            ("bytes=a-b", 200, None, SMALL),
            ("items=0-1", 200, None, SMALL),
            ("bytes=" + ",".join(["0-0"] * 40), 200, None, SMALL),
        ]
        for rng, status, content_range, body in rows:
            with self.subTest(rng):
                got_status, headers, got_body = self.get("/small.txt", "Range: " + rng)
                self.assertEqual(got_status, status)
                self.assertEqual(headers.get("content-range"), content_range)
                self.assertEqual(got_body, body)
                self.assertEqual(int(headers["content-length"]), len(body))

    def test_a_range_counts_bytes_of_the_plain_file(self):
        status, headers, body = self.get("/big.txt", "Range: bytes=8-15", "Accept-Encoding: gzip")
        self.assertEqual((status, body), (206, BIG[8:16]))
        self.assertNotIn("content-encoding", headers)
        # Without a range the same request is gzipped.
        self.assertEqual(self.get("/big.txt", "Accept-Encoding: gzip")[1].get("content-encoding"), "gzip")

    def test_a_stale_if_range_gives_the_whole_file(self):
        modified = self.get("/small.txt")[1]["last-modified"]
        self.assertEqual(self.get("/small.txt", "Range: bytes=0-1", "If-Range: " + modified)[0], 206)
        status, _, body = self.get("/small.txt", "Range: bytes=0-1", "If-Range: Thu, 01 Jan 1970 00:00:00 GMT")
        self.assertEqual((status, body), (200, SMALL))


class Clients(unittest.TestCase):
    """Clients that are slow, idle, numerous or send too much. Timeouts are
    short here so the deadlines show within a second."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server("--idle-timeout", "400", "--header-timeout", "800")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def assertServed(self, source="127.0.0.1"):
        answers = parse_answers(self.server.exchange(GET_CLOSE, source=source, timeout=5))
        self.assertEqual([a[0] for a in answers], [200])

    def closed_by_server(self, s, drip=None, within=5.0):
        """True if the server closes s before within seconds, dripping drip
        every 0.1 s meanwhile."""
        end = time.monotonic() + within
        s.settimeout(0.1)
        while time.monotonic() < end:
            try:
                if s.recv(4096) == b"":
                    return True
            except socket.timeout:
                pass
            except ConnectionResetError:
                return True
            try:
                if drip:
                    s.sendall(drip)
            except (BrokenPipeError, ConnectionResetError):
                return True
        return False

    def test_idle_and_slow_connections_are_closed_at_their_deadlines(self):
        rows = [
            ("a socket that sends nothing", b"", None),
            ("a header sent one line at a time", b"GET / HTTP/1.1\r\n", b"X-Slow: 1\r\n"),
            ("a header sent one byte at a time", b"G", b"E"),
            ("keep-alive after an answer", GET_KEEP, None),
        ]
        for name, first, drip in rows:
            with self.subTest(name), self.server.connect() as s:
                s.sendall(first)
                self.assertTrue(self.closed_by_server(s, drip))

    def test_slow_and_idle_clients_leave_others_answered(self):
        # With the usual deadlines, so the slow and idle ones stay open
        # meanwhile: more of them than a thread pool would have.
        server = Server()
        try:
            slow = [server.connect() for _ in range(40)]
            idle = [server.connect() for _ in range(50)]
            for s in slow:
                s.sendall(b"GET / HTTP/1.1\r\nX-Slow: 1\r\n")
            for _ in range(5):
                answers = parse_answers(server.exchange(GET_CLOSE, timeout=5))
                self.assertEqual([a[0] for a in answers], [200])
            for s in slow + idle:
                s.setblocking(False)
                with self.assertRaises(BlockingIOError):
                    s.recv(1)
                s.close()
        finally:
            server.stop()

    def test_connections_per_address_are_capped(self):
        held = [self.server.connect() for _ in range(256)]
        try:
            # The slow ones are still open, and one more from there is turned away at once.
            answers = parse_answers(self.server.exchange(GET_CLOSE))
            self.assertEqual(answers[0][0], 503)
            self.assertServed(source="127.0.0.2")
        finally:
            for s in held:
                s.close()
        # Once they are gone the address is served again.
        for _ in range(50):
            try:
                self.assertServed()
                break
            except AssertionError:
                time.sleep(0.05)
        self.assertServed()

    def test_many_clients_opening_connections_are_all_answered(self):
        failures = []

        def client():
            for _ in range(20):
                try:
                    answers = parse_answers(self.server.exchange(GET_CLOSE, timeout=10))
                    if [a[0] for a in answers] != [200]:
                        failures.append(answers)
                except OSError as e:
                    failures.append(e)

        threads = [threading.Thread(target=client) for _ in range(100)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])

    def test_pipelined_requests_are_answered_in_order(self):
        paths = ["/index.html", "/small.txt", "/missing", "/small.txt", "/probe", "/index.html"]
        methods = ["GET", "GET", "GET", "HEAD", "GET", "GET"]
        data = b"".join(b"%s %s HTTP/1.1\r\nHost: x\r\n\r\n" % (m.encode(), p.encode())
                        for m, p in zip(methods, paths))
        data += b"GET /small.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
        answers = parse_answers(self.server.exchange(data), heads={3})
        self.assertEqual([a[0] for a in answers], [200, 200, 404, 200, 204, 200, 200])
        self.assertEqual(answers[1][2], SMALL)
        self.assertEqual(answers[3][1]["content-length"], "43")
        self.assertEqual(answers[6][2], SMALL)

    def test_the_listen_backlog_is_deep(self):
        out = subprocess.run(["ss", "-ltnH", "sport = :%d" % self.server.port], capture_output=True, text=True)
        if out.returncode != 0:
            self.skipTest("ss is not available")
        # For a listening socket ss shows the backlog as Send-Q.
        self.assertGreaterEqual(int(out.stdout.split()[2]), 128)


class LargeRequests(unittest.TestCase):
    """Bodies and headers far over the caps: refused while they arrive, with
    the server's memory staying small."""

    def setUp(self):
        self.server = Server("--test-control")

    def tearDown(self):
        self.server.stop()

    def send_until_refused(self, head, piece, total):
        """Sends head then piece until total bytes or the server stops
        reading; returns the status line of its answer ('' if none)."""
        with self.server.connect() as s:
            try:
                s.sendall(head)
                sent = 0
                while sent < total:
                    s.sendall(piece)
                    sent += len(piece)
            except (BrokenPipeError, ConnectionResetError, socket.timeout):
                pass
            try:
                s.settimeout(5)
                return s.recv(4096).split(b"\r\n", 1)[0].decode("latin-1")
            except (ConnectionResetError, socket.timeout):
                return ""

    def test_bodies_over_the_cap_are_refused_unread(self):
        chunk = b"10000\r\n" + b"z" * 0x10000 + b"\r\n"
        rows = [
            ("a chunked PUT", b"PUT /index.html HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
             chunk, "405"),
            ("a chunked POST", b"POST /index.html HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
             chunk, "413"),
            ("a chunked POST to the control",
             b"POST /__control/probe?mode=ok HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
             chunk, "413"),
            ("a long POST", b"POST /__control/probe?mode=ok HTTP/1.1\r\nHost: x\r\nContent-Length: 200000000\r\n\r\n",
             b"z" * 0x10000, "413"),
        ]
        for name, head, piece, wanted in rows:
            with self.subTest(name):
                # The answer arrives although the client was still sending.
                line = self.send_until_refused(head, piece, 200 << 20)
                self.assertTrue(line.startswith("HTTP/1.1 " + wanted), line)
                self.assertEqual(parse_answers(self.server.exchange(GET_CLOSE))[0][0], 200)
        # 800 MB were offered in all; a server that kept them would show it.
        self.assertLess(self.server.memory_kb(), 64 * 1024)

    def test_a_small_chunked_body_is_read(self):
        data = (b"POST /__control/probe?mode=fail HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                b"5\r\nhello\r\n0\r\n\r\nGET /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        self.assertEqual([a[0] for a in parse_answers(self.server.exchange(data))], [200, 503])

    def test_header_floods_are_refused_while_they_arrive(self):
        rows = [
            ("two million short lines", b"X-A: b\r\n" * 10_000, 2_000_000 * 8),
            ("one endless line", b"X-A: " + b"b" * 100_000, 100 << 20),
        ]
        for name, piece, total in rows:
            with self.subTest(name):
                line = self.send_until_refused(b"GET / HTTP/1.1\r\nHost: x\r\n", piece, total)
                self.assertTrue(line.startswith("HTTP/1.1 431"), line)
        self.assertLess(self.server.memory_kb(), 64 * 1024)
        # Just over the field count, sent whole, is refused by name.
        self.assertTrue(self.server.raw(b"GET / HTTP/1.1\r\n" + b"X-A: b\r\n" * 101 + b"\r\n")
                        .startswith("HTTP/1.1 431"))
        self.assertTrue(self.server.raw(b"GET / HTTP/1.1\r\n" + b"X-A: b\r\n" * 99 + b"\r\n")
                        .startswith("HTTP/1.1 200"))


class ProbeControl(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server("--test-control")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def control(self, query):
        return self.server.request("POST", "/__control/probe?" + query, body=b"")[0]

    def probes(self, n):
        return [self.server.request("GET", "/probe")[0] for _ in range(n)]

    def test_modes(self):
        rows = [
            ("mode=ok", [204, 204]),
            ("mode=fail", [503, 503]),
            ("mode=fail&status=500", [500, 500]),
            ("mode=flap", [503, 204, 503, 204]),
            ("mode=flap&status=404", [404, 204, 404]),
        ]
        for query, statuses in rows:
            with self.subTest(query):
                self.assertEqual(self.control(query), 200)
                self.assertEqual(self.probes(len(statuses)), statuses)
        self.assertEqual(self.control("mode=ok"), 200)

    def test_slow_answers_late(self):
        self.assertEqual(self.control("mode=slow&delay=700"), 200)
        start = time.monotonic()
        self.assertEqual(self.probes(1), [204])
        self.assertGreaterEqual(time.monotonic() - start, 0.7)
        log = json.loads(self.server.request("GET", "/__control/probe/log")[2])
        self.assertEqual(log[-1]["mode"], "slow")
        self.assertEqual(log[-1]["delayMs"], 700)
        self.assertEqual(self.control("mode=ok"), 200)

    def test_a_late_answer_holds_back_the_ones_behind_it(self):
        self.assertEqual(self.control("mode=slow&delay=300&status=200"), 200)
        data = (b"GET /probe HTTP/1.1\r\nHost: x\r\n\r\n"
                b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        answers = parse_answers(self.server.exchange(data))
        self.assertEqual([a[0] for a in answers], [200, 200])
        self.assertEqual(answers[0][2], b"")
        self.assertIn(b"<title>", answers[1][2])
        self.assertEqual(self.control("mode=ok"), 200)

    def test_bad_control_requests_are_refused(self):
        for query in ["mode=sometimes", "mode=fail&status=99", "mode=fail&status=600", "mode=slow&delay=-1",
                      "mode=slow&delay=99999999", "mode=fail&status=5x"]:
            with self.subTest(query):
                self.assertEqual(self.control(query), 400)


if __name__ == "__main__":
    unittest.main()
