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

step "Create a ledger with a small sample chart of accounts (wang, who creates it, is its first user)"
run --user wang init "$QXCGL_LEDGER" --sample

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

step "Reference data: item classes with their items, units in their groups, a warehouse"
run itemclasses list
run items list --class 01
run items add C003 新兴科技 --class 01 地区=华南
run units list --group 重量组
run stockplaces list --group A

step "Sales on account are analysed by customer: 1122 asks for a detail of item class 01"
run accounts set 1122 ItemClasses=01

step "A second user, li, who will check wang's vouchers"
run --user wang users add li
run users list

year=$("$qxcgl" profile get GL CurrentYear)
step "January $year of a small trading company: capital paid in, purchases, sales, expenses"
new() { run --user wang vouchers new "$@"; }
new --date "$year-01-03" --ref 投资协议 --line "100201 D 500000 收到股东投资款" --line "4001 C 500000 收到股东投资款"
new --date "$year-01-05" --line "1001 D 5000 提取备用金" --line "100201 C 5000 提取备用金"
new --date "$year-01-08" --ref HQ-0108 --line "1405 D 80000 购入商品" --line "22210101 D 10400 进项税额" \
  --line "2202 C 90400 欠华强公司货款"
new --date "$year-01-12" --line "2202 D 90400 支付华强公司货款" --line "100201 C 90400"
new --date "$year-01-18" --ref SO-0118 --line "1122 D 113000 销售商品 01=C001" --line "6001 C 100000" \
  --line "22210102 C 13000 销项税额"
new --date "$year-01-18" --line "6401 D 60000 结转销售成本" --line "1405 C 60000"
new --date "$year-01-20" --line "660201 D 1280.50 购买办公用品" --line "1001 C 1280.50"
new --date "$year-01-25" --line "100201 D 100000 收到货款" --line "1122 C 100000 01=C001"
new --date "$year-01-31" --line "660203 D 25000 计提一月工资" --line "221101 C 25000"
run vouchers list
run vouchers show "$year/1/记/3"

step "The ledger refuses a voucher that does not balance, posts to an account with sub-accounts, or lacks a detail"
new --date "$year-01-31" --line "660202 D 100" --line "1001 C 90" || echo "(exit status $?)"
new --date "$year-01-31" --line "6602 D 100" --line "1001 C 100" || echo "(exit status $?)"
new --date "$year-01-31" --line "1122 D 100" --line "6001 C 100" || echo "(exit status $?)"

step "Voucher groups and their account rules: a 收 voucher must debit cash or bank"
run groups list
new --group 收 --date "$year-01-26" --line "1001 D 300 收回押金" --line "1221 C 300"
new --group 收 --date "$year-01-26" --line "1221 D 300" --line "1001 C 300" || echo "(exit status $?)"

step "A template saved from the office-supplies voucher starts the next one"
run templates save 办公用品 --from "$year/1/记/7" --no-amounts
run templates show 办公用品
new --template 办公用品 --date "$year-01-28" --amount 1=460 --amount 2=460

step "wang may not check her own vouchers; li checks them, then posts them"
run --user wang vouchers check 1 || echo "(exit status $?)"
run --user li vouchers check $(seq 1 11)
run --user li vouchers post $(seq 1 11)

step "A multi-column ledger of 6602 管理费用, a column per sub-account"
run ledgers add 管理费用明细 6602
run ledgers report 管理费用明细

step "The trial balance of January: the debit total equals the credit total"
run balances

step "The balances of 1122 by customer"
run balances --by 01

step "The settlement centre: inner clients, and the internal account A001 that 一分公司 keeps on 201101"
run innerclients list
run acnts list
new --date "$year-01-15" --line "100201 D 200000 一分公司存入" --line "201101 C 200000 一分公司存入"
run --user li vouchers check 12
run --user li vouchers post 12

step "An internal account with a balance cannot be closed"
run acnts destroy A001 || echo "(exit status $?)"

step "The interest A001 has earned by the end of January (1.5% a year)"
run interest --to "$year-01-31"

step "Carry January's profit and loss forward to 4103 本年利润 (结转本期损益)"
run --user wang carry-forward --period 1
run --user li vouchers check 13
run --user li vouchers post 13

step "Close January, and verify the whole ledger"
run --user li close
run check

step "The vouchers as CSV, in the form vouchers import reads back"
run vouchers export --period 1 --filter "FNumber <= 2"
