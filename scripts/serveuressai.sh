# A throwaway PostgreSQL server for the tests, sourced by scripts/test:
# made by initdb in a temporary folder, reached only through its Unix
# socket in that folder, and removed with it when the shell exits, whether
# the tests passed or not. Under root, the server runs as the system user
# "postgres" (the server refuses to run as root).

SERVEUR_ESSAI_DOSSIER=""
SERVEUR_ESSAI_LANCEUR=()

# Starts the server and exports LOGERA_TEST_SERVEUR, the URI of its
# maintenance base, which the tests read.
demarrer_serveur_essai() {
    local bin
    bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
        echo "PostgreSQL est introuvable (paquet postgresql)." >&2
        return 1
    fi
    SERVEUR_ESSAI_DOSSIER="$(mktemp -d "${TMPDIR:-/tmp}/logera-serveur.XXXXXX")"
    trap arreter_serveur_essai EXIT
    local utilisateur
    utilisateur="$(id -un)"
    if [ "$(id -u)" -eq 0 ]; then
        utilisateur=postgres
        chown postgres: "$SERVEUR_ESSAI_DOSSIER"
        SERVEUR_ESSAI_LANCEUR=(runuser -u postgres --)
    fi
    "${SERVEUR_ESSAI_LANCEUR[@]}" "$bin/initdb" -D "$SERVEUR_ESSAI_DOSSIER/donnees" \
        -U "$utilisateur" --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
    # The members of the role "logera_mdp" give a password, for the tests of
    # the question asked when libpq has none; any other user is trusted.
    local hba="$SERVEUR_ESSAI_DOSSIER/donnees/pg_hba.conf"
    { echo "local all +logera_mdp scram-sha-256"; cat "$hba"; } >"$hba.neuf"
    cat "$hba.neuf" >"$hba"
    rm -f "$hba.neuf"
    "${SERVEUR_ESSAI_LANCEUR[@]}" "$bin/pg_ctl" -D "$SERVEUR_ESSAI_DOSSIER/donnees" -w \
        -l "$SERVEUR_ESSAI_DOSSIER/journal" \
        -o "-c listen_addresses='' -k $SERVEUR_ESSAI_DOSSIER -c fsync=off" start >/dev/null
    SERVEUR_ESSAI_BIN="$bin"
    "$bin/psql" -q -h "$SERVEUR_ESSAI_DOSSIER" -U "$utilisateur" -d postgres \
        -c "CREATE ROLE logera_mdp NOLOGIN" >/dev/null
    export LOGERA_TEST_SERVEUR="postgresql:///postgres?host=$SERVEUR_ESSAI_DOSSIER&user=$utilisateur"
}

arreter_serveur_essai() {
    [ -n "$SERVEUR_ESSAI_DOSSIER" ] || return 0
    if [ -f "$SERVEUR_ESSAI_DOSSIER/donnees/postmaster.pid" ]; then
        "${SERVEUR_ESSAI_LANCEUR[@]}" "$SERVEUR_ESSAI_BIN/pg_ctl" \
            -D "$SERVEUR_ESSAI_DOSSIER/donnees" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$SERVEUR_ESSAI_DOSSIER"
    SERVEUR_ESSAI_DOSSIER=""
}
