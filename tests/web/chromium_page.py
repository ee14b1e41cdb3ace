"""What the browser tests share: headless Chromium driven by Selenium, on a
phone's screen, and the page's read-out."""

import os
import shutil

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

WAIT_S = 30  # generous: shared CI machines are slow at times


def browser(profile):
    chromium = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        raise AssertionError("chromium and chromedriver must be on PATH (make test-deps installs them)")
    options = Options()
    options.binary_location = chromium
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=360,740", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    page = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    # A phone's screen, 360 x 740 CSS pixels: headless windows are wider.
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    return page


def readout(page):
    return page.execute_script("return document.getElementById('readout').textContent")


def wait_readout(page, text):
    WebDriverWait(page, WAIT_S).until(lambda p: readout(p) == text,
                                      f"read-out never showed {text!r} (last {readout(page)!r})")


class Lines:
    """A program's output, read line by line as it comes, with bounded waits."""

    def __init__(self, stream, name, echo=None):
        import queue
        import threading
        self.name = name
        self.queue = queue.Queue()
        self._empty = queue.Empty
        self._echo = echo  # a stream each line is copied to as it comes, for a failed run's output
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            if self._echo:
                self._echo.write(line)
                self._echo.flush()
            self.queue.put(line.rstrip("\n"))
        self.queue.put(None)

    def next(self):
        try:
            line = self.queue.get(timeout=WAIT_S)
        except self._empty:
            raise AssertionError(f"{self.name}: no line within {WAIT_S} s") from None
        if line is None:
            raise AssertionError(f"{self.name} ended")
        return line

    def until(self, prefix):
        """The first line from now on that starts with prefix."""
        while True:
            line = self.next()
            if line.startswith(prefix):
                return line
