# Shared helper of the end-to-end tests: runs a built program in a detached tmux session of
# exactly 80 x 25 (TERM=xterm-256color, a UTF-8 locale), types at it and reads its screen.
# Source it from a test script:  . "$(dirname "$0")/tmux_helper.sh"
#
# Each test gets its own tmux server and a temporary folder; both are removed when the script
# ends. The program runs under a small shell that records the pane's `stty -g` before and
# after it, its exit code, and then leaves an interactive shell with the prompt "e2e-prompt$ ".
#
#   e2e_require_tmux                 skip the test (exit 77) with a message when tmux is missing
#   e2e_workdir                      prints a fresh temporary folder, removed at the end
#   e2e_start DIR PROGRAM [ARGS...]  starts PROGRAM in DIR in a new 80 x 25 session
#   e2e_keys KEY...                  tmux send-keys with key names: Enter, Escape, C-c, F1, Up ...
#   e2e_type TEXT                    types TEXT literally, character by character as tmux sends it
#   e2e_resize COLS ROWS             makes the terminal COLS x ROWS (the program gets SIGWINCH)
#   e2e_screen                       prints the screen as text (25 rows)
#   e2e_screen_colours               prints the screen with its colours as SGR escapes (-e)
#   e2e_poll SECONDS COMMAND...      runs COMMAND every 50 ms until it succeeds; status 1 when
#                                    SECONDS pass first
#   e2e_wait_for TEXT [SECONDS]      waits until TEXT is on the screen (default 10 s), else fails
#   e2e_wait_gone TEXT [SECONDS]     waits until TEXT is no longer on the screen, else fails
#   e2e_wait_for_line ROW TEXT [SECONDS]
#                                    waits until screen row ROW, trailing blanks removed, is
#                                    exactly TEXT (default 10 s), else fails
#   e2e_wait_for_prompt TEXT [SECONDS]
#                                    waits until the cursor stands right after TEXT with only
#                                    blanks after it on its row: the program waits at that prompt
#                                    and nothing is typed yet (a text left from an earlier
#                                    question elsewhere on the screen does not count), else fails
#   e2e_wait_for_question TEXT [SECONDS]
#                                    waits until the row above the cursor, trailing blanks
#                                    removed, ends with TEXT and the cursor stands at the start of
#                                    a blank row: a question ended by a line end, else fails
#   e2e_expect_screen_line ROW TEXT  fails unless screen row ROW (1-25), trailing blanks removed,
#                                    is exactly TEXT
#   e2e_signal SIGNAL                sends SIGNAL (TERM, HUP, ...) to the program
#   e2e_expect_exit CODE [SECONDS]   waits for the program to end and checks its exit code
#   e2e_expect_tty_restored          fails unless `stty -g` after the program equals before
#   e2e_expect_prompt                fails unless the shell's prompt is back on the screen
#   e2e_fail MESSAGE                 prints MESSAGE and the screen, ends the test as failed
#   e2e_pass                         prints "PASS" and ends the test
#   e2e_crvnta_session               at crvnta's main menu: option 1 on the file LASTRUN.FIL
#                                    names, Enter at every step and at both print prompts, back
#                                    to the main menu
#   e2e_use NAME                     makes NAME the session the calls above work on, a second
#                                    program in a terminal of its own; "e2e" is the first

set -u

e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
e2e_socket="e2e-$$-$RANDOM"
e2e_session="e2e"
e2e_state=$e2e_tmp  # the pid, exit code and terminal settings of the session's program

e2e_tmux() {
  tmux -L "$e2e_socket" -f /dev/null "$@"
}

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1
  [ -n "$e2e_tmp" ] && rm -rf "$e2e_tmp"
}
trap e2e_cleanup EXIT

e2e_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed (apt-get install tmux), so this end-to-end test cannot run"
    exit 77
  fi
}

e2e_workdir() {
  local dir
  dir=$(mktemp -d "$e2e_tmp/work.XXXXXX")
  mkdir -p "$dir"
  echo "$dir"
}

e2e_start() {
  local dir=$1
  shift
  local state=$e2e_state
  rm -f "$state/pid" "$state/rc" "$state/stty.before" "$state/stty.after"
  # The runner: settings before, the program (its pid is the pid of the exec'd shell), its exit
  # code, settings after, then a shell to show that the terminal works again.
  cat >"$state/run.sh" <<RUNNER
cd "\$1" || exit 99
shift
stty -g > "$state/stty.before"
ulimit -c 0
bash -c 'echo \$\$ > "$state/pid"; exec "\$@"' program "\$@"
echo \$? > "$state/rc.tmp"
stty -g > "$state/stty.after"
mv "$state/rc.tmp" "$state/rc"
PS1='e2e-prompt\$ ' exec bash --norc --noprofile -i
RUNNER
  local command="bash $(printf '%q ' "$state/run.sh" "$dir" "$@")"
  unset TMUX
  e2e_tmux new-session -d -s "$e2e_session" -x 80 -y 25 \
    "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $command" ||
    e2e_fail "tmux could not start a session"
  e2e_tmux set-option -t "$e2e_session" -g remain-on-exit on >/dev/null
  local size
  size=$(e2e_tmux display-message -p -t "$e2e_session" '#{pane_width}x#{pane_height}')
  [ "$size" = "80x25" ] || e2e_fail "the pane is $size, not 80x25"
  local waited=0
  while [ ! -s "$state/pid" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 200 ] || e2e_fail "the program did not start"
  done
}

e2e_keys() {
  e2e_tmux send-keys -t "$e2e_session" "$@"
}

e2e_type() {
  e2e_tmux send-keys -t "$e2e_session" -l -- "$1"  # "--": a text may start with "-"
}

e2e_resize() {
  e2e_tmux resize-window -t "$e2e_session" -x "$1" -y "$2" || e2e_fail "could not resize to $1 x $2"
}

e2e_screen() {
  e2e_tmux capture-pane -p -t "$e2e_session"
}

e2e_screen_colours() {
  e2e_tmux capture-pane -p -e -t "$e2e_session"
}

# Runs the command every 50 ms until it succeeds (status 0) or SECONDS have passed (status 1).
e2e_poll() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  until "$@"; do
    [ $tries -gt 0 ] || return 1
    sleep 0.05
    tries=$((tries - 1))
  done
}

e2e_screen_has() {
  e2e_screen | grep -qF -- "$1"
}

e2e_screen_lacks() {
  ! e2e_screen_has "$1"
}

# Screen row ROW, trailing blanks removed.
e2e_screen_line() {
  e2e_screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'
}

e2e_screen_line_is() {
  [ "$(e2e_screen_line "$1")" = "$2" ]
}

e2e_wait_for() {
  local text=$1 seconds=${2:-10}
  e2e_poll "$seconds" e2e_screen_has "$text" ||
    e2e_fail "\"$text\" did not appear within $seconds s"
}

e2e_wait_gone() {
  local text=$1 seconds=${2:-10}
  e2e_poll "$seconds" e2e_screen_lacks "$text" ||
    e2e_fail "\"$text\" was still on the screen after $seconds s"
}

e2e_wait_for_line() {
  local row=$1 text=$2 seconds=${3:-10}
  e2e_poll "$seconds" e2e_screen_line_is "$row" "$text" ||
    e2e_fail "row $row did not become \"$text\" within $seconds s"
}

# The cursor as "COLUMN ROW" (0-based) on the first line, then the screen: one tmux call, so both
# are of the same moment.
e2e_screen_and_cursor() {
  e2e_tmux display-message -p -t "$e2e_session" '#{cursor_x} #{cursor_y}' \; \
    capture-pane -p -t "$e2e_session"
}

# The cursor's state: 0 when it stands right after TEXT with blanks after it (mode "after"), or
# at the start of a blank row below a row ending with TEXT (mode "below").
e2e_cursor_at() {
  local mode=$1 text=$2
  local lines x y
  mapfile -t lines < <(e2e_screen_and_cursor)
  read -r x y <<<"${lines[0]}"
  [ -n "${y:-}" ] || return 1
  local row=${lines[$((y + 1))]:-}
  local before=${row:0:x} after=${row:x}
  [[ $after =~ ^[[:space:]]*$ ]] || return 1
  if [ "$mode" = below ]; then
    [ "$x" = 0 ] && [ "$y" -gt 0 ] || return 1
    before=${lines[$y]:-}
  fi
  before=${before%"${before##*[![:space:]]}"}
  [[ $before == *"$text" ]]
}

e2e_wait_for_prompt() {
  local text=$1 seconds=${2:-10}
  e2e_poll "$seconds" e2e_cursor_at after "$text" ||
    e2e_fail "the cursor did not wait after \"$text\" within $seconds s"
}

e2e_wait_for_question() {
  local text=$1 seconds=${2:-10}
  e2e_poll "$seconds" e2e_cursor_at below "$text" ||
    e2e_fail "the cursor did not wait below \"$text\" within $seconds s"
}

e2e_expect_screen_line() {
  local row=$1 text=$2
  local line
  line=$(e2e_screen_line "$row")
  [ "$line" = "$text" ] || e2e_fail "row $row is \"$line\", expected \"$text\""
}

e2e_signal() {
  local state=$e2e_state
  kill -s "$1" "$(cat "$state/pid")" || e2e_fail "could not send SIG$1 to the program"
}

e2e_expect_exit() {
  local code=$1 seconds=${2:-10}
  local state=$e2e_state
  e2e_poll "$seconds" test -f "$state/rc" || e2e_fail "the program did not end within $seconds s"
  local rc
  rc=$(cat "$state/rc")
  [ "$rc" = "$code" ] || e2e_fail "the program ended with exit code $rc, expected $code"
}

e2e_expect_tty_restored() {
  local state=$e2e_state
  [ -f "$state/stty.after" ] || e2e_fail "the program has not ended"
  if ! cmp -s "$state/stty.before" "$state/stty.after"; then
    e2e_fail "the terminal settings were not restored:
  before: $(cat "$state/stty.before")
  after:  $(cat "$state/stty.after")"
  fi
}

e2e_expect_prompt() {
  e2e_wait_for "e2e-prompt\$" 5
}

e2e_use() {
  e2e_session=$1
  e2e_state=$e2e_tmp
  [ "$1" = "e2e" ] || e2e_state=$e2e_tmp/session-$1
  mkdir -p "$e2e_state"
}

e2e_fail() {
  echo "FAIL: $1"
  if e2e_tmux has-session -t "$e2e_session" 2>/dev/null; then
    echo "---- screen ----"
    e2e_screen
    echo "----------------"
  fi
  exit 1
}

e2e_pass() {
  echo "PASS"
  exit 0
}

e2e_crvnta_session() {
  e2e_keys 1
  e2e_wait_for "file <RET>, or name another:"
  e2e_keys Enter
  e2e_wait_for "preliminary yard scan done"
  e2e_keys Enter
  e2e_wait_for "SELECT THE TRAINS TO RUN"
  e2e_keys Enter
  e2e_wait_for "loads are assembled"
  e2e_keys Enter
  e2e_wait_for "<SPACE-BAR> to single step"
  e2e_keys x
  e2e_wait_for "customer calls serviced"
  local pause
  for pause in "return size computed" "priority pickups are done" "random pickups are done" \
    "interchange inbounds done" "trains have ran" "car status is stored"; do
    e2e_keys Enter
    e2e_wait_for "$pause"
  done
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT SWITCHLIST, turn on printer"
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
  e2e_keys Enter
  e2e_wait_for "HALVORN CARVANTA"
}
