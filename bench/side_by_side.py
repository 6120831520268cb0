#!/usr/bin/env python3
"""Runs of the program side by side, each in a home of its own from factory settings, each
scanning two pages into one PDF by the scanner's buttons, for bench/side_by_side_stress.sh.

    side_by_side.py BUILD WORK SANE_CONFIG RUNS

Each run gets its own X server and root folder, settings written by `prefs-dump --factory`, and
a push of the fourth button that starts the program: it answers File's notice, pushes the fourth
button again at the next-page prompt, then the seventh, answers the notes of straightened pages,
waits for the PDF and ends the program with SIGTERM. A run passes when its PDF holds both pages
and no alert showed (a window with the program's name but its main window, the notice, the
prompt and the notes). Prints a line a run and exits 1 when one failed, or when anything was
written into the program's own tree.
SHOTS=folder keeps the screen as an alert shows.
"""
import os
import signal
import subprocess
import sys
import threading
import time

from wxsession import Session

build, work, sane, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
program_tree = os.path.join(build, "lib/wendrix")
MAIN, INFO, NOTICE, PROMPT, NOTE = (580, 145), (402, 170), (422, 152), (422, 134), (342, 112)


def start_xvfb(folder):
    os.makedirs(folder, exist_ok=True)
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-nolisten", "tcp", "-noreset", "-screen", "0",
                               "1280x1024x24"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return server, ":" + number.decode().strip()


class Run:
    def __init__(self, index):
        self.root = os.path.join(work, f"home-{index}")
        self.server, display = start_xvfb(self.root)
        self.env = dict(os.environ, DISPLAY=display, WENDRIX_ROOT=self.root, WX_OPENER="true",
                        SANE_CONFIG_DIR=sane, WX_LANGUAGE="E", CUPS_SERVER=os.path.join(self.root, "no-cups.sock"))
        self.session = Session(build, self.root, self.env)
        self.strange = set()
        self.seen = []
        self.step = "starting"
        self.result = "not run"
        os.makedirs(os.path.dirname(self.session.prefs), exist_ok=True)
        with open(self.session.prefs, "wb") as prefs:
            subprocess.run([os.path.join(build, "bin/prefs-dump"), "--factory", "E", "Dremlo Model A"], stdout=prefs,
                           check=True)

    def windows(self):
        shown = self.session.windows()
        own = str(self.program())
        for w in shown:
            # Alerts bear the program's name, as its main window, prompt and notes do; a window
            # of another program that took this display's number after its server went is none
            # of this run's.
            if w[1:] in (MAIN, INFO, NOTICE, PROMPT, NOTE) or w[1:] in self.strange:
                continue
            if (self.session.run("xdotool", "getwindowpid", w[0]).stdout.strip() == own and
                    self.session.run("xdotool", "getwindowname", w[0]).stdout.strip() == "Wendrix"):
                self.strange.add(w[1:])
                self.shot(f"{w[1]}x{w[2]}")
                self.seen.append(f"{w[1]}x{w[2]} {self.step}")
        return shown

    def shot(self, what):
        """The screen kept as SHOTS/home-N-WHAT.png, where SHOTS names a folder."""
        if os.environ.get("SHOTS"):
            self.session.run("import", "-window", "root",
                             os.path.join(os.environ["SHOTS"], f"{os.path.basename(self.root)}-{what}.png"))

    def sized(self, size):
        return next((w for w in self.windows() if w[1:] == size), None)

    def wait(self, done, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = done()
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError(what)

    def click(self, window, size, at):
        self.session.run("xdotool", "mousemove", "--window", window[0], str(size[0] + at[0]), str(size[1] + at[1]),
                         "click", "1")

    def answer_notes_until(self, done, what):
        def step():
            note = self.sized(NOTE)
            if note:
                self.click(note, NOTE, (-56, -25))
                self.wait(lambda: not self.sized(NOTE), 60, "a note answered")
            return done()
        return self.wait(step, 300, what)

    def push(self, button):
        subprocess.run([os.path.join(build, "bin/wendrix-button"), "--button", button], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pages(self, pdf):
        out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        return next((int(line.split()[-1]) for line in out.splitlines() if line.startswith("Pages:")), 0)

    def program(self):
        for pid in os.listdir("/proc"):
            try:
                if open(f"/proc/{pid}/comm").read().strip() != "wendrix":
                    continue
                if f"WENDRIX_ROOT={self.root}".encode() in open(f"/proc/{pid}/environ", "rb").read().split(b"\0"):
                    return int(pid)
            except OSError:
                pass
        return None

    def play(self):
        try:
            self.step = "first push"
            self.push("4")
            notice = self.wait(lambda: self.sized(NOTICE), 180, "File's notice")
            self.step = "notice answered"
            self.click(notice, NOTICE, (-61, -25))
            self.answer_notes_until(lambda: self.sized(PROMPT), "the next-page prompt")
            self.step = "second push"
            self.push("4")
            self.step = "second push taken"
            self.wait(lambda: not self.sized(PROMPT), 60, "the prompt answered by the fourth button")
            self.answer_notes_until(lambda: self.sized(PROMPT), "the next-page prompt again")
            self.step = "seventh push"
            self.push("7")
            self.step = "seventh push taken"
            pdf = self.answer_notes_until(
                lambda: next((p for p in self.session.pictures_ending(".PDF") if self.pages(p) == 2), None),
                "a PDF of both pages")
            self.result = "2 pages in " + os.path.basename(pdf)
            if self.strange:
                self.result = f"FAILED: an alert showed: {self.seen}"
        except TimeoutError as waited:
            found = {p: self.pages(p) for p in self.session.pictures_ending(".PDF")}
            self.result = f"FAILED waiting for {waited}; PDFs {found}; windows {sorted(self.strange)}"
        finally:
            pid = self.program()
            if pid:
                os.kill(pid, signal.SIGTERM)
                end = time.monotonic() + 30
                while self.program() and time.monotonic() < end:
                    time.sleep(0.1)
                if self.program():
                    os.kill(pid, signal.SIGKILL)
            self.server.terminate()
            self.server.wait(10)


before = set(os.listdir(program_tree))
played = [Run(i) for i in range(runs)]
threads = [threading.Thread(target=run.play) for run in played]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
failed = 0
for index, run in enumerate(played):
    print(f"  run {index + 1}: {run.result}")
    failed += run.result.startswith("FAILED")
added = set(os.listdir(program_tree)) - before
if added:
    print(f"  written into the program's own tree: {sorted(added)}")
sys.exit(1 if failed or added else 0)
