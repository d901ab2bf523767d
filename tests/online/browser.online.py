"""The pages in a real browser (headless chromium through selenium): registration by the form, a refused form
that keeps what was typed, and the ranking page after a submission. The shots are written to the work folder."""
import os
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ec
from selenium.webdriver.support.ui import WebDriverWait

import harness as h

opts = webdriver.ChromeOptions()
opts.add_argument("--headless=new")
opts.add_argument("--window-size=800,600")
opts.add_argument("--disable-gpu")
if os.geteuid() == 0:
    opts.add_argument("--no-sandbox")  # chromium's sandbox does not run as root
shots = h.fresh("shots")
with h.Server() as srv:
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
    try:
        driver.get(srv.base + "personal/")
        driver.find_element(By.LINK_TEXT, "ID新規取得").click()
        WebDriverWait(driver, 60).until(ec.presence_of_element_located((By.ID, "submit")))
        def fill(ident, nick, pw, pw2):
            for name, value in (("id", ident), ("nick", nick), ("pass", pw), ("pass2", pw2)):
                e = driver.find_element(By.ID, name)
                e.clear()
                e.send_keys(value)
            driver.find_element(By.ID, "submit").click()
        def find(ident):
            return WebDriverWait(driver, 60).until(ec.presence_of_element_located((By.ID, ident)))
        fill("player1", "駅長<b>", "secret1", "secret2")
        find("reason")
        assert "パスワードが一致しません" in driver.find_element(By.ID, "reason").text
        assert driver.find_element(By.ID, "nick").get_attribute("value") == "駅長<b>"
        driver.save_screenshot(os.path.join(shots, "entry_refused.png"))
        fill("player1", "駅長<b>", "secret1", "secret1")
        assert find("done").text == "登録しました"
        driver.save_screenshot(os.path.join(shots, "entry_done.png"))
        # A submission as the game makes it, then the page the game opens for its reply.
        reply = srv.post("personal/rank5_send.php?", {"ap": "vsh3", "st": "2", "sc": "000304010905", "id": "player1",
                                                     "pa": "secret1"})
        rank, entry = reply.split("\t")
        assert (rank, entry) == ("1", "1"), reply
        driver.get(srv.base + "personal/rank5_entry.php?" + urllib.parse.urlencode({"ap": "vsh3", "ra": rank,
                                                                                   "dt": entry}))
        assert find("rank").text == "1位"
        row = driver.find_element(By.CSS_SELECTOR, "tr.me").text
        assert "駅長<b>" in row and "3年4月1日 09:05" in row, row
        driver.save_screenshot(os.path.join(shots, "ranking.png"))
    finally:
        driver.quit()
print("3 passed, 0 failed")
