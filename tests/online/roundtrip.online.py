"""Register through the form, log in by keys, upload, download into a fresh folder: the same bytes. Neither the
server's folder nor its log holds the password."""
import os

import harness as h

with h.Server() as srv:
    srv.register()
    w1, w2 = h.fresh("w1"), h.fresh("w2")
    h.expect_script("upload.ens.inc", w1, srv.base)
    # A temporary that an interrupted write left behind goes once the download is saved.
    stale = w2 + "/savedata_256.bin.Ab12Cd"
    open(stale, "wb").write(b"cut")
    h.expect_script("download.ens.inc", w2, srv.base)
    assert not os.path.exists(stale), "the interrupted write's temporary is still there"
    assert h.read(w1 + "/savedata_256.bin") == h.read(w2 + "/savedata_256.bin"), "the downloaded save differs"
    srv.stop()
    assert b"secret1" not in srv.files(), "a plain password in the server's folder"
    log = srv.log()
    assert "secret1" not in log, "a plain password in the server's log"
    assert "cmd=WRITE prm=COMMIT 200" in log and "cmd=READ prm=P0 200" in log, log
print("1 passed, 0 failed")
