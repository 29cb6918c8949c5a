#!/usr/bin/env python3
"""The ranking file's save against kills, failing calls and power losses.

Each save path (the ordinary save, the first save, a damaged file kept as
its backups, the named temporary file where O_TMPFILE fails, the rewrite
in place of a file with a second name, the repair of a damaged file with
nothing won) is set up in a fresh folder and run by ranking_probe, the
scores library's own load and save.

  crash   records the save's file operations with strace, then builds every
          state a power loss can leave: name changes (create, link,
          rename, unlink) are lost until the folder is fsynced, data and
          size changes until the file is, and a write not yet fsynced may
          also be torn at a 512-byte sector. The loader starts on each.
  kill    SIGKILL at each call of the save that touches the folder
          (strace inject=CALL:signal=SIGKILL:when=N), then the loader.
  fail    each of those calls fails in turn with EIO, and the writes and
          fsyncs with ENOSPC too.

After each, the file must hold the old table or the new one, byte for
byte; the new one only with every byte the old file held kept in a
backup where one was needed, and every backup there before untouched. A
save that reported success must have left the new table however the
power loss fell, and no save whose fsync failed may report success.
Prints the counts per path; exits 1 on a failure, 77 without strace.
"""
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile

PROBE = os.path.abspath(sys.argv[1])
MODES = sys.argv[2].split(",") if len(sys.argv) > 2 else ["crash", "kill", "fail"]
NAME = "Zelumo.Rnk"

CALLS = ("access,openat,write,pwrite64,ftruncate,fallocate,fsync,fdatasync,renameat,renameat2,rename,linkat,link,"
         "unlinkat,unlink,dup,fcntl,close,read,pread64,newfstatat,flock,getdents64")


def table(name="Player", lines=90, end="\r\n"):
    out = []
    for level in range(3):
        for place in range(10):
            out += [str(100 + 10 * place), name, "1998/05/21"]
    return "".join(line + end for line in out[:lines]).encode()


def random_bytes():
    state, out = 20270104, bytearray()
    for _ in range(3000):
        state = (state * 22695477 + 1) & 0xFFFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


# name, files before (name: bytes; equal bytes objects named twice are one
# file with two names), results won, whether the old bytes need a backup,
# extra strace options (found by a first run).
SCENARIOS = [
    ("ordinary save", {NAME: table()}, 1, False),
    ("first save", {}, 1, False),
    ("damaged file kept as a backup", {NAME: table(lines=89), NAME + ".bak": table("Older")}, 1, True),
    ("named temporary file", {NAME: table()}, 1, False),
    ("rewrite in place", {NAME: table(), "second": "=" + NAME}, 1, False),
    ("damaged file rewritten in place", {NAME: random_bytes(), "second": "=" + NAME}, 1, True),
    ("repair with nothing won", {NAME: table(end="\n")}, 0, True),
]


def set_up(folder, files):
    for name, content in files.items():
        if isinstance(content, str):
            os.link(os.path.join(folder, content[1:]), os.path.join(folder, name))
        else:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)


def run_probe(folder, mode, results=1, strace=None, timeout=30):
    cmd = [PROBE, mode, str(results)]
    env = dict(os.environ)
    if strace is not None:
        cmd = ["strace", "-qq"] + strace + ["--"] + cmd
        # LeakSanitizer cannot run under ptrace (a sanitizer build).
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    p = subprocess.run(cmd, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=timeout)
    return p.returncode, p.stderr.decode(errors="replace")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


HEX = re.compile(r"((?:\\x[0-9a-f]{2})+)")


def unhex(text):
    return HEX.sub(lambda m: bytes.fromhex(m.group(1).replace("\\x", "")).decode("latin1"), text)


def parse_trace(path, folder):
    """The calls of the trace, as (name, args, result, the rest), as strace
    wrote them (-xx: every byte of a string or a path as \\xNN)."""
    calls = []
    line_re = re.compile(r"^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+|0x[0-9a-f]+)(.*)$")
    with open(path, encoding="latin1") as f:
        for raw in f:
            m = line_re.match(raw.rstrip("\n"))
            if not m:
                continue
            calls.append((m.group(1), m.group(2), int(m.group(3), 0), m.group(4)))
    return calls


FD = re.compile(r"^(-?\d+)<([^>]*)>")


def split_args(args):
    """Top-level comma-separated arguments (strings quoted, no nesting we need)."""
    out, depth, cur, quoted, i = [], 0, "", False, 0
    while i < len(args):
        c = args[i]
        if quoted:
            cur += c
            if c == "\\" and i + 1 < len(args):
                cur += args[i + 1]
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            cur += c
        elif c in "{[":
            depth += 1
            cur += c
        elif c in "}]":
            depth -= 1
            cur += c
        elif c == "," and depth == 0:
            out.append(cur.strip())
            cur = ""
        else:
            cur += c
        i += 1
    if cur.strip():
        out.append(cur.strip())
    return out


def string_arg(a):
    assert a.startswith('"'), a
    return unhex(a[1:a.rindex('"')])


class Model:
    """The folder as inodes and names; the save's operations as a list."""

    def __init__(self, folder):
        self.folder = folder
        self.inodes = {}  # id: bytearray at the start
        self.names = {}  # name in the folder: inode id at the start
        by_ino = {}
        for name in sorted(os.listdir(folder)):
            st = os.lstat(os.path.join(folder, name))
            if st.st_ino not in by_ino:
                by_ino[st.st_ino] = len(self.inodes)
                self.inodes[by_ino[st.st_ino]] = bytearray(read(os.path.join(folder, name)))
            self.names[name] = by_ino[st.st_ino]
        # ("new", inode) | ("data", inode, change) | ("name", change) |
        # ("syncfile", inode) | ("syncdir",)
        self.ops = []


def record(calls, folder, start):
    """Turns the traced calls into the model's operations."""
    model = Model(start)
    fds = {}  # fd: ("file", inode) | ("dir",)
    offsets = {}
    live = dict(model.names)  # what the names hold as the save goes on
    next_inode = [len(model.inodes)]

    def in_folder(path):
        return path == folder or os.path.dirname(path) == folder

    def fd_of(arg):
        m = FD.match(arg)
        return (int(m.group(1)), unhex(m.group(2))) if m else (None, None)

    for name, args, result, tail in calls:
        a = split_args(args)
        if result < 0:
            continue
        if name == "openat":
            dfd, dpath = fd_of(a[0])
            rel = string_arg(a[1])
            flags = int(a[2], 0)
            path = rel if rel.startswith("/") else os.path.normpath(os.path.join(dpath or "", rel))
            if flags & 0x400000:  # O_TMPFILE
                if path != folder:
                    continue
                ino = next_inode[0]
                next_inode[0] += 1
                model.ops.append(("new", ino))
                fds[result] = ("file", ino)
                offsets[result] = 0
                continue
            if path == folder:
                fds[result] = ("dir",)
                continue
            if not in_folder(path):
                fds.pop(result, None)
                continue
            base = os.path.basename(path)
            if base not in live:
                if not flags & 0x40:  # O_CREAT
                    continue
                ino = next_inode[0]
                next_inode[0] += 1
                model.ops.append(("new", ino))
                live[base] = ino
                model.ops.append(("name", lambda n, b=base, i=ino: n.__setitem__(b, i)))
            ino = live[base]
            fds[result] = ("file", ino)
            offsets[result] = 0
            if flags & 0x200:  # O_TRUNC
                model.ops.append(("data", ino, lambda c: c.clear()))
        elif name in ("dup", "fcntl") and result >= 0:
            fd, _ = fd_of(a[0])
            if name == "fcntl" and int(a[1], 0) not in (0, 1030):  # F_DUPFD, F_DUPFD_CLOEXEC
                continue
            if fd in fds:
                fds[result] = fds[fd]
        elif name == "close":
            fd, _ = fd_of(a[0])
            fds.pop(fd, None)
        elif name in ("write", "pwrite64"):
            fd, _ = fd_of(a[0])
            if fd not in fds or fds[fd][0] != "file":
                continue
            data = string_arg(a[1]).encode("latin1")[:result]
            if name == "write":
                at = offsets[fd]
                offsets[fd] += result
            else:
                at = int(a[3], 0)
            model.ops.append(("data", fds[fd][1], ("write", at, data)))
        elif name == "ftruncate":
            fd, _ = fd_of(a[0])
            if fd in fds and fds[fd][0] == "file":
                size = int(a[1], 0)
                model.ops.append(("data", fds[fd][1], ("truncate", size)))
        elif name == "fallocate":
            fd, _ = fd_of(a[0])
            if fd in fds and fds[fd][0] == "file" and not int(a[1], 0) & 1:  # without KEEP_SIZE
                end = int(a[2], 0) + int(a[3], 0)
                model.ops.append(("data", fds[fd][1], ("extend", end)))
        elif name in ("fsync", "fdatasync"):
            fd, _ = fd_of(a[0])
            if fd in fds:
                model.ops.append(("syncdir",) if fds[fd][0] == "dir" else ("syncfile", fds[fd][1]))
        elif name in ("renameat", "renameat2"):
            _, d1 = fd_of(a[0])
            _, d2 = fd_of(a[2])
            old, new = string_arg(a[1]), string_arg(a[3])
            if d1 != folder or d2 != folder:
                continue
            if old in live:
                live[new] = live.pop(old)

                def ren(n, o=old, w=new):
                    if o in n:
                        n[w] = n.pop(o)

                model.ops.append(("name", ren))
        elif name == "linkat":
            src = string_arg(a[1])
            _, d2 = fd_of(a[2])
            new = string_arg(a[3])
            if d2 != folder:
                continue
            m = re.match(r"/proc/self/fd/(\d+)$", src)
            if m and int(m.group(1)) in fds:
                ino = fds[int(m.group(1))][1]
            else:
                _, d1 = fd_of(a[0])
                if d1 != folder or src not in live:
                    continue
                ino = live[src]
            live[new] = ino
            model.ops.append(("name", lambda n, w=new, i=ino: n.__setitem__(w, i)))
        elif name == "unlinkat":
            _, d = fd_of(a[0])
            gone = string_arg(a[1])
            if d != folder or gone not in live:
                continue
            del live[gone]
            model.ops.append(("name", lambda n, g=gone: n.pop(g, None)))
    return model


def apply_data(content, op, torn=False):
    kind = op[0]
    if kind == "write":
        _, at, data = op
        if torn:
            data = data[: max(512, (len(data) // 2) // 512 * 512)] if len(data) > 512 else b""
        if len(content) < at + len(data):
            content.extend(b"\0" * (at + len(data) - len(content)))
        content[at:at + len(data)] = data
    elif kind == "truncate":
        del content[op[1]:]
        content.extend(b"\0" * (op[1] - len(content)))
    elif kind == "extend":
        if len(content) < op[1]:
            content.extend(b"\0" * (op[1] - len(content)))
    elif callable(op):
        op(content)


def states(model, crash):
    """Every state a power loss after the first `crash` operations can leave."""
    ops = model.ops[:crash]
    durable = []
    for i, op in enumerate(ops):
        if op[0] == "data":
            durable.append(any(o[0] == "syncfile" and o[1] == op[1] for o in ops[i + 1:]))
        elif op[0] == "name":
            durable.append(any(o[0] == "syncdir" for o in ops[i + 1:]))
        else:
            durable.append(True)
    pending = [i for i, d in enumerate(durable) if not d]
    # A pending write is kept, lost, or torn; a pending name change kept or lost.
    choices = [("keep", "lose", "tear") if ops[i][0] == "data" and isinstance(ops[i][2], tuple) and
               ops[i][2][0] == "write" else ("keep", "lose") for i in pending]
    combos = list(itertools.product(*choices))
    if len(combos) > 4096:
        combos = [tuple("keep" for _ in pending), tuple("lose" for _ in pending)]
        for j in range(len(pending)):
            for c in choices[j]:
                combos.append(tuple(c if k == j else "keep" for k in range(len(pending))))
                combos.append(tuple(c if k == j else "lose" for k in range(len(pending))))
    for combo in combos:
        fate = dict(zip(pending, combo))
        inodes = {i: bytearray(c) for i, c in model.inodes.items()}
        names = dict(model.names)
        for i, op in enumerate(ops):
            f = fate.get(i, "keep")
            if f == "lose":
                continue
            if op[0] == "new":
                inodes[op[1]] = bytearray()
            elif op[0] == "data":
                apply_data(inodes.setdefault(op[1], bytearray()), op[2], torn=f == "tear")
            elif op[0] == "name":
                op[1](names)
        yield inodes, names


def materialize(inodes, names, folder):
    made = {}
    for name, ino in sorted(names.items()):
        path = os.path.join(folder, name)
        if ino in made:
            os.link(made[ino], path)
        else:
            with open(path, "wb") as f:
                f.write(bytes(inodes.get(ino, b"")))
            os.chmod(path, 0o644 if not name.endswith(".redo") and ".new-" not in name else 0o600)
            made[ino] = path


class Checker:
    def __init__(self, label, files, new, needs_backup):
        self.label, self.files, self.new, self.needs_backup = label, files, new, needs_backup
        self.old = files.get(NAME)
        if isinstance(self.old, str):
            self.old = files[self.old[1:]]
        self.failures = []

    def check(self, folder, what, saved=False):
        now = read(os.path.join(folder, NAME))
        problems = []
        if now != self.old and now != self.new:
            problems.append("the file is neither table (%s bytes)" % (len(now) if now is not None else "no"))
        if saved and now != self.new:
            problems.append("the save said it was done, but the new table is not there")
        if now == self.new and self.needs_backup and self.old is not None:
            kept = [n for n in os.listdir(folder) if n.startswith(NAME + ".bak") and read(os.path.join(folder, n)) == self.old]
            if not kept:
                problems.append("the new table is there, but no backup holds the old bytes")
        for name, content in self.files.items():
            if name.startswith(NAME + ".bak") and read(os.path.join(folder, name)) != content:
                problems.append("the backup %s changed" % name)
        if problems:
            self.failures.append("%s, %s: %s" % (self.label, what, "; ".join(problems)))
        return not problems


def first_run(label, files, results, extra):
    """Runs the save once under strace; its calls, the new bytes, exit code."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "game")
        os.mkdir(folder)
        set_up(folder, files)
        start = os.path.join(tmp, "start")
        shutil.copytree(folder, start, symlinks=True)
        # copytree breaks hard links: make them again.
        for name, content in files.items():
            if isinstance(content, str):
                os.unlink(os.path.join(start, name))
                os.link(os.path.join(start, content[1:]), os.path.join(start, name))
        trace = os.path.join(tmp, "trace")
        code, err = run_probe(folder, "save", results,
                              ["-o", trace, "-y", "-xx", "-X", "raw", "-s", "65535", "-e", "trace=" + CALLS] + extra)
        calls = parse_trace(trace, folder)
        new = read(os.path.join(folder, NAME))
        model = record(calls, folder, start)
        return calls, new, code, err, model


def touching(calls, folder, after_load):
    """(call, its occurrence among calls of that name) of every call that
    names the folder or a file in it; with `after_load`, only those after
    the probe's mark between load and save."""
    seen, out, saving = {}, [], not after_load
    for name, args, result, tail in calls:
        seen[name] = seen.get(name, 0) + 1
        if name == "access" and "ranking_probe: save" in unhex(args):
            saving = True
        if saving and (folder in unhex(args) or folder in unhex(tail)):
            out.append((name, seen[name]))
    return out


def main():
    if shutil.which("strace") is None or subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
        print("SKIP: strace cannot trace here")
        return 77
    failures = []
    for label, files, results, needs_backup in SCENARIOS:
        extra = []
        # Where the folder takes no nameless file: the O_TMPFILE open fails.
        if label == "named temporary file":
            calls, _, _, _, _ = first_run(label, files, results, [])
            n = 0
            for name, args, result, tail in calls:
                if name == "openat":
                    n += 1
                    a = split_args(args)
                    if int(a[2], 0) & 0x400000:
                        extra = ["-e", "inject=openat:error=EOPNOTSUPP:when=%d" % n]
                        break
            if not extra:
                failures.append("%s: the save made no nameless file to refuse" % label)
                continue
        calls, new, code, err, model = first_run(label, files, results, extra)
        if code != 0:
            failures.append("%s: the save failed: %s" % (label, err.strip()))
            continue
        checker = Checker(label, files, new, needs_backup)
        counts = []
        if "crash" in MODES:
            built = 0
            for crash in range(len(model.ops) + 1):
                for inodes, names in states(model, crash):
                    built += 1
                    with tempfile.TemporaryDirectory() as tmp:
                        folder = os.path.join(tmp, "game")
                        os.mkdir(folder)
                        materialize(inodes, names, folder)
                        run_probe(folder, "load")
                        checker.check(folder, "power loss after %d of %d operations" % (crash, len(model.ops)),
                                      saved=crash == len(model.ops))
            counts.append("%d operations, %d crash states" % (len(model.ops), built))
        for mode in ("kill", "fail"):
            if mode not in MODES:
                continue
            runs = 0
            with tempfile.TemporaryDirectory() as tmp:
                folder = os.path.join(tmp, "game")
                os.mkdir(folder)
                set_up(folder, files)
                trace = os.path.join(tmp, "trace")
                run_probe(folder, "save", results,
                          ["-o", trace, "-y", "-xx", "-X", "raw", "-s", "256", "-e", "trace=" + CALLS] + extra)
                # A kill anywhere, the load's calls too; a failing call in the
                # save only (one in the load gives another table to save).
                targets = touching(parse_trace(trace, folder), folder, after_load=mode == "fail")
            for call, when in targets:
                errors = ["signal=SIGKILL"] if mode == "kill" else ["error=EIO"]
                if mode == "fail" and call in ("write", "pwrite64", "fsync", "fdatasync", "fallocate"):
                    errors.append("error=ENOSPC")
                for e in errors:
                    runs += 1
                    with tempfile.TemporaryDirectory() as tmp:
                        folder = os.path.join(tmp, "game")
                        os.mkdir(folder)
                        set_up(folder, files)
                        got, _ = run_probe(folder, "save", results,
                                           ["-o", "/dev/null", "-e", "trace=" + call, "-e",
                                            "inject=%s:%s:when=%d" % (call, e, when)] + extra)
                        what = "%s at %s #%d" % (e, call, when)
                        if mode == "fail" and call in ("fsync", "fdatasync") and got == 0:
                            checker.failures.append("%s, %s: the save said it was done" % (label, what))
                        if got == 0 and read(os.path.join(folder, NAME)) != new:
                            checker.failures.append("%s, %s: the save said it was done, the file is not new"
                                                    % (label, what))
                        run_probe(folder, "load")
                        checker.check(folder, what)
            counts.append("%d %s runs" % (runs, "SIGKILL" if mode == "kill" else "failing-call"))
        print("%s: %s; %d failures" % (label, ", ".join(counts), len(checker.failures)))
        failures += checker.failures
    for f in failures[:60]:
        print("FAIL:", f)
    if len(failures) > 60:
        print("... and %d more" % (len(failures) - 60))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
