/*
 * Describes the printed documents in a constant table where a document's number is its position,
 * and answers questions about a number without keeping any state. A lookup builds a fresh record
 * from the row; the other two functions work from their argument alone.
 */
#include "tableetats.h"

#include <array>

namespace Etats {

namespace {

// Plain pointers to literals, turned into strings only on lookup. The table's size is fixed by
// NombreEtats: one row too many does not compile, but one too few leaves null pointers in the last
// row, so both must change together.
struct Ligne {
    const char* fichier;
    const char* titre;
    const char* source;
};

// Numbers 1 to NombreEtats in order. The record sources are those the callers'
// selection formulas name; where no formula names one, the saved query or
// table that holds what the document prints.
const std::array<Ligne, NombreEtats> Table = {{
    {"Brouillon des releves", "Brouillon des relevés", "Brouillon des relevés"},
    {"Decompte des prestations services", "Decompte des prestations servies",
     "Decompte des prestations servies"},
    {"Registre des prestations en nature", "Registre des prestations en nature",
     "Registre des prestations en nature"},
    {"Etat recapitulatif des avantages en natures", "Etat recapitulatif des avantages en natures",
     "Etat recapitulatif des avantages en natures"},
    {"Facture du chauffage", "Facturation du chauffage", "Etat facture chauffage"},
    {"Facture du loyer", "Facturation du loyer", "Etat facture loyer"},
    {"Recapitulatif TEOM", "Récapitulatif du remboursement de la TEOM", "Etablissement"},
    {"Facture TEOM", "Remboursement de la TEOM", "Factures TEOM"},
    {"Extrait du registre des prestations en nature",
     "Extrait du registre des prestations en nature", "Decompte des prestations servies"},
    {"Releve compteur", "Relevé compteur", "Brouillon des relevés"},
    {"Effectif pondere", "Effectif pondéré", "Effectif_pondere"},
    {"Index generaux", "Index généraux", "Index_generaux"},
    {"Recapitulatif Loyer", "Recapitulatif des factures de loyer", "Etat recap facture loyer"},
    {"Recapitulatif Loyer personne", "Recapitulatif des factures de loyer non réglées",
     "Etat recap facture loyer"},
    {"Quittance loyer", "Impression des quittances", "Etat quittance loyer"},
    {"Etat recapitulatif des personnes", "Impression de la liste des personnels",
     "Etat recapitulatif des avantages en natures 2003"},
    {"Contrat cnas", "Impression du contrat de concession", "Contrat cnas"},
    {"Facturation des charges", "Etat des sommes dues au titre des charges",
     "Decompte des prestations servies"},
    {"Etat recapitulatif des avantages en natures indivuelle",
     "Etat recapitulatif des avantages en natures indivuelle.",
     "Etat recapitulatif des avantages en natures"},
    {"Contrat cop", "Impression de la convention d'occupation précaire", "Contrat cop"},
    {"Relances des impayes", "Relances des impayés", "Relances des impayés"},
}};

} // namespace

std::optional<Etat> etat(int numero) {
    // Checked before the subtraction below, so 0 and 22 give no record instead of reading outside
    // the table.
    if (numero < 1 || numero > static_cast<int>(Table.size()))
        return std::nullopt;
    // Number 1 is row 0 and number 21 is row 20, the dunning list. A row inserted in the middle
    // would shift the number of every document after it.
    const Ligne& l = Table[static_cast<size_t>(numero - 1)];
    return Etat{numero, QString::fromUtf8(l.fichier), QString::fromUtf8(l.titre),
                QString::fromUtf8(l.source)};
}

// These are the service statement, the register and its extract, the unpaid rents summary and the
// charges invoice. The list cannot be deduced from the record source: 13 and 14 read the same one,
// yet only 14 is here. It follows the table's numbering, and a number outside the table gives
// false.
bool avancesAvant(int numero) {
    return numero == 2 || numero == 3 || numero == 9 || numero == 14 || numero == 18;
}

// Works on a copy because replace changes the string in place. Accents and existing underscores
// stay: "Relances des impayés" becomes "Relances_des_impayés", and "Effectif_pondere" is
// unchanged.
QString nomDansLesFormules(const QString& source) {
    QString nom = source;
    return nom.replace(u' ', u'_');
}

} // namespace Etats
