#include "colonnescalculees.h"

#include "common/moneyformat.h"
#include "db/dbvalues.h"

#include <array>

namespace Etats {

namespace {

struct Calcul {
    const char* nom;
    std::array<const char*, 4> plus; // unused places stay null
    const char* moins;
};

// The invoice's total is what its amount in words says: rent, charges,
// heating and the free line (the garage stays outside, as the invoice
// rules have it), rounded to the cent.
const std::array<Calcul, 6> Calculs = {{
    {"Conso_edf", {"Edf_nouvel_index"}, "Edf_ancien_index"},
    {"Conso_edf_hc", {"Edf_hc_nouvel_index"}, "Edf_hc_ancien_index"},
    {"Conso_gaz", {"Gaz_nouvel_index"}, "Gaz_ancien_index"},
    {"Conso_eau_froide", {"Eau_froide_nouvel_index"}, "Eau_froide_ancien_index"},
    {"Conso_eau_chaude", {"Eau_chaude_nouvel_index"}, "Eau_chaude_ancien_index"},
    {"Total", {"Loyer", "Montant charge", "Montant chauffage", "Montant libre"}, nullptr},
}};

qsizetype indice(const LignesEtat& l, const char* nom) {
    const QString n = QString::fromUtf8(nom);
    for (qsizetype i = 0; i < l.colonnes.size(); ++i)
        if (l.colonnes[i].nom.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void ajouterColonnesCalculees(LignesEtat& lignes) {
    for (const Calcul& calcul : Calculs) {
        if (indice(lignes, calcul.nom) >= 0)
            continue;
        QList<qsizetype> plus;
        bool complet = true;
        for (const char* nom : calcul.plus) {
            if (nom == nullptr)
                continue;
            plus << indice(lignes, nom);
            complet = complet && plus.last() >= 0;
        }
        const qsizetype moins = calcul.moins ? indice(lignes, calcul.moins) : -1;
        if (!complet || (calcul.moins && moins < 0))
            continue;
        lignes.colonnes.append({QString::fromUtf8(calcul.nom), QStringLiteral("DOUBLE")});
        for (QVariantList& ligne : lignes.lignes) {
            double v = 0;
            for (const qsizetype i : plus)
                v += ValeursBase::nombre(ligne[i]);
            if (moins >= 0)
                v -= ValeursBase::nombre(ligne[moins]);
            ligne << arrondiDecimal(v, 2);
        }
    }
}

} // namespace Etats
