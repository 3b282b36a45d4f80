# Installs the Debian packages Logera needs to build, run and test, when
# some are missing. Sourced by scripts/run and scripts/test.

LOGERA_PAQUETS=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libgl-dev
    libsodium-dev libsqlite3-dev sqlite3 libpq-dev libgtest-dev libbenchmark-dev
    libkainjow-mustache-dev fonts-dejavu-core poppler-utils
    qt6-charts-dev libqt6opengl6-dev
    mdbtools-dev libmdb3 mdbtools libxlsxwriter-dev unzip locales
)

# The locales the program is used and tested under: French formats, and
# the C library's numbers that must stay in the C notation under them.
LOGERA_LOCALES=(fr_FR.UTF-8)

# A throwaway PostgreSQL server, which the tests start in a temporary
# folder to run the database suites on a server too.
LOGERA_PAQUETS_SERVEUR=(postgresql)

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
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ ${#manquants[@]} -gt 0 ]; then
        echo "Installation des paquets : ${manquants[*]}"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}"
    fi
    installer_locales
}

# Generates the locales above that the system lacks.
installer_locales() {
    local manquantes=()
    local l
    for l in "${LOGERA_LOCALES[@]}"; do
        # locale -a spells "fr_FR.UTF-8" as "fr_FR.utf8".
        locale -a 2>/dev/null | grep -qix "${l%%.*}.utf8" || manquantes+=("$l")
    done
    [ ${#manquantes[@]} -eq 0 ] && return 0
    echo "Création des locales : ${manquantes[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for l in "${manquantes[@]}"; do
        if grep -q "^# *$l UTF-8" /etc/locale.gen; then
            $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
        elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
            echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
        fi
    done
    $sudo locale-gen >/dev/null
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
