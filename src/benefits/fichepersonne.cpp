/*
 * Creates, loads, compares, saves and deletes the record of a housed person, which is spread over
 * a Personnel row and a Consommations row. Two static tables tie columns to members; the save, the
 * conflict check and the list of changes all walk them, so they agree on what an edited value is.
 * A save rereads the stored row, merges the user's changes into it, checks the result, runs the
 * benefit engine and writes both rows in one transaction. The caller must keep the record as first
 * loaded, since changes are measured against it.
 */
#include "fichepersonne.h"

#include "benefits/donneesreference.h"
#include "benefits/recalcul.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSqlRecord>

namespace FichesPersonnel {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::SaisieInvalide, texte);
}

// Keeps Null apart from a stored 0, so that verifier can tell a grade or a number of rooms that
// was never entered.
template <typename T> std::optional<T> lu(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return static_cast<T>(v.toLongLong());
}

// A value of the record as stored: an empty text, an invalid date and an
// empty choice are Null.
QVariant enVariant(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}
QVariant enVariant(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}
template <typename T> QVariant enVariant(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}
// Members that already hold a QVariant pass through unchanged, which lets champ make the same call
// whatever the type of the member.
QVariant enVariant(const QVariant& v) {
    return v;
}
// Without this overload an int would convert to bool in preference to QVariant, and a salary
// bracket of 3 would be stored as true.
QVariant enVariant(int v) {
    return v;
}
// Without this overload a bool would be promoted to int and bound as a number.
QVariant enVariant(bool v) {
    return v;
}

// One column of the Personnel row that the user edits in the record.
struct Champ {
    // The bare column name, without brackets: the save adds them. It holds accented letters, hence
    // the reading with fromUtf8.
    const char* colonne;
    const char* libelle; // as the window captions it
    // Gives the value in the form that is both compared and bound, so two states that would be
    // stored alike do not count as a change.
    QVariant (*valeur)(const FichePersonne&);
    // The first argument is the destination, the second the source.
    void (*copier)(FichePersonne&, const FichePersonne&);
};

// The member is a template argument, so the lambdas capture nothing and can convert to the plain
// function pointers of Champ.
template <auto Membre> Champ champ(const char* colonne, const char* libelle) {
    return {colonne, libelle, [](const FichePersonne& f) { return enVariant(f.*Membre); },
            [](FichePersonne& d, const FichePersonne& s) { d.*Membre = s.*Membre; }};
}
// A text stored as typed, an empty text included.
template <QString FichePersonne::*Membre>
Champ texteBrut(const char* colonne, const char* libelle) {
    return {colonne, libelle, [](const FichePersonne& f) { return QVariant(f.*Membre); },
            [](FichePersonne& d, const FichePersonne& s) { d.*Membre = s.*Membre; }};
}

// The editable columns of Personnel. A column absent from this list is neither compared nor
// written as a user's value, and charger names its columns separately, so a new one has to be
// added in both places. The order here is also the order of the captions in the messages.
const std::vector<Champ>& champs() {
    using F = FichePersonne;
    // Built once and never changed afterwards, so the pointers to its entries that enregistrer
    // keeps stay valid.
    static const std::vector<Champ> liste = {
        champ<&F::civilite>("Civilité", "Civilité"),
        champ<&F::nom>("Nom", "Nom"),
        champ<&F::prenom>("Prénom", "Prénom"),
        texteBrut<&F::insee>("Insee", "N° Insee"),
        champ<&F::etablissement>("Etablissement", "Etablissement"),
        champ<&F::grade>("Grade", "Grade"),
        champ<&F::rattachement>("Rattachement", "Employeur"),
        champ<&F::abattement>("Abattement", "Abattement"),
        texteBrut<&F::numeroAppartement>("Numero appartement", "Numéro d'appartement"),
        champ<&F::surface>("surface", "Surface"),
        champ<&F::nombrePiece>("Nombre_piece", "Nombre de pièces"),
        texteBrut<&F::secondLocataire>("Nom_seconde_personne", "Second locataire"),
        texteBrut<&F::adresse>("Adresse_appartement", "Adresse"),
        texteBrut<&F::complement>("Adresse_appartement_complement", "Complément d'adresse"),
        texteBrut<&F::codePostal>("Adresse_appartement_cp", "Code postal"),
        texteBrut<&F::ville>("Adresse_appartement_ville", "Ville"),
        champ<&F::debut>("Début", "Début"),
        champ<&F::fin>("Fin", "Fin"),
        champ<&F::dateEntree>("Date_entree_lieux", "Date d'entrée dans les lieux"),
        champ<&F::dateDerogation>("Date_derogation", "Date de dérogation"),
        champ<&F::codeChauffage>("Code chauffage", "Type de chauffage"),
        champ<&F::radiateur>("Radiateur", "Nombre de radiateurs"),
        champ<&F::loyer>("Loyer", "Loyer"),
        champ<&F::charge>("Charge", "Provision sur charges"),
        champ<&F::garage>("Loyer_garage", "Loyer du garage"),
        champ<&F::icc>("Icc", "Indice de l'année"),
        champ<&F::iccPrecedent>("Icc precedent", "Indice de l'année précédente"),
        champ<&F::soumisTeom>("soumis_teom", "Soumis à la T.E.O.M"),
        texteBrut<&F::commentaire>("Commentaire", "Commentaire"),
        champ<&F::valeurLocative>("Valeur locative brut", "Valeur locative brut"),
        champ<&F::trancheSalaire>("Tranche_salaire", "Tranche de salaire"),
        champ<&F::salaire>("Salaire", "Salaire annuel"),
        champ<&F::typeCalcul>("Type_calcul", "Mode de calcul"),
        champ<&F::autresPrestations>("Autres prestations", "Autres prestations"),
        champ<&F::prixEdf>("Prix_edf", "Prix de l'électricité"),
        champ<&F::prixEdfHc>("Prix_edf_hc", "Prix de l'électricité en heures creuses"),
        champ<&F::prixGaz>("Prix_gaz", "Prix du gaz"),
        champ<&F::prixEau>("Prix_eau", "Prix de l'eau"),
        champ<&F::prixEau2>("Prix_eau_2", "Prix de l'eau 2"),
    };
    return liste;
}

// The columns the engine computes, written at every save.
QList<std::pair<QString, QVariant>> colonnesCalculees(const FichePersonne& f) {
    // These take no part in the conflict check, since they are recomputed from the merged values.
    // The names are bare here too.
    return {
        {QStringLiteral("Attribut"), f.attribut},
        {QStringLiteral("Valeur locative brut porata"), f.vlbProrata},
        {QStringLiteral("Chauffage Prorata"), f.chauffageProrata},
        {QStringLiteral("Forfait prorata"), f.forfaitProrata},
        {QStringLiteral("redevance_compensatrice_annuelle"), static_cast<double>(f.redevance)},
    };
}

// One meter index of the Consommations row.
struct ChampReleve {
    const char* colonne;
    const char* libelle;
    double Releves::*membre;
};

// The SELECT of charger and the INSERT of ecrireReleves both take their columns from this table in
// this order, so entry i matches position i in each of them.
const ChampReleve ChampsReleves[] = {
    {"Edf_ancien_index", "Electricité, ancien index", &Releves::edfAncien},
    {"Edf_nouvel_index", "Electricité, nouvel index", &Releves::edfNouvel},
    {"Edf_hc_ancien_index", "Heures creuses, ancien index", &Releves::edfHcAncien},
    {"Edf_hc_nouvel_index", "Heures creuses, nouvel index", &Releves::edfHcNouvel},
    {"Gaz_ancien_index", "Gaz, ancien index", &Releves::gazAncien},
    {"Gaz_nouvel_index", "Gaz, nouvel index", &Releves::gazNouvel},
    {"Eau_froide_ancien_index", "Eau, ancien index", &Releves::eau1Ancien},
    {"Eau_froide_nouvel_index", "Eau, nouvel index", &Releves::eau1Nouvel},
    {"Eau_chaude_ancien_index", "Eau 2, ancien index", &Releves::eau2Ancien},
    {"Eau_chaude_nouvel_index", "Eau 2, nouvel index", &Releves::eau2Nouvel},
};

QString colonnesReleves() {
    QStringList noms;
    for (const ChampReleve& c : ChampsReleves)
        noms << QString::fromUtf8(c.colonne);
    return noms.join(QStringLiteral(", "));
}

// Writes the meter indexes given; a person without a meter row gets one
// with every index.
void ecrireReleves(const QSqlDatabase& db, qint64 code, const Releves& r,
                   const std::vector<const ChampReleve*>& aEcrire) {
    // A stored person may have no meter row, so the row itself decides between INSERT and UPDATE,
    // not whether the person is new.
    const bool existe = Sql::valeur(db,
                                    QStringLiteral("Select count(*) as Total from Consommations "
                                                   "where [Code personnel] = ?"),
                                    {code})
                            .toInt() > 0;
    QVariantList valeurs;
    if (!existe) {
        // Every index is written, not only those in aEcrire. The code comes last, as in the column
        // list of the statement.
        for (const ChampReleve& c : ChampsReleves)
            valeurs << r.*c.membre;
        valeurs << code;
        // Ten indexes and the code make eleven placeholders.
        QStringList marques(std::size(ChampsReleves) + 1, QStringLiteral("?"));
        Sql::executer(db,
                      QStringLiteral("INSERT INTO Consommations (%1, [Code personnel]) VALUES (%2)")
                          .arg(colonnesReleves(), marques.join(QStringLiteral(", "))),
                      valeurs);
        return;
    }
    // With nothing to assign, the UPDATE would have an empty SET clause, which is not valid SQL.
    if (aEcrire.empty())
        return;
    QStringList affectations;
    for (const ChampReleve* c : aEcrire) {
        // Assignments and values are filled in the same step to keep them in the same order; the
        // code follows for the WHERE clause.
        affectations << QString::fromUtf8(c->colonne) + QStringLiteral(" = ?");
        valeurs << r.*c->membre;
    }
    valeurs << code;
    Sql::executer(db,
                  QStringLiteral("UPDATE Consommations SET %1 WHERE [Code personnel] = ?")
                      .arg(affectations.join(QStringLiteral(", "))),
                  valeurs);
}

// Every missing or wrong value of the record, in one refusal.
void verifier(const FichePersonne& f) {
    QStringList manquants;
    // A name made only of spaces counts as missing.
    if (f.nom.trimmed().isEmpty())
        manquants << QStringLiteral("Nom");
    if (!f.debut.isValid())
        manquants << QStringLiteral("Début");
    if (!f.fin.isValid())
        manquants << QStringLiteral("Fin");
    if (!f.etablissement)
        manquants << QStringLiteral("Etablissement");
    if (!f.grade)
        manquants << QStringLiteral("Grade");
    if (!f.nombrePiece)
        manquants << QStringLiteral("Nombre de pièces");
    QStringList erreurs;
    for (const QString& m : manquants)
        erreurs << QStringLiteral("• %1 : à renseigner").arg(m);
    // The order is checked only when both dates exist, since an absent one is already listed
    // above. Equal dates pass: they make a period of one day.
    if (f.debut.isValid() && f.fin.isValid() && f.fin < f.debut)
        erreurs << QStringLiteral("• Fin : le %1 précède le début, le %2")
                       .arg(f.fin.toString(QStringLiteral("dd/MM/yyyy")),
                            f.debut.toString(QStringLiteral("dd/MM/yyyy")));
    if (!erreurs.isEmpty())
        refuser(QStringLiteral("La fiche n'a pas été enregistrée :\n") +
                erreurs.join(QLatin1Char('\n')));
}

} // namespace

// Leaves the name, establishment, grade and number of rooms unset, so verifier refuses the record
// until the user fills them in.
FichePersonne nouvelle(int annee) {
    FichePersonne f;
    f.debut = QDate(annee, 1, 1);
    f.fin = QDate(annee, 12, 31);
    f.dateEntree = QDate::currentDate();
    f.dateDerogation = QDate::currentDate();
    f.civilite = QStringLiteral("M.");
    // A single space is not an empty text, so enVariant stores it as it is, where an empty first
    // name would become Null.
    f.prenom = QStringLiteral(" ");
    f.codeChauffage = 1;
    f.rattachement = QStringLiteral("Etat");
    // The amounts and the number of radiators start as a real 0; left alone, these variants would
    // be stored as Null.
    f.valeurLocative = 0.0;
    f.loyer = 0.0;
    f.charge = 0.0;
    f.garage = 0.0;
    f.radiateur = 0.0;
    f.trancheSalaire = 1;
    return f;
}

FichePersonne charger(const QSqlDatabase& db, qint64 code) {
    QSqlQuery p = Sql::executer(
        db, QStringLiteral("select * from personnel where [Code personnel] = ?"), {code});
    // An unknown code is an error, not an empty record: a caller that gets a record back knows the
    // row existed.
    if (!Sql::suivant(p))
        throw LogeraError(3021, QStringLiteral("La personne %1 n'existe pas.").arg(code));
    const QSqlRecord r = p.record();
    auto v = [&r](const char* colonne) { return r.value(QString::fromUtf8(colonne)); };
    FichePersonne f;
    f.code = code;
    f.civilite = v("Civilité").toString();
    f.nom = v("Nom").toString();
    f.prenom = v("Prénom").toString();
    f.insee = v("Insee").toString();
    f.etablissement = lu<qint64>(v("Etablissement"));
    f.grade = lu<qint64>(v("Grade"));
    f.rattachement = v("Rattachement").toString();
    // Amounts and other optional numbers stay raw variants. Null is thus not confused with 0, and
    // the engine's inputs among them are converted only at the save, where a text can be refused
    // with its caption.
    f.abattement = v("Abattement");
    f.numeroAppartement = v("Numero appartement").toString();
    f.surface = v("surface");
    f.nombrePiece = lu<int>(v("Nombre_piece"));
    f.secondLocataire = v("Nom_seconde_personne").toString();
    f.adresse = v("Adresse_appartement").toString();
    f.complement = v("Adresse_appartement_complement").toString();
    f.codePostal = v("Adresse_appartement_cp").toString();
    f.ville = v("Adresse_appartement_ville").toString();
    f.debut = ValeursBase::date(v("Début"));
    f.fin = ValeursBase::date(v("Fin"));
    f.dateEntree = ValeursBase::date(v("Date_entree_lieux"));
    f.dateDerogation = ValeursBase::date(v("Date_derogation"));
    f.codeChauffage = v("Code chauffage").toInt();
    f.radiateur = v("Radiateur");
    f.loyer = v("Loyer");
    f.charge = v("Charge");
    f.garage = v("Loyer_garage");
    f.icc = v("Icc");
    f.iccPrecedent = v("Icc precedent");
    f.soumisTeom = ValeursBase::booleen(v("soumis_teom"));
    f.commentaire = v("Commentaire").toString();
    f.valeurLocative = v("Valeur locative brut");
    // Null, 0 or a negative number becomes 1, because the brackets of the scale start at 1.
    f.trancheSalaire = std::max(1, v("Tranche_salaire").toInt());
    f.salaire = v("Salaire");
    f.typeCalcul = v("Type_calcul").toInt();
    f.autresPrestations = v("Autres prestations");
    f.prixEdf = v("Prix_edf");
    f.prixEdfHc = v("Prix_edf_hc");
    f.prixGaz = v("Prix_gaz");
    f.prixEau = v("Prix_eau");
    f.prixEau2 = v("Prix_eau_2");
    // Results of the last save, kept for display. The next save does not read them as inputs but
    // replaces them.
    f.attribut = ValeursBase::nombre(v("Attribut"));
    f.vlbProrata = ValeursBase::nombre(v("Valeur locative brut porata"));
    f.chauffageProrata = ValeursBase::nombre(v("Chauffage Prorata"));
    f.forfaitProrata = ValeursBase::nombre(v("Forfait prorata"));
    f.redevance = static_cast<float>(ValeursBase::nombre(v("redevance_compensatrice_annuelle")));

    QSqlQuery c =
        Sql::executer(db,
                      QStringLiteral("SELECT %1 FROM Consommations WHERE [Code personnel] = ?")
                          .arg(colonnesReleves()),
                      {code});
    // Without a meter row every index keeps its initial 0.
    if (Sql::suivant(c)) {
        int i = 0;
        // Values are read by position, which works because the SELECT lists the columns from this
        // same table.
        for (const ChampReleve& champ : ChampsReleves)
            f.releves.*champ.membre = ValeursBase::nombre(c.value(i++));
    }
    return f;
}

// Merges three states: f as edited, origine as first read, and the row as it stands now. For a
// person without a code, origine and remplacer play no part.
void enregistrer(const QSqlDatabase& db, FichePersonne& f, const FichePersonne& origine,
                 bool remplacer) {
    // A computation that reports a failure waits for the file to be free.
    MessagesDifferes messages;
    // Opened before the row is reread, so the comparison and the writes belong to the same
    // transaction. Every refusal below leaves before valider is reached.
    Transaction transaction(db);
    // All the work is done on a copy, so that a refusal leaves the caller's record with what the
    // user typed.
    FichePersonne resultat = f;
    std::vector<const Champ*> ecrits;
    std::vector<const ChampReleve*> relevesEcrits;
    if (f.code) {
        // Only what the user changed is written over the row as it is now;
        // what another window or command wrote meanwhile stays.
        const FichePersonne enregistree = charger(db, *f.code);
        // The base is the stored row, not the edited one: a column the user left alone keeps its
        // present value even if it changed since the window read it.
        resultat = enregistree;
        QStringList conflits;
        // Tells whether the user's value is to be written. Say 100 was read and 120 typed: with
        // 100 still stored it is written; with 110 stored it is a conflict, unless remplacer is
        // set; with 120 stored both sides made the same change and there is no conflict.
        auto fusionner = [&](const QVariant& saisi, const QVariant& lu, const QVariant& stocke,
                             const char* libelle) {
            if (saisi == lu)
                return false;
            if (stocke != lu && stocke != saisi && !remplacer) {
                conflits << QString::fromUtf8(libelle);
                return false;
            }
            return true;
        };
        for (const Champ& c : champs()) {
            if (fusionner(c.valeur(f), c.valeur(origine), c.valeur(enregistree), c.libelle)) {
                c.copier(resultat, f);
                ecrits.push_back(&c);
            }
        }
        for (const ChampReleve& c : ChampsReleves) {
            if (fusionner(f.releves.*c.membre, origine.releves.*c.membre,
                          enregistree.releves.*c.membre, c.libelle)) {
                resultat.releves.*c.membre = f.releves.*c.membre;
                relevesEcrits.push_back(&c);
            }
        }
        // Thrown only after both loops, so that one message names every conflict. At this point
        // resultat holds the stored row with the user's other changes, which the window can take
        // up again.
        if (!conflits.isEmpty())
            throw ModificationConcurrente(conflits, resultat, enregistree);
    }
    // The check follows the merge because two changes that are valid apart can clash together: the
    // user brings Fin back to 31 March while another window moves Début to 1 May.
    verifier(resultat);

    const DonneesReference ref = DonneesReference::charger(db);
    Declarations::EntreesPersonne e;
    // A person not yet stored goes to the engine with code 0.
    e.code = resultat.code.value_or(0);
    e.nom = resultat.nom;
    e.prenom = resultat.prenom;
    e.grade = resultat.grade;
    e.codeChauffage = resultat.codeChauffage;
    e.debut = resultat.debut;
    e.fin = resultat.fin;
    // The rental value as the record shows it, three decimals.
    // Stored text where a number belongs is refused, not read as 0.
    auto nombre = [&](const QVariant& v, const char* champ) {
        try {
            return ValeursBase::nombreLu(v).value_or(0.0);
        } catch (const ValeursBase::NombreIllisible& erreur) {
            throw erreur.nomme(QString::fromUtf8(champ),
                               Declarations::personneNommee(resultat.nom, resultat.prenom));
        }
    };
    // Only the engine's input is rounded. The column itself, if the user changed it, is written
    // with the value of the record.
    e.valeurLocative = arrondiDecimal(nombre(resultat.valeurLocative, "Valeur locative brut"), 3);
    e.radiateur = nombre(resultat.radiateur, "Nombre de radiateurs");
    e.typeCalcul = resultat.typeCalcul;
    e.nombrePiece = resultat.nombrePiece;
    e.trancheSalaire = resultat.trancheSalaire;
    // A person not yet stored has no invoice, hence no fee.
    const Declarations::ValeursCalculees v = Declarations::calculerPersonne(ref, e, [&] {
        return resultat.code
                   ? Declarations::Calcul_redevance_compensatrice_annuelle(db, *resultat.code)
                   : 0.0f;
    });
    resultat.attribut = v.attribut;
    resultat.vlbProrata = v.vlbProrata;
    resultat.chauffageProrata = v.chauffageProrata;
    resultat.forfaitProrata = v.forfaitProrata;
    resultat.redevance = v.redevance;

    // These columns are written even when the user changed nothing, so saving a record again
    // brings its amounts up to date with the present prices and scale.
    QList<std::pair<QString, QVariant>> colonnes = colonnesCalculees(resultat);
    if (!resultat.code) {
        // A new person's unit prices start as the global ones.
        QSqlQuery c = Sql::executer(db, QStringLiteral("Select Prix_edf, Prix_edf_hc, Prix_gaz, "
                                                       "Prix_eau, Prix_eau_2 from Constantes"));
        // The global prices replace any the record carried. This has to come before the loop
        // below, which collects the values to insert.
        if (Sql::suivant(c)) {
            resultat.prixEdf = c.value(0);
            resultat.prixEdfHc = c.value(1);
            resultat.prixGaz = c.value(2);
            resultat.prixEau = c.value(3);
            resultat.prixEau2 = c.value(4);
        }
        // A new row gets every editable column; an existing one gets only those the merge
        // retained, so the others are not even named in the UPDATE.
        for (const Champ& c : champs())
            colonnes.append({QString::fromUtf8(c.colonne), c.valeur(resultat)});
    } else {
        for (const Champ* c : ecrits)
            colonnes.append({QString::fromUtf8(c->colonne), c->valeur(resultat)});
    }

    QStringList noms, marques, affectations;
    QVariantList valeurs;
    // The lists grow together, so the nth placeholder always meets the nth value. "Code chauffage"
    // gives [Code chauffage] for the INSERT and [Code chauffage] = ? for the UPDATE; the brackets
    // are needed because of the space.
    for (const auto& [nom, valeur] : colonnes) {
        noms << QLatin1Char('[') + nom + QLatin1Char(']');
        marques << QStringLiteral("?");
        affectations << QLatin1Char('[') + nom + QStringLiteral("] = ?");
        valeurs << valeur;
    }
    if (resultat.code) {
        // Bound last, for the placeholder of the WHERE clause.
        valeurs << *resultat.code;
        Sql::executer(db,
                      QStringLiteral("UPDATE Personnel SET %1 WHERE [Code personnel] = ?")
                          .arg(affectations.join(QStringLiteral(", "))),
                      valeurs);
    } else {
        Sql::executer(db,
                      QStringLiteral("INSERT INTO Personnel (%1) VALUES (%2)")
                          .arg(noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                      valeurs);
        // The INSERT names no code, so it is read back from the table; the meter row below is
        // keyed on it.
        resultat.code = Sql::valeur(db, QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS "
                                                       "[MaxDeCode] FROM Personnel;"))
                            .toLongLong();
    }
    // Comes after the Personnel row because it needs the code. For a new person relevesEcrits is
    // empty, and it is the absence of a meter row that makes all the indexes be written.
    ecrireReleves(db, *resultat.code, resultat.releves, relevesEcrits);
    transaction.valider();
    // The caller's record changes only once the transaction is validated; it then carries the
    // code, the merged values and the computed amounts.
    f = resultat;
}

// Compares the values in the form they are stored in, as the save does. A first name that is null
// on one side and empty on the other is therefore not reported as a change.
QStringList champsModifies(const FichePersonne& fiche, const FichePersonne& origine) {
    QStringList modifies;
    for (const Champ& c : champs()) {
        if (c.valeur(fiche) != c.valeur(origine))
            modifies << QString::fromUtf8(c.libelle);
    }
    for (const ChampReleve& c : ChampsReleves) {
        if (fiche.releves.*c.membre != origine.releves.*c.membre)
            modifies << QString::fromUtf8(c.libelle);
    }
    return modifies;
}

int nombrePersonnes(const QSqlDatabase& db) {
    return Sql::valeur(db, QStringLiteral("SELECT Count(Personnel.[Code personnel]) AS "
                                          "[CompteDeCode personnel] FROM Personnel;"))
        .toInt();
}

// Adds up the invoices of the three families: two for rent and one for heating give 3 in the
// message. An empty answer means that the deletion may go ahead.
QString refusSuppression(const QSqlDatabase& db, qint64 code) {
    int factures = 0;
    for (const char* table : {"Factures loyer", "Factures chauffage", "Factures TEOM"}) {
        factures += Sql::valeur(db,
                                QStringLiteral("Select count(*) as Total from [%1] where [Numero "
                                               "personnel] = ?")
                                    .arg(QString::fromLatin1(table)),
                                {code})
                        .toInt();
    }
    if (factures == 0)
        return {};
    return QStringLiteral("Cette personne ne peut pas être supprimée : elle a encore %1 "
                          "facture(s) de loyer, de chauffage ou de T.E.O.M. Supprimez d'abord "
                          "ses factures.")
        .arg(factures);
}

void supprimer(const QSqlDatabase& db, qint64 code) {
    // The condition is tested again here, so the refusal applies even when the caller did not ask
    // first.
    const QString refus = refusSuppression(db, code);
    if (!refus.isEmpty())
        refuser(refus);
    // Both deletions are validated together, so a failure on the second does not leave a person
    // stripped of the meter row.
    Transaction transaction(db);
    Sql::executer(db, QStringLiteral("delete from Consommations where [Code personnel]=?"), {code});
    Sql::executer(db, QStringLiteral("DELETE FROM Personnel WHERE [Code personnel]=?"), {code});
    transaction.valider();
}

} // namespace FichesPersonnel
