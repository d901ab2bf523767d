"""A fault proxy between game and server: a READ answered "1" changes nothing; an upload cut in the middle keeps
the stored copy; a server that never answers fails within the time-out."""
import time

import harness as h

with h.Server() as srv:
    srv.register()
    w1 = h.fresh("w1")
    h.expect_script("upload.ens.inc", w1, srv.base)

    # READ refused: the folder's own save and the title stay.
    w3 = h.fresh("w3")
    h.expect_script("upload.ens.inc", w3, srv.base)
    before = {n: h.read(w3 + "/" + n) for n in ("savedata_0.bin", "savedata_256.bin")}
    proxy = h.FaultProxy(srv.port, "read1")
    h.expect_script("download_refused.ens.inc", w3, proxy.base)
    proxy.close()
    for n, b in before.items():
        assert h.read(w3 + "/" + n) == b, n + " changed after a refused download"

    # The upload of another save is cut at its third ADD: the stored copy is still the last committed one.
    w4 = h.fresh("w4")
    h.expect_script("upload_other.ens.inc", w4, srv.base)
    proxy = h.FaultProxy(srv.port, "cut", cut_at=3)
    h.expect_script("upload_cut.ens.inc", w1, proxy.base)
    proxy.close()
    w5 = h.fresh("w5")
    h.expect_script("download.ens.inc", w5, srv.base)
    assert h.read(w4 + "/savedata_256.bin") != h.read(w1 + "/savedata_256.bin")
    assert h.read(w5 + "/savedata_256.bin") == h.read(w4 + "/savedata_256.bin"), "a cut upload replaced the copy"

    # A server that takes the request and never answers: the login fails once 2 s pass without a byte.
    proxy = h.FaultProxy(srv.port, "hang")
    start = time.monotonic()
    h.expect_script("login_fails.ens.inc", h.fresh("w6"), proxy.base, ENSEN_ONLINE_STALL_S=2)
    assert time.monotonic() - start < 60, "the hung request was not given up"
    proxy.close()
print("3 passed, 0 failed")
