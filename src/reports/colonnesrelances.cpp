/*
 * Turns the unpaid invoices' records into dunning lines as they stand on the day `au`. Records
 * made later or with nothing due are dropped, and the others gain the amount, deadline, lateness
 * and one filled tranche column, in their source's order.
 */
#include "colonnesrelances.h"

#include "db/dbvalues.h"
#include "invoicing/impayes.h"

#include <array>
#include <cmath>

namespace Etats {

namespace {

// The order must follow the values of Impayes::Tranche, since a tranche's number picks its column.
constexpr std::array<const char*, Impayes::NombreTranches> Tranches = {
    "Non echu", "De 0 a 30 jours", "De 31 a 60 jours", "De 61 a 90 jours", "Plus de 90 jours"};

} // namespace

void ajouterColonnesRelances(const QSqlDatabase& db, const QString& source, LignesEtat& lignes,
                             const QDate& au) {
    // The second test makes a repeated call harmless: the columns are not added twice.
    if (source.compare(Impayes::Requete, Qt::CaseInsensitive) != 0 ||
        indiceColonne(lignes, QStringLiteral("Reste du")) >= 0)
        return;
    const auto colonne = [&](const char* nom) {
        return colonneRequise(lignes, source, QString::fromUtf8(nom));
    };
    const qsizetype solde = colonne("Solde");
    const qsizetype total = colonne("Total");
    const qsizetype acompte = colonne("Acompte");
    const qsizetype limite = colonne("Date_limite_paiement");
    const qsizetype date = colonne("Date facture");

    // The values are appended below in this same order.
    lignes.colonnes.append({QStringLiteral("Reste du"), QStringLiteral("DOUBLE")});
    lignes.colonnes.append({QStringLiteral("Echeance"), QStringLiteral("DATETIME")});
    lignes.colonnes.append({QStringLiteral("Jours de retard"), QStringLiteral("LONG")});
    for (const char* nom : Tranches)
        lignes.colonnes.append({QString::fromUtf8(nom), QStringLiteral("DOUBLE")});

    const Impayes::Echeancier echeancier(db);
    QList<QVariantList> dues;
    for (QVariantList& ligne : lignes.lignes) {
        // An invoice made after the day of the situation was not owed then.
        const QDate faite = ValeursBase::date(ligne[date]);
        if (faite.isValid() && faite > au)
            continue;
        const Impayes::Echeance e = echeancier.echeance(ligne[solde], ligne[total], ligne[acompte],
                                                        ligne[limite], ligne[date]);
        if (!Impayes::estDu(e.du))
            continue;
        // Rounded after the test on the exact amount: 45.678 prints as 45.68.
        const double du = std::round(e.du * 100) / 100;
        // Without a deadline, `au` stands in for the calculation, giving 0 days late, while the
        // Echeance column stays Null.
        const QDate echeance = e.echeance.isValid() ? e.echeance : au;
        ligne << du << (e.echeance.isValid() ? QVariant(e.echeance) : QVariant())
              << (echeance <= au ? QVariant(echeance.daysTo(au)) : QVariant());
        const Impayes::Tranche t = Impayes::tranche(echeance, au);
        for (int i = 0; i < Impayes::NombreTranches; ++i)
            ligne << (i == t ? QVariant(du) : QVariant());
        // The record is moved out, which is sound because the old list is replaced after the loop.
        dues << std::move(ligne);
    }
    lignes.lignes = std::move(dues);
}

} // namespace Etats
