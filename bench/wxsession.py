"""What the bench's drivers of the built program share (bench/scan_stages.py and
bench/page_session.py): the commands they run beside it, the windows it shows on their X
display, and the files it leaves in its root folder."""
import os
import subprocess


class Session:
    """The program's display and root folder, as a driver sees them through `env`."""

    def __init__(self, build, root, env):
        self.build, self.env = build, env
        self.prefs = os.path.join(root, ".config/wendrix/DRWX5011E.pref")
        self.pictures = os.path.join(root, "Pictures")

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True)

    def windows(self):
        """The program's visible windows as (id, width, height)."""
        found = []
        for wid in self.run("xdotool", "search", "--onlyvisible", "--class", "wendrix").stdout.split():
            for line in self.run("xdotool", "getwindowgeometry", wid).stdout.splitlines():
                if "Geometry:" in line:
                    w, h = line.split()[-1].split("x")
                    found.append((wid, int(w), int(h)))
        return found

    def window_sized(self, width, height):
        return next((w for w in self.windows() if w[1:] == (width, height)), None)

    def pictures_ending(self, ending):
        """The files below the pictures folder whose names end so."""
        return [os.path.join(d, f) for d, _, fs in os.walk(self.pictures) for f in fs if f.endswith(ending)]

    def stored_model(self):
        """The scanner model the preferences file holds ("" before there is one)."""
        out = self.run(os.path.join(self.build, "bin/prefs-dump"), self.prefs).stdout if os.path.exists(self.prefs) else ""
        line = next((line for line in out.splitlines() if line.startswith("PREF_SETTING.kModelName")), '""')
        return line[line.find('"') + 1:line.rfind('"')]
