#!/usr/bin/env bash
# Writes tools/qxcgl/startup.order: the functions of the qxcgl command that
# a few everyday commands on a sample ledger run, in the order they first
# run. The release link places them together at the front of the program's
# code, so that a short command touches a few pages of code instead of pages
# spread over all of it. Functions missing from a later build are passed
# over, so a stale list costs speed, never correctness: run this again when
# the start-up path has changed much.
#
#   scripts/startup_order.sh [BUILD_DIR]   (default: build; needs valgrind)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
program="$build/tools/qxcgl/qxcgl"
out="$root/tools/qxcgl/startup.order"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" QXCGL_LOCALDB="$work/local.db" QXCGL_REGISTRY="$work/registry"
ledger="$work/sample.db"
"$program" init "$ledger" --sample >/dev/null

run=0
for words in "accounts list" "accounts list --json" "accounts show 1001" "currencies list" \
             "vouchers list" "itemclasses list"; do
  run=$((run + 1))
  # shellcheck disable=SC2086  # the words are split on purpose
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/run$run.out" \
    "$program" --ledger "$ledger" $words >/dev/null 2>&1 || true
done

nm "$program" | awk 'NF == 3 { print $3 }' | sort -u >"$work/symbols"
python3 - "$work" "$out" <<'PY'
import glob, re, sys

work, out = sys.argv[1], sys.argv[2]
symbols = set(open(f"{work}/symbols").read().split())
order, seen = [], set()
for path in sorted(glob.glob(f"{work}/run*.out"), key=lambda p: int(re.search(r"run(\d+)", p).group(1))):
    names, ran = {}, []
    for line in open(path, errors="replace"):
        m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not m:
            continue
        kind, ident, name = m.groups()
        if name:
            names[ident] = name
        if kind == "fn":
            ran.append(ident)
    for ident in ran:
        name = names.get(ident)
        if name in symbols and name not in seen:
            seen.add(name)
            order.append(name)
open(out, "w").write("".join(name + "\n" for name in order))
print(f"{out}: {len(order)} functions")
PY
