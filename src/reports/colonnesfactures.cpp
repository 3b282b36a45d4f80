/*
 * Completes the records of three printed sources with columns their queries may lack. The source's
 * name picks the case: a receipt's figures come from the record itself, while the heating and TEOM
 * invoices look up the person whose code the record carries. Each distinct person is queried once,
 * then his details are copied to his records by code. New columns go at the end, so column
 * positions found earlier stay valid.
 */
#include "colonnesfactures.h"

#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "invoicing/adresseappartement.h"
#include "invoicing/nb2mot.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Etats {

namespace {

// The columns a source's records are given, when it lacks them, from the
// staff row of the person `code` of each record.
const QStringList ColonnesAdresse = {
    QStringLiteral("Adresse_appartement"), QStringLiteral("Adresse_appartement_complement"),
    QStringLiteral("Adresse_appartement_cp"), QStringLiteral("Adresse_appartement_ville")};

// What a TEOM invoice prints of its occupant and his establishment, as the
// rent invoice's source names them.
const QList<std::pair<QString, QString>> ColonnesOccupant = {
    {QStringLiteral("Civilité"), QStringLiteral("Personnel.Civilité")},
    {QStringLiteral("Nom"), QStringLiteral("Personnel.Nom")},
    {QStringLiteral("Prénom"), QStringLiteral("Personnel.Prénom")},
    {QStringLiteral("Numero appartement"), QStringLiteral("Personnel.[Numero appartement]")},
    {QStringLiteral("Libelle"), QStringLiteral("Etablissement.Libelle")},
    {QStringLiteral("Numéro"), QStringLiteral("Etablissement.Numéro")},
    {QStringLiteral("Adresse"), QStringLiteral("Etablissement.Adresse")},
    {QStringLiteral("Adresse 2"), QStringLiteral("Etablissement.[Adresse 2]")},
    {QStringLiteral("Code postal"), QStringLiteral("Etablissement.[Code postal]")},
    {QStringLiteral("Ville"), QStringLiteral("Etablissement.Ville")},
    {QStringLiteral("Libelle du compte"), QStringLiteral("Etablissement.[Libelle du compte]")},
    {QStringLiteral("Centre CCP"), QStringLiteral("Etablissement.[Centre CCP]")},
    {QStringLiteral("Numéro CCP"), QStringLiteral("Etablissement.[Numéro CCP]")},
    {QStringLiteral("Grade chef"), QStringLiteral("Etablissement.[Grade chef]")},
    {QStringLiteral("Nom chef"), QStringLiteral("Etablissement.[Nom chef]")},
    {QStringLiteral("Grade signataire"), QStringLiteral("Etablissement.[Grade signataire]")},
    {QStringLiteral("Nom signatiare"), QStringLiteral("Etablissement.[Nom signatiare]")},
    {QStringLiteral("Annee_en_cours"), QStringLiteral("Constantes.Annee_en_cours")},
};

// Appends the column `nom` (when the records lack it) with the value
// `valeur` gives each record.
template <typename F>
void ajouter(LignesEtat& lignes, const QString& nom, const QString& type, F valeur) {
    // A column the source already has is kept and `valeur` is not called, so the query's value
    // wins over the computed one.
    if (indiceColonne(lignes, nom) >= 0)
        return;
    // Heading and values must grow together: a value is found by its column's position, so a
    // record left without one would be out of step with `colonnes`.
    lignes.colonnes.append({nom, type});
    for (QVariantList& ligne : lignes.lignes)
        ligne << valeur(ligne);
}

// The money received on each invoice of the receipts' source.
void ajouterMontantRecu(const QString& source, LignesEtat& lignes) {
    const qsizetype regle = colonneRequise(lignes, source, QStringLiteral("Regle"));
    const qsizetype total = colonneRequise(lignes, source, QStringLiteral("Total"));
    const qsizetype acompte = colonneRequise(lignes, source, QStringLiteral("Acompte"));
    // A settled invoice counts for its whole Total whatever its Acompte; otherwise the Acompte
    // counts. With Total 512.30 and Acompte 100, the result is 512.30 when Regle is true and 100
    // when it is false.
    const auto recu = [&](const QVariantList& l) {
        return arrondiPair(ValeursBase::booleen(l[regle]) ? ValeursBase::nombre(l[total])
                                                          : ValeursBase::nombre(l[acompte]),
                           2);
    };
    ajouter(lignes, QStringLiteral("Montant recu lettre"), QStringLiteral("TEXT"),
            [&](const QVariantList& l) {
                return Declarations::montantEnLettres(recu(l), Session::courante().Symbole_monnaie);
            });
    ajouter(lignes, QStringLiteral("Montant recu"), QStringLiteral("DOUBLE"),
            [&](const QVariantList& l) { return recu(l); });
}

// The staff rows (with their establishment) of the persons the records
// name in column `code`, by code.
QHash<QString, QSqlRecord> occupants(const QSqlDatabase& db, const LignesEtat& lignes,
                                     qsizetype code) {
    QStringList selection;
    // Each expression gets its column name as alias, as in `Personnel.Nom AS [Nom]`, because
    // ajouterOccupant reads the values back by that name.
    for (const auto& [nom, expression] : ColonnesOccupant)
        selection << QStringLiteral("%1 AS [%2]").arg(expression, nom);
    // Prepared once and run again for each person. The LEFT JOIN keeps a person without an
    // establishment, whose establishment columns are then Null. Constantes has no join condition:
    // it lends its year to the row, and if it were empty nobody would be found.
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral("SELECT Personnel.[Code personnel], Personnel.Etablissement, "
                           "Personnel.Adresse_appartement, "
                           "Personnel.Adresse_appartement_complement, "
                           "Personnel.Adresse_appartement_cp, Personnel.Adresse_appartement_ville, "
                           "%1 FROM Constantes, Personnel LEFT JOIN "
                           "Etablissement ON Etablissement.[Code établissement] = "
                           "Personnel.Etablissement WHERE Personnel.[Code personnel] = ?")
                .arg(selection.join(QStringLiteral(", "))));
    QHash<QString, QSqlRecord> r;
    for (const QVariantList& ligne : lignes.lignes) {
        const QString cle = ligne[code].toString();
        // Records sharing a person cost one query: codes 12, 12 and 15 run it twice.
        if (r.contains(cle))
            continue;
        Sql::lier(q, 0, ligne[code]);
        Sql::executerPrepare(q);
        // An unknown code is stored with an empty record, so it is not queried again and
        // ajouterOccupant can tell it from a person found.
        r.insert(cle, Sql::suivant(q) ? q.record() : QSqlRecord());
        q.finish();
    }
    return r;
}

// The occupant's dwelling address (and, with `avecOccupant`, who he is and
// his establishment) on each record, from column `code`.
void ajouterOccupant(const QSqlDatabase& db, LignesEtat& lignes, qsizetype code,
                     bool avecOccupant) {
    const QHash<QString, QSqlRecord> parCode = occupants(db, lignes, code);
    Facturation::AdressesAppartement adresses(db);
    QHash<QString, Facturation::AdresseAppartement> adresseParCode;
    // Unknown persons get no entry here; the lookup below then yields a default
    // AdresseAppartement, so their records still receive the address columns.
    for (auto it = parCode.cbegin(); it != parCode.cend(); ++it)
        if (!it.value().isEmpty())
            adresseParCode.insert(it.key(), adresses.pour(it.value()));
    const auto adresse = [&](const QVariantList& l) {
        return adresseParCode.value(l[code].toString());
    };
    ajouter(lignes, ColonnesAdresse[0], QStringLiteral("TEXT"),
            [&](const QVariantList& l) { return adresse(l).adresse; });
    ajouter(lignes, ColonnesAdresse[1], QStringLiteral("TEXT"),
            [&](const QVariantList& l) { return adresse(l).complement; });
    ajouter(lignes, ColonnesAdresse[2], QStringLiteral("TEXT"),
            [&](const QVariantList& l) { return adresse(l).codePostal; });
    ajouter(lignes, ColonnesAdresse[3], QStringLiteral("TEXT"),
            [&](const QVariantList& l) { return adresse(l).ville; });
    if (!avecOccupant)
        return;
    // For an unknown code the stored row is empty and gives an invalid QVariant, which still fills
    // the record's place in the column.
    for (const auto& [nom, expression] : ColonnesOccupant)
        ajouter(
            lignes, nom,
            nom == QLatin1String("Annee_en_cours") ? QStringLiteral("LONG")
                                                   : QStringLiteral("TEXT"),
            [&](const QVariantList& l) { return parCode.value(l[code].toString()).value(nom); });
}

} // namespace

// Source names are compared without regard to case, and a source that is none of the three leaves
// the records untouched.
void ajouterColonnesFactures(const QSqlDatabase& db, const QString& source, LignesEtat& lignes) {
    if (source.compare(QLatin1String("Etat quittance loyer"), Qt::CaseInsensitive) == 0) {
        ajouterMontantRecu(source, lignes);
    } else if (source.compare(QLatin1String("Etat facture chauffage"), Qt::CaseInsensitive) == 0) {
        // The heating source holds the person in Code personnel, the TEOM source in Numero
        // personnel; both are matched against Personnel.[Code personnel].
        ajouterOccupant(db, lignes,
                        colonneRequise(lignes, source, QStringLiteral("Code personnel")), false);
    } else if (source.compare(QLatin1String("Factures TEOM"), Qt::CaseInsensitive) == 0) {
        ajouterOccupant(db, lignes,
                        colonneRequise(lignes, source, QStringLiteral("Numero personnel")), true);
    }
}

} // namespace Etats
