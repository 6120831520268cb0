#!/usr/bin/env python3
"""One page through the built program, stage by stage, for bench/scan_stages.sh.

    scan_stages.py BUILD ROOT DISPLAY SANE_CONFIG save|file DEVICE

ROOT holds a settings folder whose first start has stored the scanner DEVICE (see prepare).
save: starts the program, clicks Save on the main window and Scan in the dialog (300 dpi
JPEG with Exif), waits for the page written. file: pushes the scanner's fourth button with no
program running (File, one page to PDF), answers the next-page prompt with the seventh button
once it shows, and the note of a straightened page with a click once it shows (File's factory
setting straightens and recognises text), waits for the page written. The program writes its
stages to WX_STAGE_LOG. Prints "stage MILLISECONDS" lines, counted from the click on Scan or
the push: the program's stages, "prompt shown"/"prompt answered" and "note shown"/"note
answered" for file, and "done" when the file last changed, once it is whole (no working file
beside it, djpeg or qpdf reads all of it, and it did not change while they did); and "wall MILLISECONDS", from the
click or push to done with nothing left out: the program goes on working while the prompt and
the note stand, and the bench answers them at once.

    scan_stages.py BUILD ROOT DISPLAY SANE_CONFIG prepare DEVICE ITEM [plain]

makes the first start in ROOT, waits for it to store the scanner DEVICE, and sets the resolution
menus to ITEM (5: 300 dpi) and, with plain, File's PDF without straightening or text.
"""
import os
import signal
import subprocess
import sys
import time

from wxsession import Session

build, root, display, sane, function = sys.argv[1:6]
env = dict(os.environ, DISPLAY=display, WENDRIX_ROOT=root, WX_OPENER="true", SANE_CONFIG_DIR=sane,
           CUPS_SERVER=os.path.join(root, "no-cups.sock"), WX_STAGE_LOG=os.path.join(root, "stages.log"))
session = Session(build, root, env)
run, windows, window_sized, stored_model = session.run, session.windows, session.window_sized, session.stored_model
prefs, pictures = session.prefs, session.pictures
program = None


def push(button):
    """The button tool; the program it starts keeps its output, so none is read."""
    subprocess.run([os.path.join(build, "bin/wendrix-button"), "--button", button], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait(done, seconds, what, every=0.005):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = done()
        if value:
            return value
        time.sleep(every)
    shown = windows()
    stop()
    sys.exit(f"scan_stages: no {what} after {seconds} s (windows: {shown})")


def written(ending):
    """The one file so ending, once it is whole, and the time it last changed (its last write
    or its rename into place), on the monotonic clock: the checks' own time is not counted."""
    files = session.pictures_ending(ending)
    if len(files) != 1:
        return None
    folder = os.path.dirname(files[0])
    if any(name.startswith(".wx-new-") for name in os.listdir(folder)):
        return None
    before = os.stat(files[0])
    reader = ["djpeg", "-outfile", os.devnull, files[0]] if ending == ".JPG" else ["qpdf", "--check", files[0]]
    # djpeg ends 2 on a warning such as a file cut short.
    if subprocess.run(reader, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        return None
    after = os.stat(files[0]) if os.path.exists(files[0]) else None
    if not after or (after.st_size, after.st_ctime_ns) != (before.st_size, before.st_ctime_ns):
        return None
    return files[0], after.st_ctime_ns - (time.time_ns() - time.monotonic_ns())


def click(window, x, y, held=True):
    """A press held as a hand holds it, or a click at once; the time of the release, when the
    program acts."""
    hold = ["sleep", "0.1", "mousedown", "1", "sleep", "0.15"] if held else ["mousedown", "1"]
    run("xdotool", "mousemove", "--window", window, str(x), str(y), *hold)
    released = time.monotonic_ns()
    run("xdotool", "mouseup", "1")
    return released


def start():
    global program
    log = open(os.path.join(root, "wendrix.log"), "a")
    program = subprocess.Popen([os.path.join(build, "bin/wendrix")], env=env, stdout=log, stderr=subprocess.STDOUT)
    return wait(lambda: window_sized(580, 145), 120, "main window", 0.05)


def stop():
    global program
    if program and program.poll() is None:
        os.kill(program.pid, signal.SIGTERM)
        try:
            program.wait(60)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
    program = None


def device_stored(device):
    """The model the bridge named `device` is the stored one."""
    sources = os.path.join(root, ".config/wendrix/sane/sources.conf")
    names = [line.rstrip("\n") for line in open(sources)] if os.path.exists(sources) else []
    name = next((n[len(device) + 1:] for n in names if n.startswith(device + "=")), None)
    return name is not None and stored_model() == name


if function == "prepare":
    os.makedirs(root, exist_ok=True)
    start()
    wait(lambda: device_stored(sys.argv[6]), 180, f"{sys.argv[6]} stored at the first start", 0.2)
    stop()
    options = sys.argv[7:]
    run(os.path.join(build, "bench/pageprefs"), prefs, *options, "quit")
    sys.exit(0)

for entry in os.scandir(pictures) if os.path.isdir(pictures) else []:
    subprocess.run(["rm", "-rf", entry.path])
if os.path.exists(env["WX_STAGE_LOG"]):
    os.remove(env["WX_STAGE_LOG"])
marks = []
if function == "save":
    main = start()[0]
    click(main, 288, 92)
    dialog = wait(lambda: window_sized(462, 412), 60, "Save dialog")[0]
    time.sleep(0.5)
    click(dialog, 8, 404)
    time.sleep(0.3)
    t0 = click(dialog, 391, 379)
    done = wait(lambda: written(".JPG"), 120, "JPEG")[1]
else:
    t0 = time.monotonic_ns()
    push("4")
    wait(lambda: window_sized(422, 134), 60, "next-page prompt")
    shown = time.monotonic_ns()
    marks.append(("prompt shown", shown))
    # A push as the prompt comes up may go unheard: pushed again until the prompt goes.
    for _ in range(50):
        answered = time.monotonic_ns()
        push("7")
        end = time.monotonic() + 0.5
        while time.monotonic() < end and window_sized(422, 134):
            time.sleep(0.01)
        if not window_sized(422, 134):
            break
    marks.append(("prompt answered", answered))
    # A straightened page is said so in a note the writing waits on; answered once seen.
    note = wait(lambda: window_sized(342, 112) or written(".PDF"), 300, "PDF or note")
    if len(note) == 3:
        marks.append(("note shown", time.monotonic_ns()))
        marks.append(("note answered", click(note[0], 342 - 56, 112 - 25, held=False)))
    done = wait(lambda: written(".PDF"), 300, "PDF")[1]
    late = window_sized(342, 112)
    if late:
        click(late[0], 342 - 56, 112 - 25, held=False)
# The file is there; the stage log may still get its hand-on line.
time.sleep(0.3)
seen = {}
with open(env["WX_STAGE_LOG"]) as log:
    for line in log:
        ns, stage = line.rstrip("\n").split(" ", 1)
        # A stage met again (the device opened at start-up and for the scan, the push of the
        # seventh button) is told apart by its count.
        seen[stage] = seen.get(stage, 0) + 1
        marks.append((stage if seen[stage] == 1 else f"{stage} ({seen[stage]})", int(ns)))
marks.append(("done", done))
for stage, ns in sorted(marks, key=lambda m: m[1]):
    print(f"{stage}\t{(ns - t0) / 1e6:.0f}")
print(f"wall\t{(done - t0) / 1e6:.0f}")
stop()
if function == "file":
    wait(lambda: not windows(), 60, "program to quit", 0.05)
