#!/usr/bin/env bash
# A whole game won by real mouse clicks, twice: the program runs with a fixed
# wall clock, so its seed is known; the project's own board model computes
# the deals and a small solver the clicks. Each win opens the result dialog,
# a name is typed (one ASCII, one Japanese), and after Game > Quit the
# ranking file holds both entries in code page 932 with CR LF.
set -euo pipefail
program=$1
solver=$2
. "$(dirname "$0")/lib.sh"
start_x

work=$(scratch)
cd "$work"
when='2026-12-14 10:00:00'
seed=$(TZ=UTC date -d "$when" +%s)
mapfile -t games < <("$solver" "$seed" 2)
[ ${#games[@]} -eq 2 ] || fail "solver gave ${#games[@]} games"

launch fake_clock "$when" "$program"

names=("Player One" "山田太郎")
elapsed=()
for g in 0 1; do
  start=$(date +%s.%N)
  # shellcheck disable=SC2086 # one square a word
  click_squares "$win" ${games[$g]}
  dialog=$(wait_window '^\(\^v\^\)/ Congratulations!$' 10) || fail "no result dialog after game $((g + 1))"
  elapsed+=("$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')")
  shot "result-$g"
  # OK has the focus; Tab reaches the name box and selects the pre-filled name.
  # Keys go to the focused window through XTEST, as a keyboard's would, and
  # in the order they were typed.
  focus_window "$dialog"
  xdotool key Tab
  xdotool type --delay 30 "${names[$g]}"
  xdotool key Return
  wait_gone 'Congratulations' || fail "result dialog still open"
done

menu_quit "$win"
ended

# The file: 90 lines, each ending in CR LF.
file=Zelumo.Rnk
[ -f "$file" ] || fail "no ranking file"
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 90 ] || fail "not 90 lines"
[ "$(tr -cd '\r' <"$file" | wc -c)" -eq 90 ] || fail "not 90 CRs"
grep -c $'\r$' "$file" | grep -qx 90 || fail "a line without CR LF"
line() { sed -n "$(($1 + 1))p" "$file" | tr -d '\r'; }

# Both results went to the top of Easy; the earlier one stays first unless
# the later one was strictly faster.
t1=$(line 0) n1=$(line 1) t2=$(line 3) n2=$(line 4)
sjis_name=$(printf '%s' "${names[1]}" | iconv -f UTF-8 -t CP932)
if [ "$n1" = "${names[0]}" ]; then first=0; else first=1; fi
if [ $first -eq 0 ]; then
  [ "$n2" = "$sjis_name" ] || fail "second entry name: $(printf '%s' "$n2" | od -c | head -2)"
  [ "$((10#$t1))" -le "$((10#$t2))" ] || fail "order: $t1 before $t2"
else
  [ "$n1" = "$sjis_name" ] || fail "first entry name"
  [ "$n2" = "${names[0]}" ] || fail "second entry name"
  [ "$((10#$t1))" -lt "$((10#$t2))" ] || fail "order: $t1 before $t2"
fi
for t in "$t1" "$t2"; do [[ $t =~ ^[0-9]{3}$ ]] || fail "time text $t"; done
# Each clear time is the clock's count of whole seconds from the first click.
times=("$t1" "$t2")
[ $first -eq 0 ] || times=("$t2" "$t1")
for g in 0 1; do
  secs=$((10#${times[$g]}))
  awk -v s="$secs" -v e="${elapsed[$g]}" 'BEGIN { exit !(s <= e && s >= e - 2) }' ||
    fail "game $((g + 1)): time ${times[$g]} for ${elapsed[$g]} s of play"
done
for l in 2 5; do [ "$(line $l)" = "2026/12/14" ] || fail "date on line $l: $(line $l)"; done
# The defaults moved down two places; the last two dropped out.
[ "$(line 6)" = "060" ] && [ "$(line 7)" = "Nuvrak Software" ] || fail "third place"
[ "$(line 27)" = "130" ] || fail "tenth place: $(line 27)"
[ "$(line 30)" = "080" ] && [ "$(line 60)" = "100" ] || fail "other levels touched"
echo "e2e game: passed (times $t1 $t2)"
