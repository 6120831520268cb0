#!/usr/bin/env python3
"""One File run by the scanner's fourth button, from the push that starts the program to its
quit, for bench/file_push_stress.sh.

    push_stress.py BUILD ROOT DISPLAY SANE_CONFIG [prepare]

prepare makes the first start in ROOT, which stores the SANE test device, and sets 300 dpi with
no notice pending before a File run (the program stays after it). Otherwise: pushes the fourth button with no
program running, answers the next-page prompt with the seventh and the note of a straightened
page with its button, waits for the PDF, then sends the program SIGTERM. Prints "ok SECONDS"
(the push to the PDF) once the program has ended within ten seconds of the signal; else
"hang WHAT" with the threads' stacks (gdb) of the program that is then killed, and exits 1.
"""
import os
import signal
import subprocess
import sys
import time

from wxsession import Session

build, root, display, sane = sys.argv[1:5]
env = dict(os.environ, DISPLAY=display, WENDRIX_ROOT=root, WX_OPENER="true", SANE_CONFIG_DIR=sane,
           CUPS_SERVER=os.path.join(root, "no-cups.sock"))
session = Session(build, root, env)


def program():
    """The program this root's runs started, or None."""
    for pid in os.listdir("/proc"):
        try:
            if open(f"/proc/{pid}/comm").read().strip() != "wendrix":
                continue
            if f"WENDRIX_ROOT={root}".encode() in open(f"/proc/{pid}/environ", "rb").read().split(b"\0"):
                return int(pid)
        except OSError:
            pass
    return None


def hang(what):
    pid = program()
    print(f"hang {what}")
    if pid:
        print(subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"], capture_output=True,
                             text=True).stdout)
        os.kill(pid, signal.SIGKILL)
    sys.exit(1)


def wait(done, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = done()
        if value:
            return value
        time.sleep(0.05)
    hang(what)


def push(button):
    subprocess.run([os.path.join(build, "bin/wendrix-button"), "--button", button], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if sys.argv[5:] == ["prepare"]:
    os.makedirs(root, exist_ok=True)
    first = subprocess.Popen([os.path.join(build, "bin/wendrix")], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    wait(session.stored_model, 180, "storing the scanner at the first start")
    first.terminate()
    first.wait(60)
    sys.exit(session.run(os.path.join(build, "bench/pageprefs"), session.prefs, "5", "noticed").returncode)

for entry in os.scandir(session.pictures) if os.path.isdir(session.pictures) else []:
    subprocess.run(["rm", "-rf", entry.path])
start = time.monotonic()
push("4")
wait(lambda: session.window_sized(422, 134), 120, "before the next-page prompt")
for _ in range(50):
    push("7")
    end = time.monotonic() + 0.5
    while time.monotonic() < end and session.window_sized(422, 134):
        time.sleep(0.01)
    if not session.window_sized(422, 134):
        break
pdf = lambda: session.pictures_ending(".PDF")
note = wait(lambda: pdf() or session.window_sized(342, 112), 120, "writing the PDF")
if isinstance(note, tuple):
    session.run("xdotool", "mousemove", "--window", note[0], str(342 - 56), str(112 - 25), "click", "1")
wait(pdf, 120, "writing the PDF")
written = time.monotonic() - start
pid = wait(program, 10, "finding the program")
os.kill(pid, signal.SIGTERM)
wait(lambda: program() is None, 10, "ending on SIGTERM")
print(f"ok {written:.1f}")
