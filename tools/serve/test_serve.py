"""beltsim-serve against requests it must refuse: paths out of its roots,
methods it does not serve, absurd sizes; and the probe control of
--test-control. Run by CTest with BELTSIM_SERVE set to the binary."""

import http.client
import json
import os
import socket
import subprocess
import tempfile
import time
import unittest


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
        self.proc = subprocess.Popen(
            [os.environ["BELTSIM_SERVE"], "--port", "0", "--app", app, "--library", library, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        if "http://127.0.0.1:" not in line:
            raise RuntimeError("beltsim-serve did not start: " + line)
        self.port = int(line.rsplit(":", 1)[1].strip().rstrip("/"))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.dir.cleanup()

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

    def test_bad_control_requests_are_refused(self):
        for query in ["mode=sometimes", "mode=fail&status=99", "mode=fail&status=600", "mode=slow&delay=-1",
                      "mode=slow&delay=99999999", "mode=fail&status=5x"]:
            with self.subTest(query):
                self.assertEqual(self.control(query), 400)


if __name__ == "__main__":
    unittest.main()
