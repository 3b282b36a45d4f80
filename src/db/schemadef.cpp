/*
 * Turns the schema held as data into SQL text for a chosen version. The lists come from tables(),
 * relations() and baremeInitial(), and the functions here filter them by version and join the
 * pieces into CREATE statements. Where a version decides what is kept, the comparison goes through
 * versionAtteinte(), so a column, a default, a zero-length rule and a relation follow one rule.
 * Nothing here touches a database or keeps state of its own: the caller runs the statements. With
 * enforced relations, tables are to be made in the order given by tablesAvantLeursLiens(), because
 * creationTable() writes the foreign keys inside the table's own statement.
 */
#include "schemadef.h"

#include "common/logeraerror.h"

#include <algorithm>
#include <cmath>

namespace Schema {

// Versions are decimals held in binary, so a stored 6.11 may differ in its last digits from the
// literal. The tolerance absorbs that and stays far below 0.01, the gap between neighbours such as
// 6.11 and 6.12.
bool memeVersion(double a, double b) {
    return std::fabs(a - b) < 1e-6;
}

// Versions are ordered as plain decimals: 6.1, 6.11, 6.12, then 6.2. Equality goes through
// memeVersion(), so a version a hair below its threshold still counts as having reached it; a bare
// >= could skip a column or a relation there.
bool versionAtteinte(double version, double seuil) {
    return version > seuil || memeVersion(version, seuil);
}

QString nomType(TypeJet type) {
    // There is no default branch, so that a compiler can point out a TypeJet value added later
    // without its word here. definitionColonne() puts the word as it is behind the column's name.
    switch (type) {
    case TypeJet::Texte:
        return QStringLiteral("TEXT");
    case TypeJet::Double:
        return QStringLiteral("DOUBLE");
    case TypeJet::Simple:
        return QStringLiteral("SINGLE");
    case TypeJet::Court:
        return QStringLiteral("SHORT");
    case TypeJet::Entier:
        return QStringLiteral("INTEGER");
    case TypeJet::Long:
        return QStringLiteral("LONG");
    case TypeJet::Compteur:
        return QStringLiteral("COUNTER");
    case TypeJet::Bit:
        return QStringLiteral("BIT");
    case TypeJet::DateHeure:
        return QStringLiteral("DATETIME");
    case TypeJet::Date:
        return QStringLiteral("DATE");
    }
    // Reached only by a value outside the enumeration; the column would then be written with no
    // type.
    return {};
}

bool ColonneDef::presente(double version) const {
    // Zero must be tested apart: it means kept, yet every version from 0 up has reached it, so
    // without the test each column that is kept would count as dropped.
    return versionAtteinte(version, depuis) &&
           (supprimeeEn == 0.0 || !versionAtteinte(version, supprimeeEn));
}

// Gives a pointer into this table's own list, valid as long as the table and its list are left
// alone, or null when no name matches. The version is not looked at: a column that is dropped or
// not yet added is found too, and presente() tells whether it counts.
const ColonneDef* TableDef::colonne(const QString& nomColonne) const {
    for (const ColonneDef& c : colonnes) {
        if (c.nom.compare(nomColonne, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// The reference points into the static list of tables() and may be kept. An unknown name throws
// instead of giving a null, so a caller needs no test after the call.
const TableDef& table(const QString& nom) {
    for (const TableDef& t : tables()) {
        if (t.nom.compare(nom, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw LogeraError(NumeroErreur::Generique, QStringLiteral("Table inconnue : ") + nom);
}

namespace {

// Names hold spaces, accents and even SQL words ("date limite", "Index"), which the brackets make
// usable. The name goes in unchanged, so it must not itself hold a closing bracket.
QString crochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

// Writes one column as it stands at `version`: Radiateur gives "[Radiateur] DOUBLE" at 1.0 and
// "[Radiateur] DOUBLE DEFAULT 0" from 1.5. The caller has already left out the columns that are
// not present at that version.
QString definitionColonne(const ColonneDef& c, double version) {
    QString d = crochets(c.nom) + QLatin1Char(' ') + nomType(c.type);
    // A counter key gets no PRIMARY KEY words: "[Code personnel] COUNTER" stands alone, while
    // Grade's key is written "[Code grade] INTEGER PRIMARY KEY".
    if (c.cle && c.type != TypeJet::Compteur)
        d += QStringLiteral(" PRIMARY KEY");
    // The default is pasted as SQL, so a text default would have to bring its own quotes.
    if (!c.defaut.isEmpty() && versionAtteinte(version, c.defautDepuis))
        d += QStringLiteral(" DEFAULT ") + c.defaut;
    // The version mark counts only together with the flag: texteVideDepuis is set on each column,
    // even on those that never accept a zero-length text.
    const bool videAdmis = c.texteVideAdmis && versionAtteinte(version, c.texteVideDepuis);
    // Insee, which accepts zero-length text from 2.0, carries this check at 1.5 and loses it at
    // 2.0. Null still passes, since an SQL check fails only when its test is false.
    if (c.type == TypeJet::Texte && !videAdmis)
        d += QStringLiteral(" CHECK (%1 <> '')").arg(crochets(c.nom));
    return d;
}

} // namespace

// Builds the statement in three passes: the columns present at `version`, their order, then the
// relations in which this table is the referring side.
QString creationTable(const TableDef& t, double version) {
    QList<ColonneDef> presentes;
    for (const ColonneDef& c : t.colonnes) {
        if (c.presente(version))
            presentes << c;
    }
    // A column added to an existing table goes to its end, so ordering by version gives a table
    // made at once the same column order as one brought forward step by step. The sort must be
    // stable: the many columns that share a version keep their declared order.
    std::stable_sort(presentes.begin(), presentes.end(),
                     [](const ColonneDef& a, const ColonneDef& b) { return a.depuis < b.depuis; });
    QStringList parties;
    for (const ColonneDef& c : presentes)
        parties << definitionColonne(c, version);
    // The foreign key belongs to the CREATE TABLE because SQLite cannot add one to an existing
    // table. The names are compared exactly here, unlike in table(), so a relation must spell its
    // tables just as they are declared.
    for (const RelationDef& r : relations()) {
        if (r.tableEtrangere == t.nom && versionAtteinte(version, r.depuis)) {
            // The four names are given in one arg() call, which fills the places in a single pass;
            // chained calls could take a percent sign and digit inside a name for a place.
            // Personnel gets "CONSTRAINT [GradePersonnel] FOREIGN KEY ([Grade]) REFERENCES [Grade]
            // ([Code grade])".
            parties << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                           .arg(crochets(r.nom), crochets(r.champEtranger), crochets(r.table),
                                crochets(r.champ));
        }
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(crochets(t.nom), parties.join(QStringLiteral(", ")));
}

// Takes, turn after turn, the first table that waits for no other. Personnel is declared before
// Grade but refers to it, so Consommations, Etablissement and Grade are taken first, and Personnel
// follows right after Grade. Below 3.0 Declaration_fiscale is left out. The pointers lead into the
// static list of tables().
QList<const TableDef*> tablesAvantLeursLiens(double version) {
    QList<const TableDef*> restantes, ordre;
    for (const TableDef& t : tables()) {
        if (versionAtteinte(version, t.depuis))
            restantes << &t;
    }
    // A table waits while one that it refers to is still in `restantes`; the list is captured by
    // reference, so the answer changes as tables are taken. A table absent at this version is not
    // in the list and holds nobody back.
    auto attend = [&](const TableDef* t) {
        for (const RelationDef& r : relations()) {
            // A relation of a table to itself is skipped, otherwise that table would wait for
            // itself and never be ready.
            if (r.tableEtrangere != t->nom || r.table == t->nom ||
                !versionAtteinte(version, r.depuis))
                continue;
            for (const TableDef* autre : std::as_const(restantes)) {
                if (autre->nom == r.table)
                    return true;
            }
        }
        return false;
    };
    // Each turn removes exactly one table, ready or not, so the loop ends even when relations form
    // a circle.
    while (!restantes.isEmpty()) {
        const auto prete = std::find_if(restantes.begin(), restantes.end(),
                                        [&](const TableDef* t) { return !attend(t); });
        // Relations that loop would leave no table ready: the rest keeps
        // its order.
        const auto prise = prete == restantes.end() ? restantes.begin() : prete;
        // The pointer is copied out before the erase, which makes the iterator invalid.
        ordre << *prise;
        restantes.erase(prise);
    }
    return ordre;
}

// The keys must match the column names that declarationFiscale() builds. Brackets count from 1 and
// the list from 0: the third line, {51, 32}, gives Tranche_3_Piece_1 = 51 and Tranche_3_Piece_x =
// 32.
QVariantMap valeursBareme() {
    QVariantMap valeurs;
    for (int n = 1; n <= baremeInitial().size(); ++n) {
        const LigneBareme& l = baremeInitial()[n - 1];
        valeurs.insert(QStringLiteral("Tranche_%1_Piece_1").arg(n), l.piece1);
        valeurs.insert(QStringLiteral("Tranche_%1_Piece_x").arg(n), l.pieceX);
    }
    return valeurs;
}

// SQLite keeps index names in one space for the whole database, so the table's name is part of the
// index name: three invoice tables each have an index on "Numero personnel". For Consommations the
// result is "CREATE UNIQUE INDEX [Consommations Code personnel] ON [Consommations] ([Code
// personnel] COLLATE BINARY)".
QString creationIndex(const TableDef& t, const IndexDef& i) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4 COLLATE BINARY)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
             crochets(t.nom + QLatin1Char(' ') + i.colonne), crochets(t.nom), crochets(i.colonne));
}

// No version is asked for, because the view's text is kept only as it stands at the current one.
// The tables and columns it reads should therefore already be at that version.
QString creationVue(const VueDef& vue) {
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(crochets(vue.nom), vue.sql);
}

} // namespace Schema
