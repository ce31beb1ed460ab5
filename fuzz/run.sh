#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz and runs each one, then prints its executions and
# findings. Exits non-zero when a target found something (a crash, a broken property, a leak,
# a timeout), whose input libFuzzer saved under build/fuzz/artifacts-<target>/.
#
#   bash fuzz/run.sh                        # 120 seconds per target
#   FUZZ_SECONDS=600 bash fuzz/run.sh       # another time per target
#   FUZZ_RUNS=10000000 bash fuzz/run.sh     # a number of executions per target instead of a time
#   bash fuzz/run.sh integer                # only the named targets
#
# Each target starts from its committed seeds (fuzz/corpus/<target>/), copied into
# build/fuzz/corpus-<target>/; what libFuzzer adds stays there, out of the repository, and is
# reused by the next run. To replay one saved input: build/fuzz/<target>_fuzzer <file>
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/fuzz
seconds=${FUZZ_SECONDS:-120}
runs=${FUZZ_RUNS:-}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings integer)

# Debian's clang is clang++ (clang++-14 behind it on Debian 12, clang++-19 on 13); libFuzzer
# comes from the libclang-rt-NN-dev of the same version, which libclang-rt-dev names.
cxx=${FUZZ_CXX:-$(command -v clang++ || true)}
if [ -z "$cxx" ]; then
    echo "clang++ not found: bash scripts/install-deps.sh fuzz" >&2
    exit 2
fi
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null || exit 2
cmake --build "$build" || exit 2

# The longest input libFuzzer makes: a settings file is a few hundred bytes, an index a few.
max_len() {
    case $1 in
        settings) echo 4096 ;;
        integer) echo 64 ;;
        *) echo 4096 ;;
    esac
}

if [ -n "$runs" ]; then limit=(-runs="$runs"); else limit=(-max_total_time="$seconds"); fi

status=0
summary=()
for target in "${targets[@]}"; do
    corpus=$build/corpus-$target
    artifacts=$build/artifacts-$target
    log=$build/$target.log
    mkdir -p "$corpus" "$artifacts"
    cp -n fuzz/corpus/"$target"/* "$corpus"/

    echo "== ${target}_fuzzer: ${limit[*]}, log in $log"
    start=$SECONDS
    # -timeout: an input still running after 10 s is a finding (libFuzzer's default: 20 min).
    "$build/${target}_fuzzer" "$corpus" "${limit[@]}" -max_len="$(max_len "$target")" \
        -dict=fuzz/"$target".dict -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts"/ >"$log" 2>&1
    rc=$?
    elapsed=$((SECONDS - start))

    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # libFuzzer writes one "Test unit written to <file>" line for each input it saves. A
    # crash, leak, timeout or out-of-memory is a finding; a "slow-unit-" (an input that took
    # over 10 s once) is only reported, as a busy machine can stall any input that long.
    findings=$(grep -cE 'Test unit written to .*/(crash|leak|timeout|oom)-' "$log")
    slow=$(grep -c 'Test unit written to .*/slow-unit-' "$log")
    summary+=("$target: ${executions:-?} executions in ${elapsed} s, $findings finding(s), exit $rc")
    [ "$slow" -eq 0 ] || summary+=("  ($slow slow input(s) kept in $artifacts; replay to time them)")
    if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
        status=1
        echo "-- $target found something; end of $log:"
        tail -n 40 "$log"
    fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
