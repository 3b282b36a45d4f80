/*
 * Describes the editable settings as static lists, and reads, checks and saves their values. The
 * list from parametres() is the base: the switches take their caption and column from it, the
 * payment deadline check finds its two entries in it, and reading and writing hand it whole to
 * Parametres. A save checks the deadline first, writes the values, then reads the common price
 * switch back to decide whether the unit prices are copied to Personnel. The recalculating save
 * runs that same sequence inside a transaction opened by Reference.
 */
#include "constantes.h"

#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "invoicing/datelimite.h"
#include "reference/enregistrementrecalcul.h"

namespace GestionConstantes {

namespace {

using Parametres::Nature;
using Parametres::Parametre;

// Given by p() to each setting it builds. The one setting kept in Systeme is therefore written out
// in full at the end of the list.
const QString Table = QStringLiteral("Constantes");
// This name and the next must stay spelled as in parametres(): the entries found with them are
// dereferenced at once.
const QString LimitePaiement = QStringLiteral("Limite paiement");
const QString ModeDateFixe = QStringLiteral("Mde_calc_date_limit_paiment_fix");

// Builds a setting stored in Constantes. The literals are read as UTF-8 because the captions hold
// accents. A choice list comes after the maximum, so the two settings with choices pass 0
// explicitly to reach it; only "Limite paiement" gives a real maximum.
Parametre p(const char* colonne, const char* libelle, Nature nature, int maximum = 0,
            QStringList choix = {}) {
    return {
        Table,           QString::fromUtf8(colonne), QString::fromUtf8(libelle), nature, maximum,
        std::move(choix)};
}

// The payment deadline is read as a day of the month or as a number of days
// by the mode saved with it: both are checked together, as invoicing will
// read them.
void verifierLimitePaiement(const QSqlDatabase& db, const QHash<QString, QVariant>& saisies) {
    const Parametre* mode = Parametres::trouver(parametres(), ModeDateFixe);
    const Parametre* limite = Parametres::trouver(parametres(), LimitePaiement);
    // The stored pair completes a partial entry: a new limit typed alone is judged under the
    // stored mode, and a new mode alone against the stored limit.
    const QHash<QString, QVariant> stockees = Parametres::lire(db, {*mode, *limite});
    // A typed value wins over the stored one. The keys are compared one by one because a QHash
    // lookup is case-sensitive, while a column typed in another case must still be found here. The
    // typed value is converted first, so that both sources give a value of the column's own
    // nature.
    const auto valeur = [&](const Parametre* q) {
        for (auto it = saisies.cbegin(); it != saisies.cend(); ++it)
            if (it.key().compare(q->colonne, Qt::CaseInsensitive) == 0)
                return Parametres::convertir(*q, it.value());
        return stockees.value(q->colonne);
    };
    // Called for its checks alone: nothing it returns is kept, and an exception from it leaves
    // ecrire before the first write.
    Facturation::limitePaiement(ValeursBase::booleen(valeur(mode)),
                                ValeursBase::nombre(valeur(limite)));
}

} // namespace

// Built on the first call and kept for the whole run, so callers may hold references to it. An
// entry's column is its identity: the other lists, the typed values and the stored values are all
// matched by it.
const QList<Parametre>& parametres() {
    // Heating is invoiced monthly or quarterly; the two-month interval exists for rent alone.
    static const QStringList intervallesChauffage = {QStringLiteral("Mensuel"),
                                                     QStringLiteral("Trimestriel")};
    static const QStringList intervallesLoyer = {
        QStringLiteral("Mensuel"), QStringLiteral("Bimestriel"), QStringLiteral("Trimestriel")};
    // "Intervalle facturation", with a space, is the heating interval, and
    // "Intervalle_facturation", with an underscore, is the rent interval: two separate columns
    // with different choices. Spaces and underscores in these names must be kept exactly.
    static const QList<Parametre> liste = {
        p("Annee_en_cours", "Année en cours", Nature::Annee),
        p("date limite", "Date limite", Nature::Date),
        p("Forfait", "Forfait déterminé par l'URSSAF", Nature::Nombre),
        p("Tarif chauffage", "Tarif du chauffage", Nature::Nombre),
        p("Prix_edf", "Prix de l'électricité", Nature::Nombre),
        p("Prix_gaz", "Prix du gaz", Nature::Nombre),
        p("Prix_eau", "Prix du 1er compteur d'eau", Nature::Nombre),
        p("Unite_gaz", "Unité de mesure du gaz", Nature::Texte),
        p("Intervalle facturation", "Intervalle de facturation du chauffage", Nature::Choix, 0,
          intervallesChauffage),
        p("Taxe TEOM", "T.E.O.M", Nature::Nombre),
        p("Taxe frais de role", "Taxe frais de rôle", Nature::Nombre),
        p("Libelle charge", "Libellé de la ligne de facture", Nature::Texte),
        p("Facture chauffage independant", "Facturation du chauffage indépendante",
          Nature::Booleen),
        p("Chauffage reversement",
          "Inclure le chauffage pour le calcul des reversements pour les "
          "CNAS",
          Nature::Booleen),
        p("Chauffage prestation nature",
          "Inclure le chauffage dans la déclaration des avantages "
          "en nature",
          Nature::Booleen),
        p("nrj_commune", "Prix unitaire communs à tous les logements", Nature::Booleen),
        p("Prix_edf_hc", "Prix de l'électricité en heures creuses", Nature::Nombre),
        p("Nouveau_calcul_avantage_nature", "Nouveau calcul des avantages en nature",
          Nature::Booleen),
        p("Inclure_avance_extrait",
          "Inclure les provisions sur charge dans l'extrait du registre "
          "des prestations",
          Nature::Booleen),
        p("Icc", "Indice du coût de la construction", Nature::Nombre),
        p("Forfait_annuel_evaluation", "Forfait annuel d'évaluation", Nature::Nombre),
        p("Regularisation_facture",
          "Calculer automatiquement la régularisation des charges et "
          "l'inclure dans la dernière facture de loyer",
          Nature::Booleen),
        p("Libelle_regularisation_charge", "Libellé trop perçu", Nature::Texte),
        p("Chauffage_prorata", "Calculer le chauffage par quinzaine", Nature::Booleen),
        p("Indice_revenu_loyer", "Utiliser le nouvel indice de révision des loyers",
          Nature::Booleen),
        p("Facture_loyer_detaille",
          "Affiche le récapitulatif des factures impayées sur la "
          "facture de loyer",
          Nature::Booleen),
        p("Affiche_delai_paiement", "Affiche la date limite de paiement dans la facture",
          Nature::Booleen),
        p("Plafond securite sociale", "Plafond annuel de la sécurité sociale", Nature::Nombre),
        p("Limite paiement", "Limite de paiement", Nature::Entier, 32767),
        p("Chauffage_radiateur", "Choisir le cubage pour évaluer le chauffage", Nature::Booleen),
        p("Intervalle_facturation", "Intervalle de facturation du loyer", Nature::Choix, 0,
          intervallesLoyer),
        p("Facturer_prestation", "Inclure le montant des prestations sur la facture de loyer",
          Nature::Booleen),
        p("Prix_eau_2", "Prix du 2ème compteur d'eau", Nature::Nombre),
        p("Libelle_eau", "Libellé du 1er compteur d'eau", Nature::Texte),
        p("Libelle_eau_2", "Libellé du 2ème compteur d'eau", Nature::Texte),
        p("Chauffage_dissocie_provisions", "Facturation séparée des provisions sur charges",
          Nature::Booleen),
        p("Mde_calc_date_limit_paiment_fix", "Mode de calcul de la date limite de paiement",
          Nature::Booleen),
        p("Regul_facture_independant", "Régularisation sur une facture indépendante",
          Nature::Booleen),
        {QStringLiteral("Systeme"),
         QStringLiteral("Euro"),
         QStringLiteral("Affichage de l'Euro dans les consommations"),
         Nature::Booleen,
         0,
         {}},
    };
    return liste;
}

// Columns are repeated here as plain text, so one renamed in parametres() must be renamed here
// too. The captions are the window's own and may differ from those of the settings: "Tarif
// chauffage" is "Tarif du chauffage" there and "Montant d'un radiateur par an" here.
const QList<Boite>& boites() {
    const auto b = [](int indice, const char* cadre, const char* libelle, const char* colonne,
                      Vide vide) {
        // The last member is derived, not passed. Box 5 is ZeroMonnaie3 and gets true; boxes 9 and
        // 10 are ZeroMonnaie3 as well but are excluded by index, so they get false while still
        // receiving a formatted zero when emptied; box 0 is Rien and gets false. Renumbering the
        // boxes means changing this test.
        return Boite{indice,
                     QString::fromUtf8(cadre),
                     QString::fromUtf8(libelle),
                     QString::fromUtf8(colonne),
                     vide,
                     vide == Vide::ZeroMonnaie3 && indice != 9 && indice != 10};
    };
    // Each index equals the position in the list, from 0 to 11.
    static const QList<Boite> liste = {
        b(0, "Année", "Année en cours", "Annee_en_cours", Vide::Rien),
        b(1, "Chauffage", "Montant d'un radiateur par an", "Tarif chauffage", Vide::ZeroMonnaie3),
        b(2, "Energies", "Libellé du 1er compteur d'eau", "Libelle_eau", Vide::Zero),
        b(3, "Taxes", "T.E.O.M", "Taxe TEOM", Vide::Zero),
        b(4, "Taxes", "Taxe frais de rôle", "Taxe frais de role", Vide::Zero),
        b(5, "Energies", "Prix de l'électricité", "Prix_edf", Vide::ZeroMonnaie3),
        b(6, "Energies", "Prix du 1er compteur d'eau", "Prix_eau", Vide::ZeroMonnaie3),
        b(7, "Energies", "Prix du gaz", "Prix_gaz", Vide::ZeroMonnaie3),
        b(8, "Energies", "Unité de mesure du gaz", "Unite_gaz", Vide::Rien),
        b(9, "Energies", "Prix du 2ème compteur d'eau", "Prix_eau_2", Vide::ZeroMonnaie3),
        b(10, "Energies", "Prix de l'électricité en heures creuses", "Prix_edf_hc",
          Vide::ZeroMonnaie3),
        b(11, "Energies", "Libellé du 2ème compteur d'eau", "Libelle_eau_2", Vide::Rien),
    };
    return liste;
}

// Turns the box's rule into the text to put back. The monetary zero goes through the session's
// formatter instead of being a fixed text, so it follows the session's money format.
QString valeurSiVide(const Boite& boite) {
    switch (boite.vide) {
    case Vide::Rien:
        return {};
    case Vide::Zero:
        return QStringLiteral("0");
    case Vide::ZeroMonnaie3:
        return Session::courante().formatMonnaie3(0);
    }
    // Reached only with a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new Vide has no case.
    return {};
}

// The text for false is also the caption of box 1 in boites(); the two must change together.
QString libelleTarifChauffage(bool cubage) {
    return cubage ? QStringLiteral("Prix du M3") : QStringLiteral("Montant d'un radiateur par an");
}

// Only the control and the frame are given here; the caption comes from parametres(), so a switch
// is worded the same in the window and in an error message.
const QList<Case>& cases() {
    const auto c = [](const char* controle, const char* cadre, const char* colonne) {
        // The column must be in parametres(), since the result is used directly. The search goes
        // by column name and not by table, which is how "Euro" is found although it belongs to
        // Systeme.
        const Parametre* q = Parametres::trouver(parametres(), QString::fromUtf8(colonne));
        return Case{QString::fromUtf8(controle), QString::fromUtf8(cadre), q->libelle, q->colonne};
    };
    static const QList<Case> liste = {
        c("Check4", "Energies", "nrj_commune"),
        c("Check6", "Energies", "Euro"),
        c("Evaluation_cubage", "Chauffage", "Chauffage_radiateur"),
        c("Check12", "Chauffage", "Chauffage_dissocie_provisions"),
        c("Check9", "Chauffage", "Chauffage_prorata"),
        c("Check1", "Chauffage", "Facture chauffage independant"),
        c("Check10", "Loyer", "Facture_loyer_detaille"),
        c("Check11", "Loyer", "Affiche_delai_paiement"),
        c("Check5", "Provision sur charge", "Inclure_avance_extrait"),
        c("Check7", "Provision sur charge", "Regularisation_facture"),
        c("Check_facturation_consommation", "Provision sur charge", "Facturer_prestation"),
        c("Check2", "Options pour les calculs", "Chauffage reversement"),
        c("Check3", "Options pour les calculs", "Chauffage prestation nature"),
        c("Check8", "Options pour les calculs", "Indice_revenu_loyer"),
    };
    return liste;
}

QHash<QString, QVariant> lire(const QSqlDatabase& db) {
    return Parametres::lire(db, parametres());
}

// Opens no transaction: it makes several writes, so without one around it a failure in the last
// would leave the earlier ones in place.
void ecrire(const QSqlDatabase& db, const QHash<QString, QVariant>& saisies) {
    // Must come before the write, because it compares the typed values with those still stored.
    verifierLimitePaiement(db, saisies);
    Parametres::ecrire(db, parametres(), saisies);
    // Read back from the table and not from the typed values: the switch then counts even when it
    // was not among them, as when only a price is changed.
    const bool communs =
        ValeursBase::booleen(Sql::valeur(db, QStringLiteral("SELECT nrj_commune FROM Constantes")));
    // The subqueries run after the write above and so copy the new prices. There is no WHERE, so
    // each row of Personnel has its five prices replaced; with the switch off, they stay as they
    // are.
    if (communs)
        Sql::executer(
            db, QStringLiteral("UPDATE Personnel SET Prix_edf = (SELECT Prix_edf FROM Constantes), "
                               "Prix_edf_hc = (SELECT Prix_edf_hc FROM Constantes), Prix_gaz = "
                               "(SELECT Prix_gaz FROM Constantes), Prix_eau = (SELECT Prix_eau "
                               "FROM Constantes), Prix_eau_2 = (SELECT Prix_eau_2 FROM "
                               "Constantes)"));
}

// The copy of the prices to Personnel is part of the callback, so it is done before the
// recalculation starts. Capturing by reference is enough, as the callback runs before this call
// returns.
Declarations::BilanTraitement enregistrer(const QSqlDatabase& db,
                                          const QHash<QString, QVariant>& saisies,
                                          const Declarations::Progression& progression) {
    return Reference::enregistrerEtRecalculer(
        db, [&] { ecrire(db, saisies); }, progression);
}

} // namespace GestionConstantes
