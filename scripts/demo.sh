#!/usr/bin/env bash
# A walk through a sample ledger with the qxcgl command.
#
# usage: scripts/demo.sh PATH-TO-QXCGL
#
# Everything lives in a temporary directory that is removed on exit: the
# ledger, the registry, the offline copy and the state and runtime
# directories, so the demo never touches the user's own files.
set -euo pipefail

qxcgl=${1:?usage: scripts/demo.sh PATH-TO-QXCGL}
if [ ! -x "$qxcgl" ]; then
  echo "demo: $qxcgl is not an executable" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qxcgl-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/state"
mkdir -m 700 "$work/run"

export QXCGL_LEDGER="$work/demo.qxl"
export QXCGL_REGISTRY="$work/registry"
export QXCGL_LOCALDB="$work/offline.db"
export QXCGL_OPLOG="$work/oplog"
export XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run"
unset QXCGL_LANGUAGE QXCGL_OFFLINE_HOSTS
# Errors are part of the walk: show them in line with the rest.
exec 2>&1

step() { printf '\n=== %s\n' "$*"; }
# Echoes the command (arguments with blanks or quotes in double quotes), then runs it.
run() {
  local shown="\$ qxcgl" arg
  for arg in "$@"; do
    case $arg in
      *[[:space:]\'\"]*) shown+=" \"${arg//\"/\\\"}\"" ;;
      *) shown+=" $arg" ;;
    esac
  done
  printf '%s\n' "$shown" >&2  # past any pipe the output goes through
  "$qxcgl" "$@"
}

step "Create a ledger with a small sample chart of accounts"
run init "$QXCGL_LEDGER" --sample

step "List the chart of accounts"
run accounts list

step "Add an account and a sub-account (the tree follows from the numbers)"
run accounts add 1901 待处理财产损溢 DC=1 HelperCode=dcl
run accounts add 190101 待处理流动资产损溢 DC=1

step "Show the sub-account (its key lines): the server filled in its level, parent and full name"
run accounts show 190101 | grep -E '^(FNumber|FName|FFullName|FLevel|FParentID|FDC) '

step "A bad write is refused with an automation error, and nothing changes"
run accounts set 190101 DC=2 || echo "(exit status $?)"
run accounts list --filter "FNumber LIKE '1901%'"

step "A value of the system profile, and the accounting periods of that year"
run profile get GL CurrentYear
run periods

step "Add a currency (its code, rate and operator pass the Currencyx object's rules)"
run currencies add GBP 英镑 ExchangeRate=9.1 'Operator=*'

step "Copy the ledger to the local offline database and go offline"
run offline sync
run offline on
run offline status

step "List from the local copy"
run accounts list --filter "FLevel = 1" --sort "FNumber DESC"

step "Back online"
run offline off
run --lang ENG offline status
