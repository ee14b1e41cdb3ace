#!/usr/bin/python3
"""The web page of the real program in headless Chromium: vfocontrol
--headless --web on the simulated VFO (vfo-sim, on a pty behind COM1), rig
control and the page on ports picked free at run time, all on loopback.

    program_in_chromium.py VFOCONTROL VFO_SIM EEPROM_IMAGE [ADDRESS]

With ADDRESS (not loopback: run it inside tests/web/own-network) the page is
served there: the printed link carries its key, a request without the key is
refused and changes nothing, and the printed link works in Chromium.

A page's tap on a digit's upper half, UP and a memory recall reach the VFO as
the frames the window's controls send; rig control's tuning shows on two open
pages; a frequency no band reaches is refused on the page and sends nothing.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from chromium_page import WAIT_S, Lines, browser, readout, wait_readout


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Vfo:
    """vfo-sim: one line per frame it receives, its bytes in hex first."""

    def __init__(self, program, link, image):
        self.process = subprocess.Popen([program, "--link", link, "--image", image], stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.lines = Lines(self.process.stdout, "vfo-sim")
        self.lines.next()  # the device it serves

    def expect(self, hex_bytes):
        """The next frame must be hex_bytes: any other frame fails."""
        line = self.lines.next()
        assert line.split("  ")[0].strip() == hex_bytes, f"the VFO got {line!r}, not {hex_bytes!r}"

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=WAIT_S)


class RigControl:
    def __init__(self, port):
        self.connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_S)
        self.answers = self.connection.makefile("r")

    def ask(self, command):
        self.connection.sendall((command + "\n").encode())
        return self.answers.readline()

    def close(self):
        self.answers.close()
        self.connection.close()


def start_program(program, home, link, rig_port, web_port, address):
    settings = os.path.join(home, "config", "ZORVAN_DDS")
    os.makedirs(settings)
    with open(os.path.join(settings, "vfocontrol.conf"), "w") as conf:
        conf.write(f"[Ports]\nCOM1={link}\n\n[RigControl]\nPort={rig_port}\n\n[Settings]\nFixedFrequ3=5420000\n")
        if address:
            conf.write(f"\n[Web]\nAddress={address}\n")
    # Nothing of a desktop: only where its settings live (and the sanitizers' options).
    environment = {name: os.environ[name] for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
                   if name in os.environ}
    environment.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"))
    process = subprocess.Popen([program, "--headless", "--web", "--web-port", str(web_port)],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1,
                               env=environment)
    return process, Lines(process.stdout, "vfocontrol"), Lines(process.stderr, "vfocontrol's log", sys.stderr)


def main():
    program, simulator, demo_image = sys.argv[1:4]
    address = sys.argv[4] if len(sys.argv) > 4 else None
    folder = tempfile.TemporaryDirectory(prefix="vfo-web-program-")
    home = os.path.join(folder.name, "home")
    link = os.path.join(folder.name, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")
    image = os.path.join(folder.name, "eeprom.bin")
    shutil.copyfile(demo_image, image)
    rig_port, web_port = free_port(), free_port()
    vfo = Vfo(simulator, link, image)
    process, output, log = start_program(program, home, link, rig_port, web_port, address)
    pages = []
    rig = None
    try:
        # Both addresses are printed, in either order.
        url = None
        listening = False
        while url is None or not listening:
            line = output.next()
            if line.startswith("vfocontrol: web page at "):
                url = line.split(" at ", 1)[1]
            listening = listening or line == f"vfocontrol: rig control listening on 127.0.0.1:{rig_port}"
        if address:
            assert url.startswith(f"http://{address}:{web_port}/?key="), url
            assert len(url.split("?key=", 1)[1]) > 0, url
            # Without the key: refused. That it sent nothing shows in the
            # next frame the VFO gets, the memory read.
            try:
                direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
                status = direct.open(f"http://{address}:{web_port}/", timeout=WAIT_S).status
            except urllib.error.HTTPError as error:
                status = error.code
            assert status in (401, 403), f"a page without the key got {status}"
        else:
            assert url == f"http://127.0.0.1:{web_port}/", url
        vfo.expect("58")  # the memory read, for the band table
        # Tuning waits for the reply: until it is decoded rig control's F is refused.
        log.until("vfocontrol: band table: read from the VFO")

        # 14 074 000 Hz on the demo's table: band E, which subtracts from 19.5 MHz.
        rig = RigControl(rig_port)
        assert rig.ask("F 14074000") == "RPRT 0\n"
        vfo.expect("5A 14")
        vfo.expect("55 52 CB 50")

        a = browser(os.path.join(folder.name, "a"))
        pages.append(a)
        a.get(url)
        wait_readout(a, "   14.074.000 Hz ")
        WebDriverWait(a, WAIT_S).until(lambda p: p.find_element(By.ID, "link").text.startswith("COM1"),
                                       "the page shows no COM1")

        # The kilohertz digit's upper half: 14 075 000 Hz, so the DDS 1 kHz down.
        digit = a.find_element(By.CSS_SELECTOR, "#readout .digit[data-weight='1000']")
        ActionChains(a).move_to_element_with_offset(digit, 0, -digit.size["height"] // 4).click().perform()
        vfo.expect("55 52 C7 68")
        wait_readout(a, "   14.075.000 Hz ")

        # Memory 3 holds a DDS frequency, 14 080 000 Hz on band E; then UP to band F.
        a.find_element(By.ID, "m3").click()
        vfo.expect("55 52 B3 E0")
        wait_readout(a, "   14.080.000 Hz ")
        a.find_element(By.ID, "up").click()
        vfo.expect("5A 19")

        # Rig control's tuning shows on both open pages.
        b = browser(os.path.join(folder.name, "b"))
        pages.append(b)
        b.get(url)
        # Band F reaches it too (it subtracts from 23.5 MHz): the band stays.
        assert rig.ask("F 14074000") == "RPRT 0\n"
        vfo.expect("55 8F D4 50")
        wait_readout(a, "   14.074.000 Hz ")
        wait_readout(b, "   14.074.000 Hz ")

        # 100 MHz: no band reaches it. The window's words, and nothing sent:
        # the next frame the VFO gets is rig control's below.
        a.find_element(By.ID, "hz").send_keys("100000000")
        a.find_element(By.ID, "set").click()
        WebDriverWait(a, WAIT_S).until(lambda p: p.find_element(By.ID, "message").text == "Incorrect Frequency!",
                                       "no refusal shown")
        assert readout(a) == "   14.074.000 Hz "
        assert rig.ask("F 14075000") == "RPRT 0\n"
        vfo.expect("55 8F D0 68")
        wait_readout(b, "   14.075.000 Hz ")
    finally:
        for page in pages:
            page.quit()
        if rig:
            rig.close()
        process.terminate()
        process.wait(timeout=WAIT_S)
        vfo.close()
        folder.cleanup()
    print("the program's page in Chromium: all checks passed")


if __name__ == "__main__":
    main()
