"""Helpers of the online tests: ensen-server started on 127.0.0.1:0 in a temporary folder, accounts registered
through the form, ensen-cli scripts run against it, and a fault proxy between the two."""
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import threading
import urllib.parse
import urllib.request

CLI = os.environ["ENSEN_CLI"]
SERVER = os.environ["ENSEN_SERVER"]
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.environ["ENSEN_WORK"]


def fresh(name):
    """An empty folder under the test's work folder."""
    d = os.path.join(WORK, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


class Server:
    """ensen-server on 127.0.0.1:0; stop() sends SIGTERM and expects a clean exit."""

    def __init__(self, name="server", cert=None, key=None, args=()):
        self.dir = fresh(name)
        self.log_path = os.path.join(self.dir, "log.txt")
        cmd = [SERVER, "--listen", "127.0.0.1:0", "--data", os.path.join(self.dir, "data"), "--threads", "4"]
        if cert:
            cmd += ["--tls-cert", cert, "--tls-key", key]
        self.proc = subprocess.Popen(cmd + list(args), stdout=subprocess.PIPE, stderr=open(self.log_path, "wb"))
        line = self.proc.stdout.readline().decode()
        m = re.match(r"listening on 127\.0\.0\.1:(\d+)$", line.strip())
        if not m:
            raise AssertionError("ensen-server did not start: %r\n%s" % (line, self.log()))
        self.port = int(m.group(1))
        self.tls = cert is not None
        self.cafile = cert

    @property
    def base(self):
        return ("https://localhost:%d/" if self.tls else "http://127.0.0.1:%d/") % self.port

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def files(self):
        """Every byte kept in the data folder."""
        out = b""
        for root, _, names in os.walk(os.path.join(self.dir, "data")):
            for n in names:
                with open(os.path.join(root, n), "rb") as f:
                    out += f.read()
        return out

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        assert self.proc.wait(timeout=60) == 0, "ensen-server did not end cleanly on SIGTERM"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.stop()

    def context(self):
        return ssl.create_default_context(cafile=self.cafile) if self.tls else None

    def post(self, path, fields):
        data = urllib.parse.urlencode(fields).encode()
        with urllib.request.urlopen(self.base + path, data, context=self.context(), timeout=60) as r:
            return r.read().decode()

    def register(self, ident="player1", nick="駅長", password="secret1"):
        page = self.post("personal/entry.php", {"id": ident, "nick": nick, "pass": password, "pass2": password})
        assert "登録しました" in page, page


def run_script(script, workdir, base, **env):
    """Runs tests/online/SCRIPT in workdir against base; returns the exit status and the output."""
    e = dict(os.environ)
    e["ENSEN_ONLINE_URL"] = base
    e.update({k: str(v) for k, v in env.items()})
    p = subprocess.run([CLI, "run", "--dir", workdir, os.path.join(HERE, script)], env=e, capture_output=True,
                       timeout=600)
    return p.returncode, (p.stdout + p.stderr).decode("utf-8", "replace")


def expect_script(script, workdir, base, **env):
    rc, out = run_script(script, workdir, base, **env)
    assert rc == 0, "%s failed (%d):\n%s" % (script, rc, out)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class FaultProxy:
    """A TCP proxy that reads each HTTP request whole and then, by mode: forwards it ("pass"); answers a READ
    with "1" ("read1"); closes the connection without an answer at the n-th ADD ("cut", n = cut_at); or never
    answers at all ("hang")."""

    def __init__(self, target_port, mode, cut_at=3):
        self.target = target_port
        self.mode = mode
        self.cut_at = cut_at
        self.adds = 0
        self.lock = threading.Lock()
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    @property
    def base(self):
        return "http://127.0.0.1:%d/" % self.port

    def close(self):
        self.closed = True
        self.sock.close()
        for c in self.held:
            c.close()

    def _accept(self):
        while not self.closed:
            try:
                c, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(c,), daemon=True).start()

    @staticmethod
    def _request(c):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = c.recv(65536)
            if not chunk:
                return None
            data += chunk
        head, body = data.split(b"\r\n\r\n", 1)
        m = re.search(rb"(?im)^content-length:\s*(\d+)", head)
        n = int(m.group(1)) if m else 0
        while len(body) < n:
            chunk = c.recv(65536)
            if not chunk:
                return None
            body += chunk
        return head + b"\r\n\r\n" + body, body

    def _serve(self, c):
        req = self._request(c)
        if req is None:
            c.close()
            return
        raw, body = req
        if self.mode == "hang":
            self.held.append(c)
            return
        if self.mode == "read1" and b"cmd=READ" in body:
            c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1\r\nConnection: close\r\n\r\n1")
            c.close()
            return
        if self.mode == "cut" and b"prm=ADD" in body:
            with self.lock:
                self.adds += 1
                cut = self.adds == self.cut_at
            if cut:
                c.close()
                return
        up = socket.create_connection(("127.0.0.1", self.target))
        up.sendall(raw)
        while True:
            chunk = up.recv(65536)
            if not chunk:
                break
            try:
                c.sendall(chunk)
            except OSError:
                break
        up.close()
        c.close()
