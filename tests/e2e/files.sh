#!/usr/bin/env bash
# The ranking file as the real program meets it:
# - a file from another machine (code page 932 names with kanji, half-width
#   katakana and trail bytes 0x5C; CR LF) survives start and Game > Quit
#   byte for byte;
# - with the directory made read-only, Quit (and the close box) keep the
#   window open and show the error box naming the file, the old file stays
#   as it was; once the directory is writable again, Quit writes the file
#   and the program ends with code 0.
# File modes do not stop root: as root the program runs as nobody, or, where
# that cannot work, the directory is made immutable. Exits 77 (skipped) only
# when neither can make the directory unwritable.
set -euo pipefail
program=$1
xrequest=$2
. "$(dirname "$0")/lib.sh"
pid=
top=$(mktemp -d)
chmod 755 "$top"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  chattr -i "$top/data" 2>/dev/null || true
  rm -rf "$top"
}
at_exit cleanup
start_x

# ---- the file from another machine ----
sjis=$top/other.Rnk
names=("山田太郎" "ﾔﾏﾀﾞ ﾊﾅｺ" "表示ソフト" "Nuvrak Software" "" "能力 ｶﾀｶﾅ 十" "①Ⅱ～ﾃｽﾄ" "a b  c " "ｿﾌﾄ表" "佐藤")
{
  for ((n = 0; n < 90; n++)); do
    level=$((n / 30)) place=$((n / 3 % 10))
    case $((n % 3)) in
      0) printf '%03d\r\n' $((50 + 20 * level + 9 * place)) ;;
      1) printf '%s\r\n' "${names[$(((place + level) % 10))]}" ;;
      2) printf '19%02d/%02d/%02d\r\n' $((90 + level)) $((place + 1)) $((10 + place)) ;;
    esac
  done
} | iconv -f UTF-8 -t CP932 >"$sjis"
[ "$(tr -cd '\n' <"$sjis" | wc -c)" -eq 90 ] || fail "test file: not 90 lines"
LC_ALL=C grep -qF $'\x95\x5c' "$sjis" || fail "test file: no trail byte 0x5C"

mkdir "$top/copy"
cp "$sjis" "$top/copy/Zelumo.Rnk"
launch sh -c 'cd "$1" && exec "$2"' sh "$top/copy" "$program"
menu_quit "$win"
ended
cmp "$sjis" "$top/copy/Zelumo.Rnk" || fail "the file from another machine changed on start and Quit"
echo "file from another machine: kept byte for byte"

# ---- a directory the program cannot write to ----
data=$top/data
mkdir "$data"
cp "$sjis" "$data/Zelumo.Rnk"
mode=
if [ "$(id -u)" -ne 0 ]; then
  mode=self
else
  # The program, a private runtime directory and a home, all usable by nobody.
  mkdir -m 755 "$top/bin"
  cp "$program" "$top/bin/Zelumo"
  chmod 755 "$top/bin/Zelumo"
  mkdir -m 700 "$top/run" "$top/home"
  chown nobody:nogroup "$top/run" "$top/home" "$data" "$data/Zelumo.Rnk"
  # A sanitizer build keeps its options, with a suppressions file nobody can read.
  keep=()
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && keep+=("$v=${!v}")
  done
  if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
    install -m 644 "${BASH_REMATCH[1]}" "$top/lsan.supp"
    keep+=("LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=${BASH_REMATCH[1]}/suppressions=$top/lsan.supp}")
  fi
  as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
      env DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$top/run" HOME="$top/home" TZ=UTC ${keep[@]+"${keep[@]}"} "$@"
  }
  if as_nobody sh -c "cd '$data' && test -x '$top/bin/Zelumo' && touch probe && rm probe" 2>/dev/null &&
    as_nobody xdotool getdisplaygeometry >/dev/null 2>&1; then
    mode=nobody
  elif chattr +i "$data" 2>/dev/null; then
    # Immutable stops root too, where the file system has the flag.
    if touch "$data/probe" 2>/dev/null; then
      rm -f "$data/probe"
      chattr -i "$data"
    else
      chattr -i "$data"
      mode=immutable
    fi
  fi
fi
if [ -z "$mode" ]; then
  echo "SKIPPED: running as root, cannot run the program as nobody (setpriv, X access) nor make a directory immutable"
  exit 77
fi
echo "read-only directory: made by $mode"

lock() {
  case $mode in
    self | nobody) chmod 555 "$data" ;;
    immutable) chattr +i "$data" ;;
  esac
}
unlock() {
  case $mode in
    self | nobody) chmod 755 "$data" ;;
    immutable) chattr -i "$data" ;;
  esac
}

cd "$data"
if [ "$mode" = nobody ]; then
  launch as_nobody "$top/bin/Zelumo"
else
  launch "$program"
fi
lock

# box: the error box, a second visible window named Zelumo; waits 5 s for it.
find_box() {
  local id
  id=$(xdotool search --onlyvisible --name '^Zelumo$' 2>/dev/null | grep -vx "$win" | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}
box() { wait_for 5 find_box; }
no_box() { ! find_box >/dev/null; }
running() { kill -0 "$pid" 2>/dev/null; }
copied() { text=$("$xrequest" clipboard 2>/dev/null); }
want=$(printf '%s' 'ﾌｧｲﾙ Zelumo.Rnk を作成できません.')
for how in "Game > Quit" "a close request"; do
  if [ "$how" = "Game > Quit" ]; then menu_quit "$win"; else "$xrequest" close "$win" || fail "close request"; fi
  id=$(box) || fail "$how in a read-only directory: no error box"
  shot "error-box"
  kill -0 "$pid" 2>/dev/null || fail "$how in a read-only directory ended the program"
  # The box's text, through its copy command (Ctrl+C), into an emptied clipboard.
  "$xrequest" clear || fail "could not empty the clipboard"
  focus_window "$id"
  xdotool key ctrl+c
  wait_for 3 copied || fail "could not read the error box's text"
  grep -qxF "$want" <<<"$text" || fail "error box text: $text"
  grep -qxF "Zelumo" <<<"$text" || fail "error box title: $text"
  xdotool key Return
  wait_for 2 no_box || fail "error box still open after Enter"
  holds 0.3 running || fail "the program ended after the error box ($how)"
  xdotool search --onlyvisible --name '^Zelumo$' 2>/dev/null | grep -qx "$win" || fail "main window gone after $how"
  cmp "$sjis" "$data/Zelumo.Rnk" || fail "the old file changed in a failed save"
  [ "$(ls -A "$data" | wc -l)" -eq 1 ] || fail "left behind: $(ls -A "$data")"
done
echo "read-only directory: error box, window kept, old file untouched"

unlock
menu_quit "$win"
ended
file=$data/Zelumo.Rnk
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 90 ] || fail "not 90 lines"
[ "$(grep -c $'\r$' "$file")" -eq 90 ] || fail "a line without CR LF"
cmp "$sjis" "$file" || fail "the table written after the failed saves differs"
[ "$(ls -A "$data" | wc -l)" -eq 1 ] || fail "left behind: $(ls -A "$data")"
echo "e2e files: passed"
