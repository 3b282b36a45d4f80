#!/usr/bin/env bash
# The Debian package, built from this build tree, unpacked into a temporary
# root: its files where a desktop expects them, its dependencies, and the
# installed logera-cli making a base and printing a report with the
# templates it finds under that root. lintian finds no error in it.
#   paquet.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

(cd "$build" && cpack -G DEB -B "$tmp/sortie" >"$tmp/cpack.log") || {
    cat "$tmp/cpack.log"
    exit 1
}
deb="$(ls "$tmp"/sortie/logera_*.deb)"
racine="$tmp/racine"
dpkg-deb -x "$deb" "$racine"

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

for f in usr/bin/logera usr/bin/logera-cli \
    usr/share/logera/aide/logera.html \
    "usr/share/logera/rapports/Facture du loyer.html" \
    usr/share/logera/rapports/communs/etablissement.html \
    usr/share/applications/logera.desktop \
    usr/share/icons/hicolor/scalable/apps/logera.svg \
    usr/share/icons/hicolor/48x48/apps/logera.png \
    usr/share/man/man1/logera-cli.1.gz usr/share/man/man1/logera.1.gz \
    usr/share/doc/logera/copyright usr/share/doc/logera/changelog.gz; do
    [ -e "$racine/$f" ] || echec "$f manque dans le paquet"
done
# Nothing of the build tree or of the old layout.
[ ! -e "$racine/usr/bin/rapports" ] || echec "modèles encore à côté du programme"

depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6core6 libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins qt6-translations-l10n \
    fonts-dejavu-core libxlsxwriter libmdb3; do
    [[ "$depends" == *"$d"* ]] || echec "Depends sans $d : $depends"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$racine/usr/share/applications/logera.desktop"
fi
grep -qE "^Name(\[fr\])?=Logera" "$racine/usr/share/applications/logera.desktop" ||
    echec "entrée de menu sans nom"
grep -q "^Categories=Office;Finance;" "$racine/usr/share/applications/logera.desktop" ||
    echec "entrée de menu hors de Bureautique/Finance"

# The installed tool, run from the temporary root.
export HOME="$tmp"
export LOGERA_CONFIG="$tmp/logera.conf"
unset DISPLAY
cli="$racine/usr/bin/logera-cli"
"$cli" --version | grep -q "^logera-cli " || echec "--version"
"$cli" demo "$tmp/lgr.mdb" --persons 6 >/dev/null
"$cli" report "$tmp/lgr.mdb" 6 --pdf "$tmp/loyer.pdf" >/dev/null
[ -s "$tmp/loyer.pdf" ] || echec "état non écrit"
head -c 5 "$tmp/loyer.pdf" | grep -q "%PDF-" || echec "l'état n'est pas un PDF"
# Without its data folder, the tool says where it looked.
mv "$racine/usr/share/logera" "$racine/usr/share/logera.cache"
if "$cli" report "$tmp/lgr.mdb" 6 --pdf "$tmp/sans.pdf" 2>"$tmp/erreur.txt" >/dev/null; then
    echec "état écrit sans modèles"
fi
grep -q "introuvable" "$tmp/erreur.txt" || echec "message : $(cat "$tmp/erreur.txt")"
mv "$racine/usr/share/logera.cache" "$racine/usr/share/logera"

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb"
fi
echo "paquet vérifié : $(basename "$deb")"
