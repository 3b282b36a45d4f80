// The tables of the database, column by column, in the order each version
// added them.
#include "schemadef.h"

#include <QDate>

namespace Schema {

namespace {

using T = TypeJet;

// Small builder so that each column stands on one line.
struct C {
    // The column being built. The chained calls change it in place and return the builder itself;
    // the conversion at the end copies it out.
    ColonneDef d;
    // Name, type and first version are enough for a plain column; the chained calls add the rest.
    // With no version given, the column belongs to the initial database.
    C(const char* nom, TypeJet type, double depuis = Initiale) {
        // The literals hold accents ("Prénom", "Début"), so they are read as UTF-8 and this source
        // must stay saved in that encoding.
        d.nom = QString::fromUtf8(nom);
        d.type = type;
        d.depuis = depuis;
        // The default and the zero-length rule start at the column's own version unless a chained
        // call says otherwise. The "0" given to a yes/no column below thus counts from its
        // creation.
        d.defautDepuis = depuis;
        d.texteVideDepuis = depuis;
        // A yes/no column never holds Null: it reads false until written.
        if (type == T::Bit)
            d.defaut = QStringLiteral("0");
    }
    // For a default that came later than its column: Prix_edf exists from 2.5 but has its default
    // from 2.6, so creationTable() writes no DEFAULT for it at 2.5. The value is an SQL literal,
    // and it would replace the "0" of a yes/no column.
    C& defaut(const char* valeur, double depuis) {
        d.defaut = QString::fromUtf8(valeur);
        d.defautDepuis = depuis;
        return *this;
    }
    // The default is as old as the column, whose version the constructor has already set.
    C& defaut(const char* valeur) { return defaut(valeur, d.depuis); }
    // Zero-length text accepted; columns added by a later step accept it
    // from their creation.
    C& vide(double depuis) {
        // Before `depuis` the column refuses zero-length text: Unite_gaz, with vide(2.1), has its
        // CHECK at 2.0 and none at 2.1. A version set here is kept by the conversion below, which
        // only completes columns where this was not called.
        d.texteVideAdmis = true;
        d.texteVideDepuis = depuis;
        return *this;
    }
    // Only raises the flag; definitionColonne() decides how the key is written, which differs for
    // a counter.
    C& cle() {
        d.cle = true;
        return *this;
    }
    // Separate from defaut(), which serves rows inserted later. Nombre_piece needs both and has 1
    // in each; Icc has only the filling value 0, so a row inserted without it holds Null. Columns
    // without this call keep an invalid QVariant, which is not the same as zero.
    C& remplir(const QVariant& valeur) {
        d.remplissage = valeur;
        return *this;
    }
    // `version` is the first one without the column. Mode_calcul_date_limite_paiement_fixe ends at
    // 10.2, where Mde_calc_date_limit_paiment_fix begins, so no version has both.
    C& supprimee(double version) {
        d.supprimeeEn = version;
        return *this;
    }
    // Left implicit so that a braced list of builders can fill a QList<ColonneDef> directly. It
    // works on a copy and leaves the builder unchanged.
    operator ColonneDef() const {
        ColonneDef r = d;
        // A text column of a later version accepts zero-length text from its creation: "Chemin
        // sauvegarde", from 2.5, never carries the CHECK. Text columns of the initial database are
        // left out on purpose by the comparison with Initiale: they refuse it until the version
        // given to vide(), or at every version when it is not called.
        if (r.type == T::Texte && r.depuis > Initiale && !r.texteVideAdmis) {
            r.texteVideAdmis = true;
            r.texteVideDepuis = r.depuis;
        }
        return r;
    }
};

// Same reading as in C's constructor, for table names, index columns and filling texts, some of
// which hold accents.
QString s(const char* texte) {
    return QString::fromUtf8(texte);
}

// The base's own record: its version, and from later versions the folder and date of the last
// backup, which a backup writes once its copy is sound.
TableDef systeme() {
    // The fields go by position: name, first version, columns, indexes, single row. The columns
    // are left empty here and filled just below.
    TableDef t{s("Systeme"), Initiale, {}, {}, true};
    t.colonnes = {
        C("Version de la base", T::Double),
        C("Login", T::Bit),
        C("Euro", T::Bit),
        C("utilisateur", T::Texte),
        C("Societe", T::Texte),
        C("Chemin sauvegarde", T::Texte, 2.5),
        C("date_derniere_sauvegarde", T::DateHeure, 6.0),
        C("date_dernier_compactage", T::DateHeure, 6.0),
    };
    return t;
}

// The settings, in a single row. Many views name Constantes in their FROM with no join condition,
// so this row is paired with each line of the report: a second row would print every line twice,
// and an empty table would leave those reports empty.
TableDef constantes() {
    TableDef t{s("Constantes"), Initiale, {}, {}, true};
    // "Intervalle facturation" and Intervalle_facturation are two columns, the second from 8.1:
    // the heating invoice view reads the first, the rent invoice view the second. Some yes/no
    // columns are filled with true although their default is 0, so the existing row takes true
    // when the column arrives, while a row inserted without a value reads false. The two columns
    // that end at 10.2 stay listed, since older versions still have to be described.
    t.colonnes = {
        C("Annee_en_cours", T::Long),
        C("date limite", T::DateHeure),
        C("Forfait", T::Double),
        C("Tarif chauffage", T::Double).remplir(0),
        C("Prix_edf", T::Double),
        C("Prix_gaz", T::Double),
        C("Prix_eau", T::Double),
        C("Unite_gaz", T::Texte).vide(2.1),
        C("Intervalle facturation", T::Texte),
        C("Taxe TEOM", T::Double),
        C("Taxe frais de role", T::Double),
        C("Libelle charge", T::Texte, 2.0).remplir(s("Avance sur charge")),
        C("Facture chauffage independant", T::Bit, 2.0).remplir(false),
        C("Chauffage reversement", T::Bit, 2.0).remplir(false),
        C("Chauffage prestation nature", T::Bit, 2.0).remplir(false),
        C("nrj_commune", T::Bit, 2.5).remplir(false),
        C("Prix_edf_hc", T::Double, 2.5).remplir(0),
        C("Nouveau_calcul_avantage_nature", T::Bit, 2.7).remplir(true),
        C("Inclure_avance_extrait", T::Bit, 3.0).remplir(false),
        C("Icc", T::Simple, 3.1).remplir(0),
        C("Forfait_annuel_evaluation", T::Simple, 4.0).remplir(492),
        C("Regularisation_facture", T::Bit, 4.0).remplir(true),
        C("Libelle_regularisation_charge", T::Texte, 5.0).remplir(s("Régularisation des charges")),
        C("Regularisation_facture_independante", T::Bit, 5.0).remplir(false).supprimee(10.2),
        C("Chauffage_prorata", T::Bit, 6.0).remplir(true),
        C("Indice_revenu_loyer", T::Bit, 6.0).remplir(true),
        C("Facture_loyer_detaille", T::Bit, 6.1).remplir(true),
        C("Affiche_delai_paiement", T::Bit, 6.12).remplir(true),
        C("Plafond securite sociale", T::Simple, 6.2).remplir(32184),
        C("Limite paiement", T::Court, 6.2).remplir(30),
        C("Mode_calcul_date_limite_paiement_fixe", T::Bit, 7.2).remplir(false).supprimee(10.2),
        C("Chauffage_radiateur", T::Bit, 8.1).remplir(false),
        C("Intervalle_facturation", T::Texte, 8.1).remplir(s("Mensuel")),
        C("Facturer_prestation", T::Bit, 8.11).remplir(false),
        C("Prix_eau_2", T::Simple, 9.2).remplir(0),
        C("Libelle_eau", T::Texte, 9.2).remplir(s("Eau froide")),
        C("Libelle_eau_2", T::Texte, 9.2).remplir(s("Eau chaude")),
        C("Chauffage_dissocie_provisions", T::Bit, 10.1).remplir(false),
        C("Mde_calc_date_limit_paiment_fix", T::Bit, 10.2).remplir(false),
        C("Regul_facture_independant", T::Bit, 10.2).remplir(false),
    };
    return t;
}

// The persons, at the centre of the joins made by the views. Grade is the one column whose value
// the engine enforces, through the relation GradePersonnel; Etablissement is a plain number, and a
// person whose number matches no establishment drops out of the views that join the two. The index
// on Nom is not unique, as namesakes are allowed.
TableDef personnel() {
    TableDef t{s("Personnel"), Initiale, {}, {{s("Nom"), false}}, false};
    // A default and a filling value do not always go together. Prix_edf has a default from 2.6 but
    // no filling value, while Prix_edf_hc has both. Type_calcul is filled with 0 but has no
    // default: the contract views test it for = 0 or > 0, and a person left with Null there
    // appears in neither. Rattachement is filled with "Etat", the value reparer() also gives to
    // persons without one.
    t.colonnes = {
        C("Code personnel", T::Compteur).cle(),
        C("Civilité", T::Texte),
        C("Nom", T::Texte),
        C("Prénom", T::Texte),
        C("Etablissement", T::Long),
        C("Grade", T::Long),
        C("Insee", T::Texte).vide(2.0),
        C("Numero appartement", T::Texte).vide(2.1),
        C("Concession", T::Texte),
        C("Valeur locative brut", T::Double),
        C("Dépassement plafond", T::Double),
        C("Abattement", T::Double),
        C("Début", T::DateHeure),
        C("Fin", T::DateHeure),
        C("Radiateur", T::Double).defaut("0", 1.5).remplir(0),
        C("Loyer", T::Double),
        C("Commentaire", T::Texte).vide(2.1),
        C("soumis_teom", T::Bit),
        C("Attribut", T::Double),
        C("Valeur locative brut porata", T::Double),
        C("Forfait prorata", T::Double),
        C("Autres prestations", T::Double, 1.5).defaut("0").remplir(0),
        C("Chauffage Prorata", T::Double, 1.5).defaut("0").remplir(0),
        C("Charge", T::Double, 2.0).defaut("0").remplir(0),
        C("Avance charge total", T::Double, 2.0).defaut("0"),
        C("Prix_edf", T::Double, 2.5).defaut("0", 2.6),
        C("Prix_edf_hc", T::Double, 2.5).defaut("0", 2.6).remplir(0),
        C("Prix_gaz", T::Double, 2.5).defaut("0", 2.6),
        C("Prix_eau", T::Double, 2.5).defaut("0", 2.6),
        C("Code chauffage", T::Double, 2.5).defaut("1", 2.6),
        C("Nombre_piece", T::Double, 2.7).defaut("1").remplir(1),
        C("Tranche_salaire", T::Double, 2.7).defaut("1").remplir(1),
        C("Icc", T::Simple, 3.1).remplir(0),
        C("Icc precedent", T::Simple, 3.2).remplir(0),
        C("surface", T::Simple, 3.4).defaut("0").remplir(0),
        C("redevance_compensatrice_annuelle", T::Simple, 3.7),
        C("Type_calcul", T::Entier, 4.0).remplir(0),
        C("Date_entree_lieux", T::DateHeure, 4.0).remplir(QDate(2005, 9, 1)),
        C("Nom_seconde_personne", T::Texte, 5.0),
        C("Salaire", T::Simple, 6.2).defaut("0").remplir(0),
        C("Date_derogation", T::Date, 7.3),
        C("Rattachement", T::Texte, 7.3).remplir(s("Etat")),
        C("Loyer_garage", T::Simple, 8.1).remplir(0),
        C("Adresse_appartement", T::Texte, 8.1),
        C("Adresse_appartement_complement", T::Texte, 8.1),
        C("Adresse_appartement_cp", T::Texte, 8.1),
        C("Adresse_appartement_ville", T::Texte, 8.1),
        C("Prix_eau_2", T::Simple, 9.2).remplir(0),
        C("type_occupation", T::Texte, 10.0),
    };
    return t;
}

// The unique index is what keeps the joins on "Code personnel" from repeating a person in the
// reports. The joins are inner ones, so a person without a row here is missing from the views that
// read the meters. No relation is declared, so the engine does not check that the person exists.
TableDef consommations() {
    // One meter row per person.
    TableDef t{s("Consommations"), Initiale, {}, {{s("Code personnel"), true}}, false};
    // The Edf_hc columns came in 2.5 and their default in 2.6; the filling value 0 gives the older
    // rows a number to subtract instead of Null.
    t.colonnes = {
        C("Code personnel", T::Long),
        C("Edf_ancien_index", T::Double),
        C("Edf_nouvel_index", T::Double),
        C("Gaz_ancien_index", T::Double),
        C("Gaz_nouvel_index", T::Double),
        C("Eau_froide_ancien_index", T::Double),
        C("Eau_froide_nouvel_index", T::Double),
        C("Eau_chaude_ancien_index", T::Double),
        C("Eau_chaude_nouvel_index", T::Double),
        C("Edf_hc_ancien_index", T::Double, 2.5).defaut("0", 2.6).remplir(0),
        C("Edf_hc_nouvel_index", T::Double, 2.5).defaut("0", 2.6).remplir(0),
    };
    return t;
}

// The initial text columns refuse zero-length text until 2.1; Academie, Collectivite and the
// dwelling address columns came later and accept it from the start through the conversion in C.
// The headcounts are SHORT, a 16-bit type in Jet.
TableDef etablissement() {
    TableDef t{s("Etablissement"), Initiale, {}, {}, false};
    // The names are part of the stored data and must be used exactly as spelled, "Nom signatiare"
    // included, since the views read them so. "Code chauffage" exists here and in Personnel: the
    // meter reading draft takes this one, while the statements of benefits take the person's.
    t.colonnes = {
        C("Code établissement", T::Compteur).cle(),
        C("Numéro", T::Texte).vide(2.1),
        C("Libelle", T::Texte).vide(2.1),
        C("Adresse", T::Texte).vide(2.1),
        C("Adresse 2", T::Texte).vide(2.1),
        C("Code postal", T::Texte).vide(2.1),
        C("Ville", T::Texte).vide(2.1),
        C("Bureau distributeur", T::Texte).vide(2.1),
        C("Libelle du compte", T::Texte).vide(2.1),
        C("Centre CCP", T::Texte).vide(2.1),
        C("Numéro CCP", T::Texte).vide(2.1),
        C("Grade signataire", T::Texte).vide(2.1),
        C("Nom signatiare", T::Texte).vide(2.1),
        C("Grade chef", T::Texte).vide(2.1),
        C("Nom chef", T::Texte).vide(2.1),
        C("Code chauffage", T::Long),
        C("Total", T::Court),
        C("Interne", T::Court),
        C("Interne autre", T::Court),
        C("Demi", T::Court),
        C("Demi autre", T::Court),
        C("Industriel", T::Court),
        C("Agricole", T::Court),
        C("Special", T::Court),
        C("Effectif pondere", T::Court),
        C("Droit 3", T::Court),
        C("Droit 4", T::Court),
        C("Academie", T::Texte, 3.4),
        C("Collectivite", T::Texte, 3.4),
        C("Adresse appartement", T::Texte, 6.2),
        C("Adresse2 appartement", T::Texte, 6.2),
        C("Code postal appartement", T::Texte, 6.2),
        C("Ville appartement", T::Texte, 6.2),
    };
    return t;
}

// The key is an INTEGER rather than a counter, so definitionColonne() writes PRIMARY KEY for it.
// GradePersonnel refers to that key, and a foreign key needs a primary or unique column at its
// other end. Removing a grade that a person still holds is thus refused where relations are
// enforced.
TableDef grade() {
    TableDef t{s("Grade"), Initiale, {}, {}, false};
    // type_logement came in 3.7, and the grades already there are given "CNAS". It has no default,
    // so a grade inserted later without a value holds Null.
    t.colonnes = {
        C("Code grade", T::Entier).cle(),
        C("Categorie", T::Texte).vide(2.1),
        C("Libellé emploi", T::Texte).vide(2.1),
        C("Attribut Collectif", T::Double),
        C("Attribut Individuel", T::Double),
        C("type_logement", T::Texte, 3.7).remplir(s("CNAS")),
    };
    return t;
}

// The free-line wording of the three invoice families receives an empty
// text whenever an invoice has no free line, so it accepts one.
C libelleLibre() {
    // The version is given explicitly because the conversion in C adds the rule only to columns
    // newer than the initial database. Returning the builder lets the call stand in a column list
    // beside the others.
    return C("libelle libre", T::Texte).vide(Initiale);
}

// The rent invoices. The index on the person is not unique, since a person has many invoices.
// "Numero facture" is ordinary text and no index keeps it unique; what identifies a row is "Numero
// Auto".
TableDef facturesLoyer() {
    TableDef t{s("Factures loyer"), Initiale, {}, {{s("Numero personnel"), false}}, false};
    // The key "Numero Auto" only exists from 2.0: creationTable() for 1.5 gives this table no key
    // at all. Total has a default but no filling value, unlike Acompte and Solde. The dwelling's
    // address stands here as well as in Personnel, and the rent invoice and receipt views read it
    // from the invoice, so changing the person's address does not alter invoices already written.
    t.colonnes = {
        C("Numero facture", T::Texte),
        C("Numero personnel", T::Long),
        C("Date facture", T::DateHeure),
        C("Mois", T::Long),
        C("Debut", T::DateHeure),
        C("fin", T::DateHeure),
        C("Loyer", T::Double),
        C("Loyer lettre", T::Texte),
        libelleLibre(),
        C("Montant libre", T::Double),
        C("Libelle charge", T::Texte, 2.0).remplir(s("Avance sur charge")),
        C("Montant charge", T::Double, 2.0).defaut("0").remplir(0),
        C("Regle", T::Bit, 2.0).remplir(false),
        C("Acompte", T::Double, 2.0).defaut("0").remplir(0),
        C("Solde", T::Double, 2.0).defaut("0").remplir(0),
        C("Total", T::Double, 2.0).defaut("0"),
        C("Notes", T::Texte, 2.0),
        C("Numero Auto", T::Compteur, 2.0).cle(),
        C("ligne_libre_loyer", T::Bit, 2.7).remplir(false),
        C("Date_reglement", T::DateHeure, 3.0),
        C("Moyen_reglement", T::Texte, 3.0),
        C("Date_limite_paiement", T::DateHeure, 5.1),
        C("Loyer_garage", T::Simple, 8.1).remplir(0),
        C("Adresse_appartement", T::Texte, 8.1),
        C("Adresse_appartement_complement", T::Texte, 8.1),
        C("Adresse_appartement_cp", T::Texte, 8.1),
        C("Adresse_appartement_ville", T::Texte, 8.1),
        C("Montant chauffage", T::Simple, 10.1).remplir(0),
        C("Libelle chauffage", T::Texte, 10.1),
    };
    return t;
}

// The heating invoices, with the same columns at every version and no key. Rows are tied to a
// person by "Numero personnel" alone, which the index serves and no relation enforces.
TableDef facturesChauffage() {
    TableDef t{s("Factures chauffage"), Initiale, {}, {{s("Numero personnel"), false}}, false};
    // Apart from the free wording, the texts refuse a zero-length value at every version: an
    // absent "Montant lettre" has to be Null. The period is called Periode here, where the rent
    // invoices have Mois.
    t.colonnes = {
        C("Numero facture", T::Texte),
        C("Numero personnel", T::Long),
        C("Date facture", T::DateHeure),
        C("Periode", T::Long),
        C("Debut", T::DateHeure),
        C("Fin", T::DateHeure),
        C("Nombre radiateur", T::Double),
        C("Somme annuelle", T::Double),
        C("Montant", T::Double),
        C("Montant lettre", T::Texte),
        libelleLibre(),
        C("Montant libre", T::Double),
    };
    return t;
}

// Built like the heating invoices: a row per invoice, no key, an index on the person that allows
// several. No saved view reads this table.
TableDef facturesTeom() {
    TableDef t{s("Factures TEOM"), Initiale, {}, {{s("Numero personnel"), false}}, false};
    // "Montant TEOM lettre" accepts zero-length text from 2.1, unlike "Montant lettre" of the
    // heating invoices. The two rates are stored in the invoice itself, apart from those of
    // Constantes, so a later change of the settings leaves the row as it was.
    t.colonnes = {
        C("Numero facture", T::Texte),
        C("Numero personnel", T::Long),
        C("Date facture", T::DateHeure),
        C("VLB", T::Double),
        C("Taux TEOM", T::Double),
        C("Taux frais de role", T::Double),
        C("Montant TEOM", T::Double),
        C("Montant TEOM lettre", T::Texte).vide(2.1),
        libelleLibre(),
        C("Montant libre", T::Double),
    };
    return t;
}

// Code is an INTEGER key, written with PRIMARY KEY. Both texts date from the initial database and
// never call vide(), so a zero-length value is refused at every version while Null is let through.
TableDef utilisateur() {
    TableDef t{s("Utilisateur"), Initiale, {}, {}, false};
    t.colonnes = {
        C("Code", T::Entier).cle(),
        C("Nom", T::Texte),
        C("Password", T::Texte),
    };
    return t;
}

// The table itself starts at 3.0, so tablesAvantLeursLiens() leaves it out below that version. Its
// sixteen columns are generated, and their names must stay those that valeursBareme() uses as
// keys.
TableDef declarationFiscale() {
    TableDef t{s("Declaration_fiscale"), 3.0, {}, {}, true};
    // The kind is the outer loop, so the columns run from Tranche_1_Piece_1 to Tranche_8_Piece_1
    // and only then from Tranche_1_Piece_x to Tranche_8_Piece_x. Swapping the loops would change
    // the column order of new tables.
    for (const char* genre : {"1", "x"}) {
        // The bound must agree with the number of lines in baremeInitial(): a ninth line there
        // would give valeursBareme() two values with no column to receive them.
        for (int n = 1; n <= 8; ++n) {
            const QByteArray nom = "Tranche_" + QByteArray::number(n) + "_Piece_" + genre;
            // The builder copies the name into a QString at once, so the pointer into `nom` need
            // not outlive this turn of the loop.
            t.colonnes << C(nom.constData(), T::Double, 3.0);
        }
    }
    return t;
}

// Readings per establishment. The index is not unique, because one establishment has several
// readings. There is no key and no enforced relation to Etablissement.
TableDef indexGeneraux() {
    TableDef t{s("Index_generaux"), Initiale, {}, {{s("Code établissement"), false}}, false};
    // "Index" is an SQL word and works as a column name only inside brackets. Commentaire never
    // calls vide(), so a reading without a comment needs Null there, not a zero-length text.
    t.colonnes = {
        C("Code établissement", T::Long),
        C("Date saisie", T::DateHeure),
        C("Index", T::Double),
        C("Energie", T::Long),
        C("Commentaire", T::Texte),
    };
    return t;
}

} // namespace

// The one list the whole schema is read from. To add a table, write its function above and name it
// here; a table that is not listed is neither created nor found by table().
const QList<TableDef>& tables() {
    // Built once, on the first call, and never changed: table() and tablesAvantLeursLiens() hand
    // out references and pointers into it. Its order also decides which table comes first among
    // those that are ready together.
    static const QList<TableDef> liste = {
        systeme(),       constantes(),  personnel(),          consommations(),
        etablissement(), grade(),       facturesLoyer(),      facturesChauffage(),
        facturesTeom(),  utilisateur(), declarationFiscale(), indexGeneraux(),
    };
    return liste;
}

// The relations the engine enforces. Other links, such as a person's establishment or an invoice's
// person, exist only in the joins of the views, so code that deletes rows must look after them
// itself.
const QList<RelationDef>& relations() {
    // The fields go by position: name, table referred to, referring table, column referred to,
    // referring column, first version. "Grade" appears twice with two meanings, first the table
    // and then the column of Personnel that holds the code.
    static const QList<RelationDef> liste = {
        {s("GradePersonnel"), s("Grade"), s("Personnel"), s("Code grade"), s("Grade"), Initiale},
    };
    return liste;
}

// The starting amounts of Declaration_fiscale. The position gives the bracket: the fifth line,
// {90, 86}, becomes Tranche_5_Piece_1 = 90 and Tranche_5_Piece_x = 86. Reordering the lines would
// move amounts to other brackets with no error.
const QList<LigneBareme>& baremeInitial() {
    static const QList<LigneBareme> lignes = {
        {41, 22}, {47, 27}, {51, 32}, {58, 38}, {90, 86}, {102, 93}, {110, 109}, {119, 115},
    };
    return lignes;
}

} // namespace Schema
