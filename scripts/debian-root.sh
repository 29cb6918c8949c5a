#!/usr/bin/env bash
# The README's two commands as a new player would run them on a fresh
# Debian: makes a minimal root of the suite with debootstrap from the archive
# this machine's apt already uses, clones the repository's committed HEAD
# into it, runs scripts/play.sh there (the game shows on a private Xvfb of
# this machine and is closed by Game > Quit), then `scripts/test.sh normal`.
# Exits 77, with the reason, where this machine can't make such a root.
# Logs and a screenshot of the game go to build/debian-SUITE/.
#   debian-root.sh trixie   Debian 13, the last stage of scripts/test.sh
#   debian-root.sh sid      Debian unstable, run by hand: it changes daily
# prints "NAME: N passed, S skipped" last (the suite, and play.sh), NAME being
# "Debian 13" or "Debian unstable"; where tests fail, "NAME: N passed, F
# failed, S skipped" and the failed tests before it, and exits 1.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
suite=${1:-}
case $suite in
  trixie) name="Debian 13" ;;
  sid) name="Debian unstable" ;;
  *) echo "usage: $0 trixie|sid" >&2; exit 2 ;;
esac
skip() { echo "SKIP: $name stage: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "making a root and chrooting into it needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup.sh test installs it)"
for tool in git wget chroot mount Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
git -C "$here" rev-parse --verify -q HEAD >/dev/null || skip "$here is not a git checkout with a commit to clone"
# The main Debian archive apt uses here: the one serving this release's own suite.
. /etc/os-release
url=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
  awk -v s="${VERSION_CODENAME:-}" '$2 == s {print $1; exit}')
url=${url%/}
[ -n "$url" ] || skip "apt's sources name no archive for '${VERSION_CODENAME:-?}' to take $suite from"
# A proxy apt is told about reaches the archive for debootstrap and the root too.
eval "$(apt-config shell http_proxy Acquire::http::Proxy)"
[ -n "${http_proxy:-}" ] && export http_proxy
release=$(wget -q -T 20 -t 2 -O - "$url/dists/$suite/Release") ||
  skip "no network, or $url has no $suite (wget $url/dists/$suite/Release failed)"
# debootstrap checks the Release file's signature, not its date; apt in the
# root refuses it once past Valid-Until. Unstable's Release on a mirror may
# be left expired for weeks: its root's apt is told not to check (only
# there: a stable suite's Release past its date is a stale mirror).
until=$(sed -n 's/^Valid-Until: //p' <<<"$release")
if [ -n "$until" ] && [ "$(date -d "$until" +%s)" -lt "$(date +%s)" ]; then
  [ "$suite" = sid ] || skip "$url serves a $suite Release file that expired on $until"
  echo "($url/dists/$suite/Release expired on $until: apt in the root does not check it)"
fi
free_kb=$(df -Pk /var/tmp | awk 'NR == 2 {print $4}')
[ "$free_kb" -ge $((6 * 1024 * 1024)) ] || skip "less than 6 GB free in /var/tmp"

# Mounts and chroot must be allowed here (a container may forbid them).
probe=$(mktemp -d)
if mount --bind "$probe" "$probe" 2>/dev/null; then umount "$probe"; else rmdir "$probe"; skip "bind mounts are not allowed here"; fi
rmdir "$probe"
chroot / true 2>/dev/null || skip "chroot is not allowed here"

. "$here/scripts/lib/x11.sh"
out="$here/build/debian-$suite"
rm -rf "$out"
mkdir -p "$out"
root=$(mktemp -d -p /var/tmp zelumo-debian-$suite.XXXXXX)
# The root's "/": every user in it must pass through.
chmod 755 "$root"

# What is mounted under the root, deepest first (debootstrap mounts some
# itself while it works).
mounts_in_root() { awk -v r="$root" '$2 == r || index($2, r "/") == 1 {print $2}' /proc/self/mounts | sort -r; }

# However the stage ends: whatever still runs in the root is ended, every
# mount under it is undone, and the root is removed once nothing is mounted
# there.
leave_root() {
  local pid pids=() m
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && pids+=("${pid#/proc/}")
  done
  if [ ${#pids[@]} -gt 0 ]; then
    kill -TERM "${pids[@]}" 2>/dev/null || true
    sleep 1
    kill -KILL "${pids[@]}" 2>/dev/null || true
  fi
  for m in $(mounts_in_root); do
    umount "$m" 2>/dev/null || umount -l "$m" || echo "could not unmount $m"
  done
  if [ -n "$(mounts_in_root)" ]; then
    echo "still mounted under $root: left in place"
  else
    rm -rf --one-file-system "$root"
  fi
}
at_exit leave_root

bind() { mount --bind "/$1" "$root/$1"; }
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    XDG_RUNTIME_DIR=/run/user/0 ${http_proxy:+http_proxy="$http_proxy"} "$@"
}
t0=$SECONDS
step() { echo "-- $1 ($((SECONDS - t0)) s)"; }
# stamped FILE: copies standard input to FILE, each line led by the seconds
# since the stamping began.
stamped() {
  local start=$SECONDS line
  while IFS= read -r line || [ -n "$line" ]; do printf '%4d %s\n' $((SECONDS - start)) "$line"; done >"$1"
}
# at LOG PATTERN: the second of the first line matching PATTERN (0 if none).
at() { grep -m1 -E "^ *[0-9]+ ($2)" "$1" | awk '{n = $1} END {print n + 0}'; }

step "debootstrap --variant=minbase $suite from $url"
debootstrap --variant=minbase "$suite" "$root" "$url" >"$out/debootstrap.log" 2>&1 ||
  { tail -n 30 "$out/debootstrap.log"; echo "FAIL: debootstrap"; exit 1; }
bind proc
bind sys
bind dev
bind dev/pts
# A /dev/shm of its own, not the host's /dev underneath it.
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mkdir -p -m 700 "$root/run/user/0"
# A root thrown away afterwards: dpkg may skip its syncs, as in Debian's
# container images (the installs take a third less time).
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/zelumo-unsafe-io"
[ "$suite" != sid ] || echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99zelumo-valid-until"

# A clean clone of what is committed, as a new player would fetch it.
head=$(git -C "$here" rev-parse HEAD)
git -C "$here" diff --quiet HEAD -- || echo "(testing the committed $head; uncommitted changes are not in it)"
git clone -q --no-hardlinks "$here" "$root/root/zelumo"
git -C "$root/root/zelumo" checkout -q --detach "$head"
echo "$(sed -n 's/^PRETTY_NAME=//p' "$root/etc/os-release" | tr -d '"'), the clone at ${head:0:12}"

# scripts/play.sh on a display: it installs, builds and starts the game;
# the game is closed as a player would.
step "scripts/play.sh"
start_x
{
  in_root DISPLAY="$DISPLAY" sh -c 'cd /root/zelumo && exec scripts/play.sh' </dev/null 2>&1 && code=0 || code=$?
  echo "scripts/play.sh ended with code $code"
} | stamped "$out/play.log" &
play=$!
win=
# Packages and the build first: at most half an hour.
t1=$SECONDS
while kill -0 "$play" 2>/dev/null && [ $((SECONDS - t1)) -lt 1800 ]; do
  win=$(xdotool search --onlyvisible --name '^Zelumo$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
  sleep 1
done
[ -n "$win" ] || { tail -n 40 "$out/play.log"; echo "FAIL: scripts/play.sh showed no game window"; exit 1; }
shown=$((SECONDS - t1))
sleep 1
import -window root "$out/play.png" 2>/dev/null || true
xdotool windowfocus "$win"
sleep 0.2
xdotool key alt+g
sleep 0.5
xdotool key q
wait_end "$play" 20 || { echo "FAIL: the game still runs after Game > Quit"; exit 1; }
grep -q ' scripts/play.sh ended with code 0$' "$out/play.log" ||
  { tail -n 40 "$out/play.log"; echo "FAIL: the game did not end with code 0 after Game > Quit"; exit 1; }
[ -f "$root/root/zelumo/Zelumo.Rnk" ] && [ "$(wc -l <"$root/root/zelumo/Zelumo.Rnk")" -eq 90 ] ||
  { echo "FAIL: the game wrote no ranking file where it was started"; exit 1; }
# compiler_warnings LOG: what the compiler or CMake warned about.
compiler_warnings() { grep -E '^ *[0-9]+ ([^ ]+:[0-9]+:[0-9]+: warning:|CMake Warning)' "$1"; }
compiler_warnings "$out/play.log" && { echo "FAIL: the build warned"; exit 1; }
stop_x
building=$(at "$out/play.log" '\[1/')
echo "the game built, showed its window and saved on Quit ($out/play.png):" \
  "packages $building s, build and start $((shown - building)) s"

step "scripts/test.sh normal"
tested=0
in_root sh -c 'cd /root/zelumo && exec scripts/test.sh normal' </dev/null 2>&1 | stamped "$out/test.log" || tested=$?
# What ctest recorded, kept with the logs (the root goes): the unit tests'
# report, and the rest's where the unit tests passed.
reports=()
for report in unit rest; do
  cp "$root/root/zelumo/build/ctest-junit-$report.xml" "$out/" 2>/dev/null && reports+=("$out/ctest-junit-$report.xml")
done
versions=$(in_root dpkg-query -W -f='${Package} ${Version}\n' qt6-base-dev g++ cmake | tr '\n' ',' | sed 's/,$//; s/,/, /g')
warned=0
compiler_warnings "$out/test.log" && { warned=1; echo "FAIL: the build of the tests warned"; }
if [ "$tested" -ne 0 ]; then
  [ ${#reports[@]} -gt 0 ] ||
    { tail -n 80 "$out/test.log"; echo "FAIL: scripts/test.sh normal in $name (whole log: $out/test.log)"; exit 1; }
  # The suite ran and some tests failed: the whole tally, then its line.
  echo "FAIL: scripts/test.sh normal in $name ($versions; whole log: $out/test.log)"
  . "$here/scripts/lib/tally.sh"
  for report in "${reports[@]}"; do tally "the suite in $name, $(basename "$report" .xml)" "$report"; done
  echo "$name: $((passed + 1)) passed, $failed failed, $skipped skipped"
  exit 1
fi
[ "$warned" -eq 0 ] || exit 1
building=$(at "$out/test.log" '== build and test')
testing=$(at "$out/test.log" 'Test project')
echo "packages $building s, build $((testing - building)) s, tests $(($(at "$out/test.log" 'all: ') - testing)) s"
passed=$(sed -n 's/^ *[0-9]* all: \([0-9]*\) passed, [0-9]* skipped, 0 failed$/\1/p' "$out/test.log")
skipped=$(sed -n 's/^ *[0-9]* all: [0-9]* passed, \([0-9]*\) skipped, 0 failed$/\1/p' "$out/test.log")
[ -n "$passed" ] || { tail -n 20 "$out/test.log"; echo "FAIL: no summary from scripts/test.sh normal"; exit 1; }
step "done"
echo "$name ($versions): $passed tests and scripts/play.sh in $((SECONDS - t0)) s"
# The skipped tests and their reasons, as the suite printed them.
sed -n "s/^ *[0-9]*   skipped /  skipped in $name: /p" "$out/test.log"
echo "$name: $((passed + 1)) passed, $skipped skipped"
