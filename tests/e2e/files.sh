#!/usr/bin/env bash
# The ranking file as the real program meets it:
# - a file from another machine (code page 932 names with kanji, half-width
#   katakana and trail bytes 0x5C; CR LF) survives start and Game > Quit
#   byte for byte;
# - with the directory made read-only and nothing won in the run: Quit ends
#   the game at once where the file already holds the table as it would be
#   written (nothing to write); where it would be written anew (LF line
#   ends), a close request shows the error box naming the file and, nothing
#   being lost, the game still ends, the old file as it was; once the
#   directory is writable again, Quit keeps the LF file as the backup and
#   writes the file with CR LF.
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

# start_in_data: the program in the data directory, as the mode allows.
start_in_data() {
  cd "$data"
  if [ "$mode" = nobody ]; then
    launch as_nobody "$top/bin/Zelumo"
  else
    launch "$program"
  fi
}
# put_file FILE: FILE as the ranking file in the data directory.
put_file() {
  cp "$1" "$data/Zelumo.Rnk"
  [ "$mode" != nobody ] || chown nobody:nogroup "$data/Zelumo.Rnk"
}

# box: the error box, a second visible window named Zelumo.
box() {
  local i id
  for ((i = 0; i < 100; i++)); do
    id=$(xdotool search --onlyvisible --name '^Zelumo$' 2>/dev/null | grep -vx "$win" | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Nothing won, the file as a save would write it: nothing to write, no box.
start_in_data
lock
menu_quit "$win"
ended
cmp "$sjis" "$data/Zelumo.Rnk" || fail "the file changed in a read-only directory"
[ "$(ls -A "$data" | wc -l)" -eq 1 ] || fail "left behind: $(ls -A "$data")"
echo "read-only directory, nothing new: Quit ends the game, nothing written"

# Nothing won, but the file would be written anew: the box, then the end.
unlock
tr -d '\r' <"$sjis" >"$top/lf.Rnk"
put_file "$top/lf.Rnk"
start_in_data
lock
want=$(printf '%s' 'ﾌｧｲﾙ Zelumo.Rnk を作成できません.')
"$xrequest" close "$win" || fail "close request"
id=$(box) || fail "a close request in a read-only directory: no error box"
shot "error-box"
# The box's text, through its copy command (Ctrl+C).
xdotool windowfocus "$id"
sleep 0.1
xdotool key ctrl+c
sleep 0.2
text=$("$xrequest" clipboard) || fail "could not read the error box's text"
grep -qxF "$want" <<<"$text" || fail "error box text: $text"
grep -qxF "Zelumo" <<<"$text" || fail "error box title: $text"
xdotool key Return
ended
cmp "$top/lf.Rnk" "$data/Zelumo.Rnk" || fail "the old file changed in a failed save"
[ "$(ls -A "$data" | wc -l)" -eq 1 ] || fail "left behind: $(ls -A "$data")"
echo "read-only directory, nothing new: error box, then the game ends, old file untouched"

unlock
start_in_data
menu_quit "$win"
ended
file=$data/Zelumo.Rnk
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 90 ] || fail "not 90 lines"
[ "$(grep -c $'\r$' "$file")" -eq 90 ] || fail "a line without CR LF"
cmp "$sjis" "$file" || fail "the table written after the failed save differs"
# The LF file's own bytes are kept as the backup.
cmp "$top/lf.Rnk" "$data/Zelumo.Rnk.bak" || fail "the LF file is not kept as the backup"
[ "$(ls -A "$data" | wc -l)" -eq 2 ] || fail "left behind: $(ls -A "$data")"
echo "e2e files: passed"
