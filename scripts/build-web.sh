#!/usr/bin/env bash
# Builds the browser version of Breakwall (WebAssembly and WebGL 2) into build/web/: index.html,
# its service worker, manifest and icons, and breakwall.js, breakwall.wasm and breakwall.data
# (the assets and fonts) under names made from their contents, ready to be served.
#
#   scripts/build-web.sh          (BUILD_JOBS sets how many compilers run at once)
#
# The libraries that the desktop build links from Debian's binary packages (Bullet, Dear ImGui,
# pugixml) are compiled for WebAssembly from Debian's source packages of the same release. They
# are fetched with apt-get through an apt configuration of this build's own (its own source
# list and lists folder under build/web-deps/apt), so the machine's apt sources stay as they
# are; the unpacked sources and the compiled libraries are kept under build/web-deps/ and
# reused. Header-only libraries (GLM, nlohmann-json, fmt, stb) are used as they are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${BUILD_JOBS:-$(nproc)}
DEPS=$ROOT/build/web-deps
TREE=$ROOT/build/web-cmake
OUT=$ROOT/build/web
SOURCE_PACKAGES=(bullet imgui pugixml)

say() { echo "build-web: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

# The compiler's JavaScript tools use Debian's node modules (acorn), which a node not built by
# Debian does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

for tool in em++ emar cmake ninja apt-get dpkg-source; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# ---- the libraries' sources -----------------------------------------------------------------

# The Debian archive that this machine installs from: apt's own view of its binary package
# lists (the first release without a suffix such as -updates or -security), or, before the lists
# were ever fetched, the first such entry of the machine's source files.
debian_archive() {
  local found
  found=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
    awk '$2 !~ /-/ { print; exit }')
  if [ -z "$found" ]; then
    found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break;
                         if ($(i + 1) !~ /-/) { print $i, $(i + 1); exit } }')
  fi
  if [ -z "$found" ]; then
    found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk 'tolower($1) == "types:" { deb = / deb( |$)/ } tolower($1) == "uris:" { uri = $2 }
           tolower($1) == "suites:" && deb { for (i = 2; i <= NF; i++) if ($i !~ /-/) { print uri, $i; exit } }')
  fi
  echo "$found"
}

fetch_sources() {
  local apt=$DEPS/apt missing=()
  for package in "${SOURCE_PACKAGES[@]}"; do
    [ -f "$DEPS/src/$package/.unpacked" ] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local archive
  archive=$(debian_archive)
  [ -n "$archive" ] || fail "apt names no Debian archive to fetch the sources of ${missing[*]} from"
  rm -rf "$apt"
  mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial" "$DEPS/download" "$DEPS/src"
  echo "deb-src $archive main" >"$apt/sources.list"
  local options=(
    -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o "APT::Sandbox::User=root" -qq
  )
  say "fetching the sources of ${missing[*]} ($archive)"
  apt-get "${options[@]}" update
  (cd "$DEPS/download" && apt-get "${options[@]}" source --download-only "${missing[@]}")
  for package in "${missing[@]}"; do
    local dsc
    dsc=$(ls "$DEPS/download/${package}"_*.dsc | sort -V | tail -n 1)
    rm -rf "$DEPS/src/$package"
    # dpkg-source checks the files against the description's checksums (apt checked the
    # description against the archive's signed index) and applies Debian's patches.
    dpkg-source -x "$dsc" "$DEPS/src/$package" >"$DEPS/download/$package.unpack.log" 2>&1 ||
      fail "could not unpack $dsc (see $DEPS/download/$package.unpack.log)"
    touch "$DEPS/src/$package/.unpacked"
  done
}

# ---- the libraries, compiled for WebAssembly ------------------------------------------------

# The flags every WebAssembly object of the game is compiled with; the libraries must share
# them (exceptions, above all) with the code that links them.
LIBRARY_FLAGS=(-O2 -fexceptions)
PREFIX=$DEPS/prefix

# Compiles the sources given after the library's name into $PREFIX/lib/lib<name>.a, in
# parallel, unless the library was made from the same sources with the same flags since the
# sources last changed.
build_library() {
  local name=$1 flags=() sources=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  sources=("$@")
  local archive=$PREFIX/lib/lib$name.a stamp=$PREFIX/lib/lib$name.made
  local made="${LIBRARY_FLAGS[*]} ${flags[*]} -- ${sources[*]}"
  if [ -f "$archive" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made" ] &&
    [ -z "$(find "${sources[@]}" -newer "$archive" | head -n 1)" ]; then
    return 0
  fi
  say "compiling $name"
  local objects=$DEPS/obj/$name
  rm -rf "$objects"
  mkdir -p "$objects" "$PREFIX/lib"
  printf '%s\n' "${sources[@]}" |
    xargs -P "$JOBS" -I{} sh -c 'em++ -std=c++17 -w "$@" -c "{}" -o "'"$objects"'/$(basename "{}").o"' sh \
      "${LIBRARY_FLAGS[@]}" "${flags[@]}"
  rm -f "$archive"
  emar rcs "$archive" "$objects"/*.o
  echo "$made" >"$stamp"
}

build_libraries() {
  local bullet=$DEPS/src/bullet/src imgui=$DEPS/src/imgui pugixml=$DEPS/src/pugixml/src
  # Bullet's single-file builds of its three libraries.
  build_library BulletDynamics -I"$bullet" -- "$bullet/btBulletDynamicsAll.cpp"
  build_library BulletCollision -I"$bullet" -- "$bullet/btBulletCollisionAll.cpp"
  build_library LinearMath -I"$bullet" -- "$bullet/btLinearMathAll.cpp"
  # Dear ImGui as Debian builds it: the text and packing code comes from the installed stb.
  build_library imgui -I"$imgui" -I"$PREFIX/include" \
    -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION '-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>' \
    -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION '-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>' \
    -- "$imgui/imgui.cpp" "$imgui/imgui_draw.cpp" "$imgui/imgui_tables.cpp" "$imgui/imgui_widgets.cpp"
  build_library pugixml -- "$pugixml/pugixml.cpp"
  # stb's implementations, as Debian's libstb carries them.
  build_library stb -I"$PREFIX/include" -- "$ROOT/cmake/web/stb.cpp"
}

# The installed header-only libraries, each seen through a folder of its own so that the
# machine's other headers (its C library above all) stay out of the WebAssembly build.
link_headers() {
  mkdir -p "$PREFIX/include"
  local header
  for header in glm nlohmann fmt stb; do
    [ -d "/usr/include/$header" ] || fail "/usr/include/$header is missing (scripts/install-deps.sh installs it)"
    ln -sfn "/usr/include/$header" "$PREFIX/include/$header"
  done
}

# pkg-config and CMake package files that describe the libraries above as the desktop build's
# packages do, so the project's CMake files find them under the same names.
describe_packages() {
  local pc=$PREFIX/lib/pkgconfig cmake=$PREFIX/lib/cmake
  mkdir -p "$pc" "$cmake"
  cat >"$pc/bullet.pc" <<EOF
Name: bullet
Description: Bullet physics, compiled for WebAssembly
Version: web
Libs: -L$PREFIX/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I$DEPS/src/bullet/src
EOF
  cat >"$pc/imgui.pc" <<EOF
Name: imgui
Description: Dear ImGui, compiled for WebAssembly
Version: web
Libs: -L$PREFIX/lib -limgui -lstb
Cflags: -I$DEPS/src/imgui
EOF
  cat >"$pc/glesv2.pc" <<EOF
Name: glesv2
Description: OpenGL ES 3 on WebGL 2, from the compiler's own library
Version: web
Libs:
Cflags:
EOF
  cat >"$pc/openal.pc" <<EOF
Name: openal
Description: OpenAL on the page's Web Audio, from the compiler's own library
Version: web
Libs: -lopenal
Cflags:
EOF
  local package
  for package in pugixml fmt nlohmann_json glm; do
    mkdir -p "$cmake/$package"
    cp "$ROOT/cmake/web/$package-config.cmake" "$cmake/$package/"
  done
}

fetch_sources
link_headers
build_libraries
describe_packages

# ---- the game ----------------------------------------------------------------------------------

TOOLCHAIN=$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
[ -f "$TOOLCHAIN" ] || fail "the compiler's CMake toolchain file is missing ($TOOLCHAIN)"
if [ ! -f "$TREE/build.ninja" ]; then
  PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig cmake -S . -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBREAKWALL_WEB_PREFIX="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
fi
PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig cmake --build "$TREE" --target breakwall -- -j"$JOBS"

# ---- what is served ----------------------------------------------------------------------------

# The page, its service worker, manifest and icons, and the game's files under names made from
# their contents, each with a Brotli copy (cmake/web/stage-page.mjs).
node cmake/web/stage-page.mjs "$TREE/app" "$OUT" >/dev/null
say "built $OUT"
