/*
 * Reads, saves, deletes and lists the establishments. The list from champs() drives the record:
 * its order fixes the columns of the SELECT, the values bound on saving and the positions read
 * back, so the three cannot be changed apart. Saving checks the lengths, then updates or inserts
 * depending on whether the record has a code. Deleting is refused while staff are attached. The
 * grid has its own shorter list of columns.
 */
#include "etablissements.h"

#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "reference/enregistrementrecalcul.h"

#include <QStringList>
#include <QVariantList>

namespace Etablissements {

namespace {

// Column names here hold spaces and accents, as in [Code postal], and SQL needs them delimited.
QString crochets(const QString& colonne) {
    return QLatin1Char('[') + colonne + QLatin1Char(']');
}

// Same order as champs(): lire and enregistrer pair columns and values by position.
QStringList colonnesTexte() {
    QStringList c;
    for (const Champ& champ : champs())
        c << crochets(champ.colonne);
    return c;
}

// Stops at the first text that is too long and names its box. The length is counted in QString
// units, and a text missing from the record counts as empty and passes.
void verifierLongueurs(const Fiche& fiche) {
    for (const Champ& champ : champs()) {
        const qsizetype longueur = fiche.textes.value(champ.colonne).size();
        if (longueur > LongueurMaximum)
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("%1 : le texte compte %2 caractères, %3 au plus sont "
                                             "admis.")
                                  .arg(designation(champ))
                                  .arg(longueur)
                                  .arg(LongueurMaximum));
    }
}

// An optional without a value never equals a number, so an unreadable code falls through both
// tests, as does a number that is neither code. The result is then empty instead of a guessed
// heating type.
std::optional<Chauffage> chauffageLu(const QVariant& valeur) {
    const std::optional<double> code = ValeursBase::nombreLu(valeur);
    if (code == static_cast<int>(Chauffage::Collectif))
        return Chauffage::Collectif;
    if (code == static_cast<int>(Chauffage::Individuel))
        return Chauffage::Individuel;
    return std::nullopt;
}

QString personnes(int nombre) {
    return nombre == 1 ? QStringLiteral("1 personne") : QStringLiteral("%1 personnes").arg(nombre);
}

} // namespace

// The last member tells apart boxes whose captions are alike: two are captioned "Code postal -
// Ville :", and "Adresse :" also exists among the administrative ones. The column texts serve both
// as SQL names and as keys of Fiche::textes, so they must match the table to the letter.
const QList<Champ>& champs() {
    static const QList<Champ> liste = [] {
        const QString admin = QStringLiteral("Informations administratives");
        const QString banque = QStringLiteral("Informations bancaires");
        const QString appartements = QStringLiteral("Adresse des appartements");
        const QString codeVille = QStringLiteral("Code postal - Ville :");
        return QList<Champ>{
            {admin, QStringLiteral("RNE:"), QStringLiteral("Numéro"), {}},
            {admin, QStringLiteral("Libelle:"), QStringLiteral("Libelle"), {}},
            {admin, QStringLiteral("Adresse:"), QStringLiteral("Adresse"), {}},
            {admin, QStringLiteral("Adresse 2:"), QStringLiteral("Adresse 2"), {}},
            {admin, QStringLiteral("Code postal:"), QStringLiteral("Code postal"), {}},
            {admin, QStringLiteral("Ville:"), QStringLiteral("Ville"), {}},
            {admin,
             QStringLiteral("Bureau distributeur:"),
             QStringLiteral("Bureau distributeur"),
             {}},
            {admin, QStringLiteral("Académie"), QStringLiteral("Academie"), {}},
            {admin, QStringLiteral("Région / Département"), QStringLiteral("Collectivite"), {}},
            {banque, QStringLiteral("Libelle du compte:"), QStringLiteral("Libelle du compte"), {}},
            {banque, QStringLiteral("Etablissement bancaire:"), QStringLiteral("Centre CCP"), {}},
            {banque, QStringLiteral("Numéro compte:"), QStringLiteral("Numéro CCP"), {}},
            {banque,
             QStringLiteral("Grade du signataire:"),
             QStringLiteral("Grade signataire"),
             {}},
            {banque, QStringLiteral("Nom du signataire:"), QStringLiteral("Nom signatiare"), {}},
            {banque, QStringLiteral("Grade du chef d'étab.:"), QStringLiteral("Grade chef"), {}},
            {banque, QStringLiteral("Nom du chef d'étab.:"), QStringLiteral("Nom chef"), {}},
            {appartements, QStringLiteral("Adresse :"), QStringLiteral("Adresse appartement"),
             QStringLiteral("appartements")},
            {appartements,
             QStringLiteral("Complément d'adresse :"),
             QStringLiteral("Adresse2 appartement"),
             {}},
            {appartements, codeVille, QStringLiteral("Code postal appartement"),
             QStringLiteral("code postal")},
            {appartements, codeVille, QStringLiteral("Ville appartement"), QStringLiteral("ville")},
        };
    }();
    return liste;
}

// Makes a caption fit for a message. "Adresse :" loses its colon, then the space before it, and
// with its precision becomes "Adresse (appartements)"; "Académie" has neither and stays as it is.
QString designation(const Champ& champ) {
    QString nom = champ.libelle.trimmed();
    if (nom.endsWith(QLatin1Char(':')))
        nom = nom.chopped(1).trimmed();
    return champ.precision.isEmpty() ? nom : QStringLiteral("%1 (%2)").arg(nom, champ.precision);
}

Fiche lire(const QSqlDatabase& db, int code) {
    QSqlQuery q = Sql::executer(db,
                                QStringLiteral("SELECT %1, [Code chauffage] FROM Etablissement "
                                               "WHERE [Code établissement] = ?")
                                    .arg(colonnesTexte().join(QStringLiteral(", "))),
                                {code});
    // No row for this code is an error, not an empty record, so a caller never edits an
    // establishment that is not there.
    if (!Sql::suivant(q))
        throw LogeraError(3021, QStringLiteral("L'établissement n°%1 n'existe pas.").arg(code));
    Fiche fiche;
    fiche.code = code;
    const QList<Champ>& liste = champs();
    for (int i = 0; i < liste.size(); ++i)
        fiche.textes.insert(liste[i].colonne, q.value(i).toString());
    // The heating code is selected after the texts, so its position is the size of the list: the
    // twenty texts are at 0 to 19 and the code at 20.
    fiche.chauffage = chauffageLu(q.value(static_cast<int>(liste.size())));
    return fiche;
}

// An update writes all the text columns, not only the changed ones: a text left out of the record
// replaces the stored one with an empty value. To change one field, start from the record given by
// lire.
int enregistrer(const QSqlDatabase& db, const Fiche& fiche) {
    verifierLongueurs(fiche);
    QStringList colonnes = colonnesTexte();
    QVariantList valeurs;
    for (const Champ& champ : champs())
        valeurs << fiche.textes.value(champ.colonne);
    // With no heating type the column is left out of the statement: an update keeps the stored
    // code, even one that lire could not recognise, and an insert leaves the column to the table's
    // default.
    if (fiche.chauffage) {
        colonnes << QStringLiteral("[Code chauffage]");
        valeurs << static_cast<int>(*fiche.chauffage);
    }

    Transaction transaction(db);
    int code = 0;
    // A record with a code is an existing establishment; one without is new and receives its code
    // from the database.
    if (fiche.code) {
        code = *fiche.code;
        QStringList affectations;
        for (const QString& c : std::as_const(colonnes))
            affectations << c + QStringLiteral(" = ?");
        // The code is added after the values because its placeholder, in the WHERE, is the last
        // one.
        QSqlQuery q = Sql::executer(db,
                                    QStringLiteral("UPDATE Etablissement SET %1 WHERE "
                                                   "[Code établissement] = ?")
                                        .arg(affectations.join(QStringLiteral(", "))),
                                    valeurs + QVariantList{code});
        // No row touched means the establishment has gone since it was read. Throwing here skips
        // the commit, and the user learns that the entry was not saved.
        if (q.numRowsAffected() == 0)
            throw LogeraError(3021, QStringLiteral("L'établissement n°%1 n'existe plus : il a "
                                                   "été supprimé entre-temps.")
                                        .arg(code));
    } else {
        // One placeholder per column: 20 without a heating type, 21 with one.
        const QStringList marques(colonnes.size(), QStringLiteral("?"));
        Sql::executer(
            db,
            QStringLiteral("INSERT INTO Etablissement (%1) VALUES (%2)")
                .arg(colonnes.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
            valeurs);
        // Must directly follow the insert: another insert on the same connection would change the
        // last key.
        code = static_cast<int>(Sql::derniereCle(db));
    }
    transaction.valider();
    return code;
}

// The count and the deletions share one transaction, and a refusal leaves it before anything is
// deleted.
void supprimer(const QSqlDatabase& db, int code) {
    Transaction transaction(db);
    const int rattachees =
        Reference::personnesRattachees(db, QStringLiteral("Etablissement"), code);
    if (rattachees > 0) {
        // Read only for the message, once the refusal is certain.
        const QString libelle =
            Sql::valeur(db,
                        QStringLiteral("SELECT Libelle FROM Etablissement WHERE "
                                       "[Code établissement] = ?"),
                        {code})
                .toString();
        // The wording agrees with the count: 1 gives "1 personne" and "cette personne", 3 gives "3
        // personnes" and "ces personnes".
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("L'établissement « %1 » est utilisé par %2 : il ne peut "
                                         "pas être supprimé. Rattachez d'abord %3 à un autre "
                                         "établissement.")
                              .arg(libelle, personnes(rattachees),
                                   rattachees == 1 ? QStringLiteral("cette personne")
                                                   : QStringLiteral("ces personnes")));
    }
    // These rows carry the establishment's code, so they go first and none is left pointing to a
    // deleted establishment.
    Sql::executer(db, QStringLiteral("DELETE FROM Index_generaux WHERE [Code établissement] = ?"),
                  {code});
    Sql::executer(db, QStringLiteral("DELETE FROM Etablissement WHERE [Code établissement] = ?"),
                  {code});
    transaction.valider();
}

// The code breaks ties, so establishments with the same label keep a steady order from one call to
// the next.
QList<Designation> designations(const QSqlDatabase& db) {
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT [Code établissement], Libelle FROM "
                                                   "Etablissement ORDER BY Libelle, [Code "
                                                   "établissement]"));
    QList<Designation> liste;
    while (Sql::suivant(q))
        liste.append({q.value(0).toInt(), q.value(1).toString()});
    return liste;
}

// A selection for the grid: the apartments' address, Academie and Collectivite are not in it.
// Apart from the key, each column is its own caption.
const QList<ColonneListe>& colonnesListe() {
    static const QList<ColonneListe> liste = [] {
        QList<ColonneListe> l{{QStringLiteral("Code établissement"), QStringLiteral("RNE")}};
        for (const char* c :
             {"Libelle", "Numéro", "Adresse", "Adresse 2", "Code postal", "Ville",
              "Bureau distributeur", "Libelle du compte", "Centre CCP", "Numéro CCP",
              "Grade signataire", "Nom signatiare", "Grade chef", "Nom chef", "Code chauffage"})
            l.append({QString::fromUtf8(c), QString::fromUtf8(c)});
        return l;
    }();
    return liste;
}

// The columns come out in the order of colonnesListe(), so a caption can be matched to its column
// by position. Rows are sorted by code here, not by label as in designations().
QSqlQuery liste(const QSqlDatabase& db) {
    QStringList colonnes;
    for (const ColonneListe& c : colonnesListe())
        colonnes << crochets(c.colonne);
    const QString sql = QStringLiteral("SELECT %1 FROM Etablissement ORDER BY "
                                       "[Code établissement]")
                            .arg(colonnes.join(QStringLiteral(", ")));
    return Sql::lecturePourGrille(db, sql);
}

} // namespace Etablissements
