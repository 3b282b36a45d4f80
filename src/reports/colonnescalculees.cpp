#include "colonnescalculees.h"

#include "common/moneyformat.h"
#include "db/dbvalues.h"
#include "invoicing/facturationteom.h"
#include "reports/colonnescharges.h"
#include "reports/colonnesfactures.h"
#include "reports/colonnesrelances.h"

#include <QHash>

#include <array>
#include <functional>

namespace Etats {

namespace {

using Operandes = QList<double>;

struct Calcul {
    const char* nom;
    QList<const char*> operandes;
    std::function<double(const Operandes&)> valeur;
};

double somme(const Operandes& o) {
    double s = 0;
    for (const double v : o)
        s += v;
    return s;
}

// The lines of an invoice as they are printed, each to the cent.
double sommeCentimes(const Operandes& o) {
    double s = 0;
    for (const double v : o)
        s += arrondiDecimal(v, 2);
    return s;
}

double difference(const Operandes& o) {
    return o[0] - o[1];
}

// A meter's amount as the staff record shows it: the consumption times the
// unit price taken in single precision.
double produit(const Operandes& o) {
    return o[0] * static_cast<double>(static_cast<float>(o[1]));
}

// In order: a figure may use those computed before it. An invoice's total,
// where its source does not hold the stored one, is the sum of its printed
// lines: rent, charges, heating and the free line (the garage stays
// outside, as the invoice rules have it); a heating or TEOM invoice's, its
// amount and the free line. A source gets the first total whose operands it
// has.
const std::array<Calcul, 15>& calculs() {
    static const std::array<Calcul, 15> liste = {{
        {"Conso_edf", {"Edf_nouvel_index", "Edf_ancien_index"}, difference},
        {"Conso_edf_hc", {"Edf_hc_nouvel_index", "Edf_hc_ancien_index"}, difference},
        {"Conso_gaz", {"Gaz_nouvel_index", "Gaz_ancien_index"}, difference},
        {"Conso_eau_froide", {"Eau_froide_nouvel_index", "Eau_froide_ancien_index"}, difference},
        {"Conso_eau_chaude", {"Eau_chaude_nouvel_index", "Eau_chaude_ancien_index"}, difference},
        {"Montant_edf", {"Conso_edf", "Prix_edf"}, produit},
        {"Montant_edf_hc", {"Conso_edf_hc", "Prix_edf_hc"}, produit},
        {"Montant_gaz", {"Conso_gaz", "Prix_gaz"}, produit},
        {"Montant_eau", {"Conso_eau_froide", "Prix_eau"}, produit},
        {"Montant_eau_2", {"Conso_eau_chaude", "Prix_eau_2"}, produit},
        {"Montant_prestations",
         {"Montant_edf", "Montant_edf_hc", "Montant_gaz", "Montant_eau", "Montant_eau_2",
          "Autres prestations"},
         somme},
        {"Solde_charges", {"Montant_prestations", "Avance charge total"}, difference},
        {"Total", {"Loyer", "Montant charge", "Montant chauffage", "Montant libre"}, sommeCentimes},
        {"Total", {"Montant", "Montant libre"}, sommeCentimes},
        {"Total", {"Montant TEOM", "Montant libre"}, sommeCentimes},
    }};
    return liste;
}

qsizetype indice(const LignesEtat& l, const char* nom) {
    const QString n = QString::fromUtf8(nom);
    for (qsizetype i = 0; i < l.colonnes.size(); ++i)
        if (l.colonnes[i].nom.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void ajouterColonnesCalculees(LignesEtat& lignes) {
    for (const Calcul& calcul : calculs()) {
        if (indice(lignes, calcul.nom) >= 0)
            continue;
        QList<qsizetype> indices;
        for (const char* nom : calcul.operandes)
            indices << indice(lignes, nom);
        if (indices.contains(-1))
            continue;
        lignes.colonnes.append({QString::fromUtf8(calcul.nom), QStringLiteral("DOUBLE")});
        Operandes operandes(indices.size());
        for (QVariantList& ligne : lignes.lignes) {
            for (qsizetype i = 0; i < indices.size(); ++i)
                operandes[i] = ValeursBase::nombre(ligne[indices[i]]);
            ligne << arrondiDecimal(calcul.valeur(operandes), 2);
        }
    }
}

void ajouterColonnesDeLaBase(const QSqlDatabase& db, const QString& source, LignesEtat& lignes,
                             const QDate& au) {
    ajouterColonnesRelances(db, source, lignes, au);
    ajouterColonnesFactures(db, source, lignes);
    ajouterColonnesCharges(db, source, lignes);
    const qsizetype code = indice(lignes, "Code établissement");
    if (source.compare(QStringLiteral("Etablissement"), Qt::CaseInsensitive) != 0 || code < 0 ||
        indice(lignes, "Montant TEOM lettre") >= 0)
        return;
    // The total in figures and in words.
    QHash<qint64, std::pair<double, QString>> totaux;
    for (const Declarations::TotalTeomEtablissement& t : Declarations::recapitulatifTeom(db))
        totaux.insert(t.codeEtablissement,
                      {arrondiPair(t.montantLibre, 2) + arrondiPair(t.montantTeom, 2), t.lettres});
    lignes.colonnes.append({QStringLiteral("Montant TEOM lettre"), QStringLiteral("TEXT")});
    lignes.colonnes.append({QStringLiteral("Total TEOM"), QStringLiteral("DOUBLE")});
    for (QVariantList& ligne : lignes.lignes) {
        const auto t = totaux.constFind(ligne[code].toLongLong());
        if (t == totaux.cend())
            ligne << QString() << QVariant();
        else
            ligne << t->second << t->first;
    }
}

} // namespace Etats
