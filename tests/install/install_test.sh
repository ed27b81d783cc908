#!/usr/bin/env bash
# install_test.sh CMAKE GENERATOR CXX PKG_CONFIG BUILD_DIR CONSUMER_DIR LIBDIR PYTHONDIR PYTHON VERSION SOVERSION
#
# Installs BUILD_DIR into a temporary prefix, then builds the consumer program
# against the installed tree and runs it, with the installed catalogs changed
# so that the output shows they, and not the source tree's, were read.
set -euo pipefail
cmake=$1 generator=$2 cxx=$3 pkg_config=$4 build=$5 consumer=$6 libdir=$7 pythondir=$8 python=$9 version=${10} soversion=${11}

work=$(mktemp -d "${TMPDIR:-/tmp}/qxcgl-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

lib=$prefix/$libdir
for file in include/qxcgl/qxcgl.h include/qxcgl/account_set.h "$libdir/libqxcgl.a" "$libdir/libqxcgl.so.$version" \
  "$libdir/cmake/qxcgl/qxcglConfig.cmake" "$libdir/cmake/qxcgl/qxcglConfigVersion.cmake" \
  "$libdir/pkgconfig/qxcgl.pc" share/qxcgl/qxm.ENG share/qxcgl/qxm.CHT bin/qxcgl; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
shared=libqxcgl.so.$version
[ "$(readlink "$lib/libqxcgl.so")" = "libqxcgl.so.$soversion" ] || fail "libqxcgl.so does not link to the SONAME"
[ "$(readlink "$lib/libqxcgl.so.$soversion")" = "$shared" ] || fail "the SONAME does not link to $shared"
soname=$(objdump -p "$lib/$shared" | sed -n 's/^ *SONAME *//p')
[ "$soname" = "libqxcgl.so.$soversion" ] || fail "the SONAME is '$soname', not libqxcgl.so.$soversion"

# The shared library exports the public API and none of the layers below it,
# whose names live in namespaces such as qxcgl::store. (Standard-library
# templates instantiated for their types may be exported as weak symbols.)
exports=$(nm -DC --defined-only "$lib/$shared")
grep -q ' qxcgl::CreateObject(' <<<"$exports" || fail "qxcgl::CreateObject is not exported"
grep -q ' qxcgl::AccountSet::' <<<"$exports" || fail "qxcgl::AccountSet is not exported"
internal=$(grep -E '^[0-9a-f]+ [A-Za-z] ((typeinfo|typeinfo name|vtable|VTT|guard variable) for )?qxcgl::[a-z_]+::' \
  <<<"$exports" | grep -v ' qxcgl::err::' || true)
[ -z "$internal" ] || fail "internal symbols are exported:"$'\n'"$internal"

# Every catalog text reads back marked, so a translation shows where it came from.
for catalog in "$prefix"/share/qxcgl/qxm.*; do
  sed -i 's/$/ (installed)/' "$catalog"
done
expected="1001 库存现金; Online (installed)"

export XDG_STATE_HOME=$work/state QXCGL_REGISTRY=$work/registry QXCGL_LOCALDB=$work/local.db
unset QXCGL_RESOURCE_DIR QXCGL_LEDGER
check() { # check LABEL LEDGER COMMAND...
  local label=$1 ledger=$2 out
  shift 2
  out=$("$@" "$ledger") || fail "$label failed"
  [ "$out" = "$expected" ] || fail "$label printed '$out', not '$expected'"
}

"$cmake" -S "$consumer" -B "$work/consumer" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Debug -DQXCGL_VERSION="$version" >/dev/null
"$cmake" --build "$work/consumer" >/dev/null
check "the program linked with qxcgl::qxcgl" "$work/shared.qxl" "$work/consumer/consumer_shared"
# A statically linked program installed beside the library finds the catalogs too.
cp "$work/consumer/consumer_static" "$prefix/bin/"
check "the program linked with qxcgl::qxcgl_static" "$work/static.qxl" "$prefix/bin/consumer_static"

# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/consumer_pc" "$consumer/consumer.cc" \
  $(PKG_CONFIG_PATH=$lib/pkgconfig "$pkg_config" --cflags --libs qxcgl) -Wl,-rpath,"$lib"
check "the program built with pkg-config" "$work/pc.qxl" "$work/consumer_pc"

qxcgl=$prefix/bin/qxcgl
"$qxcgl" --user ann init "$work/cli.qxl" >/dev/null
out=$("$qxcgl" --ledger "$work/cli.qxl" --user ann --lang ENG offline status)
[ "$out" = "Online (installed)" ] || fail "the installed qxcgl printed '$out'"

out=$(PYTHONPATH=$prefix/$pythondir PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import sys, qxcgl
qxcgl.login(sys.argv[1], "ann", "ENG")
print(qxcgl.CreateObject("QXCGL.AccountSet").QueryStatus)' "$work/cli.qxl")
[ "$out" = "Online (installed)" ] || fail "the installed Python module printed '$out'"
echo "ok"
