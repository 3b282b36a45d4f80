/*
 * Holds one options object per invoice family, created on the first call and shared by reference,
 * and picks one person's free line from such options.
 */
#include "proprietesfacture.h"

namespace Facturation {

Proprietes_facture& Proprietes_loyer() {
    static Proprietes_facture proprietes;
    return proprietes;
}

Proprietes_facture& Proprietes_chauffage() {
    static Proprietes_facture proprietes;
    return proprietes;
}

Proprietes_facture& Proprietes_teom() {
    static Proprietes_facture proprietes;
    return proprietes;
}

LigneLibre ligneLibre(const Proprietes_facture& options, qint32 codePersonnel) {
    // With Code_personne_ligne at 12, person 15 gets the default, empty line.
    if (!options.Ligne_libre_demandee ||
        (options.Code_personne_ligne != 0 && options.Code_personne_ligne != codePersonnel))
        return {};
    return {options.Sous_total_loyer, options.Montant_ligne_saisi, options.Libelle_ligne_saisi};
}

} // namespace Facturation
