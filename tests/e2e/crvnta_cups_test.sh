#!/usr/bin/env bash
# Printing through a real CUPS server and its PDF printer, as a user with any printer does. The
# test starts a cupsd of its own (its own configuration folder, spool, socket and output folder;
# the PDF printer's settings are put in place for that cupsd alone, in a mount namespace of its
# own) and stops it at the end.
#   - LPT1='|lp -t "$LPT1_JOB"' and no LPT1_FORMAT: a session and the two status lists go as
#     PDFs, each titled with its job's name; the printer's PDFs have the words crvnta sent;
#   - the same command with LPT1_FORMAT=text: the same words as the text sent;
#   - LPT1=cups:PDF (libcups, no lp): the jobs are titled by their names among the queue's
#     completed jobs and their pages are in the printer's output; with the queue stopped
#     (cupsdisable) the device error screen shows CUPS's reason, and after cupsenable Enter
#     prints the list exactly once; a queue that does not exist shows the screen too, and the
#     list is printed once the queue is there.
# The PDF printer runs only under root; the test is skipped otherwise.
# Usage: crvnta_cups_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "the CUPS test starts its own cupsd with the PDF printer, which needs root"
for tool in cupsd lpadmin lp lpstat pdftotext pdfinfo unshare mount; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is missing (apt-get install cups cups-client printer-driver-cups-pdf poppler-utils)"
done
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] && [ -f /etc/cups/cups-pdf.conf ] ||
  skip "the PDF printer is missing (apt-get install printer-driver-cups-pdf)"

# The server's folders; its filters run as the user lp, who must reach the temporary folder.
cups=$(mktemp -d /tmp/crvnta-cups.XXXXXX)
chmod 755 "$cups"
mkdir -p "$cups"/{conf/ppd,spool,cache,state,log,tmp,out,pdf-spool}
chmod 1777 "$cups/tmp"
cupsd_pid=
stop_cupsd() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  [ -n "${KEEP_CUPS:-}" ] || rm -rf "$cups"
  e2e_cleanup
}
trap stop_cupsd EXIT

cat >"$cups/conf/cupsd.conf" <<EOF
Listen $cups/cups.sock
PageLogFormat %j %{job-name}
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$cups/conf/cups-files.conf" <<EOF
ServerRoot $cups/conf
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
User lp
Group lp
SystemGroup root
EOF
cat >"$cups/cups-pdf.conf" <<EOF
Out $cups/out
AnonDirName $cups/out
Spool $cups/pdf-spool
Log $cups/log
UserUMask 0022
Grp root
EOF

# The PDF printer reads its settings from one fixed place: ours are mounted over it, for this
# cupsd only.
unshare --mount --propagation private sh -c \
  'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' \
  sh "$cups/cups-pdf.conf" "$cups/conf/cupsd.conf" "$cups/conf/cups-files.conf" \
  >"$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$cups/cups.sock"
for _ in $(seq 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd did not start: $(tail -3 "$cups/log/cupsd.out")"
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "is running" || skip "cupsd did not answer on $CUPS_SERVER"
# pdftocairo keeps the fonts as fonts on the way through PostScript, so the text stays text.
lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" -o pdftops-renderer-default=pdftocairo 2>/dev/null && lpadmin -d PDF ||
  e2e_fail "cannot set up the PDF printer on the test's cupsd"

# Waits until the printer's output folder holds $1 PDFs and the queue is empty.
wait_for_pdfs() {
  local want=$1
  for _ in $(seq 150); do
    if [ "$(find "$cups/out" -name '*.pdf' | wc -l)" -ge "$want" ] && [ -z "$(lpstat -o)" ]; then
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the PDF printer made $(find "$cups/out" -name '*.pdf' | wc -l) of $want PDFs: $(tail -5 "$cups/log/error_log")"
}

# A document's text as its words, one line of words per line of text, empty lines left out.
pdf_words() {
  pdftotext -layout "$1" - | tr -d '\f' | sed -e 's/  */ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'
}
text_words() {
  tr -d '\r\f' <"$1" | sed -e 's/  */ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'
}

# Every document the printer made has the words of one document crvnta sent.
expect_same_words() {
  local sent_words=$1 kind=$2
  for out in "$cups"/out/*.pdf; do
    local found=
    for sent in "$sent_words"/*; do
      cmp -s <(pdf_words "$out") "$sent" && found=$sent
    done
    [ -n "$found" ] || {
      diff <(pdf_words "$out") "$(ls "$sent_words"/* | head -1)" | head -40
      e2e_fail "the printer's $(basename "$out") is none of the $kind documents crvnta sent"
    }
    rm "$found"
  done
}

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
mkdir "$work/sent"
# What the command sends is kept beside the railroad, to compare with what the printer made.
export LPT1='|tee "$(mktemp sent/job.XXXXXX)" | lp -t "$LPT1_JOB"'
unset LPT1_FORMAT

# The titles CUPS gave the jobs it completed, in order: the page log names each job.
completed_titles() {
  local id
  for id in $(lpstat -W completed -o | awk '{sub(/.*-/, "", $1); print $1}' | sort -n); do
    awk -v id="$id" '$1 == id {print $2; exit}' "$cups/log/page_log"
  done
}

# Options 3 and 4 on CRVNTA.2 at the main menu: the car status list (up to its printing) and
# the customer status report (back at the menu once it is printed).
car_status_list() {
  e2e_keys 3
  e2e_wait_for "Load the CRVNTA.2 file <RET>, or name another:"
  e2e_keys Enter
}
customer_status_report() {
  e2e_keys 4
  e2e_wait_for "Load the CRVNTA.2 file <RET>, or name another:"
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT CUSTOMER STATUS REPORT, turn on printer"
  e2e_keys Enter
  e2e_wait_for "HALVORN CARVANTA"
}

# An operating session (option 1) with every step taken with Enter, then options 3 and 4: four
# lists, each a PDF, though no format is set.
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_crvnta_session
car_status_list
e2e_wait_for "HALVORN CARVANTA"
customer_status_report
e2e_keys 7
e2e_expect_exit 0
wait_for_pdfs 4
[ "$(ls "$work/sent" | wc -l)" = 4 ] || e2e_fail "crvnta sent $(ls "$work/sent" | wc -l) jobs, not 4"
for sent in "$work"/sent/*; do
  [ "$(head -c 5 "$sent")" = "%PDF-" ] || e2e_fail "a job went to the command as something else than PDF"
done
[ "$(completed_titles | sort | tr '\n' ' ')" = "CARSTATUS-2 CUSTOMERS-2 SWITCHLIST-2 WHEELERS-2 " ] ||
  e2e_fail "the queue's jobs are titled $(completed_titles | tr '\n' ' ')"

mkdir "$work/sent-words"
for sent in "$work"/sent/*; do
  pdf_words "$sent" >"$work/sent-words/$(basename "$sent")"
done
for words in "SWITCHLIST #2" "WHEELER LIST #2 page 1 of" "Array Status, CRVNTA.2" \
  "CUSTOMER STATUS REPORT #2"; do
  grep -lqF "$words" "$work"/sent-words/* || e2e_fail "no job sent with \"$words\""
done
expect_same_words "$work/sent-words" PDF
rm -f "$cups"/out/*.pdf "$work"/sent/*

# Option 2 in the text format: CUPS makes the PDFs from the plain text.
e2e_tmux kill-server >/dev/null 2>&1
export LPT1_FORMAT=text
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 2
e2e_wait_for "Load the CRVNTA.2 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "READY TO PRINT SWITCHLIST, turn on printer"
e2e_keys Enter
e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
e2e_keys i
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 7
e2e_expect_exit 0
wait_for_pdfs 2
for sent in "$work"/sent/*; do
  text_words "$sent" >"$work/sent-words/$(basename "$sent")"
done
expect_same_words "$work/sent-words" text
rm -f "$cups"/out/*.pdf
unset LPT1_FORMAT

# Straight to CUPS: the car status list and the customer status report on the queue PDF.
e2e_tmux kill-server >/dev/null 2>&1
export LPT1=cups:PDF
before=$(completed_titles | wc -l)
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
car_status_list
e2e_wait_for "HALVORN CARVANTA"
customer_status_report
wait_for_pdfs 2
[ "$(completed_titles | tail -n +$((before + 1)) | tr '\n' ' ')" = "CARSTATUS-2 CUSTOMERS-2 " ] ||
  e2e_fail "the queue's new jobs are titled $(completed_titles | tail -n +$((before + 1)) | tr '\n' ' ')"
all_words=$(for out in "$cups"/out/*.pdf; do pdf_words "$out"; done)
grep -qF "Array Status, CRVNTA.2" <<<"$all_words" || e2e_fail "the car status list is not in the printer's output"
grep -qF "CUSTOMER STATUS REPORT #2" <<<"$all_words" || e2e_fail "the report is not in the printer's output"
rm -f "$cups"/out/*.pdf

# The queue stopped: CUPS's reason on the status line, no job left on the queue; started again,
# Enter prints the list, once.
cupsdisable -r "out of paper in tray 2" PDF || e2e_fail "cupsdisable failed"
before=$(completed_titles | wc -l)
car_status_list
e2e_wait_for "Error in device LPT1 code is 5  <^C> to abort or <ENTER> to try again" 20
e2e_expect_screen_line 25 "                   cups:PDF is stopped: out of paper in tray 2 (paused)"
[ -z "$(lpstat -o PDF)" ] || e2e_fail "a job waits on the stopped queue: $(lpstat -o PDF)"
cupsenable PDF || e2e_fail "cupsenable failed"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
wait_for_pdfs 1
sleep 1  # a second copy would have come by now
[ "$(completed_titles | tail -n +$((before + 1)) | tr '\n' ' ')" = "CARSTATUS-2 " ] ||
  e2e_fail "after the retry the queue completed $(completed_titles | tail -n +$((before + 1)) | tr '\n' ' ')"
[ "$(find "$cups/out" -name '*.pdf' | wc -l)" = 1 ] || e2e_fail "the list was printed more than once"
e2e_keys 7
e2e_expect_exit 0
rm -f "$cups"/out/*.pdf

# A queue that does not exist: the screen with CUPS's words; once the queue is there, Enter
# prints the list on it.
e2e_tmux kill-server >/dev/null 2>&1
export LPT1=cups:Yard_Office
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
car_status_list
e2e_wait_for "Error in device LPT1 code is 2  <^C> to abort or <ENTER> to try again" 20
e2e_expect_screen_line 25 "                   cups:Yard_Office: The printer or class does not exist."
lpadmin -p Yard_Office -E -v cups-pdf:/ -P "$ppd" -o pdftops-renderer-default=pdftocairo 2>/dev/null ||
  e2e_fail "cannot add the queue Yard_Office"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
wait_for_pdfs 1
grep -qF "Array Status, CRVNTA.2" <<<"$(pdf_words "$(find "$cups/out" -name '*.pdf' | head -1)")" ||
  e2e_fail "the car status list is not what Yard_Office printed"
e2e_keys 7
e2e_expect_exit 0
e2e_pass
