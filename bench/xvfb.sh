# Sourced by the benchmark scripts: a private Xvfb on a display of our own
# (BENCH_DISPLAY, or the first free one from 104), a runtime directory and a
# scratch working directory ($work, where the ranking file lands), all
# removed on exit. Set bench_cleanup to run more on exit.
work=$(mktemp -d)
n=${BENCH_DISPLAY:-}
if [ -z "$n" ]; then
  for n in $(seq 104 199); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
fi
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
bench_cleanup=:
trap 'eval "$bench_cleanup" || true; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb :$n did not start"; exit 1; }
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
cd "$work"
