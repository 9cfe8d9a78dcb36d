# Sourced by the scripts in this folder: makes sure the Debian packages the build needs are
# installed. As root it installs what is missing; otherwise it prints the line to run.

TANDRIMO_PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev \
nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev \
libbenchmark-dev openjdk-17-jdk-headless xvfb xauth clang libclang-rt-14-dev libsfml-dev \
libopenal-dev libmpg123-dev libzip-dev libstb-dev libegl-dev libgles-dev libegl-mesa0 \
libgl1-mesa-dri"

# What the browser build and its test add (scripts/web and the web test install them): Debian's
# Emscripten, the acorn its optimiser needs, Chromium to run the page headless, Python to serve it.
TANDRIMO_WEB_PACKAGES="emscripten node-acorn chromium python3"

tandrimo_missing_packages() {
    local missing=""
    for p in $TANDRIMO_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $p"
    done
    echo "$missing"
}

tandrimo_ensure_packages() {
    local missing
    missing=$(tandrimo_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing Debian packages:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing || {
            echo "error: could not install:$missing" >&2
            return 1
        }
    else
        echo "error: these Debian packages are needed:$missing" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get install -y$missing" >&2
        echo "then run this command again." >&2
        return 1
    fi
}

# Configures (once) and builds a preset.
tandrimo_build() {
    local preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null &&
        cmake --build --preset "$preset" -j "$(nproc)"
}
