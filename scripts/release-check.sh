#!/usr/bin/env bash
# Checks the committed project on a fresh Debian release, as a new user of
# that release would meet it: a minimal system of the release (made once and
# kept in a cache folder outside the work tree), a clean clone of HEAD in it,
# and in that system the README's test command, the package check, and the
# package installed with apt and started, without a display and under Xvfb.
#
#   bash scripts/release-check.sh RELEASE     # bookworm, trixie, testing, ...
#   bash scripts/release-check.sh --plain RELEASE
#
# --plain enters the release's system the way Debian's package builders do:
# plain chroot, with /proc, /sys, /dev and /dev/pts bound from this machine,
# rather than a mount namespace of its own rooted there with pivot_root.
# The package sources are the machine's own with its release renamed, so the
# same mirror serves the check. BWC_RELEASE_CACHE moves the cache folder
# (default /var/cache/bwc-release). CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL, when set, are passed on into the chroot.
# Ends with a summary: release, Qt, compiler, tests passed and failed, and
# what became of the package; the exit status is 0 only when all of it passed.
set -euo pipefail
cd "$(dirname "$0")/.."
plain=no
if [ "${1:-}" = --plain ]; then
  plain=yes
  shift
fi
[ $# -eq 1 ] || { echo "usage: $0 [--plain] RELEASE" >&2; exit 2; }
release=$1
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "not a release name: $release" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=BWC_RELEASE_CACHE,CMAKE_BUILD_PARALLEL_LEVEL,CTEST_PARALLEL_LEVEL bash "$0" "$@"
fi
source scripts/packages.sh
source scripts/debian-root.sh
bash scripts/deps.sh "${RELEASE_PACKAGES[@]}"

project=$(pwd)
commit=$(git rev-parse HEAD)
cache=${BWC_RELEASE_CACHE:-/var/cache/bwc-release}/$release
mkdir -p "$cache"
cache=$(realpath "$cache")
root=$cache/root
# One check of a release at a time: a second one would clone over the first's
# project and end its processes when it leaves.
exec 9>"$cache/lock"
if ! flock -n 9; then
  echo "release-check $release: waiting for another check of $release to end"
  flock 9
fi
log=$cache/check.log
: >"$log"
say() { echo "release-check $release: $*" | tee -a "$log"; }

# The plain mode's binds, in the order made. Binds left by a plain check that
# was killed outright go first: under the lock no other check has any here,
# and the minimal system may be removed below.
plain_binds=(proc sys dev dev/pts)
unbind_plain() {
  local i target tries
  for ((i = ${#plain_binds[@]} - 1; i >= 0; i--)); do
    target=$root/${plain_binds[i]}
    tries=0
    while mountpoint -q "$target"; do
      # Busy while the last processes of the run are still being ended.
      if [ $tries -lt 25 ]; then
        umount "$target" 2>/dev/null || sleep 0.2
      else
        umount -l "$target" || { echo "could not unmount $target" >&2; break; }
      fi
      tries=$((tries + 1))
    done
  done
}
unbind_plain

# --- the minimal system, made once, with the machine's package sources --
make_release_root "$release" "$root" "$log" | tee -a "$log"
[ "${PIPESTATUS[0]}" -eq 0 ]

# --- every command in a namespace of its own -----------------------------
# Each command below runs in a mount and process namespace of its own, with
# the release's system as the namespace's root (pivot_root rather than chroot,
# so that a test which makes mounts of its own still finds its program where
# it is). Its mounts exist only in that namespace and all its processes end
# with it, however the check ends; the one to stop is the namespace's maker,
# whose pid is kept here.
running=$cache/running
cleanup() {
  local status=$? pid
  if [ -s "$running" ]; then
    pid=$(cat "$running")
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -f "$running"
  if [ "$plain" = yes ]; then
    end_chrooted || true
    unbind_plain
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- the committed project, cloned afresh --------------------------------
rm -rf "$root/bwc"
git clone -q --no-checkout "$project" "$root/bwc"
git -C "$root/bwc" -c advice.detachedHead=false checkout -q --detach "$commit"
say "commit $(git -C "$root/bwc" log -1 --format='%h %s')"

# The processes whose root is the release's system: under the lock, only the
# ones this check started there.
chrooted_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ ! "$p/root" -ef "$root" ] || echo "${p#/proc/}"
  done
}
end_chrooted() {
  local pids tries=0
  while pids=$(chrooted_pids) && [ -n "$pids" ]; do
    # shellcheck disable=SC2086 # one pid a word
    kill -KILL $pids 2>/dev/null || true
    tries=$((tries + 1))
    [ $tries -lt 50 ] || { echo "processes in $root did not end: $pids" >&2; return 1; }
    sleep 0.1
  done
}

if [ "$plain" = yes ]; then
  say "plain chroot: /proc, /sys, /dev and /dev/pts bound from this machine"
  for b in "${plain_binds[@]}"; do
    mount --bind "/$b" "$root/$b"
  done
fi

in_root() {
  local pass=() v
  for v in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
    [ -z "${!v:-}" ] || pass+=("$v=${!v}")
  done
  if [ "$plain" = yes ]; then
    # No namespace at all, as under a package builder (a process namespace
    # would not match the bound /proc); what the command leaves running is
    # ended by pid when it ends.
    chroot "$root" /usr/bin/env -i HOME=/root \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "${pass[@]}" bash -c "$1" &
    echo $! >"$running"
    local status=0
    wait $! || status=$?
    : >"$running"
    end_chrooted
    return "$status"
  fi
  # In the background and waited for, so that an interrupt is acted on at
  # once rather than when the command ends.
  run_in_root "$root" "" "${pass[@]}" -- bash -c "$1" &
  echo $! >"$running"
  local status=0
  wait $! || status=$?
  : >"$running"
  return "$status"
}

# The README's test command.
suite=failed
in_root 'cd /bwc && bash scripts/test.sh' >"$cache/test.log" 2>&1 && suite=passed
# ctest's summary: "97% tests passed, 1 tests failed out of 85".
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$cache/test.log" | tail -1 || true)
if [ -n "$summary" ]; then
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  tests="$((total - failed)) passed, $failed failed of $total"
else
  tests="no test ran (build failed)"
fi
say "suite $suite: $tests (log: $cache/test.log)"
if [ "$suite" != passed ]; then
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Exception|Timeout|Not Run)|error:|^FAIL!  :|^   Loc: ' "$cache/test.log" | head -60 | tee -a "$log" || true
fi

# The package check, then the package installed by apt and started.
package=failed
in_root 'cd /bwc && bash scripts/package.sh' >"$cache/package.log" 2>&1 && package=built
say "package check $package (log: $cache/package.log)"
[ "$package" = built ] || tail -15 "$cache/package.log" | tee -a "$log"
installed=no headless=no windowed=no
if [ "$package" = built ]; then
  if in_root 'source /bwc/scripts/packages.sh && bash /bwc/scripts/deps.sh "${RELEASE_CHROOT_PACKAGES[@]}" &&
              apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends /bwc/build/package/*.deb' \
       >"$cache/install.log" 2>&1; then
    installed=yes
    # Without a display: the one line on stderr, nothing else, and -1.
    out=$(in_root 'barrel-weight-calculator 2>&1; echo "status $?"' 2>&1 || true)
    printf '%s\n' "$out" >>"$cache/install.log"
    if [ "$(sed -n '$p' <<<"$out")" = "status 255" ] && [ "$(wc -l <<<"$out")" -eq 2 ] &&
       [ "$(sed -n 1p <<<"$out")" = "barrel-weight-calculator: cannot open a display (DISPLAY is not set)" ]; then
      headless=yes
    fi
    # Under Xvfb: the window with its caption is mapped on the screen.
    if in_root 'Xvfb :7 -nolisten tcp >/dev/null 2>&1 & x=$!
                DISPLAY=:7 barrel-weight-calculator >/tmp/start.log 2>&1 & p=$!
                shown=1
                for i in $(seq 50); do
                  sleep 0.2
                  DISPLAY=:7 xwininfo -root -tree 2>/dev/null | grep -q "\"Barrel Weight Calculator" && { shown=0; break; }
                done
                kill $p $x 2>/dev/null; wait $p $x 2>/dev/null; cat /tmp/start.log; exit $shown' >>"$cache/install.log" 2>&1; then
      windowed=yes
    fi
    in_root 'apt-get purge -y -qq barrel-weight-calculator' >>"$cache/install.log" 2>&1 || true
  fi
fi
say "package installed: $installed; started without a display (one line, -1): $headless; window shown under Xvfb: $windowed"

qt=$(in_root "dpkg-query -W -f='\${Version}' qt6-base-dev" 2>/dev/null || echo "not installed")
compiler=$(in_root 'g++ --version | head -1' 2>/dev/null || echo "none")
debian=$(cat "$root/etc/debian_version")
echo
mode="mount namespace rooted with pivot_root"
[ "$plain" = no ] || mode="plain chroot, /proc, /sys, /dev, /dev/pts bound"
echo "== $release (Debian $debian), commit ${commit:0:10}, $mode"
echo "Qt:        $qt"
echo "compiler:  $compiler"
echo "suite:     $suite, $tests"
echo "package:   check $package, installed with apt: $installed, no-display start: $headless, window under Xvfb: $windowed"
echo "time:      $((SECONDS / 60)) min $((SECONDS % 60)) s"
[ "$suite" = passed ] && [ "$package" = built ] && [ "$installed" = yes ] && [ "$headless" = yes ] && [ "$windowed" = yes ]
