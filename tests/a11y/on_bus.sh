#!/usr/bin/env bash
# on_bus.sh COMMAND...: runs COMMAND on a private Xvfb inside a private
# D-Bus session with the accessibility (AT-SPI) bus up, the way a screen
# reader's desktop runs programs. Exits 77 where those tools are missing.
set -euo pipefail
if [ -z "${ZELUMO_ON_BUS:-}" ]; then
  for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher Xvfb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (at-spi2-core, dbus, xvfb)"; exit 77; }
  done
  ZELUMO_ON_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/../../scripts/lib/x11.sh"
bus=
# The bus launcher may be gone already; that is no failure of the test.
cleanup() {
  if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
}
at_exit cleanup
start_x
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
for ((i = 0; i < 100; i++)); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.05
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb ZELUMO_A11Y_BUS=1
"$@"
