#!/usr/bin/python3
"""The web page in a real browser: headless Chromium, driven by Selenium,
against the page served on the stand-in station (web_page_host).

    page_in_chromium.py HOST_PROGRAM [--screenshot PNG]

The page shows the station's text; a tap on a digit's upper half, UP and a
memory reach the station's operations with the right arguments; a change of
the station shows on two pages; a refusal shows its message. What it checks
is text and names, never pixels, so no font on the machine matters.
"""

import os
import queue
import subprocess
import sys
import tempfile
import threading

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from chromium_page import WAIT_S, browser, readout, wait_readout


class Host:
    """The host program, its lines read as they come."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.url = self.expect("url ")[4:]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def expect(self, prefix):
        """The next line that starts with prefix; fails on any other call."""
        while True:
            try:
                line = self.lines.get(timeout=WAIT_S)
            except queue.Empty:
                raise AssertionError(f"no line starting {prefix!r} within {WAIT_S} s") from None
            if line is None:
                raise AssertionError(f"host ended before {prefix!r}")
            if line.startswith(prefix):
                return line
            if line.startswith("call "):
                raise AssertionError(f"unexpected {line!r} while waiting for {prefix!r}")

    def tell(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self.expect("done " + line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=WAIT_S)


def main():
    program = sys.argv[1]
    screenshot = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
    host = Host(program)
    profiles = tempfile.TemporaryDirectory(prefix="vfo-web-test-")
    pages = []
    try:
        a = browser(os.path.join(profiles.name, "a"))
        pages.append(a)
        a.get(host.url)
        wait_readout(a, "   07.074.000 Hz ")
        assert a.find_element(By.ID, "band").text == "0"
        assert a.find_element(By.ID, "link").text == "COM1 open"
        assert a.find_element(By.ID, "readout").get_attribute("role") == "status"
        names = [b.accessible_name for b in a.find_elements(By.TAG_NAME, "button")]
        for name in ["DOWN", "UP", "Scan Selection", *"ABCDEFGHIJK", "3500000", "3509000"]:
            assert name in names, f"no control named {name!r}: {names}"

        # The upper half of the kilohertz digit tunes it up by one.
        digit = a.find_element(By.CSS_SELECTOR, "#readout .digit[data-weight='1000']")
        ActionChains(a).move_to_element_with_offset(digit, 0, -digit.size["height"] // 4).click().perform()
        host.expect("call step 1000 1")
        wait_readout(a, "   07.075.000 Hz ")

        a.find_element(By.ID, "up").click()
        host.expect("call band up")
        a.find_element(By.ID, "m3").click()
        host.expect("call recall 3")
        wait_readout(a, "   03.502.000 Hz ")

        # A change of the station's own shows on every open page.
        b = browser(os.path.join(profiles.name, "b"))
        pages.append(b)
        b.get(host.url)
        wait_readout(b, "   03.502.000 Hz ")
        host.tell("set 14074000")
        wait_readout(a, "   14.074.000 Hz ")
        wait_readout(b, "   14.074.000 Hz ")

        # A refusal is shown as the window words it, and nothing changes.
        host.tell("refuse Incorrect Frequency!")
        a.find_element(By.ID, "hz").send_keys("13000000")
        a.find_element(By.ID, "set").click()
        host.expect("call tune 13000000")
        WebDriverWait(a, WAIT_S).until(lambda p: p.find_element(By.ID, "message").text == "Incorrect Frequency!")
        assert readout(a) == "   14.074.000 Hz "

        if screenshot:
            a.find_element(By.ID, "hz").clear()
            a.execute_script("document.getElementById('message').textContent = ''")
            a.save_screenshot(screenshot)
    finally:
        for page in pages:
            page.quit()
        host.close()
        profiles.cleanup()
    print("page in Chromium: all checks passed")


if __name__ == "__main__":
    main()
