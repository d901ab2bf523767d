"""HTTPS with a self-signed certificate: refused without ENSEN_ONLINE_CA, accepted with it; plain HTTP to another
machine is refused unsent; the server refuses plain HTTP off loopback before opening a socket."""
import os
import subprocess

import harness as h

d = h.fresh("tls")
cert, key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
               check=True, capture_output=True)
with h.Server(cert=cert, key=key) as srv:
    srv.register()
    h.expect_script("login_fails.ens.inc", h.fresh("w1"), srv.base)
    h.expect_script("login_ok.ens.inc", h.fresh("w2"), srv.base, ENSEN_ONLINE_CA=cert)
h.expect_script("login_refused.ens.inc", h.fresh("w3"), "http://192.0.2.1/")
p = subprocess.run([h.SERVER, "--listen", "0.0.0.0:0", "--data", h.fresh("d")], capture_output=True, timeout=60)
assert p.returncode == 2 and b"loopback" in p.stderr, p
print("4 passed, 0 failed")
