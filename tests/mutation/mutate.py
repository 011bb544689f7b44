#!/usr/bin/env python3
"""Mutation testing for the platform layer.

Injects single faults at random lines of chosen source files, rebuilds the
library that holds them in an isolated copy of the tree, and runs two
stages of tests against each fault: (a) a suite program's tests, and, only
when (a) does not kill the fault, (b) the rest of the CTest set.  See
README.md in this directory for the commands and for how to judge a
survivor.

Subcommands:
  pick    print the faults a seed picks, without building anything
  run     pick faults and measure them
  rerun   measure again the mutants of an earlier results file (by id)
  report  print the summary of a results file
  selftest  check the fault picking on a small fixture
"""

import argparse
import json
import os
import queue
import random
import re
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# Presets for the two cores.  Commands run in a shell with the worker's
# directories substituted for {build} and {src}; the working directory is
# the worker's build directory.
#
# Stage (b) leaves out winmm_tone: its program loads neither user32 nor
# oleaut32 (see ldd build/bin/waveaudio_tests), so no fault in these cores
# can change its result, and it takes 80 seconds of wall time.

PRESETS = {
    "user32": {
        "files": ["platform/user32/message.cpp", "platform/user32/winpos.cpp",
                  "platform/user32/defproc.cpp", "platform/user32/window.cpp"],
        "target": "user32",
        "stage_a": "ctest --test-dir {build} -R '^suite_windowing_tests_' -j2 "
                   "--stop-on-failure --timeout 60",
        "stage_b": "ctest --test-dir {build} -E '^suite_windowing_tests_|^winmm_tone$' "
                   "-j2 --stop-on-failure --timeout 120",
    },
    "oleaut32": {
        "files": ["platform/oleaut32/engine.cpp", "platform/oleaut32/convert.cpp",
                  "platform/oleaut32/parse.cpp", "platform/oleaut32/arith.cpp"],
        "target": "oleaut32",
        "stage_a": "ctest --test-dir {build} -R '^suite_automation_tests_' -j2 "
                   "--stop-on-failure --timeout 60",
        "stage_b": "ctest --test-dir {build} -E '^suite_automation_tests_|^winmm_tone$' "
                   "-j2 --stop-on-failure --timeout 120",
    },
}

# ---------------------------------------------------------------------------
# Neighbour groups for the "code" faults: a name of one of these families is
# replaced by another name of the same family that the chosen files use
# (so the replacement is known to exist).  The longest matching prefix
# decides the family.

CODE_FAMILIES = [
    "WM_", "SWP_", "SW_", "SWP_", "HWND_", "GWL_", "GWLP_", "GCL_", "GCLP_",
    "GW_", "GA_", "WS_EX_", "WS_", "CS_", "SIZE_", "WA_", "SC_", "WH_", "HC_",
    "SM_", "PM_", "QS_", "SMTO_", "MA_", "WVR_", "WPF_", "RDW_", "CW_",
    "MSGF_", "DLGC_", "MK_", "ICON_", "SPI_", "BS_", "ES_", "SS_", "LB_",
    "CB_", "EM_", "BM_", "DM_", "WMSZ_", "ERROR_", "DISP_E_", "TYPE_E_", "E_",
    "S_", "VT_", "LOCALE_", "NUMPRS_", "VARIANT_", "VAR_", "VARCMP_",
]
# VT_ flag bits are a family of their own, apart from the type numbers.
VT_FLAGS = {"VT_BYREF", "VT_ARRAY", "VT_VECTOR", "VT_RESERVED", "VT_TYPEMASK",
            "VT_ILLEGAL", "VT_ILLEGALMASKED"}
# Hit-test codes have no underscore.
HIT_TEST = re.compile(r"\bHT(?:CLIENT|CAPTION|NOWHERE|ERROR|TRANSPARENT|SYSMENU|"
                      r"SIZE|MENU|HSCROLL|VSCROLL|MINBUTTON|MAXBUTTON|LEFT|RIGHT|"
                      r"TOP|TOPLEFT|TOPRIGHT|BOTTOM|BOTTOMLEFT|BOTTOMRIGHT|BORDER|"
                      r"CLOSE|HELP|REDUCE|ZOOM|GROWBOX)\b")
CODE_NAME = re.compile(r"\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\b")


def code_family(name):
    if name in VT_FLAGS:
        return "VT-flags"
    best = None
    for prefix in CODE_FAMILIES:
        if name.startswith(prefix) and len(name) > len(prefix):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


# ---------------------------------------------------------------------------
# Source scanning: for each line, a mask of the same length in which every
# character of a comment, a string literal or a character literal is a
# space, so that faults are only ever placed in code.


def scan(lines):
    """Return (masks, skip) for the lines: skip[i] is true for preprocessor
    lines (and their continuations)."""
    masks, skip = [], []
    in_comment = False
    in_pp = False
    raw_end = None          # the closing delimiter of a raw string literal
    for line in lines:
        out = []
        i, n = 0, len(line)
        starts_pp = not in_comment and raw_end is None and line.lstrip().startswith("#")
        pp = in_pp or starts_pp
        while i < n:
            c = line[i]
            if raw_end is not None:
                j = line.find(raw_end, i)
                if j < 0:
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append(" " * (j + len(raw_end) - i))
                    i = j + len(raw_end)
                    raw_end = None
                continue
            if in_comment:
                j = line.find("*/", i)
                if j < 0:
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append(" " * (j + 2 - i))
                    i = j + 2
                    in_comment = False
                continue
            if line.startswith("//", i):
                out.append(" " * (n - i))
                break
            if line.startswith("/*", i):
                in_comment = True
                out.append("  ")
                i += 2
                continue
            m = re.match(r'(?:u8|[uUL])?R"([^(\s]*)\(', line[i:])
            if m and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                raw_end = ")" + m.group(1) + '"'
                out.append(" " * m.end())
                i += m.end()
                continue
            if c == '"' or (c == "'" and not (i > 0 and line[i - 1].isalnum())):
                # A string or character literal (a digit separator like
                # 1'000 is not one).
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                j = min(j + 1, n)
                out.append(" " * (j - i))
                i = j
                continue
            out.append(c)
            i += 1
        masks.append("".join(out))
        skip.append(pp)
        in_pp = pp and line.rstrip().endswith("\\")
    return masks, skip


REL_SWAP = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
REL_OP = re.compile(r"(?:(?<=\s)|^)(<=|>=|==|!=|<|>)(?=\s|$)")
LOGIC_OP = re.compile(r"(?:(?<=\s)|^)(&&|\|\|)(?=\s|$)")
IF_OPEN = re.compile(r"\bif\s*\(")
INT_CONST = re.compile(r"(?<![\w.])(?<![eEpP][-+])(0[xX][0-9a-fA-F]+|\d+)([uUlL]*)(?![\w.'])")
STATEMENT_HEAD = re.compile(
    r"^\s*(?:"
    r"(?:\*+\s*)?[A-Za-z_][\w:]*(?:\s*(?:\.|->)\s*[A-Za-z_]\w*|\s*\[[^\]]*\])*"
    r"\s*(?:\(|=(?!=)|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=|\+\+|--)"
    r"|(?:\+\+|--)\s*[A-Za-z_*(]"
    r"|(?:break|continue)\s*;"
    r")")
NOT_STATEMENT = {"return", "if", "while", "for", "switch", "case", "default", "do",
                 "else", "goto", "sizeof", "typedef", "using", "static", "const",
                 "struct", "class", "enum", "namespace", "template", "extern",
                 "static_assert", "decltype", "throw", "new", "delete", "alignas"}


def candidates_of_line(mask, line, prev_code_end, families):
    """All faults that can be placed on one line, as (kind, col, old, new):
    the text `old` at column `col` is replaced by `new`."""
    found = []
    for m in REL_OP.finditer(mask):
        op = m.group(1)
        found.append(("rel", m.start(1), op, REL_SWAP[op]))
    for m in LOGIC_OP.finditer(mask):
        op = m.group(1)
        found.append(("logic", m.start(1), op, "||" if op == "&&" else "&&"))
    for m in IF_OPEN.finditer(mask):
        open_at = m.end() - 1
        depth, j = 0, open_at
        while j < len(mask):
            if mask[j] == "(":
                depth += 1
            elif mask[j] == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        if j < len(mask) and mask[open_at + 1:j].strip():
            cond = line[open_at + 1:j]
            found.append(("negate", open_at, "(" + cond + ")", "(!(" + cond + "))"))
    for m in INT_CONST.finditer(mask):
        text, suffix = m.group(1), m.group(2)
        value = int(text, 16) if text[:2] in ("0x", "0X") else int(text, 10)
        if len(text) > 1 and text[0] == "0" and text[1] not in "xX":
            continue  # octal; leave it alone
        found.append(("const", m.start(1), text + suffix, None))  # +-1 chosen later
    code = mask.strip()
    if (code.endswith(";") and prev_code_end in (";", "{", "}", ":", ")", "")
            and code.count("(") == code.count(")") and STATEMENT_HEAD.match(mask)):
        first = re.match(r"\s*\**\s*([A-Za-z_]\w*)", mask)
        if not first or first.group(1) not in NOT_STATEMENT:
            indent = line[:len(line) - len(line.lstrip())]
            found.append(("delete", 0, line, indent + ";"))
    for m in list(CODE_NAME.finditer(mask)) + list(HIT_TEST.finditer(mask)):
        name = m.group(0)
        fam = code_family(name) if not name.startswith("HT") else "HT"
        others = [x for x in families.get(fam, []) if x != name]
        if fam and others:
            found.append(("code", m.start(), name, others))
    return found


def collect_families(texts):
    families = {}
    for text in texts:
        masks, skip = scan(text.split("\n"))
        for mask, pp in zip(masks, skip):
            if pp:
                continue
            for m in list(CODE_NAME.finditer(mask)) + list(HIT_TEST.finditer(mask)):
                name = m.group(0)
                fam = code_family(name) if not name.startswith("HT") else "HT"
                if fam:
                    families.setdefault(fam, set()).add(name)
    return {k: sorted(v) for k, v in families.items()}


def pick_faults(root, files, count, seed):
    """Pick `count` faults on distinct lines of the files.  The same files
    (in any order) and seed give the same faults."""
    files = sorted(files)
    texts = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="surrogateescape") as fh:
            texts[f] = fh.read()
    families = collect_families(texts.values())
    sites = []  # (file, line number, line, candidates)
    for f in files:
        lines = texts[f].split("\n")
        masks, skip = scan(lines)
        prev_end = ""
        for i, (line, mask, pp) in enumerate(zip(lines, masks, skip)):
            if pp:
                continue
            if not mask.strip():
                continue
            cands = candidates_of_line(mask, line, prev_end, families)
            prev_end = mask.strip()[-1]
            if cands:
                sites.append((f, i + 1, line, cands))
    rng = random.Random(seed)
    chosen = rng.sample(range(len(sites)), min(count, len(sites)))
    mutants = []
    for n, s in enumerate(chosen, 1):
        f, lineno, line, cands = sites[s]
        kind, col, old, new = cands[rng.randrange(len(cands))]
        if kind == "const":
            digits = old.rstrip("uUlL")
            suffix = old[len(digits):]
            hexa = digits[:2] in ("0x", "0X")
            value = int(digits, 16) if hexa else int(digits)
            value = value + 1 if value == 0 or rng.random() < 0.5 else value - 1
            new = (digits[:2] + format(value, "x" if digits[2:].islower() or not digits[2:].isalpha() else "X")
                   if hexa else str(value)) + suffix
        elif kind == "code":
            new = new[rng.randrange(len(new))]
        if kind == "delete":
            mutated = new
        else:
            mutated = line[:col] + new + line[col + len(old):]
        mutants.append({"id": n, "file": f, "line": lineno, "kind": kind,
                        "col": col, "old": old if kind != "delete" else line.strip(),
                        "new": new if kind != "delete" else ";",
                        "original": line, "mutated": mutated})
    return mutants


# ---------------------------------------------------------------------------
# Running commands with a time limit; a command runs in its own process
# group, and the whole group is killed at the limit.


def run_command(cmd, cwd, limit, log):
    start = time.time()
    proc = subprocess.Popen(cmd, shell=True, cwd=cwd, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, start_new_session=True,
                            env=dict(os.environ, TZ="UTC"))
    try:
        out, _ = proc.communicate(timeout=limit)
        timed_out = False
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        out, _ = proc.communicate()
        timed_out = True
    # Anything the command left behind in its group goes too.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    text = out.decode("utf-8", "replace")
    if log:
        with open(log, "a") as fh:
            fh.write("$ %s\n%s\n[exit %s%s, %.1f s]\n" % (cmd, text, proc.returncode,
                     ", timed out" if timed_out else "", time.time() - start))
    return proc.returncode, timed_out, text, time.time() - start


# A failed test in CTest's output, e.g.
#   3/20 Test  #5: suite_windowing_tests_msg ........***Failed    0.12 sec
#   4/20 Test  #7: user32_sending ...Subprocess aborted***Exception:   0.3 sec
FAILED_TEST = re.compile(r"Test\s+#\d+:\s+(\S+)\s[ .]*[^*\n]*\*{3}(\w+)")


def failed_tests(output):
    names = []
    for m in FAILED_TEST.finditer(output):
        names.append(m.group(1) if m.group(2) == "Failed" else "%s [%s]" % (m.group(1), m.group(2)))
    return names


def list_repo_files(repo):
    out = subprocess.check_output(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=repo)
    return [p for p in out.decode().split("\0") if p and not p.startswith("build")]


def sync_tree(repo, dest):
    """Make dest a copy of the repo's files.  A file is written only when
    its content differs, so the build directory's timestamps stay right."""
    wanted = set(list_repo_files(repo))
    for rel in wanted:
        s, d = os.path.join(repo, rel), os.path.join(dest, rel)
        if os.path.islink(s) or not os.path.isfile(s):
            continue
        with open(s, "rb") as fh:
            data = fh.read()
        try:
            with open(d, "rb") as fh:
                if fh.read() == data:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(d), exist_ok=True)
        with open(d, "wb") as fh:
            fh.write(data)
        os.chmod(d, os.stat(s).st_mode & 0o777)
    for dirpath, _, names in os.walk(dest):
        for name in names:
            rel = os.path.relpath(os.path.join(dirpath, name), dest)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, name))


class Worker:
    def __init__(self, index, opts):
        self.index = index
        self.opts = opts
        base = os.path.join(opts.work, "w%d" % index)
        self.src = os.path.join(base, "src")
        self.build = os.path.join(base, "build")
        self.logs = os.path.join(opts.work, "logs")
        os.makedirs(self.src, exist_ok=True)
        os.makedirs(self.logs, exist_ok=True)

    def fill(self, cmd):
        return cmd.replace("{build}", self.build).replace("{src}", self.src)

    def prepare(self, build_lock):
        """Copy the tree and build everything, once."""
        sync_tree(self.opts.repo, self.src)
        log = os.path.join(self.logs, "prepare-w%d.log" % self.index)
        open(log, "w").close()
        with build_lock:
            for cmd in ("cmake -S {src} -B {build} %s" % self.opts.configure,
                        "cmake --build {build} -j%d" % self.opts.build_jobs):
                rc, to, _, _ = run_command(self.fill(cmd), self.src, 3600, log)
                if rc != 0 or to:
                    raise RuntimeError("worker %d: '%s' failed, see %s" % (self.index, cmd, log))
        if self.opts.baseline:
            for stage in (self.opts.stage_a, self.opts.stage_b):
                rc, to, out, secs = run_command(self.fill(stage), self.build, self.opts.timeout, log)
                if rc != 0 or to:
                    raise RuntimeError("worker %d: the unchanged tree fails '%s' (%s), see %s"
                                       % (self.index, stage, ", ".join(failed_tests(out)), log))

    def measure(self, m):
        path = os.path.join(self.src, m["file"])
        with open(path, encoding="utf-8", errors="surrogateescape") as fh:
            text = fh.read()
        lines = text.split("\n")
        lineno = locate(lines, m)
        result = dict(m)
        if lineno is None:
            result.update(result="stale", detail="the original line is no longer in the file")
            return result
        result["line"] = lineno
        log = os.path.join(self.logs, "m%04d.log" % m["id"])
        open(log, "w").close()
        mutated = list(lines)
        mutated[lineno - 1] = m["mutated"]
        start = time.time()
        try:
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as fh:
                fh.write("\n".join(mutated))
            rc, to, _, secs = run_command(self.fill("cmake --build {build} --target %s -j1"
                                                    % self.opts.target),
                                          self.build, self.opts.timeout, log)
            result["build_s"] = round(secs, 1)
            if rc != 0 or to:
                result.update(result="not-built", detail="")
                return result
            for stage, name in ((self.opts.stage_a, "suite"), (self.opts.stage_b, "ctest")):
                rc, to, out, secs = run_command(self.fill(stage), self.build, self.opts.timeout, log)
                result[name + "_s"] = round(secs, 1)
                if to:
                    result.update(result="timeout-" + name, detail="whole command")
                    return result
                if rc != 0:
                    result.update(result="killed-by-" + name, detail=", ".join(failed_tests(out)))
                    return result
            result.update(result="survived", detail="")
            return result
        finally:
            # Put the file back; the next mutant's build recompiles it.
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as fh:
                fh.write(text)
            result["total_s"] = round(time.time() - start, 1)

    def finish(self):
        run_command(self.fill("cmake --build {build} --target %s -j1" % self.opts.target),
                    self.build, self.opts.timeout, None)


def locate(lines, m):
    """The line number of the mutant's original line: where it was, or the
    nearest identical line when the file has moved on."""
    if 0 < m["line"] <= len(lines) and lines[m["line"] - 1] == m["original"]:
        return m["line"]
    same = [i + 1 for i, l in enumerate(lines) if l == m["original"]]
    if not same:
        return None
    return min(same, key=lambda i: abs(i - m["line"]))


def describe(m):
    if m["kind"] == "delete":
        return "delete '%s'" % m["old"]
    return "%s '%s' -> '%s'" % (m["kind"], short(m["old"]), short(m["new"]))


def short(s, n=50):
    s = " ".join(s.split())
    return s if len(s) <= n else s[:n - 3] + "..."


def result_line(r):
    extra = " (%s)" % r["detail"] if r.get("detail") else ""
    return "%4d %s:%d  %s  %s%s  [%.0f s]" % (r["id"], r["file"], r["line"], describe(r),
                                             r["result"], extra, r.get("total_s", 0))


def run_threads(target, items):
    """Runs target(item) for every item, each in a thread of its own, and
    waits for all of them."""
    threads = [threading.Thread(target=target, args=(item,)) for item in items]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def measure_all(opts, mutants):
    workers = [Worker(i, opts) for i in range(opts.jobs)]
    build_lock = threading.BoundedSemaphore(max(1, opts.prepare_parallel))
    errors = []

    def prep(w):
        try:
            w.prepare(build_lock)
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(str(e))

    t0 = time.time()
    run_threads(prep, workers)
    if errors:
        for e in errors:
            print("error:", e, file=sys.stderr)
        sys.exit(2)
    print("prepared %d workers in %.0f s" % (len(workers), time.time() - t0), flush=True)

    todo = queue.Queue()
    for m in mutants:
        todo.put(m)
    results = []
    lock = threading.Lock()
    out = open(opts.out, "w")
    out.write(json.dumps({"seed": opts.seed, "files": opts.files, "target": opts.target,
                          "stage_a": opts.stage_a, "stage_b": opts.stage_b}) + "\n")
    out.flush()

    def work(w):
        while True:
            try:
                m = todo.get_nowait()
            except queue.Empty:
                break
            r = w.measure(m)
            with lock:
                results.append(r)
                out.write(json.dumps(r) + "\n")
                out.flush()
                print(result_line(r), flush=True)
        w.finish()

    t1 = time.time()
    run_threads(work, workers)
    out.close()
    print("measured %d mutants in %.0f s with %d workers" % (len(results), time.time() - t1, len(workers)))
    summarise(sorted(results, key=lambda r: r["id"]))


def summarise(results):
    count = {}
    for r in results:
        count[r["result"]] = count.get(r["result"], 0) + 1
    built = [r for r in results if r["result"] not in ("not-built", "stale")]
    by_a = [r for r in built if r["result"] in ("killed-by-suite", "timeout-suite")]
    by_b = [r for r in built if r["result"] in ("killed-by-ctest", "timeout-ctest")]
    survivors = [r for r in built if r["result"] == "survived"]
    print("\nresults: " + ", ".join("%s %d" % kv for kv in sorted(count.items())))
    if built:
        print("built %d, not built %d" % (len(built), count.get("not-built", 0)))
        print("kill rate (a) suite:          %d/%d = %.1f %%" % (len(by_a), len(built), 100.0 * len(by_a) / len(built)))
        print("kill rate (a)+(b) with ctest: %d/%d = %.1f %%" % (len(by_a) + len(by_b), len(built),
                                                             100.0 * (len(by_a) + len(by_b)) / len(built)))
        times = [r["total_s"] for r in built if "total_s" in r]
        if times:
            print("time per built mutant: mean %.0f s, max %.0f s" % (sum(times) / len(times), max(times)))
    if survivors:
        print("\nsurvivors:")
        for r in survivors:
            print("%4d %s:%d %s" % (r["id"], r["file"], r["line"], r["kind"]))
            print("       was: %s" % r["original"].strip())
            print("       now: %s" % r["mutated"].strip())


def load_results(path):
    with open(path) as fh:
        lines = [json.loads(l) for l in fh if l.strip()]
    return lines[0], lines[1:]


# ---------------------------------------------------------------------------


SELFTEST_FIXTURE = r'''// A fixture: comments and strings hold no faults.
#include <x.h>
#define LIMIT(a) ((a) < 3 && \
                  (a) > 1)
static int f(int a, int b)
{
    /* if (a < b) in a comment
       return 1; */
    const char *s = "a < b && c";
    int n = 0;
    if (a < b && b != 4)
        n = a + 0x10;
    g(n, WM_SIZE);
    return n == 2 ? ERROR_INVALID_PARAMETER : WM_MOVE; // if (x == y)
}
'''


def selftest():
    import tempfile
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "f.cpp"), "w") as fh:
            fh.write(SELFTEST_FIXTURE)
        lines = SELFTEST_FIXTURE.split("\n")
        masks, skip = scan(lines)
        assert skip[1] and skip[2] and skip[3] and not skip[4], skip[:5]
        assert masks[7].strip() == "", masks[7]
        assert "<" not in masks[8] and "&&" not in masks[8], masks[8]
        assert "==" not in masks[13].split(";")[1], masks[13]
        all_faults = pick_faults(d, ["f.cpp"], 100, 1)
        lines_hit = sorted({m["line"] for m in all_faults})
        # Only code lines: 5 (f's header has no fault), 10 n = 0, 11 if, 12, 13, 14.
        assert lines_hit == [10, 11, 12, 13, 14], lines_hit
        again = pick_faults(d, ["f.cpp"], 100, 1)
        assert again == all_faults, "the same seed must give the same faults"
        fams = collect_families([SELFTEST_FIXTURE])
        assert fams.get("WM_") == ["WM_MOVE", "WM_SIZE"], fams
        # Every kind appears on the fixture's line 11 or 12 for some seed.
        kinds = set()
        for seed in range(60):
            for m in pick_faults(d, ["f.cpp"], 5, seed):
                kinds.add(m["kind"])
                assert m["mutated"] != m["original"], m
                if m["kind"] == "negate":
                    assert m["mutated"].strip() == "if (!(a < b && b != 4))", m
                if m["kind"] == "delete":
                    assert m["line"] in (12, 13), m
        assert kinds == {"rel", "logic", "negate", "const", "delete", "code"}, kinds
    # A moved line is found again; a vanished one is stale.
    m = {"line": 3, "original": "b"}
    assert locate(["x", "b", "y", "z"], m) == 2 and locate(["x"], m) is None
    out = ("  3/20 Test  #5: suite_windowing_tests_msg ........***Failed    0.12 sec\n"
           "  4/20 Test  #7: user32_sending ...Subprocess aborted***Exception:   0.3 sec\n"
           "  5/20 Test  #8: slow .............***Timeout 120.00 sec\n"
           "  6/20 Test  #9: fine .............   Passed    0.01 sec\n")
    assert failed_tests(out) == ["suite_windowing_tests_msg", "user32_sending [Exception]",
                                 "slow [Timeout]"], failed_tests(out)
    print("selftest passed")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)

    def common(p, picking=True):
        p.add_argument("--core", choices=sorted(PRESETS), help="preset files, target and stages")
        p.add_argument("--files", nargs="+", help="source files, relative to the repository")
        p.add_argument("--repo", default=None, help="the source tree (default: the git top level here)")
        if picking:
            p.add_argument("-n", "--count", type=int, default=60)
            p.add_argument("--seed", default="1")

    def running(p):
        p.add_argument("--target", help="the library's build target, e.g. user32")
        p.add_argument("--stage-a", help="command of stage (a)")
        p.add_argument("--stage-b", help="command of stage (b)")
        p.add_argument("--timeout", type=int, default=600, help="seconds per command (default 600)")
        p.add_argument("-j", "--jobs", type=int, default=2, help="workers (default 2)")
        p.add_argument("--work", default=None, help="directory of the workers' copies (default /tmp/mutation-<core>)")
        p.add_argument("--out", default=None, help="results file (default <work>/results.jsonl)")
        p.add_argument("--configure", default="-DVOLE_FUZZ=OFF", help="cmake configure arguments")
        p.add_argument("--build-jobs", type=int, default=3, help="-j of a worker's first full build")
        p.add_argument("--prepare-parallel", type=int, default=2, help="first full builds at once")
        p.add_argument("--no-baseline", dest="baseline", action="store_false",
                       help="skip running both stages on the unchanged tree first")

    p = sub.add_parser("pick")
    common(p)
    p = sub.add_parser("run")
    common(p)
    running(p)
    p = sub.add_parser("rerun")
    common(p, picking=False)
    running(p)
    p.add_argument("--results", required=True, help="an earlier results file")
    p.add_argument("--ids", help="comma-separated mutant ids (default: the survivors)")
    p = sub.add_parser("report")
    p.add_argument("results")
    sub.add_parser("selftest")
    opts = ap.parse_args()

    if opts.cmd == "selftest":
        selftest()
        return
    if opts.cmd == "report":
        _, results = load_results(opts.results)
        for r in results:
            print(result_line(r))
        summarise(sorted(results, key=lambda r: r["id"]))
        return

    preset = PRESETS.get(opts.core or "", {})
    if opts.repo is None:
        opts.repo = subprocess.check_output(["git", "rev-parse", "--show-toplevel"]).decode().strip()
    opts.repo = os.path.abspath(opts.repo)

    if opts.cmd == "rerun":
        header, old = load_results(opts.results)
        if opts.ids:
            ids = {int(x) for x in opts.ids.split(",")}
        else:
            ids = {r["id"] for r in old if r["result"] == "survived"}
        mutants = [{k: r[k] for k in ("id", "file", "line", "kind", "col", "old", "new", "original", "mutated")}
                   for r in old if r["id"] in ids]
        opts.files = opts.files or header["files"]
        opts.seed = header["seed"]
        for key in ("target", "stage_a", "stage_b"):
            if getattr(opts, key) is None:
                setattr(opts, key, preset.get(key) or header[key])
    else:
        opts.files = opts.files or preset.get("files")
        if not opts.files:
            ap.error("give --core or --files")
        mutants = pick_faults(opts.repo, opts.files, opts.count, opts.seed)

    if opts.cmd == "pick":
        for m in mutants:
            print("%4d %s:%d  %s" % (m["id"], m["file"], m["line"], describe(m)))
        return

    for key in ("target", "stage_a", "stage_b"):
        if getattr(opts, key) is None:
            setattr(opts, key, preset.get(key))
        if not getattr(opts, key):
            ap.error("give --core or --%s" % key.replace("_", "-"))
    opts.work = os.path.abspath(opts.work or "/tmp/mutation-%s" % (opts.core or opts.target))
    opts.out = os.path.abspath(opts.out or os.path.join(opts.work, "results.jsonl"))
    os.makedirs(opts.work, exist_ok=True)
    print("%d mutants of %s, seed %s, %d workers in %s; results in %s"
          % (len(mutants), ", ".join(opts.files), opts.seed, opts.jobs, opts.work, opts.out), flush=True)
    measure_all(opts, mutants)


if __name__ == "__main__":
    main()
