#!/usr/bin/env bash
# The browser build: installs what it needs (Debian packages; Bullet from its Debian source
# package), builds the game with emscripten into build/web/ (index.html, index.js, index.wasm and
# index.data, which carries the UI font), and serves it for a try in a browser.
#
# Usage: scripts/web.sh [build]                  build only
#        scripts/web.sh serve [--lan] [--port N]  build, then serve on 127.0.0.1 (--lan: on every
#                                                 interface, for a phone on the same network)
#        scripts/web.sh test                      build, then run the browser test in headless
#                                                 Chromium (tests/web/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build/web
deps=build/web-deps

command=${1:-build}
shift || true
port=8080
host=127.0.0.1
while (($#)); do
  case "$1" in
    --lan) host=0.0.0.0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "web: unknown option \"$1\" (see the top of scripts/web.sh)" >&2; exit 2 ;;
  esac
  shift
done
case "$command" in build|serve|test) ;; *) echo "web: unknown command \"$command\" (build, serve or test)" >&2; exit 2 ;; esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

packages=(emscripten cmake ninja-build xz-utils libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core)
if [ "$command" = test ]; then packages+=(chromium); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v npm >/dev/null && [ "$command" = test ]; then missing+=(npm); fi
if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Bullet, compiled from the sources of the same Debian release (the packaged library is for the host).
bullet_src=$deps/bullet/src
if [ ! -f "$bullet_src/btBulletDynamicsAll.cpp" ]; then
  if ! grep -rqs '^\(Types:.*\)\?deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The source packages come from the same archives as the binary ones.
    echo "web: adding the source packages of apt's archives to its sources"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/contrail-deb-src.sources >/dev/null
    else
      grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/contrail-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -q
  fi
  rm -rf "$deps/bullet" && mkdir -p "$deps/bullet-download"
  (cd "$deps/bullet-download" && apt-get source -q --download-only bullet 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  tarball=$(ls "$deps"/bullet-download/bullet_*.orig.tar.* 2>/dev/null | head -1 || true)
  [ -n "$tarball" ] || { echo "web: cannot fetch Bullet's source package (apt-get source bullet)" >&2; exit 1; }
  mkdir -p "$deps/bullet"
  tar -xf "$tarball" -C "$deps/bullet" --strip-components=1
  rm -rf "$deps/bullet-download"
fi

# The header-only libraries, alone in one folder: the host's other headers must not be seen.
mkdir -p "$deps/include"
for h in glm nlohmann stb; do ln -sfn "/usr/include/$h" "$deps/include/$h"; done
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || { echo "web: the UI font $font is missing (package fonts-dejavu-core)" >&2; exit 1; }

# Debian's emscripten runs offline with its node modules on the path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
emcmake cmake -S web -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONTRAIL_WERROR=$werror \
  -DCONTRAIL_BULLET_SOURCE="$root/$bullet_src" -DCONTRAIL_WEB_HEADERS="$root/$deps/include" \
  -DCONTRAIL_WEB_FONT="$font" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$root/$out" >/dev/null \
  2> >(grep -v '^configure: ' >&2)  # emcmake repeats its command line
cmake --build "$out/cmake"
echo "web: built $out/index.html ($(du -ch "$out"/index.{js,wasm,data} | tail -1 | cut -f1) with its script, wasm and data)"

case "$command" in
  serve)
    echo "web: serving on http://$host:$port/ (Ctrl-C stops)"
    if [ "$host" = 0.0.0.0 ]; then
      echo "web: on a phone on this network, open http://$(hostname -I | awk '{print $1}'):$port/ (see the README for tilt)"
    fi
    exec python3 -m http.server "$port" --bind "$host" --directory "$out"
    ;;
  test)
    exec tests/web/run.sh "$out"
    ;;
esac
