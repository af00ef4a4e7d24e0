#!/bin/bash
# The logger and Debian's console contest logger tlf side by side on the same CQ WW log of
# 5,000 QSOs, both driven by the same keys: for each QSO a 6-character call typed key by key,
# Space (on to the exchange, which both fill with the zone), Return, Return (tlf stores on the
# second Return; the logger stores on the first and takes the second in the empty call field).
# The logger runs with the checks tlf has on (tlf: PARTIALS, CHECKWINDOW and the contest's
# multipliers): "Show prev. QSOs", "Similarly Call Check" and "Full Multi Check".
# The logger runs under Xvfb and gets its keys from xdotool; tlf runs in a tmux pane and gets
# them from tmux. Both run all along; the QSOs are typed in rounds, tlf then the logger, so that
# a machine busier at one time than another weighs on both alike. Each program's CPU time
# (utime + stime of every thread, /proc/<pid>/stat) over a round's QSOs, less what it uses idle
# over as long a time right after, is divided by the QSOs; so is its display server's (Xvfb for
# the logger and the Qt window, the tmux server for tlf), which draws what the program sends it.
# The median of the rounds is printed:
#   tarvik_qso_cycle_cpu_ms: x
#   tarvik_xvfb_qso_cycle_cpu_ms: x'
#   tlf_qso_cycle_cpu_ms: y
#   tlf_tmux_qso_cycle_cpu_ms: y'
#   qt_text_field_qso_cycle_cpu_ms: z
#   qt_text_field_xvfb_qso_cycle_cpu_ms: z'
# The Qt text field is a reference: a Qt window with two text fields and nothing behind them
# (bench/qt_text_field.cpp), on a second Xvfb display, typed the same keys in the same rounds:
# what any Qt Widgets window under X spends on those keys before the logger does anything.
#
# Usage: bench/side_by_side_tlf.sh [bench build folder, default build-bench]
# Environment: QSOS (typed QSOs per program and round, default 30), ROUNDS (3), KEY_DELAY_MS
# (between keys, 40), SIDE_DISPLAY (the logger's Xvfb display, :98), SIDE_REFERENCE_DISPLAY (the
# reference window's, :99), LOGGER_CHECKS (1: the checks above on, the default; 0: the logger's
# own defaults). Installs tlf, xdotool, Xvfb, tmux and sqlite3 when missing
# (apt-get). The build folder needs bin/tarvik, bench/bench_qso and bench/qt_text_field (make bench).
set -euo pipefail

BUILD=$(realpath "${1:-build-bench}")
QSOS=${QSOS:-30}
ROUNDS=${ROUNDS:-3}
KEY_DELAY_MS=${KEY_DELAY_MS:-40}
DISP=${SIDE_DISPLAY:-:98}
REF_DISP=${SIDE_REFERENCE_DISPLAY:-:99}
LOGGER_CHECKS=${LOGGER_CHECKS:-1}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

for f in "$BUILD/bin/tarvik" "$BUILD/bench/bench_qso" "$BUILD/bench/qt_text_field"; do
    [ -x "$f" ] || { echo "missing $f (build the benchmarks first: make bench)" >&2; exit 1; }
done

missing=()
for p in tlf xdotool xvfb tmux sqlite3; do
    dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

work=$(mktemp -d)
tmux_sock="side-by-side-$$"
xvfb_pid=""
tarvik_pid=""
ref_xvfb_pid=""
ref_pid=""
cleanup() {
    [ -n "$tarvik_pid" ] && kill "$tarvik_pid" 2>/dev/null || true
    [ -n "$ref_pid" ] && kill "$ref_pid" 2>/dev/null || true
    [ -n "$ref_xvfb_pid" ] && kill "$ref_xvfb_pid" 2>/dev/null || true
    tmux -L "$tmux_sock" kill-server 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# CPU time of a process in milliseconds: utime + stime (fields 14 and 15 of /proc/<pid>/stat,
# counted after the command name in parentheses).
cpu_ms() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $(( (${12} + ${13}) * 1000 / ticks ))
}
now_ms() { date +%s%3N; }
pause() { sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"; }

# The log, for both: made by the benchmark (made-up CQ WW traffic with calls from MASTER.SCP).
export TARVIK_HOME="$work/home"
mkdir -p "$TARVIK_HOME" "$work/tlf"
log="$work/cqww.rsd"
"$BUILD/bench/bench_qso" --make-log "$log" 5000 >&2
if [ "$LOGGER_CHECKS" = 1 ]; then
    "$BUILD/bench/bench_qso" --make-home "$log" checks >&2
else
    "$BUILD/bench/bench_qso" --make-home "$log" >&2
fi
"$BUILD/bench/bench_qso" --fresh-calls "$log" "$work/calls.txt" "$((QSOS * ROUNDS))" >&2
mapfile -t all_calls < "$work/calls.txt"

# The same QSOs as tlf's log: one fixed-width line per QSO (its VHF QSOs left out: about 1 %).
sqlite3 -separator '|' "$log" \
    "SELECT band, mode, strftime('%d %m %Y %H:%M', datetime), callsign, numrx, points FROM logbook ORDER BY id" |
    awk -F'|' 'BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mon, " ") }
    {
        band = $1; sub(/m$/, "", band)
        if (band !~ /^(160|80|40|30|20|17|15|12|10)$/) next # tlf logs no VHF QSOs
        mode = $2 == "RTTY" ? "DIG" : $2
        split($3, d, " ")
        date = sprintf("%s-%s-%s", d[1], mon[d[2] + 0], substr(d[3], 3, 2))
        printf "%3s%-4s%-10s%-6s%04d  %-15s%-5s%-5s%-14s%-5s%-4s%-10s\n", band, mode, date, d[4], NR,
            toupper($4), "599", "599", $5, "", "", $6
    }' > "$work/tlf/cqww.log"
cat > "$work/tlf/logcfg.dat" <<EOF
CALL=DL1ABC
CONTEST=cqww
LOGFILE=cqww.log
CONTEST_MODE
TIME_OFFSET=0
PARTIALS
CHECKWINDOW
EOF

# Types round $2's QSOs through send_key $1 (one key name: a letter or digit, space, Return).
type_qsos() {
    local send=$1 call i
    for call in "${all_calls[@]:$(($2 * QSOS)):QSOS}"; do
        call=${call,,} # typed without Shift
        for ((i = 0; i < ${#call}; i++)); do
            "$send" "${call:i:1}"
            pause "$KEY_DELAY_MS"
        done
        for k in space Return Return; do
            "$send" "$k"
            pause "$((KEY_DELAY_MS * 3))"
        done
    done
}

# CPU ms per QSO of a process over busy ms of typing that took wall ms, less what it uses idle
# (idle ms over as long).
per_qso() { awk -v b="$1" -v i="$2" -v n="$QSOS" 'BEGIN { printf "%.2f", (b - i) / n }'; }
idle_over() { awk -v c="$1" -v t="$2" -v w="$3" 'BEGIN { printf "%.1f", (t > 0 ? c * w / t : 0) }'; }

# Measures pid and its display server over round $4's QSOs typed through send_key $3, then idle
# over as long; prints the net CPU per QSO of each: "<program> <server>".
measure() {
    local pid=$1 server=$2 send=$3 c0 s0 t0 busy sbusy wall idle sidle t
    c0=$(cpu_ms "$pid")
    s0=$(cpu_ms "$server")
    t0=$(now_ms)
    type_qsos "$send" "$4"
    pause 1000 # what the last keys started
    busy=$(( $(cpu_ms "$pid") - c0 ))
    sbusy=$(( $(cpu_ms "$server") - s0 ))
    wall=$(( $(now_ms) - t0 ))
    c0=$(cpu_ms "$pid")
    s0=$(cpu_ms "$server")
    t0=$(now_ms)
    pause "$wall"
    t=$(( $(now_ms) - t0 ))
    idle=$(idle_over "$(( $(cpu_ms "$pid") - c0 ))" "$t" "$wall")
    sidle=$(idle_over "$(( $(cpu_ms "$server") - s0 ))" "$t" "$wall")
    echo "$(per_qso "$busy" "$idle") $(per_qso "$sbusy" "$sidle")"
    echo "  CPU ${busy} ms over ${wall} ms typing, ${idle} ms of it idle; display server ${sbusy} ms, ${sidle} ms idle" >&2
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# tlf in a tmux pane (its process is the pane's).
tmux -L "$tmux_sock" new-session -d -s tlf -x 120 -y 40 \
    "cd '$work/tlf' && exec tlf -n -r -f logcfg.dat"
tlf_pid=$(tmux -L "$tmux_sock" list-panes -t tlf -F '#{pane_pid}')
tmux_pid=$(tmux -L "$tmux_sock" display-message -p -t tlf '#{pid}') # the server, which draws the pane
pause 5000
tmux -L "$tmux_sock" send-keys -t tlf space # past the start-up screen
pause 3000
tlf_send() {
    case $1 in
    space) tmux -L "$tmux_sock" send-keys -t tlf Space ;;
    Return) tmux -L "$tmux_sock" send-keys -t tlf Enter ;;
    *) tmux -L "$tmux_sock" send-keys -t tlf -l "$1" ;;
    esac
}
lines0=$(wc -l < "$work/tlf/cqww.log")

# The logger under Xvfb, its main window given the keyboard.
Xvfb "$DISP" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
pause 1500
export DISPLAY=$DISP
rows0=$(sqlite3 "$log" "SELECT count(*) FROM logbook")
"$BUILD/bin/tarvik" >"$work/tarvik.out" 2>&1 &
tarvik_pid=$!
win=$(xdotool search --sync --onlyvisible --pid "$tarvik_pid" 2>/dev/null | head -1)
pause 5000
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
pause 1000
# xdotool names the slash of a portable call by its key name.
x_send() {
    case $1 in
    /) xdotool key --clearmodifiers slash ;;
    *) xdotool key --clearmodifiers "$1" ;;
    esac
}
tarvik_send() { x_send "$1"; }

# The reference window on a display of its own.
Xvfb "$REF_DISP" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
ref_xvfb_pid=$!
pause 1500
DISPLAY=$REF_DISP "$BUILD/bench/qt_text_field" >/dev/null 2>&1 &
ref_pid=$!
ref_win=$(DISPLAY=$REF_DISP xdotool search --sync --onlyvisible --pid "$ref_pid" 2>/dev/null | head -1)
pause 2000
DISPLAY=$REF_DISP xdotool windowfocus --sync "$ref_win" 2>/dev/null || DISPLAY=$REF_DISP xdotool windowfocus "$ref_win"
ref_send() { DISPLAY=$REF_DISP x_send "$1"; }

tlf_ms=() tarvik_ms=() ref_ms=() tmux_ms=() xvfb_ms=() ref_xvfb_ms=()
for ((round = 0; round < ROUNDS; round++)); do
    echo "round $((round + 1)), tlf:" >&2
    read -r a b <<< "$(measure "$tlf_pid" "$tmux_pid" tlf_send "$round")"
    tlf_ms+=("$a") tmux_ms+=("$b")
    echo "  $a ms per QSO, tmux $b ms" >&2
    echo "round $((round + 1)), tarvik:" >&2
    read -r a b <<< "$(measure "$tarvik_pid" "$xvfb_pid" tarvik_send "$round")"
    tarvik_ms+=("$a") xvfb_ms+=("$b")
    echo "  $a ms per QSO, Xvfb $b ms" >&2
    echo "round $((round + 1)), Qt text field:" >&2
    read -r a b <<< "$(measure "$ref_pid" "$ref_xvfb_pid" ref_send "$round")"
    ref_ms+=("$a") ref_xvfb_ms+=("$b")
    echo "  $a ms per QSO, Xvfb $b ms" >&2
done
echo "QSOs stored: tlf $(( $(wc -l < "$work/tlf/cqww.log") - lines0 )), tarvik $(( $(sqlite3 "$log" "SELECT count(*) FROM logbook") - rows0 )) of $((QSOS * ROUNDS)) each" >&2

echo "tarvik_qso_cycle_cpu_ms: $(median "${tarvik_ms[@]}")"
echo "tarvik_xvfb_qso_cycle_cpu_ms: $(median "${xvfb_ms[@]}")"
echo "tlf_qso_cycle_cpu_ms: $(median "${tlf_ms[@]}")"
echo "tlf_tmux_qso_cycle_cpu_ms: $(median "${tmux_ms[@]}")"
echo "qt_text_field_qso_cycle_cpu_ms: $(median "${ref_ms[@]}")"
echo "qt_text_field_xvfb_qso_cycle_cpu_ms: $(median "${ref_xvfb_ms[@]}")"
