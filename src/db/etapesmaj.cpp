// The thirty-five upgrade steps. The statements are those each version ran
// on its own database; the values the added columns take in existing rows
// come from the schema (its fills), the others are listed here.
#include "etapesmaj.h"

namespace MajDb {

namespace {

// Decodes the literal as UTF-8, which accented column names such as [Code établissement] need to
// match those of the base.
QString s(const char* texte) {
    return QString::fromUtf8(texte);
}

// Keeps the order given, which is the order of a step's statements.
QStringList liste(std::initializer_list<const char*> textes) {
    QStringList l;
    for (const char* t : textes)
        l << s(t);
    return l;
}

// `valeur` is SQL text, not a value: "0" writes the number zero, "[Prix_edf]" would read that
// column of the same row, and a literal text would need its own quotes. With `siVide` left false
// the fill overwrites what the row already holds.
Remplissage remplir(const char* table, const char* colonne, const char* valeur,
                    bool siVide = false) {
    return {s(table), s(colonne), s(valeur), siVide};
}

// The energy prices of Constantes copied into every person.
QList<Remplissage> prixDesConstantes(bool avecHeuresCreuses) {
    // Each subquery takes Constantes as a single row, so every person receives the same price.
    // These fills are unconditional: a price already in Personnel is replaced.
    QList<Remplissage> l = {
        remplir("Personnel", "Prix_edf", "(SELECT Prix_edf FROM Constantes)"),
        remplir("Personnel", "Prix_gaz", "(SELECT Prix_gaz FROM Constantes)"),
        remplir("Personnel", "Prix_eau", "(SELECT Prix_eau FROM Constantes)"),
    };
    // Step 2.5 leaves this one out, since it is the step that adds Prix_edf_hc to Constantes and
    // no price has been entered there yet. Step 2.6 includes it.
    if (avecHeuresCreuses)
        l << remplir("Personnel", "Prix_edf_hc", "(SELECT Prix_edf_hc FROM Constantes)");
    return l;
}

// The braces fill Etape by position, so a step that sets `recalcul` must also spell out its
// Particularite, even Aucune. Thresholds must keep rising: a base at 6.0 skips the step 6.0 and
// starts with 6.1. Tags must stay distinct, as each names a copy; nearly all carry the version
// being left, such as "15" for the step to 2.0.
QList<Etape> construire() {
    using P = Particularite;
    QList<Etape> l;
    // Both filled columns are older than this step. Only their Null values become 0; figures
    // already entered stay.
    l << Etape{1.5,
               s("1.5"),
               s("14"),
               liste({"ALTER TABLE Personnel ADD COLUMN [Autres prestations] DOUBLE;",
                      "ALTER TABLE Personnel ADD COLUMN [Chauffage Prorata] DOUBLE;"}),
               {remplir("Personnel", "Radiateur", "0", true),
                remplir("Constantes", "Tarif chauffage", "0", true)},
               {}};
    // Total is computed from columns the invoices already had: a Loyer of 300 and a Montant libre
    // of 20 give 320. If either is Null the sum is Null too, and Total stays empty. The fill needs
    // the column added by the statements, so it can only come after them.
    l << Etape{2.0,
               s("2.0"),
               s("15"),
               liste({"ALTER TABLE Personnel ADD COLUMN [Charge] DOUBLE;",
                      "ALTER TABLE Personnel ADD COLUMN [Avance charge total] DOUBLE;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Libelle charge] TEXT;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Montant charge] DOUBLE;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Regle] BIT;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Acompte] DOUBLE;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Solde] DOUBLE;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Total] DOUBLE;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Notes] TEXT;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Numero Auto] COUNTER;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Libelle charge] TEXT;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Facture chauffage independant] BIT;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Chauffage reversement] BIT;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Chauffage prestation nature] BIT;"}),
               {remplir("Factures loyer", "Total", "[Loyer] + [Montant libre]", true)},
               {}};
    // Nothing to change in the tables: the step exists so that the version moves on to 2.1, with
    // its own copy beforehand.
    l << Etape{2.1, s("2.1"), s("20"), {}, {}, {}};
    {
        // Held in a variable because one more fill is appended to the list that prixDesConstantes
        // returns.
        Etape e{2.5,
                s("2.5"),
                s("21"),
                liste({"ALTER TABLE Consommations ADD COLUMN [Edf_hc_ancien_index] DOUBLE;",
                       "ALTER TABLE Consommations ADD COLUMN [Edf_hc_nouvel_index] DOUBLE;",
                       "ALTER TABLE Personnel ADD COLUMN [Prix_edf] DOUBLE;",
                       "ALTER TABLE Personnel ADD COLUMN [Prix_edf_hc] DOUBLE;",
                       "ALTER TABLE Personnel ADD COLUMN [Prix_gaz] DOUBLE;",
                       "ALTER TABLE Personnel ADD COLUMN [Prix_eau] DOUBLE;",
                       "ALTER TABLE Personnel ADD COLUMN [Code chauffage] DOUBLE;",
                       "ALTER TABLE Constantes ADD COLUMN [nrj_commune] BIT;",
                       "ALTER TABLE Constantes ADD COLUMN [Prix_edf_hc] DOUBLE;",
                       "ALTER TABLE Systeme ADD COLUMN [Chemin sauvegarde] TEXT;"}),
                prixDesConstantes(false),
                {}};
        // Every person gets the heating code of the establishment with the lowest code, whatever
        // their own establishment. With no establishment, Min gives Null, no row matches and the
        // code is Null. A base that goes on to step 2.6 has this value replaced by 1.
        e.remplissages << remplir("Personnel", "Code chauffage",
                                  "(SELECT [Code chauffage] FROM Etablissement WHERE [Code "
                                  "établissement] = (SELECT Min([Code établissement]) FROM "
                                  "Etablissement))");
        l << e;
    }
    {
        // Adds no column; it fills those that step 2.5 added. The prices are copied again, this
        // time with Prix_edf_hc, over whatever Personnel holds.
        Etape e{2.6, s("2.6"), s("25"), {}, prixDesConstantes(true), {}};
        // These also overwrite every row, so any Edf_hc index already recorded in Consommations
        // goes back to 0.
        e.remplissages << remplir("Personnel", "Code chauffage", "1")
                       << remplir("Consommations", "Edf_hc_ancien_index", "0")
                       << remplir("Consommations", "Edf_hc_nouvel_index", "0");
        l << e;
    }
    l << Etape{2.7,
               s("2.7"),
               s("26"),
               liste({"ALTER TABLE Personnel ADD COLUMN [Nombre_piece] DOUBLE;",
                      "ALTER TABLE Personnel ADD COLUMN [Tranche_salaire] DOUBLE;",
                      "ALTER TABLE Constantes ADD COLUMN [Nouveau_calcul_avantage_nature] BIT;",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [ligne_libre_loyer] BIT;"}),
               {},
               {}};
    l << Etape{2.8, s("2.8"), s("27"), {}, {}, {}};
    l << Etape{2.9, s("2.9"), s("28"), {}, {}, {}};
    // The new table has 16 columns, eight bands for Piece_1 and eight for Piece_x, and starts
    // without a row. A fill only updates rows that exist, so Bareme has to insert the one row.
    l << Etape{
        3.0,
        s("3.0"),
        s("29"),
        liste({"ALTER TABLE [Factures loyer] ADD COLUMN [Date_reglement] DATETIME;",
               "ALTER TABLE [Factures loyer] ADD COLUMN [Moyen_reglement] TEXT;",
               "ALTER TABLE [Constantes] ADD COLUMN [Inclure_avance_extrait] BIT;",
               "CREATE TABLE Declaration_fiscale ([Tranche_1_Piece_1] Double, [Tranche_2_Piece_1] "
               "Double, [Tranche_3_Piece_1] Double, [Tranche_4_Piece_1] Double, "
               "[Tranche_5_Piece_1] Double, [Tranche_6_Piece_1] Double, [Tranche_7_Piece_1] "
               "Double, [Tranche_8_Piece_1] Double, [Tranche_1_Piece_x] Double, "
               "[Tranche_2_Piece_x] Double, [Tranche_3_Piece_x] Double, [Tranche_4_Piece_x] "
               "Double, [Tranche_5_Piece_x] Double, [Tranche_6_Piece_x] Double, "
               "[Tranche_7_Piece_x] Double, [Tranche_8_Piece_x] Double)"}),
        {},
        {},
        P::Bareme};
    l << Etape{3.1,
               s("3.1"),
               s("30"),
               liste({"ALTER TABLE [Constantes] ADD COLUMN [Icc] SINGLE;",
                      "ALTER TABLE [Personnel] ADD COLUMN [Icc] SINGLE;"}),
               {},
               {}};
    l << Etape{3.2,     s("3.2"),
               s("31"), liste({"ALTER TABLE [Personnel] ADD COLUMN [Icc precedent] SINGLE;"}),
               {},      {}};
    l << Etape{3.3, s("3.3"), s("32"), {}, {}, {}};
    l << Etape{3.4,
               s("3.4"),
               s("33"),
               liste({"ALTER TABLE [Etablissement] ADD COLUMN [Academie] TEXT;",
                      "ALTER TABLE [Etablissement] ADD COLUMN [Collectivite] TEXT;",
                      "ALTER TABLE [Personnel] ADD COLUMN [surface] SINGLE;"}),
               {},
               {}};
    l << Etape{3.5, s("3.5"), s("34"), {}, {}, {}};
    // No step bears 3.6: a base at 3.5 comes straight here.
    l << Etape{3.7,
               s("3.7"),
               s("35"),
               liste({"ALTER TABLE [Grade] ADD COLUMN [type_logement] TEXT;",
                      "ALTER TABLE [Personnel] ADD COLUMN [redevance_compensatrice_annuelle] "
                      "SINGLE;"}),
               {},
               {}};
    // The first step to ask for a recalculation. Persons whose grade is gone are given one in the
    // same step, so that the recalculation finds a grade for them.
    l << Etape{4.0,
               s("4.0"),
               s("37"),
               liste({"ALTER TABLE [Personnel] ADD COLUMN [Type_calcul] INTEGER;",
                      "ALTER TABLE [Personnel] ADD COLUMN [Date_entree_lieux] DATETIME;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Forfait_annuel_evaluation] SINGLE;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Regularisation_facture] BIT;"}),
               {},
               {},
               P::GradesOrphelins,
               true};
    l << Etape{5.0,
               s("5.0"),
               s("40"),
               liste({"ALTER TABLE [Personnel] ADD COLUMN [Nom_seconde_personne] TEXT;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Libelle_regularisation_charge] TEXT;",
                      "ALTER TABLE [Constantes] ADD COLUMN [Regularisation_facture_independante] "
                      "BIT;"}),
               {},
               {},
               P::Aucune,
               true};
    // The deadline is worked out from each invoice's own date: one of 15 January gets 14 February.
    // Staff records are not touched, so no recalculation is asked for.
    l << Etape{5.1,
               s("5.1"),
               s("50"),
               liste({"ALTER TABLE [Factures loyer] ADD COLUMN [Date_limite_paiement] DATETIME;"}),
               {},
               {},
               P::DatesLimites};
    // One ALTER TABLE may add several columns, separated by commas, and the closing semicolon is
    // optional: whatever runs these statements must accept both forms. [Chauffage_prorata] here is
    // a yes/no setting of Constantes, distinct from the number [Chauffage Prorata] that step 1.5
    // added to Personnel.
    l << Etape{6.0,
               s("6.0"),
               s("51"),
               liste({"ALTER TABLE [Systeme] ADD COLUMN [date_derniere_sauvegarde] DATETIME, "
                      "[date_dernier_compactage] DATETIME",
                      "ALTER TABLE [Constantes] ADD COLUMN [Chauffage_prorata] Bit",
                      "ALTER TABLE [Constantes] ADD COLUMN [Indice_revenu_loyer] Bit"}),
               {},
               {},
               P::Aucune,
               true};
    l << Etape{
        6.1,       s("6.1"),
        s("60"),   liste({"ALTER TABLE [Constantes] ADD COLUMN [Facture_loyer_detaille] Bit"}),
        {},        {},
        P::Aucune, true};
    // A double cannot hold three parts, so 6.1.1 is stored as 6.11, which sorts between 6.1 and
    // 6.2. Only the label shows the real form. The step's sole work is the recalculation.
    l << Etape{6.11, s("6.1.1"), s("61"), {}, {}, {}, P::Aucune, true};
    l << Etape{
        6.12,      s("6.1.2"),
        s("611"),  liste({"ALTER TABLE [Constantes] ADD COLUMN [Affiche_delai_paiement] Bit"}),
        {},        {},
        P::Aucune, true};
    // These address columns belong to the establishment and have spaces in their names; step 8.1
    // adds others, with underscores, to persons and invoices.
    l << Etape{6.2,
               s("6.2.0"),
               s("612"),
               liste({"ALTER TABLE [Constantes] ADD COLUMN [Plafond securite sociale] SINGLE",
                      "ALTER TABLE [Constantes] ADD COLUMN [Limite paiement] SHORT",
                      "ALTER TABLE [Personnel] ADD COLUMN [Salaire] SINGLE",
                      "ALTER TABLE [Etablissement] ADD COLUMN [Adresse appartement] TEXT, "
                      "[Adresse2 appartement] TEXT, [Code postal appartement] TEXT, [Ville "
                      "appartement] TEXT"}),
               {},
               {},
               P::Aucune,
               true};
    // Recalculates without changing a table. Its tag, "700", is not derived from the preceding
    // step, 6.2.
    l << Etape{7.1, s("7.1.0"), s("700"), {}, {}, {}, P::Aucune, true};
    // This column lasts only until step 10.2, which moves its value to another name and drops it.
    l << Etape{7.2,
               s("7.2.0"),
               s("710"),
               liste({"ALTER TABLE [Constantes] ADD COLUMN [Mode_calcul_date_limite_paiement_fixe] "
                      "BIT"}),
               {},
               {},
               P::Aucune,
               true};
    // Step 9.2 looks for these two columns again and adds them where they are missing.
    l << Etape{7.3,
               s("7.3.0"),
               s("72"),
               liste({"ALTER TABLE [Personnel] ADD COLUMN [Date_derogation] DATE",
                      "ALTER TABLE [Personnel] ADD COLUMN [Rattachement] TEXT"}),
               {},
               {}};
    l << Etape{8.0, s("8.0.0"), s("73"), {}, {}, {}};
    // AdressesFactures fills the new address columns of existing invoices only. Those of Personnel
    // get nothing from it.
    l << Etape{8.1,
               s("8.1.0"),
               s("80"),
               liste({"ALTER TABLE [Personnel] ADD COLUMN [Loyer_garage] SINGLE",
                      "ALTER TABLE [Personnel] ADD COLUMN [Adresse_appartement] TEXT",
                      "ALTER TABLE [Personnel] ADD COLUMN [Adresse_appartement_complement] TEXT",
                      "ALTER TABLE [Personnel] ADD COLUMN [Adresse_appartement_cp] TEXT",
                      "ALTER TABLE [Personnel] ADD COLUMN [Adresse_appartement_ville] TEXT",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Loyer_garage] SINGLE",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Adresse_appartement] TEXT",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Adresse_appartement_complement] "
                      "TEXT",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Adresse_appartement_cp] TEXT",
                      "ALTER TABLE [Factures loyer] ADD COLUMN [Adresse_appartement_ville] TEXT",
                      "ALTER TABLE [Constantes] ADD COLUMN [Chauffage_radiateur] BIT",
                      "ALTER TABLE [Constantes] ADD COLUMN [Intervalle_facturation] TEXT"}),
               {},
               {},
               P::AdressesFactures};
    l << Etape{8.11,    s("8.1.1"),
               s("81"), liste({"ALTER TABLE [Constantes] ADD COLUMN [Facturer_prestation] BIT"}),
               {},      {}};
    l << Etape{9.0, s("9.0.0"), s("811"), {}, {}, {}};
    l << Etape{9.1, s("9.1.0"), s("900"), {}, {}, {}};
    // A base already at 7.3 or above never runs step 7.3 again, so ColonnesManquantes is its
    // chance to gain Rattachement and Date_derogation. A base that came through 7.3 has them, and
    // adding them twice would fail, hence the test for missing ones.
    l << Etape{9.2,
               s("9.2.0"),
               s("910"),
               liste({"ALTER TABLE [Constantes] ADD COLUMN [Prix_eau_2] SINGLE",
                      "ALTER TABLE [Constantes] ADD COLUMN [Libelle_eau] TEXT",
                      "ALTER TABLE [Constantes] ADD COLUMN [Libelle_eau_2] TEXT",
                      "ALTER TABLE [Personnel] ADD COLUMN [Prix_eau_2] SINGLE"}),
               {},
               {},
               P::ColonnesManquantes};
    // Versions compare as numbers, so 10.0 comes after 9.2; compared as text it would come before.
    l << Etape{10.0,     s("10.0.0"),
               s("920"), liste({"ALTER TABLE [Personnel] ADD COLUMN [type_occupation] TEXT"}),
               {},       {}};
    l << Etape{10.1,
               s("10.1.0"),
               s("1000"),
               liste({"ALTER TABLE [Factures loyer] ADD COLUMN [Montant chauffage] SINGLE, "
                      "[Libelle chauffage] TEXT",
                      "ALTER TABLE [Constantes] ADD COLUMN [Chauffage_dissocie_provisions] BIT"}),
               {},
               {}};
    // Renames two settings in three stages: add the new column, copy the old value row by row,
    // drop the old column. The drops must stay in the final statements, since before the fills
    // they would lose the settings. The old columns come from steps 7.2 and 5.0. The new names are
    // spelled exactly so in the base, and code that reads them must match.
    l << Etape{
        10.2,
        s("10.2.0"),
        s("1010"),
        liste({"ALTER TABLE [Constantes] ADD COLUMN [Mde_calc_date_limit_paiment_fix] BIT",
               "ALTER TABLE [Constantes] ADD COLUMN [Regul_facture_independant] BIT"}),
        {remplir("Constantes", "Mde_calc_date_limit_paiment_fix",
                 "[Mode_calcul_date_limite_paiement_fixe]"),
         remplir("Constantes", "Regul_facture_independant",
                 "[Regularisation_facture_independante]")},
        liste({"ALTER TABLE [Constantes] DROP COLUMN [Mode_calcul_date_limite_paiement_fixe]",
               "ALTER TABLE [Constantes] DROP COLUMN [Regularisation_facture_independante]"})};
    return l;
}

} // namespace

// The list is built on the first call and kept for the life of the program, so the reference stays
// valid and callers share one read-only copy.
const QList<Etape>& etapes() {
    static const QList<Etape> liste = construire();
    return liste;
}

QString texteEcran(const Etape& etape) {
    // The limit falls between two steps: those up to 3.5 show the plain sentence, and 3.7 is the
    // first to name its version.
    if (etape.seuil < 3.6)
        return s("Veuillez patienter pendant la mise à jour de la base de données.");
    // Uses the label, not the threshold, so that step 6.11 reads "version 6.1.1".
    return s("Veuillez patienter pendant la mise à jour de la base de données version ") +
           etape.libelle;
}

} // namespace MajDb
