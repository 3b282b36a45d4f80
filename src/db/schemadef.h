#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The database schema as data: every table, column, default, zero-length
// rule, relation and saved query, each tagged with the schema version that
// brought it, so that a database of any version can be described (and an
// older one brought forward one version at a time).
namespace Schema {

// Versions are decimals: 6.1.1 is 6.11, 10.2.0 is 10.2; 0 is the initial
// database (before 1.5).
constexpr double Initiale = 0.0;
// The version the first release wrote into its databases.
constexpr double VersionInitiale = 1.0;
constexpr double VersionCourante = 10.2;

bool memeVersion(double a, double b);
bool versionAtteinte(double version, double seuil); // version >= seuil

enum class TypeJet { Texte, Double, Simple, Court, Entier, Long, Compteur, Bit, DateHeure, Date };
QString nomType(TypeJet type);

struct ColonneDef {
    QString nom;
    TypeJet type = TypeJet::Texte;
    double depuis = Initiale;
    double supprimeeEn = 0; // the version whose step drops it; 0: kept
    QString defaut;         // default as an SQL literal; empty: none
    double defautDepuis = Initiale;
    bool texteVideAdmis = false; // zero-length text accepted
    double texteVideDepuis = Initiale;
    bool cle = false;     // primary key
    QVariant remplissage; // value written into existing rows when added

    bool presente(double version) const;
};

struct IndexDef {
    QString colonne;
    bool unique = false;
};

struct TableDef {
    QString nom;
    double depuis = Initiale;
    QList<ColonneDef> colonnes;
    QList<IndexDef> index;
    bool uneSeuleLigne = false;

    const ColonneDef* colonne(const QString& nom) const;
};

// An enforced relation: the values of `champEtranger` in `tableEtrangere`
// must exist in `champ` of `table`.
struct RelationDef {
    QString nom;
    QString table;
    QString tableEtrangere;
    QString champ;
    QString champEtranger;
    double depuis = Initiale;
};

// A saved query, stored as a view of the same name.
struct VueDef {
    QString nom;
    double creeeEn = Initiale;
    QList<double> texteFixePar; // the versions whose step wrote its text
    QString sql;                // the text at the current version
};

const QList<TableDef>& tables();
// The tables of a version in an order where each one comes after those its
// relations name: a server checks that a relation's table exists when it
// is made, and rows are copied into a table after those they refer to.
QList<const TableDef*> tablesAvantLeursLiens(double version);
const TableDef& table(const QString& nom);
const QList<RelationDef>& relations();
const QList<VueDef>& vues();

// The one row of Declaration_fiscale: monthly amounts for one room
// (Tranche_n_Piece_1) and per room (Tranche_n_Piece_x), brackets 1 to 8.
struct LigneBareme {
    double piece1;
    double pieceX;
};
const QList<LigneBareme>& baremeInitial();

// The values of the one row of Declaration_fiscale, by column.
QVariantMap valeursBareme();

// The CREATE TABLE statement, in the program's SQL, of a table as it stands
// at `version`.
QString creationTable(const TableDef& table, double version);

// The CREATE INDEX statement of one of the table's indexes. Indexes keep
// the plain byte order: one ordered by the program's French comparison
// would look damaged to other SQLite tools, whose NOCASE differs.
QString creationIndex(const TableDef& table, const IndexDef& index);

// The CREATE VIEW statement of a saved query, with its current text.
QString creationVue(const VueDef& vue);

} // namespace Schema
