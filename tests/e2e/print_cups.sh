#!/usr/bin/env bash
# Printing through a real spooler, as a reader with SELFDOC_LPT1='|lp -d Q -o raw' would: a
# private cupsd of the test's own (configuration, spool and socket in a temporary folder) with a
# raw queue Q whose backend captures the job into a file. The captured bytes must be the job's
# bytes, the same as the same entry printed to a file on LPT2.
# Needs root (the capture backend is installed into CUPS's backend folder, mode 0700, so that
# cupsd runs it as root) and cups-daemon and cups-client (installed by scripts/install-deps.sh).
set -u
if ((EUID != 0)); then echo "print_cups: skipped, it must run as root"; exit 77; fi
for program in /usr/sbin/cupsd lpadmin lp lpstat; do
  command -v "$program" >/dev/null || {
    echo "print_cups: skipped, $program is missing (scripts/install-deps.sh installs cups)"
    exit 77
  }
done
backend_dir=/usr/lib/cups/backend
[[ -d $backend_dir ]] || { echo "print_cups: skipped, no $backend_dir"; exit 77; }

source "$(dirname "$0")/print/viewer.bash"
backend="$backend_dir/selfdoccapture$$"
cupsd_pid=
cleanup() {
  tm kill-server 2>/dev/null
  if [[ -n $cupsd_pid ]]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -f "$backend"
  rm -rf "$work"
}
trap cleanup EXIT

cups="$work/cups"
mkdir -p "$cups"/{spool,tmp,cache,state,log}
cat >"$cups/cupsd.conf" <<CONF
Listen $cups/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$cups/cups-files.conf" <<CONF
ServerRoot $cups
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
SystemGroup root
CONF
# The backend: without arguments it lists its device; with a job it copies the job's bytes to
# the file its URI names, renamed into place when complete.
cat >"$backend" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct selfdoccapture "Unknown" "selfdoc test capture"'; exit 0; fi
out=${DEVICE_URI#*:}
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
BACKEND
chmod 0700 "$backend"

/usr/sbin/cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$cups/cups.sock"
wait_for test -S "$CUPS_SERVER" || { echo "cupsd did not start"; cat "$cups/log/"*; exit 1; }
wait_for lpstat -r >/dev/null 2>&1 || { echo "cupsd does not answer"; exit 1; }
lpadmin -p Q -v "$(basename "$backend"):$work/captured" -E -m raw 2>"$work/lpadmin.err" ||
  { echo "lpadmin failed: $(cat "$work/lpadmin.err")"; exit 1; }

make_document
start_viewer CUPS_SERVER="$CUPS_SERVER" "SELFDOC_LPT1='|lp -d Q -o raw'" \
  SELFDOC_LPT2="$work/lpt2.txt" || exit 1
print_entry Enter Enter
pane_has "failed" && fail "the viewer reported a failed printer command: $(pane)"
print_entry Space Enter Enter
wait_for test -s "$work/lpt2.txt" || fail "nothing reached LPT2"

for _ in $(seq 10); do wait_for test -e "$work/captured" && break; done
if [[ -e $work/captured ]]; then
  cmp -s "$work/captured" "$work/lpt2.txt" || {
    fail "the spooler got other bytes than the job"
    diff <(od -c "$work/captured") <(od -c "$work/lpt2.txt")
  }
  cmp -s "$work/captured" <(plain_job) || fail "the captured job is not the plain-text job"
else
  fail "the job never reached the backend"
  lpstat -W all -o
  cat "$cups/log/error_log" 2>/dev/null
fi

quit_viewer
((failures == 0)) && echo "print_cups: all checks passed"
exit $((failures > 0))
