#pragma once

#include <QString>

// The options an invoice-properties dialog collects for one generation run
// or one individual invoice: numbering and free line.
namespace Facturation {

struct Proprietes_facture {
    // true: numbers made by the numbering rules; false: Numero_manuel.
    bool Numerotation_automatique = true;
    QString Numero_manuel;
    bool Ligne_libre_demandee = false;
    // The `Code personnel` of the one person whose invoice gets the free
    // line; 0 for everybody.
    qint32 Code_personne_ligne = 0;
    QString Libelle_ligne_saisi;
    double Montant_ligne_saisi = 0;
    // Rent only: the free line is part of the rent subtotal.
    bool Sous_total_loyer = false;
};

// Whether an individual invoice may be a second one for the same person and
// period. The windows ask the user when one exists; a creation the user
// was not asked about refuses one that another program made meanwhile.
enum class Doublon { Refuse, Accepte };

// The options of each invoice family, kept for the whole session: a dialog
// writes them just before a run, the run reads them; a field a dialog does
// not write keeps its previous value.
Proprietes_facture& Proprietes_loyer();
Proprietes_facture& Proprietes_chauffage();
Proprietes_facture& Proprietes_teom();

// The free line of one person's invoice: the requested line when it is for
// everybody or for this person, otherwise none (no amount, empty wording,
// not in the subtotal).
struct LigneLibre {
    bool sousTotalLoyer = false;
    double montant = 0;
    QString libelle;
};

LigneLibre ligneLibre(const Proprietes_facture& options, qint32 codePersonnel);

} // namespace Facturation
