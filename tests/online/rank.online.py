"""A cleared scenario stage goes to the ranking by keys: the game opens the result page with its rank, and the
page shows it with the player's nickname; the save it came from is a free game now."""
import json
import urllib.request

import harness as h

with h.Server() as srv:
    srv.register()
    w = h.fresh("w")
    h.expect_script("rank.ens.inc", w, srv.base)
    with open(w + "/rank.json", encoding="utf-8") as f:
        opened = json.load(f)["online"]["opened"]
    assert opened == [srv.base + "personal/rank5_entry.php?ap=vsh3&ra=1&dt=1"], opened
    with urllib.request.urlopen(opened[0], timeout=60) as r:
        page = r.read().decode()
    assert "1位</h1>" in page and "<tr class=\"me\"><td>1位</td><td>駅長</td>" in page, page
    assert "cmd=- prm=- 200 3B" in srv.log() and "/personal/rank5_send.php" in srv.log()
print("1 passed, 0 failed")
