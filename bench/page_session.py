#!/usr/bin/env python3
"""One page through the built program as a user gets it, for bench/page_cost.sh.

    page_session.py BUILD ROOT DISPLAY file|file-plain|save ITEM [heaptrack OUTPUT]

Starts the release build's wendrix with ROOT as its root folder on the X server DISPLAY, lets
its first start find the SANE test device and ends it, sets the File and Save resolutions to
menu ITEM (for file-plain, File's PDF options to no skew correction and no text
recognition), starts it again (under heaptrack when asked), runs the function once as the
end-to-end rows do (File by the scanner's fourth button and its seventh to finish, Save by a
click on its button and one on Scan) and waits for the written file. Prints "before KIB",
"after KIB" (the program's peak resident memory before the scan and after the page is
written), "raw BYTES" (the scanned page's raw file) and "file PATH", then ends the program.
"""
import os
import signal
import subprocess
import sys
import time

from wxsession import Session

build, root, display, function, item = sys.argv[1:6]
program = None
profile = sys.argv[7] if len(sys.argv) > 7 and sys.argv[6] == "heaptrack" else None
env = dict(os.environ, DISPLAY=display, WENDRIX_ROOT=root, WX_PRINT_FOLDER=os.path.join(root, "printed"),
           CUPS_SERVER=os.path.join(root, "no-cups.sock"))
temp = os.path.join(root, ".config/wendrix/Dremlo Wendrix 5.0/WX50Temp")
session = Session(build, root, env)
run, windows, window_sized, prefs, pictures = session.run, session.windows, session.window_sized, session.prefs, session.pictures


def wait(done, seconds, what, every=0.2):
    """The first true value of done(), polled; the program ends with the session when none comes."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = done()
        if value:
            return value
        time.sleep(every)
    stop()
    sys.exit(f"page_session: no {what} after {seconds} s")


def written(ending):
    """The one finished file below the pictures folder, once the program has let go of it."""
    files = session.pictures_ending(ending)
    busy = any(os.scandir(temp)) if os.path.isdir(temp) else False
    busy = busy or any(f.endswith((".new", ".part")) for _, _, fs in os.walk(pictures) for f in fs)
    return files[0] if len(files) == 1 and not busy else None


def click(window, x, y):
    """A press held as a hand holds it, at a point counted from the window's top left corner."""
    run("xdotool", "mousemove", "--window", window, str(x), str(y), "sleep", "0.1", "mousedown", "1", "sleep", "0.15",
        "mouseup", "1", "sleep", "0.3")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))


def model_found():
    return session.stored_model() != ""


class Program:
    """The program started on the session's display, under the profiler when one is given."""

    def __init__(self, profile=None):
        command = [os.path.join(build, "bin/wendrix")]
        if profile:
            command = ["heaptrack", "-o", profile] + command
        log = open(os.path.join(root, "wendrix.log"), "a")
        self.starter = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.pid = self.starter.pid
        if profile:
            child = wait(lambda: run("pgrep", "-P", str(self.starter.pid), "-x", "wendrix").stdout.split(), 60, "program")
            self.pid = int(child[0])
        wait(lambda: window_sized(580, 145), 120, "main window")

    def stop(self):
        """Ends the program as a session's end does, and waits for the profiler to write its data."""
        os.kill(self.pid, signal.SIGTERM)
        try:
            self.starter.wait(120)
        except subprocess.TimeoutExpired:
            os.kill(self.pid, signal.SIGKILL)
            self.starter.wait()


def stop():
    if program:
        program.stop()


os.makedirs(os.path.join(root, "printed"), exist_ok=True)
# The first start searches for scanners; the measured start is a later one.
program = Program()
wait(model_found, 180, "scanner found at the first start")
program.stop()
program = None
options = ["plain"] if function == "file-plain" else []
wait(lambda: run(os.path.join(build, "bench/pageprefs"), prefs, item, *options).returncode == 0, 10, "resolution set")
program = Program(profile)
time.sleep(1)
before = peak_kib(program.pid)

raw = [0]


def see_raw_page():
    """Keeps the size of the largest raw page in the temporary folder now."""
    for entry in os.scandir(temp) if os.path.isdir(temp) else []:
        raw[0] = max(raw[0], entry.stat().st_size)


button = os.path.join(build, "bin/wendrix-button")
if function.startswith("file"):
    wait(lambda: run(button, "--button", "4").returncode == 0, 30, "push of the fourth button")
    notice = wait(lambda: window_sized(422, 152), 60, "notice of the seventh button")
    click(notice[0], 422 - 61, 152 - 25)
    wait(lambda: window_sized(422, 134), 300, "prompt for the next page")
    # The page is whole while the prompt waits; once the note is answered it can be gone at once.
    see_raw_page()
    wait(lambda: run(button, "--button", "7").returncode == 0, 30, "push of the seventh button")
    if function == "file":
        note = wait(lambda: window_sized(342, 112), 600, "note of the straightened page")
        click(note[0], 342 - 56, 112 - 25)
    ending = ".PDF"
else:
    main = wait(lambda: window_sized(580, 145), 10, "main window")[0]
    click(main, 288, 92)
    dialog = wait(lambda: window_sized(462, 412), 60, "Save dialog")[0]
    click(dialog, 8, 404)
    click(dialog, 391, 379)
    ending = ".JPG"


def page_written():
    """The written file, once there; meanwhile the largest raw page seen in the temporary folder."""
    see_raw_page()
    return written(ending)


# Often enough to see the raw page whole before the export deletes it.
file = wait(page_written, 600, "written page", every=0.02)
after = peak_kib(program.pid)
print(f"before {before}\nafter {after}\nraw {raw[0]}\nfile {file}")
stop()
