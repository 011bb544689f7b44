#!/usr/bin/env python3
"""The display: the window manager's windows shown on an X server (Xvfb,
started here and stopped at the end), and the person's clicks and keys sent
through that server (xdotool).

Usage: display_tests.py BIN_DIR SHOT_DIR

- The window-sequence tests give the same output with a display as without.
- The shell's dialog appears, and a screenshot (kept in SHOT_DIR) shows its
  caption, labels, progress bars and buttons.
- A click on Stop brings the warning "Not implemented", which Enter answers;
  the About button opens the about box, its Close button closes it.
- A click on the close box ends the shell with exit code 0 at once, and the
  test it was running with it.
- voletest itself, with no option, runs every test with the dialog up and
  ends when its question is answered.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN, SHOTS = sys.argv[1], sys.argv[2]
failures = 0
passes = 0

# The classic colours of the window manager (GetSysColor).
ACTIVE_CAPTION = (10, 36, 106)
FACE = (212, 208, 200)
HIGHLIGHT = (10, 36, 106)
WHITE = (255, 255, 255)


def check(condition, what):
    global failures, passes
    if condition:
        passes += 1
    else:
        failures += 1
        print("check failed: " + what, file=sys.stderr)
    return condition


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def environment(display, **extra):
    env = dict(os.environ)
    env.pop("VOLE_DISPLAY", None)
    env["DISPLAY"] = display
    env.update(extra)
    return env


def xdotool(display, *args):
    return subprocess.run(["xdotool"] + list(args), env=environment(display), capture_output=True, text=True)


def find_window(display, name, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        r = xdotool(display, "search", "--name", "^" + re.escape(name) + "$")
        ids = r.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def gone(display, name, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        if not xdotool(display, "search", "--name", "^" + re.escape(name) + "$").stdout.split():
            return True
        time.sleep(0.1)
    return False


def geometry(display, window):
    r = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in r.stdout.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot(display, name):
    """The screen, kept as SHOT_DIR/name.png; its pixels as rows of (r, g, b)."""
    xwd = subprocess.run(["xwd", "-root", "-silent"], env=environment(display), capture_output=True).stdout
    png = os.path.join(SHOTS, name + ".png")
    subprocess.run(["convert", "xwd:-", png], input=xwd, check=True)
    ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, capture_output=True, check=True).stdout
    # P6, width, height and maximum (comments may come between), one blank,
    # then the bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at) + 1
            continue
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    data = ppm[at + 1:]
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def share(pixels, box, test):
    x0, y0, x1, y1 = box
    area = [pixels[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for p in area if test(p)) / len(area)


def dark(p):
    return sum(p) < 200


def click(display, x, y):
    xdotool(display, "mousemove", str(x), str(y), "click", "1")


def mask_pointers(text):
    """Stack and heap addresses change from run to run; handles and
    message values stay below them."""
    return re.sub(r"\b[0-9a-fA-F]{8}\b", lambda m: "PTR" if int(m.group(0), 16) >= 0x08000000 else m.group(0), text)


def test_same_sequences(display):
    for program, test in [("windowing_tests", "msg"), ("windowing_tests", "win"), ("windowing_tests", "dialog"),
                          ("windowing_tests", "input"), ("windowing_tests", "listbox"), ("commoncontrols_tests", "tab")]:
        path = os.path.join(BIN, program)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        headless = subprocess.run([path, test], env=env, capture_output=True, timeout=300)
        shown = subprocess.run([path, test], env=environment(display, VOLE_TRACE_MESSAGES="1"), capture_output=True,
                               timeout=300)
        name = program + " " + test
        if test == "msg":
            check(b"shows the windows" in shown.stderr, name + ": the display shows its windows")
        check(headless.returncode == shown.returncode == 0, name + ": exit codes %d and %d" % (headless.returncode,
                                                                                             shown.returncode))
        check(mask_pointers(headless.stdout.decode("latin-1")) == mask_pointers(shown.stdout.decode("latin-1")),
              name + ": the same output with a display as without")


def running_children(directory):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            exe = os.readlink("/proc/%s/exe" % pid)
            # Under qemu's user-mode emulator (.ci/i386-emulation) the
            # process is the emulator's; the program is its first argument
            # after the options (-R SIZE, -0 ARGV0).
            if os.path.basename(exe).startswith("qemu-"):
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    arguments = f.read().split(b"\0")[1:]
                while len(arguments) > 1 and arguments[0] in (b"-R", b"-0"):
                    arguments = arguments[2:]
                exe = arguments[0].decode("latin-1") if arguments else exe
        except OSError:
            continue
        if exe.startswith(directory):
            found.append(exe)
    return found


def wait_for(condition, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def test_shell_dialog(display):
    tmp = tempfile.mkdtemp(prefix="display_shell_")
    report = os.path.join(tmp, "report.txt")
    shell = subprocess.Popen([os.path.join(BIN, "voletest_slow"), "-o", report], env=environment(display, TMP=tmp + "/"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_window(display, "Vole Test Shell")
        if not check(window is not None, "the shell's dialog appears"):
            return
        check(wait_for(lambda: running_children(tmp), 15), "the shell runs its test")
        x, y, width, height = geometry(display, window)
        check((width, height) == (328, 307), "the dialog's size: %dx%d" % (width, height))
        # The client area starts inside the sizing frame (4) and the caption (19).
        cx, cy = x + 4, y + 23
        extraction = (cx + 12, cy + 32, cx + 308, cy + 48)
        running = (cx + 12, cy + 82, cx + 308, cy + 108)
        network = (cx + 12, cy + 142, cx + 308, cy + 158)
        # The dialog paints as its thread gets to it: look until the running
        # bar is drawn (a loaded machine may take a while).
        shot = []
        wait_for(lambda: shot.append(screenshot(display, "voletest")) or
                 share(shot[-1], running, lambda p: p == HIGHLIGHT) > 0.5, 20)
        pixels = shot[-1]
        caption = (x + 30, y + 5, x + 250, y + 21)
        check(share(pixels, caption, lambda p: p == ACTIVE_CAPTION) > 0.5, "the caption is the active caption")
        check(share(pixels, caption, lambda p: p == WHITE) > 0.03, "the caption's title")
        for label in [(20, 10, 200, 28), (20, 60, 200, 78), (20, 120, 200, 138)]:
            box = (cx + label[0], cy + label[1], cx + label[2], cy + label[3])
            check(share(pixels, box, dark) > 0.05, "a label's text at %s" % (label,))
        check(share(pixels, extraction, lambda p: p == HIGHLIGHT) > 0.5, "the extraction bar is full")
        check(share(pixels, running, lambda p: p == HIGHLIGHT) > 0.5, "the running bar is full")
        check(share(pixels, network, lambda p: p == HIGHLIGHT) == 0, "the network bar is empty")
        for button in [(40, 226, 100, 254), (130, 226, 190, 254), (220, 226, 280, 254)]:
            box = (cx + button[0] + 3, cy + button[1] + 3, cx + button[2] - 3, cy + button[3] - 3)
            check(share(pixels, box, lambda p: p == FACE) > 0.6, "a button's face at %s" % (button,))
            check(share(pixels, box, lambda p: p != FACE) > 0.03, "a button's text at %s" % (button,))
        status = (cx + 2, cy + 262, cx + 200, cy + 278)
        check(share(pixels, status, dark) > 0.03, "the status bar's text")

        # Stop: the warning, answered with Enter.
        click(display, cx + 250, cy + 240)
        warning = find_window(display, "Warning")
        if check(warning is not None, "Stop shows a warning"):
            wx, wy, ww, wh = geometry(display, warning)
            # The icon: 32 x 32 at 12, 12 of the client area, inside a
            # dialog frame (3) and a caption (19).  The box is shown before
            # its thread paints it: look until the icon is drawn.
            icon = (wx + 15, wy + 34, wx + 47, wy + 66)
            yellow = lambda p: p[0] > 200 and p[1] > 150 and p[2] < 60
            shot = []
            wait_for(lambda: shot.append(screenshot(display, "warning")) or share(shot[-1], icon, yellow) > 0.1, 20)
            check(share(shot[-1], icon, yellow) > 0.1, "the warning's icon")
            xdotool(display, "key", "Return")
            check(gone(display, "Warning"), "Enter answers the warning")
        check(shell.poll() is None, "the run goes on after Stop")

        # About, and its Close button.
        click(display, cx + 70, cy + 240)
        about = find_window(display, "About Vole Test Shell")
        if check(about is not None, "About opens the about box"):
            ax, ay, aw, ah = geometry(display, about)
            screenshot(display, "about")
            # Close: 40 x 14 units at 55, 40 of a box with a dialog frame (3) and a caption (19).
            click(display, ax + 3 + 150, ay + 22 + 94)
            check(gone(display, "About Vole Test Shell"), "Close closes the about box")

        # The close box: at the right of the caption, inside the frame.
        click(display, x + width - 14, y + 13)
        try:
            code = shell.wait(timeout=15)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "the close box ends the shell with 0: %s" % code)
        check(wait_for(lambda: not running_children(tmp), 5), "no test program is left behind")
        text = open(report, "rb").read()
        check(b"sleep:sleeping start" in text and b"sleep:sleeping done" not in text,
              "the report holds what was written")
    finally:
        if shell.poll() is None:
            shell.kill()
            shell.wait()
        shutil.rmtree(tmp, ignore_errors=True)


def test_voletest(display):
    tmp = tempfile.mkdtemp(prefix="display_voletest_")
    # What the shell writes to standard error is shown when a check fails.
    errors = tempfile.TemporaryFile()
    failed_before = failures
    shell = subprocess.Popen([os.path.join(BIN, "voletest")], env=environment(display, TMP=tmp + "/"),
                             stdout=subprocess.DEVNULL, stderr=errors)
    try:
        check(find_window(display, "Vole Test Shell", 30) is not None, "voletest: the dialog appears")
        question = find_window(display, "Question", 280)
        if check(question is not None, "voletest: the question at the end of the run"):
            screenshot(display, "question")
            # TAB to No, then Enter: the report is not sent, and the run ends.
            xdotool(display, "key", "Tab")
            time.sleep(0.3)
            xdotool(display, "key", "Return")
        try:
            code = shell.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "voletest: exit code %s" % code)
        reports = [n for n in os.listdir(tmp) if n.startswith("res")]
        text = open(os.path.join(tmp, reports[0]), "rb").read() if reports else b""
        check(b"\r\nrpcrt4:rpc done (0)\r\n" in text and b"\r\ncomctl32:tab done (0)\r\n" in text,
              "voletest: every test ran into the report")
    finally:
        if shell.poll() is None:
            shell.kill()
            shell.wait()
        shutil.rmtree(tmp, ignore_errors=True)
        if failures > failed_before:
            errors.seek(0)
            text = errors.read()
            print("voletest's standard error (%d bytes, the last 4000):" % len(text), file=sys.stderr)
            print(text[-4000:].decode("latin-1"), file=sys.stderr)
        errors.close()


def main():
    os.makedirs(SHOTS, exist_ok=True)
    for tool in ["Xvfb", "xdotool", "xwd", "convert"]:
        if not shutil.which(tool):
            print("display tests: %s is missing (see the README's packages)" % tool, file=sys.stderr)
            return 1
    xvfb, display = start_xvfb()
    try:
        test_same_sequences(display)
        test_shell_dialog(display)
        test_voletest(display)
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
    print("display_tests: %d passed, %d failed (screenshots in %s)" % (passes, failures, SHOTS))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
