#!/usr/bin/env bash
# The front door on a fresh machine: for each Debian release named (default: Debian 12
# "bookworm", then Debian 13 "trixie"), a pristine minbase root, a clean clone of this
# checkout's commit inside it, then ./run.sh alone and ./test.sh after it, as root, with an
# empty environment and no standard input. Prints one line per release and command with its
# exit code and wall time, and the SHA-256 of the Vnt.exe built there. Then each root makes the
# release zip (scripts/release.py, its settings file tried under Wine) from the same inputs: the
# first root's Vnt.exe and one settings file; the zip's SHA-256 is printed, and the zips of all
# roots must be the same bytes. Exits non-zero when any command failed or the zips differ.
#
#   bash scripts/check_fresh_machine.sh [--sudo] [RELEASE...]
#
# --sudo runs both commands as a user who has sudo (installed first, without a password, as a
# new machine's user would set it up) instead of as root.
#
# Needs root. Each release's minbase root is made once by debootstrap from the machine's own
# Debian mirror and kept as a tarball in VNT_FRESH_CACHE (default /var/cache/vantrel-fresh,
# outside the clone), with the packages apt downloads there; every check unpacks the tarball
# anew, so nothing installed by an earlier check is left. Each command runs in its own mount
# and PID namespaces: when it ends, fails or is killed, the kernel unmounts everything and ends
# every process it started. The roots are made under VNT_FRESH_WORK (default /var/tmp) and
# removed afterwards; each needs about 5 GB while it runs.
set -euo pipefail

cache=${VNT_FRESH_CACHE:-/var/cache/vantrel-fresh}
run_limit=${VNT_FRESH_RUN_LIMIT:-1200}    # seconds for ./run.sh, installs included
test_limit=${VNT_FRESH_TEST_LIMIT:-2400}  # seconds for ./test.sh

# --- inside the namespaces: mount what a chroot needs, run one shell command, report --------
# The root gets a /dev of its own (a few character devices, a new devpts and shm on tmpfs: no
# disk, no terminal and no device of the machine is reachable from it) and no /sys, which
# neither the installs nor Wine nor the tests read; /proc is the PID namespace's, with the
# kernel's settings read-only. The mounts live only in this mount namespace.
if [ "${1:-}" = --inside ]; then
    root=$2 release=$3 label=$4 log=$5 limit=$6 command=$7
    mount --make-rprivate /
    mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
    for entry in sys sysrq-trigger; do
        [ -e "$root/proc/$entry" ] || continue  # a kernel without the magic SysRq key has none
        mount --bind "$root/proc/$entry" "$root/proc/$entry"
        mount -o remount,bind,ro "$root/proc/$entry"
    done
    dev=$root/dev
    mount -t tmpfs -o nosuid,mode=0755,size=1m vantrel-dev "$dev"
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<<"$node"
        mknod -m 0666 "$dev/$name" c "$major" "$minor"
    done
    mkdir "$dev/pts" "$dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts "$dev/pts"
    ln -s pts/ptmx "$dev/ptmx"
    mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$dev/shm"
    ln -s /proc/self/fd "$dev/fd"
    ln -s /proc/self/fd/0 "$dev/stdin"
    ln -s /proc/self/fd/1 "$dev/stdout"
    ln -s /proc/self/fd/2 "$dev/stderr"
    mkdir -p "$cache/apt-$release"
    mount --bind "$cache/apt-$release" "$root/var/cache/apt/archives"
    start=$(date +%s)
    set +e
    timeout --kill-after=30 "$limit" env -i /usr/sbin/chroot "$root" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM=dumb /bin/sh -c "$command" </dev/null >>"$log" 2>&1
    code=$?
    set -e
    [ -z "$label" ] || echo "fresh-machine $release $label: exit $code in $(($(date +%s) - start)) s"
    exit $code
fi

[ "$(id -u)" = 0 ] || { echo "check_fresh_machine.sh: needs root (debootstrap, chroot)" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
user=
if [ "${1:-}" = --sudo ]; then user=player; shift; fi
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)
bash "$top/scripts/install-deps.sh" fresh
commit=$(git -C "$top" rev-parse HEAD)

# The Debian mirror this machine's apt uses; Debian's own when none is configured.
mirror() {
    local uri
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -oE '(^deb|^URIs:) +(\[[^]]*\] +)?https?://[^ ]+/debian/?( |$)' | head -n 1 |
        grep -oE 'https?://[^ ]+' || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# Everything this run makes outside the build tree lies in $work (debootstrap's new root, each
# release's root), but for a tarball being written into the cache ($part). On every way out,
# an error, INT, TERM or HUP included, the namespace still running ($child) is killed, which ends
# all its processes and takes its mounts with it, and then all of it is removed. Only a SIGKILL
# of this script leaves $work behind: then the kernel still ends the namespaces (their unshare
# gets the parent-death signal) and so their mounts, but the folder stays, until the next check
# removes it (its owner file names a process that has ended).
work_top=${VNT_FRESH_WORK:-/var/tmp}

# The process's start time (field 22 of its stat, after the name in parentheses): with the pid it
# names one process, even once the pid is reused.
started() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # shellcheck disable=SC2086  # the fields after the name, split on purpose
    set -- ${stat##*) }
    echo "${20}"
}

# Removes the folders of earlier checks that were killed: those whose owner is no longer running
# and in which no process has its root. A folder without an owner file is never touched.
for stale in "$work_top"/vantrel-fresh.*/owner; do
    [ -f "$stale" ] || continue
    read -r pid start <"$stale" || continue
    [ "$(started "$pid")" != "$start" ] || continue
    stale=${stale%/owner}
    for process in /proc/[0-9]*/root; do
        case $(readlink "$process" 2>/dev/null) in "$stale"/*) continue 2 ;; esac
    done
    echo "fresh-machine: removing $stale, left by a check that was killed"
    rm -rf --one-file-system -- "$stale" || true
done

work=$(mktemp -d "$work_top/vantrel-fresh.XXXXXX")
echo "$$ $(started $$)" >"$work/owner"
part=
child=
# shellcheck disable=SC2317  # cleanup and settle are called from the traps
cleanup() {
    local code=$?
    trap '' INT TERM HUP
    set +e
    if [ -n "$child" ]; then
        kill -KILL "$child" 2>/dev/null
        wait "$child" 2>/dev/null
        settle
    fi
    [ -z "$part" ] || rm -f -- "$part"
    rm -rf --one-file-system -- "$work"
    exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Waits (30 s at most) until no process is left whose root lies in $work: a namespace whose
# unshare was killed ends its processes within moments, and none may write while $work goes.
# shellcheck disable=SC2317
settle() {
    local deadline=$((SECONDS + 30)) process busy=1
    while [ "$busy" = 1 ] && [ "$SECONDS" -lt "$deadline" ]; do
        busy=0
        for process in /proc/[0-9]*/root; do
            case $(readlink "$process" 2>/dev/null) in "$work"/*) busy=1 && sleep 0.2 && break ;; esac
        done
    done
}

# Runs a command in the background and waits for it, so that a signal to this script is handled
# at once rather than when the command ends. The command gets SIGKILL should this script die,
# and INT and QUIT back (a command started with & has them ignored).
guarded() {
    setpriv --pdeathsig KILL env --default-signal=INT,QUIT "$@" &
    child=$!
    local code=0
    wait "$child" || code=$?
    child=
    return "$code"
}

# Makes the release's minbase tarball in the cache once ($tarball). debootstrap mounts /proc and
# /sys in the new root: it runs in mount and PID namespaces of its own, so that those mounts end
# with it even when it is killed, before its root is removed.
minbase_tarball() {
    local release=$1 made="$work/debootstrap-$1"
    tarball="$cache/minbase-$release.tar"
    [ ! -s "$tarball" ] || return 0
    mkdir "$made"
    if ! guarded unshare --mount --propagation private --pid --fork --kill-child \
        debootstrap --variant=minbase "$release" "$made" "$(mirror)" >"$made.log" 2>&1; then
        tail -n 20 "$made.log" >&2
        rm -rf --one-file-system -- "$made" "$made.log"
        return 1
    fi
    local code=0
    mkdir -p "$cache"
    part="$tarball.part"
    tar -C "$made" --one-file-system -cf "$part" . && mv "$part" "$tarball" || code=1
    rm -f -- "$part"
    part=
    rm -rf --one-file-system -- "$made" "$made.log"
    return "$code"
}

# Runs a shell command in the release's root, in namespaces of its own.
in_root() {
    guarded unshare --mount --pid --fork --kill-child bash "$0" --inside "$root" "$release" "$@"
}

logs="$top/build/fresh-machine"
mkdir -p "$logs"

# The inputs of the release zip made in every root (the first root's programs), and each root's
# "release hash".
zip_input="$work/zip-input"
zip_settings='reg_root_key=HKEY_LOCAL_MACHINE\r\nreg_open_key=Software\\Codemasters\\Operation Flashpoint\r\nreg_sub_key=MAIN\r\nshortcut_exe=FLASHPOINTRESISTANCE.EXE\r\nshortcut_name=Fresh machine\r\nshortcut_parameters=-connect=203.0.113.25 -port=2302\r\nend_del=0\r\n'
zip_hashes=()

# Makes the release zip from the shared inputs in the release's root; prints its hash.
release_zip() {
    if [ ! -f "$zip_input/Vnt.exe" ]; then
        mkdir -p "$zip_input"
        cp "$exe" "$zip_input/Vnt.exe"
        cp "${exe%/*}/VntTry.exe" "$zip_input/VntTry.exe"  # the try takes its findings from it
        printf %b "$zip_settings" >"$zip_input/Vnt.ini"
    fi
    mkdir -p "$root/var/tmp/zip-input"
    cp "$zip_input/Vnt.exe" "$zip_input/VntTry.exe" "$zip_input/Vnt.ini" "$root/var/tmp/zip-input/"
    chmod -R a+rX "$root/var/tmp/zip-input"
    local log="$logs/$release-release-zip.log"
    if ! in_root "release zip$suffix" "$log" "$run_limit" "cd $home/vantrel && $as python3 \
        scripts/release.py --exe /var/tmp/zip-input/Vnt.exe --ini /var/tmp/zip-input/Vnt.ini \
        --dist /var/tmp/zip-output"; then
        echo "---- last lines of $log"
        tail -n 40 "$log"
        return 1
    fi
    local zip hash
    for zip in "$root"/var/tmp/zip-output/*.zip; do
        hash=$(sha256sum <"$zip" | cut -c1-64)
        echo "fresh-machine $release release zip: sha256 $hash"
        zip_hashes+=("$hash")
    done
}

failed=0
for release in "${releases[@]}"; do
    root="$work/$release"
    mkdir -p "$root"
    minbase_tarball "$release" ||
        { echo "fresh-machine $release: no minbase root (debootstrap failed)"; failed=1; continue; }
    tar -C "$root" -xf "$tarball"
    chmod 755 "$root"  # the tarball's top folder may come from mktemp, which makes it 0700
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # No package script starts a service in the root (invoke-rc.d and deb-systemd-invoke ask).
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    home=/root as="" suffix=""
    if [ -n "$user" ]; then
        home=/home/$user as="runuser -u $user -- env HOME=$home" suffix=" (as a user with sudo)"
    fi
    git clone -q --no-hardlinks "$top" "$root$home/vantrel"
    git -C "$root$home/vantrel" checkout -q "$commit"
    rm -f "$logs/$release"-*.log
    if [ -n "$user" ] && ! in_root "" "$logs/$release-setup.log" 600 \
        "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
         --no-install-recommends sudo && useradd -M -d $home $user && chown -R $user: $home &&
         echo '$user ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$user"; then
        echo "fresh-machine $release: the sudo user could not be set up"; failed=1; continue
    fi
    passed=1
    for step in "./run.sh:$run_limit" "./test.sh:$test_limit"; do
        command=${step%%:*} limit=${step##*:}
        log="$logs/$release-${command#./}.log"
        if ! in_root "$command$suffix" "$log" "$limit" "cd $home/vantrel && $as $command"; then
            failed=1 passed=0
            echo "---- last lines of $log"
            tail -n 40 "$log"
            break
        fi
    done
    exe="$root$home/vantrel/build/win32/Vnt.exe"
    [ ! -f "$exe" ] || echo "fresh-machine $release Vnt.exe: sha256 $(sha256sum <"$exe" | cut -c1-64)"
    if [ "$passed" = 1 ] && ! release_zip; then failed=1; fi
    rm -rf --one-file-system "$root"
done
if [ ${#zip_hashes[@]} -gt 1 ]; then
    if [ "$(printf '%s\n' "${zip_hashes[@]}" | sort -u | wc -l)" = 1 ]; then
        echo "fresh-machine: the release zip is the same from every root"
    else
        echo "fresh-machine: the release zips differ"
        failed=1
    fi
fi
exit $failed
