/*
 * Reads, checks and stores general meter readings in Index_generaux, where a row is addressed by
 * its rowid. lire returns one establishment's series for one energy with those keys, and
 * enregistrer uses the key's presence to choose between updating and inserting. Text from the grid
 * becomes a number through lireIndex, while enregistrer repeats the sign check on the reading it
 * is given, so a value that did not come through lireIndex is checked as well.
 */
#include "indexgeneraux.h"

#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "reference/saisie.h"

#include <QVariantList>

namespace IndexGeneraux {

namespace {

const QString ColonneIndex = QStringLiteral("Index");

[[noreturn]] void refuser(const QString& colonne, const QString& motif) {
    throw LogeraError(NumeroErreur::SaisieInvalide, QStringLiteral("%1 : %2").arg(colonne, motif));
}

// Runs before any SQL in enregistrer and throws on the first rule broken: date, then energy, then
// index.
void verifier(const Releve& r) {
    if (!r.date.isValid())
        refuser(QStringLiteral("Date saisie"),
                QStringLiteral("la date du relevé est obligatoire."));
    const QList<Energie>& liste = energies();
    // Comparing with the first and last entries works because energies() lists its codes in
    // ascending order without a gap: 0 and 7 are refused, 1 and 6 accepted.
    if (r.energie < liste.front().code || r.energie > liste.back().code)
        refuser(QStringLiteral("Energie"),
                QStringLiteral("%1 est refusé, il faut un code de %2 à %3.")
                    .arg(r.energie)
                    .arg(liste.front().code)
                    .arg(liste.back().code));
    // A missing index passes, and so does 0, which is a real reading.
    if (r.index && *r.index < 0)
        refuser(ColonneIndex, QStringLiteral("un relevé ne peut pas être négatif."));
}

// An empty QVariant is bound as Null, so an empty comment is not stored as an empty string.
QVariant ouNul(const QString& texte) {
    return texte.isEmpty() ? QVariant() : QVariant(texte);
}

} // namespace

// Keep the codes ascending and contiguous: verifier takes its limits from both ends of this list.
const QList<Energie>& energies() {
    static const QList<Energie> liste = {
        {1, QStringLiteral("Eau froide"), QStringLiteral("DataGrid1")},
        {2, QStringLiteral("Eau chaude"), QStringLiteral("DataGrid2")},
        {3, QStringLiteral("Electricité"), QStringLiteral("DataGrid3")},
        {4, QStringLiteral("Gaz de ville"), QStringLiteral("DataGrid4")},
        {5, QStringLiteral("Gaz citerne"), QStringLiteral("DataGrid5")},
        {6, QStringLiteral("Fuel"), QStringLiteral("DataGrid6")},
    };
    return liste;
}

QList<Releve> lire(const QSqlDatabase& db, int etablissement, int energie) {
    // The rowid breaks ties, so readings of the same date come back in a stable order.
    QSqlQuery q = Sql::executer(db,
                                QStringLiteral("SELECT rowid, [Date saisie], [Index], Commentaire "
                                               "FROM Index_generaux WHERE [Code établissement] = ? "
                                               "AND Energie = ? ORDER BY [Date saisie], rowid"),
                                {etablissement, energie});
    QList<Releve> releves;
    while (Sql::suivant(q)) {
        Releve r;
        r.cle = q.value(0).toLongLong();
        r.etablissement = etablissement;
        r.energie = energie;
        r.date = ValeursBase::date(q.value(1));
        // The conversion error does not know which column it concerns; nomme adds that before it
        // goes on. One unreadable index therefore stops the read of the whole series.
        try {
            r.index = ValeursBase::nombreLu(q.value(2));
        } catch (const ValeursBase::NombreIllisible& e) {
            throw e.nomme(ColonneIndex);
        }
        r.commentaire = q.value(3).toString();
        releves.append(r);
    }
    return releves;
}

// Text made only of spaces also counts as no reading, which stays distinct from a typed 0.
std::optional<double> lireIndex(const QString& texte) {
    if (texte.trimmed().isEmpty())
        return std::nullopt;
    return Saisie::nombre(texte, ColonneIndex);
}

qint64 enregistrer(const QSqlDatabase& db, const Releve& releve) {
    verifier(releve);
    // Both statements below name their columns in this order; the UPDATE only appends the key for
    // its WHERE clause. Changing the order here means changing both.
    const QVariantList valeurs = {releve.etablissement, releve.date,
                                  releve.index ? QVariant(*releve.index) : QVariant(),
                                  releve.energie, ouNul(releve.commentaire)};
    if (releve.cle) {
        QSqlQuery q =
            Sql::executer(db,
                          QStringLiteral("UPDATE Index_generaux SET [Code établissement] = ?, "
                                         "[Date saisie] = ?, [Index] = ?, Energie = ?, "
                                         "Commentaire = ? WHERE rowid = ?"),
                          valeurs + QVariantList{*releve.cle});
        // No row matched the key, so the reading was deleted since it was read. Without this test
        // the user's change would be lost silently.
        if (q.numRowsAffected() == 0)
            throw LogeraError(3021, QStringLiteral("Ce relevé n'existe plus : il a été supprimé "
                                                   "entre-temps."));
        return *releve.cle;
    }
    Sql::executer(db,
                  QStringLiteral("INSERT INTO Index_generaux ([Code établissement], "
                                 "[Date saisie], [Index], Energie, Commentaire) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  valeurs);
    // Must directly follow the INSERT on the same connection, as another insertion would change
    // the last key.
    return Sql::derniereCle(db);
}

// A key that no longer exists matches no row and raises no error here.
void supprimer(const QSqlDatabase& db, qint64 cle) {
    Sql::executer(db, QStringLiteral("DELETE FROM Index_generaux WHERE rowid = ?"), {cle});
}

} // namespace IndexGeneraux
