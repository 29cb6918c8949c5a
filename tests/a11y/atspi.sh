#!/usr/bin/env bash
# The real program read over AT-SPI (run by on_bus.sh): the board, the
# counters, a tile pressed through its action with the announcements that
# follow, the board as a table before and after a click, the score grid's
# headers, and the texts of the About box, the Read Me and the high-score
# window as a screen reader gets them.
set -euo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR
program=$1
here=$(dirname "$0")
python=/usr/bin/python3
$python -c 'import pyatspi' 2>/dev/null || { echo "SKIP: $python has no pyatspi (python3-pyatspi)"; exit 77; }
. "$here/../e2e/lib.sh"
pid=
at_exit '[ -n "$pid" ] && kill "$pid" 2>/dev/null'
work=$(scratch)
cd "$work"
launch "$program"

$python "$here/atspi.py" board || fail "board"
$python "$here/atspi.py" press || fail "press"
$python "$here/atspi.py" table || fail "table"

# expect_texts TITLE "LETTER ITEM" TEXT...: opens a window by its menu's
# access letters and finds each TEXT among what a screen reader reads of it.
expect_texts() {
  local title=$1 keys=$2 read
  shift 2
  # shellcheck disable=SC2086 # the letter and the item
  menu_keys "$win" $keys
  read=$($python "$here/atspi.py" window "$title") || fail "$title: $read"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$read" || fail "$title does not read '$text'; it reads: $read"
  done
  echo "ok: $title reads $*"
}
# gone REGEX: fails unless no window of that name is visible within 3 s.
gone() { wait_gone "$1" || fail "window $1 did not close"; }

expect_texts "ﾊﾞｰｼﾞｮﾝ情報" "h a" "Zelumo" "Version 1.00" "Nuvrak Software" "OK"
xdotool key Return
gone '^ﾊﾞｰｼﾞｮﾝ情報$'
expect_texts "Read Me" "h r" "《はじめに》" "《レベルの解説》" "（図Ⅳ）"
# The Read Me window is modeless: it stays open behind the next window.
expect_texts "High Score [Level Easy]" "o s" "Rank" "Name" "Date" " 1st" "10th"
$python "$here/atspi.py" headers "High Score [Level Easy]" || fail "score grid headers"
xdotool key Return
gone '^High Score'
menu_quit "$win"
ended 5
