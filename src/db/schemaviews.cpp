// The saved report queries, stored as views. Each text is the one the
// report templates read at the current version.
#include "schemadef.h"

namespace Schema {

// The list is built on the first call and then shared. creationVue() uses the name and the text as
// they stand, so the names are what a report must ask for, accents included. Because each text is
// the current one, it may read columns newer than the view itself: "Etat facture loyer" dates from
// the initial database but reads "Montant chauffage", which came in 10.1. Renaming or dropping a
// column in the table lists means searching these texts as well.
const QList<VueDef>& vues() {
    // The fields go by position: name, version that created the view, versions that wrote its
    // text, current text. The first view lists 2.5 and 9.2, the versions that brought the Edf_hc
    // columns and then Libelle_eau and Prix_eau_2, which it reads. The last two views take
    // VersionCourante and so follow that constant, while the others are tied to fixed numbers. The
    // compiler joins the string pieces with nothing between them, so a space needed at a break
    // must stand at the end of one piece or the start of the next.
    static const QList<VueDef> liste = {
        {QStringLiteral("Brouillon des relevés"),
         0.0,
         {2.5, 9.2},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Nom, Personnel.Prénom, Grade.[Libellé emploi], "
             "Personnel.Début, Personnel.Fin, Personnel.[Code personnel], "
             "Consommations.Edf_ancien_index, Consommations.Edf_nouvel_index, "
             "Consommations.Edf_hc_ancien_index, Consommations.Edf_hc_nouvel_index, "
             "Consommations.Gaz_ancien_index, Consommations.Gaz_nouvel_index, Personnel.Prix_edf, "
             "Personnel.Prix_edf_hc, Personnel.Prix_gaz, Personnel.Prix_eau, Grade.[Attribut "
             "Collectif], Grade.[Attribut Individuel], Etablissement.[Code chauffage], "
             "Consommations.Eau_froide_ancien_index, Consommations.Eau_froide_nouvel_index, "
             "Consommations.Eau_chaude_ancien_index, Consommations.Eau_chaude_nouvel_index, "
             "Etablissement.Libelle, Constantes.Annee_en_cours, Constantes.Unite_gaz, "
             "Personnel.Attribut, Constantes.Libelle_eau, Constantes.Libelle_eau_2, "
             "Personnel.Prix_eau_2 FROM Constantes, ((Grade INNER JOIN (Etablissement INNER JOIN "
             "Personnel ON Etablissement.[Code établissement] = Personnel.Etablissement) ON "
             "Grade.[Code grade] = Personnel.Grade) INNER JOIN Consommations ON Personnel.[Code "
             "personnel] = Consommations.[Code personnel]) ORDER BY Personnel.Nom")},
        {QStringLiteral("Decompte des prestations servies"),
         0.0,
         {1.5, 2.0, 2.5, 2.9, 3.0, 9.2},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Nom, Personnel.Prénom, Grade.[Libellé emploi], "
             "Personnel.Début, Personnel.Fin, Personnel.[Code personnel], Personnel.[Avance charge "
             "total], Personnel.[Autres prestations], Consommations.Edf_ancien_index, "
             "Consommations.Edf_nouvel_index, Consommations.Edf_hc_ancien_index, "
             "Consommations.Edf_hc_nouvel_index, Consommations.Gaz_ancien_index, "
             "Consommations.Gaz_nouvel_index, Personnel.Prix_edf, Personnel.Prix_edf_hc, "
             "Personnel.Prix_gaz, Personnel.Prix_eau, Grade.[Attribut Collectif], Grade.[Attribut "
             "Individuel], Personnel.[Code chauffage], Consommations.Eau_froide_ancien_index, "
             "Consommations.Eau_froide_nouvel_index, Consommations.Eau_chaude_ancien_index, "
             "Consommations.Eau_chaude_nouvel_index, Etablissement.Libelle, "
             "Constantes.Annee_en_cours, Constantes.Unite_gaz, Constantes.[Chauffage reversement], "
             "Constantes.Inclure_avance_extrait, Constantes.[Chauffage prestation nature], "
             "Constantes.[Facture chauffage independant], Personnel.Civilité, Personnel.Attribut, "
             "Personnel.Commentaire, Etablissement.[Centre CCP], Etablissement.[Numéro CCP], "
             "Etablissement.[Libelle du compte], Etablissement.[Grade signataire], "
             "Etablissement.[Nom signatiare], Etablissement.[Grade chef], Etablissement.[Nom "
             "chef], "
             "Etablissement.Ville, Personnel.[Chauffage Prorata], Personnel.Prix_eau_2, "
             "Constantes.Libelle_eau, Constantes.Libelle_eau_2 FROM Constantes, ((Grade INNER JOIN "
             "(Etablissement INNER JOIN Personnel ON Etablissement.[Code établissement] = "
             "Personnel.Etablissement) ON Grade.[Code grade] = Personnel.Grade) INNER JOIN "
             "Consommations ON Personnel.[Code personnel] = Consommations.[Code personnel]) ORDER "
             "BY"
             " Personnel.Nom")},
        {QStringLiteral("Registre des prestations en nature"),
         0.0,
         {1.5, 2.0, 2.5, 2.9, 9.2},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Nom, Personnel.Prénom, Grade.[Libellé emploi], "
             "Personnel.Début, Personnel.Fin, Personnel.[Autres prestations], Personnel.[Code "
             "personnel], Personnel.[Avance charge total], Consommations.Edf_ancien_index, "
             "Consommations.Edf_nouvel_index, Consommations.Edf_hc_ancien_index, "
             "Consommations.Edf_hc_nouvel_index, Consommations.Gaz_ancien_index, "
             "Consommations.Gaz_nouvel_index, Personnel.Prix_edf, Personnel.Prix_edf_hc, "
             "Personnel.Prix_gaz, Personnel.Prix_eau, Constantes.[Facture chauffage independant], "
             "Grade.[Attribut Collectif], Grade.[Attribut Individuel], Personnel.[Code chauffage], "
             "Consommations.Eau_froide_ancien_index, Consommations.Eau_froide_nouvel_index, "
             "Consommations.Eau_chaude_ancien_index, Consommations.Eau_chaude_nouvel_index, "
             "Etablissement.Libelle, Constantes.Annee_en_cours, Constantes.Unite_gaz, "
             "Constantes.[Chauffage reversement], Constantes.[Chauffage prestation nature], "
             "Personnel.Civilité, Personnel.Attribut, Personnel.Commentaire, Etablissement.Numéro, "
             "Etablissement.Adresse, Etablissement.[Adresse 2], Etablissement.[Code postal], "
             "Etablissement.Ville, Personnel.[Chauffage Prorata], Constantes.Libelle_eau, "
             "Constantes.Libelle_eau_2, Personnel.Prix_eau_2 FROM Constantes, ((Grade INNER JOIN "
             "(Etablissement INNER JOIN Personnel ON Etablissement.[Code établissement] = "
             "Personnel.Etablissement) ON Grade.[Code grade] = Personnel.Grade) INNER JOIN "
             "Consommations ON Personnel.[Code personnel] = Consommations.[Code personnel]) ORDER "
             "BY"
             " Personnel.Nom")},
        {QStringLiteral("Extrait du registre des prestations en nature"),
         0.0,
         {1.5, 2.0, 2.5, 2.9},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Nom, Personnel.Prénom, Grade.[Libellé emploi], "
             "Personnel.Début, Personnel.Fin, Personnel.[Autres prestations], Personnel.[Code "
             "personnel], Personnel.[Avance charge total], Consommations.Edf_ancien_index, "
             "Consommations.Edf_nouvel_index, Consommations.Edf_hc_ancien_index, "
             "Consommations.Edf_hc_nouvel_index, Consommations.Gaz_ancien_index, "
             "Consommations.Gaz_nouvel_index, Personnel.Prix_edf, Personnel.Prix_edf_hc, "
             "Constantes.[Facture chauffage independant], Constantes.[Chauffage reversement], "
             "Constantes.[Chauffage prestation nature], Personnel.Prix_gaz, Personnel.Prix_eau, "
             "Grade.[Attribut Collectif], Grade.[Attribut Individuel], Personnel.[Code chauffage], "
             "Personnel.[Chauffage Prorata] FROM Constantes, ((Etablissement INNER JOIN (Grade "
             "INNER"
             " JOIN Personnel ON Grade.[Code grade] = Personnel.Grade) ON Etablissement.[Code "
             "établissement] = Personnel.Etablissement) INNER JOIN Consommations ON "
             "Personnel.[Code "
             "personnel] = Consommations.[Code personnel]) WHERE Personnel.Attribut > 0")},
        {QStringLiteral("Etat recapitulatif des avantages en natures"),
         0.0,
         {1.5, 2.0, 2.5, 2.8, 3.7, 4.0, 7.3, 9.2},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Nom, Personnel.Prénom, Grade.[Libellé emploi], "
             "Personnel.Début, Personnel.Fin, Personnel.Date_entree_lieux, Personnel.Nombre_piece, "
             "Personnel.Tranche_salaire, Consommations.Edf_ancien_index, "
             "Consommations.Edf_nouvel_index, Consommations.Edf_hc_ancien_index, "
             "Consommations.Edf_hc_nouvel_index, Consommations.Gaz_ancien_index, "
             "Consommations.Gaz_nouvel_index, Personnel.Prix_edf, Personnel.Prix_gaz, "
             "Personnel.Prix_eau, Personnel.Prix_eau_2, Personnel.Prix_edf_hc, "
             "Constantes.[Chauffage"
             " reversement], Constantes.[Chauffage prestation nature], Grade.[Attribut Collectif], "
             "Grade.[Attribut Individuel], Personnel.[Code chauffage], "
             "Consommations.Eau_froide_ancien_index, Consommations.Eau_froide_nouvel_index, "
             "Consommations.Eau_chaude_ancien_index, Consommations.Eau_chaude_nouvel_index, "
             "Etablissement.Libelle, Constantes.Annee_en_cours, Constantes.Unite_gaz, "
             "Personnel.Attribut, Personnel.[Dépassement plafond], Personnel.[Valeur locative "
             "brut],"
             " Etablissement.Numéro, Etablissement.Adresse, Etablissement.[Code postal], "
             "Etablissement.[Adresse 2], Etablissement.Ville, Personnel.Insee, Grade.Categorie, "
             "Personnel.[Valeur locative brut porata], Personnel.redevance_compensatrice_annuelle, "
             "Constantes.Forfait, Personnel.[Forfait prorata], Personnel.Radiateur, "
             "Personnel.[Autres prestations], Constantes.[Tarif chauffage], "
             "Constantes.Forfait_annuel_evaluation, Personnel.[Chauffage Prorata], "
             "Personnel.Loyer, "
             "Personnel.Type_calcul, Personnel.Date_derogation, Personnel.Rattachement FROM "
             "Constantes, ((Grade INNER JOIN (Etablissement INNER JOIN Personnel ON "
             "Etablissement.[Code établissement] = Personnel.Etablissement) ON Grade.[Code grade] "
             "= "
             "Personnel.Grade) INNER JOIN Consommations ON Personnel.[Code personnel] = "
             "Consommations.[Code personnel]) WHERE Personnel.Type_calcul > 0")},
        {QStringLiteral("Etat facture chauffage"),
         0.0,
         {2.7},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Civilité, Personnel.Nom, Personnel.Prénom, [Factures "
             "chauffage].[Numero facture], [Factures chauffage].[Date facture], [Factures "
             "chauffage].[Somme annuelle], [Factures chauffage].[Nombre radiateur], [Factures "
             "chauffage].Periode, [Factures chauffage].Montant, [Factures chauffage].[Montant "
             "lettre], [Factures chauffage].Debut, [Factures chauffage].Fin, Constantes.[Tarif "
             "chauffage], Constantes.Annee_en_cours, Constantes.[Intervalle facturation], "
             "Etablissement.Libelle, Etablissement.Adresse, Etablissement.[Adresse 2], "
             "Etablissement.[Code postal], Etablissement.Ville, Etablissement.[Libelle du compte], "
             "Etablissement.[Centre CCP], Etablissement.[Numéro CCP], Etablissement.[Grade chef], "
             "Etablissement.[Nom chef], Etablissement.[Grade signataire], Etablissement.[Nom "
             "signatiare], [Factures chauffage].[libelle libre], [Factures chauffage].[Montant "
             "libre], "
             // The occupant, for the dwelling's address.
             "Personnel.[Code personnel] FROM Constantes, ((Etablissement INNER JOIN Personnel ON "
             "Etablissement.[Code "
             "établissement] = Personnel.Etablissement) INNER JOIN [Factures chauffage] ON "
             "Personnel.[Code personnel] = [Factures chauffage].[Numero personnel])")},
        {QStringLiteral("Etat facture loyer"),
         0.0,
         {2.0, 2.7, 3.3, 5.0, 5.1, 6.2, 7.2, 8.1, 9.2, 10.1},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.[Code personnel], Personnel.Civilité, Personnel.Nom, "
             "Personnel.Prénom, Personnel.[Numero appartement], Etablissement.Libelle, "
             "Etablissement.Adresse, Etablissement.[Adresse 2], Etablissement.[Code postal], "
             "Etablissement.Ville, [Factures loyer].[Numero facture], [Factures loyer].Mois, "
             "[Factures loyer].Debut, [Factures loyer].fin, Constantes.Annee_en_cours, "
             "Constantes.Intervalle_facturation, [Factures loyer].[Loyer lettre], [Factures "
             "loyer].Loyer, [Factures loyer].ligne_libre_loyer, Etablissement.[Libelle du compte], "
             "Etablissement.[Centre CCP], Etablissement.[Numéro CCP], [Factures loyer].[Date "
             "facture], Etablissement.[Grade chef], Etablissement.[Nom chef], Etablissement.[Grade "
             "signataire], Etablissement.[Nom signatiare], [Factures loyer].[libelle libre], "
             "[Factures loyer].[Montant libre], [Factures loyer].[Libelle charge], [Factures "
             "loyer].[Montant charge], [Factures loyer].Date_limite_paiement, "
             "Personnel.Nom_seconde_personne, [Factures loyer].Loyer_garage, [Factures "
             "loyer].Adresse_appartement, [Factures loyer].Adresse_appartement_complement, "
             "[Factures"
             " loyer].Adresse_appartement_cp, [Factures loyer].Adresse_appartement_ville, "
             "[Factures "
             "loyer].[Montant chauffage], [Factures loyer].[Libelle chauffage], "
             // The invoice's own total, printed as stored.
             "[Factures loyer].[Numero Auto], [Factures loyer].Total FROM Constantes, "
             "((Etablissement INNER JOIN Personnel ON Etablissement.[Code établissement] = "
             "Personnel.Etablissement) INNER JOIN [Factures loyer] ON Personnel.[Code personnel] = "
             "[Factures loyer].[Numero personnel])")},
        {QStringLiteral("Etat recap facture loyer"),
         2.0,
         {2.0, 3.5, 10.1},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Civilité, Personnel.Nom, Personnel.Prénom, "
             "Etablissement.Libelle, [Factures loyer].[Numero facture], [Factures loyer].Mois, "
             "Constantes.Annee_en_cours, [Factures loyer].Loyer, [Factures loyer].[Libelle "
             "charge], "
             "[Factures loyer].[Montant charge], [Factures loyer].Total, [Factures loyer].Solde, "
             "[Factures loyer].Acompte, [Factures loyer].Regle, [Factures loyer].[Date facture], "
             "[Factures loyer].[Montant chauffage], [Factures loyer].[Libelle chauffage], "
             // The person, for grouping by person, not by name.
             "Personnel.[Code personnel], [Factures loyer].Debut FROM "
             "Constantes, ((Etablissement INNER JOIN Personnel ON Etablissement.[Code "
             "établissement]"
             " = Personnel.Etablissement) INNER JOIN [Factures loyer] ON Personnel.[Code "
             "personnel] "
             "= [Factures loyer].[Numero personnel])")},
        {QStringLiteral("Etat recapitulatif des avantages en natures 2003"),
         2.7,
         {2.7},
         QStringLiteral(
             "SELECT Etablissement.Numéro, Etablissement.Libelle, Personnel.Prénom, Personnel.Nom, "
             "Personnel.Début, Personnel.Fin, Personnel.[Forfait prorata], Personnel.Nombre_piece, "
             "Personnel.Tranche_salaire, Constantes.Annee_en_cours FROM Constantes, Etablissement "
             "INNER JOIN Personnel ON Etablissement.[Code établissement] = "
             "Personnel.Etablissement")},
        {QStringLiteral("Etat quittance loyer"),
         3.0,
         {3.0, 10.1},
         QStringLiteral(
             "SELECT DISTINCTROW Personnel.Civilité, Personnel.Nom, Personnel.Prénom, "
             "Personnel.[Numero appartement], Grade.[Libellé emploi], Etablissement.Libelle, "
             "Etablissement.Adresse, Etablissement.[Adresse 2], Etablissement.[Code postal], "
             "Etablissement.Ville, [Factures loyer].[Numero facture], [Factures loyer].Mois, "
             "[Factures loyer].Debut, [Factures loyer].fin, Constantes.Annee_en_cours, [Factures "
             "loyer].[Loyer lettre], [Factures loyer].Loyer, [Factures loyer].ligne_libre_loyer, "
             "Etablissement.[Libelle du compte], Etablissement.[Centre CCP], Etablissement.[Numéro "
             "CCP], [Factures loyer].[Date facture], Etablissement.[Grade chef], "
             "Etablissement.[Nom "
             "chef], Etablissement.[Grade signataire], Etablissement.[Nom signatiare], [Factures "
             "loyer].[libelle libre], [Factures loyer].[Montant libre], [Factures loyer].[Libelle "
             "charge], [Factures loyer].[Montant charge], [Factures loyer].Date_reglement, "
             "[Factures"
             " loyer].Moyen_reglement, [Factures loyer].[Montant chauffage], [Factures "
             "loyer].[Libelle chauffage], "
             // What was paid, for a receipt of money received only, and the
             // dwelling the invoice is for.
             "Personnel.[Code personnel], [Factures loyer].[Numero Auto], [Factures loyer].Total, "
             "[Factures loyer].Acompte, [Factures loyer].Solde, [Factures loyer].Regle, [Factures "
             "loyer].Adresse_appartement, [Factures loyer].Adresse_appartement_complement, "
             "[Factures loyer].Adresse_appartement_cp, [Factures loyer].Adresse_appartement_ville "
             "FROM Constantes, ((Grade INNER JOIN (Etablissement INNER "
             "JOIN Personnel ON Etablissement.[Code établissement] = Personnel.Etablissement) ON "
             "Grade.[Code grade] = Personnel.Grade) INNER JOIN [Factures loyer] ON Personnel.[Code "
             "personnel] = [Factures loyer].[Numero personnel])")},
        {QStringLiteral("Contrat cnas"),
         3.4,
         {3.4, 6.11},
         QStringLiteral(
             "SELECT Personnel.[Code personnel], Personnel.Civilité, Personnel.Nom, "
             "Personnel.Prénom, Etablissement.Libelle, Etablissement.Adresse, "
             "Etablissement.[Adresse"
             " 2], Etablissement.[Code postal], Etablissement.Ville, Etablissement.[Nom chef], "
             "Etablissement.Academie, Etablissement.Collectivite, Grade.Categorie, Grade.[Libellé "
             "emploi], Personnel.Nombre_piece, Personnel.surface, Personnel.[Numero appartement], "
             "Personnel.Attribut, Personnel.Début, Personnel.Type_calcul FROM Grade INNER JOIN "
             "(Etablissement INNER JOIN Personnel ON Etablissement.[Code établissement] = "
             "Personnel.Etablissement) ON Grade.[Code grade] = Personnel.Grade WHERE "
             "Personnel.Type_calcul > 0")},
        {QStringLiteral("Sous Etat facture loyer"),
         5.1,
         {5.1},
         QStringLiteral(
             "SELECT [Factures loyer].[Numero facture], [Factures loyer].[Date facture], [Factures "
             "loyer].Mois, [Factures loyer].Regle, [Factures loyer].[Numero personnel], [Factures "
             "loyer].Total, [Factures loyer].Acompte, [Factures loyer].Solde FROM [Factures loyer] "
             "WHERE [Factures loyer].Regle = 0")},
        {QStringLiteral("Contrat cop"),
         7.1,
         {7.1, 9.1, 10.0},
         QStringLiteral(
             "SELECT Personnel.[Code personnel], Personnel.Civilité, Personnel.Nom, "
             "Personnel.Prénom, Personnel.Loyer, Etablissement.Libelle, Etablissement.Adresse, "
             "Etablissement.[Adresse 2], Etablissement.[Code postal], Etablissement.Ville, "
             "Etablissement.[Nom chef], Etablissement.Academie, Etablissement.Collectivite, "
             "Grade.Categorie, Grade.[Libellé emploi], Personnel.Nombre_piece, Personnel.surface, "
             "Personnel.[Numero appartement], Personnel.Attribut, Personnel.Début, Personnel.Fin, "
             "Personnel.Type_calcul FROM Grade INNER JOIN (Etablissement INNER JOIN Personnel ON "
             "Etablissement.[Code établissement] = Personnel.Etablissement) ON Grade.[Code grade] "
             "= "
             "Personnel.Grade WHERE Personnel.Type_calcul = 0")},
        // Record source of the weighted headcount report: each establishment
        // with its headcounts and entitlements.
        {QStringLiteral("Effectif_pondere"),
         VersionCourante,
         {VersionCourante},
         QStringLiteral(
             "SELECT Etablissement.[Code établissement], Etablissement.Numéro, "
             "Etablissement.Libelle, "
             "Etablissement.Adresse, Etablissement.[Code postal], Etablissement.Ville, "
             "Etablissement.Total, Etablissement.Interne, Etablissement.[Interne autre], "
             "Etablissement.Demi, Etablissement.[Demi autre], Etablissement.Industriel, "
             "Etablissement.Agricole, Etablissement.Special, Etablissement.[Effectif pondere], "
             "Etablissement.[Droit 3], Etablissement.[Droit 4], Constantes.Annee_en_cours "
             "FROM Constantes, Etablissement ORDER BY Etablissement.Libelle")},
        // Record source of the dunning list: every rent invoice not marked
        // settled, with its person.
        {QStringLiteral("Relances des impayés"),
         VersionCourante,
         {VersionCourante},
         QStringLiteral(
             "SELECT Personnel.[Code personnel], Personnel.Civilité, Personnel.Nom, "
             "Personnel.Prénom, [Factures loyer].[Numero facture], [Factures loyer].Mois, "
             "[Factures loyer].[Date facture], [Factures loyer].Date_limite_paiement, "
             "[Factures loyer].Total, [Factures loyer].Acompte, [Factures loyer].Solde "
             "FROM Personnel INNER JOIN [Factures loyer] ON Personnel.[Code personnel] = "
             "[Factures loyer].[Numero personnel] WHERE [Factures loyer].Regle = False")},
    };
    // Two properties of these texts matter when one is changed. The joins are inner ones: an
    // invoice without its person, or a person without the grade, establishment or meter row that
    // the view joins, is left out silently. And where Constantes stands before a comma with no
    // condition, the result has one line per match only because that table holds one row. The
    // unpaid invoice views test Regle against 0 or False; as that column defaults to 0, an invoice
    // inserted without a value counts as unpaid.
    return liste;
}

} // namespace Schema
