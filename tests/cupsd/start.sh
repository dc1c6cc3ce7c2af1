#!/usr/bin/env bash
# Starts a print server of the tests' own: cupsd with its configuration,
# spool, logs and socket in a fresh temporary directory, listening on that
# socket only (no network port), with two raw queues, bwc-first (the default,
# as on most desktops) and bwc-second. Every job stays in the spool as it was
# sent, with its attributes (PreserveJobFiles): d<job>-001 is the document,
# c<job> the job's attributes. A raw queue runs no filter and no backend, so
# its device is only a sink (/dev/null).
#
# Usage: start.sh STATE_FILE. STATE_FILE gets KEY=VALUE lines for the tests:
# DIR, SOCKET, PID, SPOOL when the server runs, or UNAVAILABLE=<reason> when
# it cannot run here. Either way the script
# succeeds, so that the tests that do not need the server still run.
set -uo pipefail
state=$1
rm -f "$state"

unavailable() {
  echo "UNAVAILABLE=$*" >"$state"
  echo "private print server unavailable: $*"
  [ -n "${dir:-}" ] && [ -f "$dir/log/error_log" ] && tail -n 20 "$dir/log/error_log"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 0
}

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] || unavailable "cupsd is not installed (Debian package cups-daemon)"
[ -x "$lpadmin" ] || unavailable "lpadmin is not installed (Debian package cups-client)"
[ -f /usr/share/cups/mime/mime.types ] || unavailable "the MIME type rules are missing (Debian package cups-server-common)"

dir=$(mktemp -d /tmp/bwc-cupsd.XXXXXX) || unavailable "no temporary directory"
mkdir -p "$dir"/{conf,spool/tmp,cache,state,log}
socket=$dir/cups.sock
# The scheduler checks that what it writes is not open to everybody.
chmod 0755 "$dir"

cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice Yes
CONF
if [ "$(id -u)" -ne 0 ]; then
  # A scheduler run by an ordinary user runs everything as that user.
  echo "User $(id -un)" >>"$dir/conf/cups-files.conf"
  echo "Group $(id -gn)" >>"$dir/conf/cups-files.conf"
fi

cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel debug
Listen $socket
Browsing Off
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# In the foreground (-f), so that its pid is the scheduler's own and the
# cleanup can stop it by that pid; its output goes to a file, as the test
# runner would otherwise wait for the pipe it inherited. In a session of its
# own: the tests hold it stopped (SIGSTOP) for seconds, and the kernel
# resumes every stopped process of a group that the exit of its last link to
# the session orphans (SIGHUP, then SIGCONT), as when the job that ran the
# tests ends while they go on in the background. setsid does not fork here,
# this script running without job control, so the pid is still the
# scheduler's.
set +m
setsid "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" </dev/null >"$dir/log/stdout" 2>&1 &
pid=$!
echo "$pid" >"$dir/cupsd.pid"

for _ in $(seq 100); do
  [ -S "$socket" ] && break
  kill -0 "$pid" 2>/dev/null || { pid=; unavailable "cupsd ended at start: $(tail -n 3 "$dir/log/stdout" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"; }
  sleep 0.1
done
[ -S "$socket" ] || unavailable "cupsd made no socket in 10 s"
# The fields behind the command's name: state, parent, group, session.
read -r -a fields <<<"$(sed 's/.*) //' "/proc/$pid/stat")"
[ "${fields[3]}" = "$pid" ] || unavailable "cupsd is not in a session of its own"

export CUPS_SERVER=$socket
for queue in first second; do
  "$lpadmin" -p "bwc-$queue" -E -v file:///dev/null -m raw >>"$dir/log/lpadmin" 2>&1 ||
    unavailable "lpadmin could not make queue bwc-$queue: $(tail -n 2 "$dir/log/lpadmin" | tr '\n' ' ')"
done
"$lpadmin" -d bwc-first >>"$dir/log/lpadmin" 2>&1 || unavailable "lpadmin could not set the default queue"

{
  echo "DIR=$dir"
  echo "SOCKET=$socket"
  echo "PID=$pid"
  echo "SPOOL=$dir/spool"
} >"$state"
echo "private print server: pid $pid, socket $socket"
