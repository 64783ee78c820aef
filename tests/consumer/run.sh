#!/usr/bin/env bash
# Uses nepdi as its users would and fails on the first thing that does not
# work: installs a built tree into a temporary prefix; builds a C and a C++
# program against that copy through find_package and through pkg-config and
# runs them; builds the same programs with add_subdirectory and with
# FetchContent from the source tree; compiles and runs the example of every
# manual page and the README's first program; renders every page without a
# warning; and reads `man nepdi` from the prefix.
#
#   tests/consumer/run.sh [BUILD_DIR]   (default: build, relative to the repo root)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cc=${CC:-cc}
cxx=${CXX:-c++}

work=$(mktemp -d "${TMPDIR:-/tmp}/nepdi-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() { echo "-- $*"; }
fail() { echo "consumer test failed: $*" >&2; exit 1; }

step "install $build into a temporary prefix"
cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build $build"; }
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
for f in include/nepdi.h include/nepcore.h share/man/man3/nepdi.3; do
    [ -f "$prefix/$f" ] || fail "$f not installed"
done
libdir=$(dirname "$(find "$prefix" -name libnepdi.so -print -quit)")
[ -n "$libdir" ] && [ "$libdir" != . ] || fail "libnepdi.so not installed"
for lib in libnepdi libnepcore; do
    [ -L "$libdir/$lib.so" ] && [ -L "$libdir/$lib.so.6" ] && [ -f "$libdir/$lib.so.6.1.137" ] ||
        fail "$lib: expected $lib.so -> $lib.so.6 -> $lib.so.6.1.137"
done
soname=$(readelf -d "$libdir/libnepdi.so.6.1.137" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libnepdi.so.6 ] || fail "SONAME is '$soname'"

# Runs a built consumer and checks that it says it is fine.
run_consumer() {
    local exe=$1 want=$2 out
    out=$("$exe") || fail "$exe exited with $?"
    [ "$out" = "$want" ] || fail "$exe printed '$out'"
}

cmake_consumer() {
    local mode=$1
    shift
    local dir=$work/$mode
    step "CMake consumer: $mode"
    cmake -S "$here/project" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEPDI_CONSUME="$mode" "$@" \
        >"$dir.log" 2>&1 || { cat "$dir.log"; fail "configure ($mode)"; }
    cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 || { cat "$dir.log"; fail "build ($mode)"; }
    run_consumer "$dir/consumer_c" "C consumer ok"
    run_consumer "$dir/consumer_cpp" "C++ consumer ok"
}

cmake_consumer find_package -DCMAKE_PREFIX_PATH="$prefix"
# Another major version is another SONAME: the package must refuse it.
mkdir -p "$work/major7src"
sed 's/find_package(nepdi 6.1 /find_package(nepdi 7 /' "$here/project/CMakeLists.txt" >"$work/major7src/CMakeLists.txt"
grep -q 'find_package(nepdi 7 ' "$work/major7src/CMakeLists.txt" || fail "could not make the major-7 project"
if cmake -S "$work/major7src" -B "$work/major7" -DCMAKE_PREFIX_PATH="$prefix" >"$work/major7.log" 2>&1; then
    fail "find_package(nepdi 7) accepted version 6"
fi
grep -q "6.1.137" "$work/major7.log" || { cat "$work/major7.log"; fail "find_package(nepdi 7) failed for another reason"; }

step "pkg-config consumer"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion nepdi)" = 6.1.137 ] || fail "pkg-config version"
pcflags=$(pkg-config --cflags nepdi)
pclibs=$(pkg-config --libs nepdi)
rpath="-Wl,-rpath,$(pkg-config --variable=libdir nepdi)"
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -pedantic-errors -Werror $pcflags "$here/consumer.c" -o "$work/pc_c" $pclibs "$rpath" ||
    fail "pkg-config C build"
# shellcheck disable=SC2086
"$cxx" -std=c++17 -Wall -Wextra -pedantic-errors -Werror $pcflags "$here/consumer.cpp" -o "$work/pc_cpp" $pclibs \
    "$rpath" || fail "pkg-config C++ build"
run_consumer "$work/pc_c" "C consumer ok"
run_consumer "$work/pc_cpp" "C++ consumer ok"

cmake_consumer subdirectory -DNEPDI_SOURCE_DIR="$root"
cmake_consumer fetchcontent -DNEPDI_SOURCE_DIR="$root"

step "manual pages"
export MANWIDTH=80
for page in "$root"/docs/man/*.3; do
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page"
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
export MANPATH="$prefix/share/man"
text=$(man nepdi 2>&1) || fail "man nepdi with MANPATH=$MANPATH: $text"
grep -q "data-integrity primitives" <<<"$text" || fail "man nepdi shows another page"
for name in nepsGFMul_8u nepsPolyGFGCD_8u nepsRSDecodeEE_8u nepMalloc; do
    text=$(man "$name" 2>&1) || fail "man $name: $text"
    grep -q "$name" <<<"$text" || fail "man $name shows another page"
done

# Every page's example is a complete program: it must build against the
# installed copy and run cleanly.
step "manual page examples"
for page in "$root"/docs/man/*.3; do
    name=$(basename "$page" .3)
    src=$work/man_$name.c
    sed -n '/^\.EX/,/^\.EE/p' "$page" | sed '1d;$d' | sed -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$src"
    [ -s "$src" ] || fail "$name has no example"
    # shellcheck disable=SC2086
    "$cc" -std=c99 -Wall -Wextra -Werror $pcflags "$src" -o "$work/man_$name" $pclibs "$rpath" ||
        fail "the example of $name does not build"
    "$work/man_$name" >"$work/man_$name.out" || fail "the example of $name exited with $?"
done

step "README example"
awk '/^## A first program/ { on = 1 } on && /^```c$/ { code = 1; next } code && /^```$/ { exit } code' \
    "$root/README.md" >"$work/readme.c"
[ -s "$work/readme.c" ] || fail "README has no first program"
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror $pcflags "$work/readme.c" -o "$work/readme" $pclibs "$rpath" ||
    fail "the README example does not build"
out=$("$work/readme") || fail "the README example exited with $?"
[ "$out" = "status 0: hello, nepdi" ] || fail "the README example printed '$out'"

tool=$(find "$build/tools" -name nepdi-rs -type f -perm -u+x -print -quit 2>/dev/null || true)
if [ -n "$tool" ]; then
    step "installed tool"
    [ -x "$prefix/bin/nepdi-rs" ] || fail "nepdi-rs not installed"
    # Run from the prefix with no library path set: it must find its libraries.
    env -u LD_LIBRARY_PATH "$prefix/bin/nepdi-rs" --version >/dev/null || fail "the installed nepdi-rs does not run"
fi

echo "consumer tests passed"
