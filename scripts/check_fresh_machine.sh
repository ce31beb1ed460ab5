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
if [ "${1:-}" = --inside ]; then
    root=$2 release=$3 label=$4 log=$5 limit=$6 command=$7
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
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

minbase_tarball() {
    local release=$1 tarball="$cache/minbase-$1.tar"
    if [ ! -s "$tarball" ]; then
        local made
        made=$(mktemp -d "${VNT_FRESH_WORK:-/var/tmp}/vantrel-debootstrap.XXXXXX")
        debootstrap --variant=minbase "$release" "$made" "$(mirror)" >"$made.log" 2>&1 ||
            { tail -n 20 "$made.log" >&2; rm -rf "$made" "$made.log"; return 1; }
        mkdir -p "$cache"
        tar -C "$made" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
        rm -rf "$made" "$made.log"
    fi
    echo "$tarball"
}

# Runs a shell command in the release's root, in namespaces of its own.
in_root() {
    unshare --mount --pid --fork --kill-child bash "$0" --inside "$root" "$release" "$@"
}

work=$(mktemp -d "${VNT_FRESH_WORK:-/var/tmp}/vantrel-fresh.XXXXXX")
logs="$top/build/fresh-machine"
mkdir -p "$logs"
trap 'rm -rf --one-file-system "$work"' EXIT

# The inputs of the release zip made in every root, and each root's "release hash".
zip_input="$work/zip-input"
zip_settings='reg_root_key=HKEY_LOCAL_MACHINE\r\nreg_open_key=Software\\Codemasters\\Operation Flashpoint\r\nreg_sub_key=MAIN\r\nshortcut_exe=FLASHPOINTRESISTANCE.EXE\r\nshortcut_name=Fresh machine\r\nshortcut_parameters=-connect=203.0.113.25 -port=2302\r\nend_del=0\r\n'
zip_hashes=()

# Makes the release zip from the shared inputs in the release's root; prints its hash.
release_zip() {
    if [ ! -f "$zip_input/Vnt.exe" ]; then
        mkdir -p "$zip_input"
        cp "$exe" "$zip_input/Vnt.exe"
        printf %b "$zip_settings" >"$zip_input/Vnt.ini"
    fi
    mkdir -p "$root/var/tmp/zip-input"
    cp "$zip_input/Vnt.exe" "$zip_input/Vnt.ini" "$root/var/tmp/zip-input/"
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
    tarball=$(minbase_tarball "$release") ||
        { echo "fresh-machine $release: no minbase root (debootstrap failed)"; failed=1; continue; }
    tar -C "$root" -xf "$tarball"
    chmod 755 "$root"  # debootstrap's folder came from mktemp, which makes it 0700
    cp /etc/resolv.conf "$root/etc/resolv.conf"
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
