#!/usr/bin/python3
"""Three guests play from Debian's Chromium, headless, against the game.

The game runs as guest_host (a main window on the offscreen platform with
an invitation open on 127.0.0.1); every browser, the driver and the game
talk over loopback only. Three browser contexts join with their own
nicknames, write words into three rows, the game deals them (guests' words
instead of the file's), the guest who holds row 2's Stop button stops it
from the page, every page shows the finished sentence with the writers'
names, and a guest whose browser is offline for 30 s comes back as the
same guest. Screenshots at 390x844 and 320x568 go into the output folder.

usage: guests_in_chromium.py GUEST_HOST CHROMEDRIVER OUTPUT_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

OFFLINE_SECONDS = 30


class Host:
    def __init__(self, program):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=env, text=True, encoding="utf-8")
        assert self.read() == "ready"

    def read(self):
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the game ended early")
        return line.rstrip("\n")

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.read()

    def wait_for(self, command, wanted, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.ask(command) == wanted:
                return
            time.sleep(0.05)
        raise AssertionError(f"{command} never gave {wanted!r}")

    def close(self):
        """Ends the game; its exit status says whether it ended cleanly.

        Under the sanitizers a report (a leak found at the exit, say) gives
        a status other than 0, which fails the test.
        """
        try:
            self.ask("quit")
            return self.process.wait(timeout=30)
        except Exception:
            # Only the process this script started, by its own id.
            self.process.kill()
            self.process.wait()
            return None


def short_temporary_folder():
    """A private folder with a short path for the browsers' profiles and temporary files.

    Chromium puts its singleton socket under TMPDIR, and a Unix socket's path
    may be at most 107 bytes: under a deep build folder the browser exits at
    once, before the driver can talk to it.
    """
    return tempfile.mkdtemp(prefix="pk-", dir="/tmp")


def browser(driver_path, width, height, profile, temporary, log_path):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # The browser's own sandbox stays on, except as root, where Chromium
    # refuses to start with it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    for argument in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-dev-shm-usage",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-default-apps", "--disable-sync", "--metrics-recording-only",
                     "--no-default-browser-check", "--disable-features=Translate,MediaRouter,OptimizationHints",
                     f"--user-data-dir={profile}", f"--window-size={width},{height}",
                     "--force-device-scale-factor=1", "--lang=ja",
                     "--disable-client-side-phishing-detection", "--disable-domain-reliability",
                     "--no-pings", "--disable-breakpad",
                     # Nothing but loopback: no name resolves, and anything
                     # else would go to a proxy port where nothing listens.
                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
                     "--proxy-server=http://127.0.0.1:9", "--proxy-bypass-list=127.0.0.1"):
        options.add_argument(argument)
    service = Service(executable_path=driver_path, service_args=["--allowed-ips=127.0.0.1", "--verbose"],
                      log_path=log_path, env=dict(os.environ, TMPDIR=temporary))
    try:
        driver = webdriver.Chrome(service=service, options=options)
    except Exception:
        # Say why the browser did not start: the driver's log holds the
        # browser's own last words.
        with open(log_path, encoding="utf-8", errors="replace") as log:
            sys.stderr.write("".join(log.readlines()[-40:]))
        raise
    driver.set_window_size(width, height)
    # The window's outer size includes nothing in headless mode; make the
    # page's own viewport the phone's size.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
    return driver


def wait(driver, condition, seconds=10):
    return WebDriverWait(driver, seconds, poll_frequency=0.05).until(condition)


def visible(driver, element_id):
    return driver.find_element(By.ID, element_id).is_displayed()


def join(driver, url, name):
    driver.get(url)
    wait(driver, lambda d: visible(d, "join"))
    field = driver.find_element(By.ID, "name")
    field.send_keys(name)
    driver.find_element(By.CSS_SELECTOR, "#join-form button").click()
    wait(driver, lambda d: visible(d, "lobby"))
    assert name in driver.find_element(By.ID, "me").text


def add_word(driver, row, word):
    driver.find_elements(By.CSS_SELECTOR, "#rows button")[row].click()
    field = driver.find_element(By.ID, "word")
    field.send_keys(word)
    driver.find_element(By.CSS_SELECTOR, "#word-form button").click()
    wait(driver, lambda d: word in d.find_element(By.ID, "words").text)


def main():
    host_program, driver_path, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    started = time.monotonic()
    host = Host(host_program)
    profiles = short_temporary_folder()
    drivers = []
    try:
        url = host.ask("url")
        assert url.startswith("http://127.0.0.1:"), url
        assert host.ask("mode instead") == "ok"
        sizes = [(390, 844), (390, 844), (320, 568)]
        names = ["あおい", "ゆうと", "さくら"]
        words = ["真夜中に", "月の裏", "宇宙人"]
        for i, (width, height) in enumerate(sizes):
            drivers.append(browser(driver_path, width, height, os.path.join(profiles, str(i)), profiles,
                                   os.path.join(out, f"chromedriver-{i}.log")))
        for driver, name in zip(drivers, names):
            join(driver, url, name)
        drivers[0].save_screenshot(os.path.join(out, "guest-lobby-390x844.png"))
        for row, (driver, word) in enumerate(zip(drivers, words)):
            add_word(driver, row, word)
        drivers[2].save_screenshot(os.path.join(out, "guest-lobby-320x568.png"))

        # The second guest holds row 2 (どこで, the second row).
        assert host.ask(f"holder 1 {names[1]}") == "ok"
        assert host.ask("start") == "ok"
        stop = wait(drivers[1], lambda d: d.find_element(By.CSS_SELECTOR, "#stops button"))
        wait(drivers[1], lambda d: visible(d, "spinning"))
        for driver in (drivers[0], drivers[2]):
            wait(driver, lambda d: visible(d, "spinning"))
            assert not driver.find_elements(By.CSS_SELECTOR, "#stops button")
        drivers[1].save_screenshot(os.path.join(out, "guest-stop-390x844.png"))
        stop.click()
        host.wait_for("pressed 1", "yes")
        for row in (0, 2, 3):
            assert host.ask(f"pressed {row}") == "no"
            assert host.ask(f"press {row}") == "ok"
        host.wait_for("spinning", "no")
        items = host.ask("items").split("\t")
        assert items[0] == words[0] and items[1] == words[1] + "で" and items[2] == words[2] + "が", items

        for driver in drivers:
            wait(driver, lambda d: visible(d, "finished"))
            sentence = driver.find_element(By.ID, "sentence").text
            for name, word in zip(names, words):
                assert word in sentence, sentence
                assert "書いた人: " + name in sentence, sentence
        drivers[0].save_screenshot(os.path.join(out, "guest-finished-390x844.png"))
        drivers[2].save_screenshot(os.path.join(out, "guest-finished-320x568.png"))

        # The third guest's phone goes offline for 30 s, and its connection
        # with it; it comes back as the same guest, with its words.
        third = drivers[2]
        third.execute_cdp_cmd("Network.enable", {})
        third.execute_cdp_cmd("Network.emulateNetworkConditions",
                              {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        third.execute_script("window.dispatchEvent(new Event('offline'));")
        host.wait_for("guests", f"{names[0]}:on\t{names[1]}:on\t{names[2]}:off", seconds=OFFLINE_SECONDS)
        time.sleep(max(0, OFFLINE_SECONDS - 5))
        third.execute_cdp_cmd("Network.emulateNetworkConditions",
                              {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        third.execute_script("window.dispatchEvent(new Event('online'));")
        host.wait_for("guests", f"{names[0]}:on\t{names[1]}:on\t{names[2]}:on", seconds=15)
        wait(third, lambda d: words[2] in d.find_element(By.ID, "words").text or visible(d, "finished"))
        assert not visible(third, "join")
        print(f"browser test passed in {time.monotonic() - started:.1f} s")
    finally:
        for driver in drivers:
            driver.quit()
        status = host.close()
        shutil.rmtree(profiles, ignore_errors=True)
    if status != 0:
        raise AssertionError(f"the game ended with status {status}, not 0")


if __name__ == "__main__":
    main()
