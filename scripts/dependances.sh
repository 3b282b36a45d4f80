# Installs the Debian packages Logera needs to build, run and test, when
# some are missing. Sourced by scripts/run and scripts/test.

LOGERA_PAQUETS=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n libgl-dev
    libsodium-dev libsqlite3-dev sqlite3 libgtest-dev libbenchmark-dev
    libkainjow-mustache-dev fonts-dejavu-core poppler-utils
    qt6-charts-dev libqt6opengl6-dev
    mdbtools-dev libmdb3 libxlsxwriter-dev unzip
)

# Making and checking the Debian package (scripts/package, and its test).
LOGERA_PAQUETS_PAQUET=(dpkg-dev lintian desktop-file-utils)

# Installs the packages above that are missing, and those given.
installer_dependances() {
    local manquants=()
    local p
    for p in "${LOGERA_PAQUETS[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            manquants+=("$p")
        fi
    done
    [ ${#manquants[@]} -eq 0 ] && return 0
    echo "Installation des paquets : ${manquants[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}"
}

# Configures and builds in build/ (the targets given, or all of them).
construire() {
    local racine
    racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "$racine/build" -j "$(nproc)" --target "$@"
    else
        cmake --build "$racine/build" -j "$(nproc)"
    fi
}
