# A minimal system of a Debian release in a folder, and commands run in it;
# sourced by release-check.sh and windows.sh. Its package sources are the
# machine's own with its release renamed, so the same mirror serves it.

# One "type uri suite components" line per source of the host's release
# (one-line lists and deb822 files alike); suites such as <host>-updates and
# <host>-security are kept with the new name.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -E 's/#.*//; s/\[[^]]*\]//' "$f" | awk '$1 == "deb" || $1 == "deb-src" { c = ""; for (i = 4; i <= NF; i++) c = c " " $i; print $1, $2, $3, substr(c, 2) }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush() { if (types != "" && enabled != "no") { n = split(types, t, " "); m = split(uris, u, " "); k = split(suites, s, " ");
                              for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) for (c = 1; c <= k; c++) print t[a], u[b], s[c], comps }
                            types = uris = suites = comps = enabled = "" }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "");
           if (key == "types") types = $0; else if (key == "uris") uris = $0; else if (key == "suites") suites = $0;
           else if (key == "components") comps = $0; else if (key == "enabled") enabled = tolower($0) }
         END { flush() }' "$f"
  done
}

# Makes the minimal system of RELEASE in ROOT once (debootstrap, minbase with
# git), and gives it its package sources each time:
#   make_release_root RELEASE ROOT LOG
make_release_root() {
  local release=$1 root=$2 log=$3 host sources mirror
  host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$host" ] || { echo "this machine names no release in /etc/os-release" >&2; return 1; }
  mapfile -t sources < <(host_sources | awk -v h="$host" -v r="$release" '$1 == "deb" && ($3 == h || index($3, h "-") == 1) { sub("^" h, r, $3); print }' | sort -u)
  [ ${#sources[@]} -gt 0 ] || { echo "no package source of $host found in /etc/apt" >&2; return 1; }
  mirror=$(printf '%s\n' "${sources[@]}" | awk -v r="$release" '$3 == r { print $2; exit }')
  [ -n "$mirror" ] || { echo "no source of $host's main suite found in /etc/apt" >&2; return 1; }
  if [ ! -f "$root/.bwc-ready" ]; then
    echo "making a minimal $release system in $root"
    rm -rf --one-file-system "$root"
    local script=/usr/share/debootstrap/scripts/$release
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    debootstrap --variant=minbase --include=git,ca-certificates "$release" "$root" "$mirror" "$script" >>"$log" 2>&1 ||
      { tail -20 "$log" >&2; echo "debootstrap of $release failed (log: $log)" >&2; return 1; }
    touch "$root/.bwc-ready"
  fi
  printf '%s\n' "${sources[@]}" | awk '{ c = ""; for (i = 4; i <= NF; i++) c = c " " $i
    printf "Types: %s\nURIs: %s\nSuites: %s\nComponents:%s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n", $1, $2, $3, c }' \
    >"$root/etc/apt/sources.list.d/debian.sources"
  rm -f "$root/etc/apt/sources.list"
  # Testing's Release files are renewed only while the archive moves; a mirror
  # that stands still serves one past its Valid-Until date.
  if [ "$release" = testing ] || [ "$release" = unstable ] || [ "$release" = sid ]; then
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99bwc-valid-until"
  fi
  # Installing a service (the print server) must not start it in the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
}

# Runs a command in a mount and process namespace of its own, with the
# release's system as the namespace's root (pivot_root rather than chroot, so
# that a test which makes mounts of its own still finds its program where it
# is). Its mounts exist only in that namespace and all its processes end with
# it, however the run ends. BINDS is a space-separated list of this machine's
# folders shown at the same path inside; the ENV words (NAME=value) are its
# whole environment besides HOME, PATH and TERM:
# It takes the calling shell's place (run it in the background or in a
# subshell), so that the pid to stop is the namespace's maker's:
#   run_in_root ROOT "BINDS" ENV... -- COMMAND...
run_in_root() {
  local root=$1 binds=$2
  shift 2
  # Inside a plain chroot the root is no mount point, so a mount namespace
  # cannot be made private from it: the folders are bound as a package
  # builder binds them, and unbound when the command ends.
  if ! unshare --mount --propagation private true 2>/dev/null; then
    run_in_plain_root "$root" "$binds" "$@"
    exit
  fi
  exec unshare --mount --propagation private --pid --fork --kill-child -- bash -c '
    set -e
    root=$1 binds=$2
    shift 2
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    for dir in $binds; do
      mkdir -p "$root$dir"
      mount --bind "$dir" "$root$dir"
    done
    env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    set -- /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "${env[@]}" "$@"
    mkdir -p "$root/.host"
    cd "$root"
    # Inside a chroot (a package builder, a plain chroot of a release) there
    # is no root to pivot from: a chroot of its own does there.
    if ! pivot_root . .host 2>/dev/null; then
      exec chroot "$root" "$@"
    fi
    umount -l /.host
    cd /
    exec "$@"
  ' release-root "$root" "$binds" "$@"
}

# run_in_root's way inside a plain chroot: /proc, /sys, /dev, /dev/pts and
# BINDS bound into ROOT for as long as the command runs, the command in a
# process namespace of its own (all its processes end with it).
run_in_plain_root() {
  local root=$1 binds=$2 dir made=() env=() status=0 i
  shift 2
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  for dir in /proc /sys /dev /dev/pts $binds; do
    mkdir -p "$root$dir"
    mount --bind "$dir" "$root$dir"
    made+=("$root$dir")
  done
  unshare --pid --fork --kill-child -- chroot "$root" /usr/bin/env -i HOME=/root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "${env[@]}" "$@" || status=$?
  for ((i = ${#made[@]} - 1; i >= 0; i--)); do
    umount "${made[i]}" 2>/dev/null || umount -l "${made[i]}"
  done
  return "$status"
}
