#!/bin/sh
# Runs the window build fullscreen under Xvfb, drives it with xdotool and
# keeps the per-tick frame log. Usage (inside xvfb-run or with DISPLAY set):
#   scripts/measure-window-fps.sh GAME DATA_DIR LOG STEPS...
# Each step is "tap X Y" (design point, origin lower-left), "drag X1 Y1 X2 Y2",
# "wait S" or "cpu S" (prints utime+stime of the game over S seconds).
set -eu
game=$1 data=$2 log=$3
shift 3
W=1920 H=1080
SD_FRAME_LOG=$log "$game" --fullscreen --mute --data-dir "$data" >"$log.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# Same fit as the host: the whole design space, letterboxed, centred.
to_win() {
    awk -v x="$1" -v y="$2" -v W=$W -v H=$H 'BEGIN {
        s = W / 1136; if (H / 640 < s) s = H / 640
        ox = (W - 1136 * s) / 2; oy = (H - 640 * s) / 2
        printf "%d %d\n", ox + x * s, H - oy - y * s }'
}
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Without a window manager nobody grants the fullscreen request: the X window
# stays 1136 x 640 while SDL maps the mouse as if it were full size, so taps
# miss. Do what a window manager would.
sleep 1.5
win=$(xdotool search --pid $pid | head -1)
xdotool windowmove "$win" 0 0 windowsize "$win" $W $H
for step in "$@"; do
    # The step's words and to_win's two numbers are split on purpose.
    # shellcheck disable=SC2046,SC2086
    set -- $step
    case $1 in
    wait) sleep "$2" ;;
    tap)
        # shellcheck disable=SC2046
        xdotool mousemove $(to_win "$2" "$3") sleep 0.05 mousedown 1 sleep 0.08 mouseup 1
        echo "$(date +%s.%N) tap $2 $3" >>"$log.steps"
        ;;
    drag)
        # shellcheck disable=SC2046
        xdotool mousemove $(to_win "$2" "$3") mousedown 1
        for i in 1 2 3 4 5 6 7 8 9 10; do
            # shellcheck disable=SC2046
            xdotool mousemove $(to_win $(( $2 + ($4 - $2) * i / 10 )) $(( $3 + ($5 - $3) * i / 10 ))) sleep 0.03
        done
        xdotool mouseup 1
        ;;
    cpu)
        a=$(ticks)
        sleep "$2"
        b=$(ticks)
        echo "cpu $(( b - a )) ticks of $(getconf CLK_TCK)/s over $2 s" | tee -a "$log.steps"
        ;;
    esac
done
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
