#include "fichepersonne.h"

#include "benefits/donneesreference.h"
#include "benefits/recalcul.h"
#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSqlRecord>

namespace FichesPersonnel {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::SaisieInvalide, texte);
}

QVariant texte(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}
QVariant date(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}
template <typename T> QVariant optionnel(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}
template <typename T> std::optional<T> lu(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return static_cast<T>(v.toLongLong());
}

// The Personnel columns the record writes, with their values.
QList<std::pair<QString, QVariant>> colonnes(const FichePersonne& f) {
    return {
        {QStringLiteral("Civilité"), texte(f.civilite)},
        {QStringLiteral("Nom"), texte(f.nom)},
        {QStringLiteral("Prénom"), texte(f.prenom)},
        {QStringLiteral("Insee"), f.insee},
        {QStringLiteral("Etablissement"), optionnel(f.etablissement)},
        {QStringLiteral("Grade"), optionnel(f.grade)},
        {QStringLiteral("Rattachement"), texte(f.rattachement)},
        {QStringLiteral("Abattement"), f.abattement},
        {QStringLiteral("Numero appartement"), f.numeroAppartement},
        {QStringLiteral("surface"), f.surface},
        {QStringLiteral("Nombre_piece"), optionnel(f.nombrePiece)},
        {QStringLiteral("Nom_seconde_personne"), f.secondLocataire},
        {QStringLiteral("Adresse_appartement"), f.adresse},
        {QStringLiteral("Adresse_appartement_complement"), f.complement},
        {QStringLiteral("Adresse_appartement_cp"), f.codePostal},
        {QStringLiteral("Adresse_appartement_ville"), f.ville},
        {QStringLiteral("Début"), date(f.debut)},
        {QStringLiteral("Fin"), date(f.fin)},
        {QStringLiteral("Date_entree_lieux"), date(f.dateEntree)},
        {QStringLiteral("Date_derogation"), date(f.dateDerogation)},
        {QStringLiteral("Code chauffage"), f.codeChauffage},
        {QStringLiteral("Radiateur"), f.radiateur},
        {QStringLiteral("Loyer"), f.loyer},
        {QStringLiteral("Charge"), f.charge},
        {QStringLiteral("Loyer_garage"), f.garage},
        {QStringLiteral("Icc"), f.icc},
        {QStringLiteral("Icc precedent"), f.iccPrecedent},
        {QStringLiteral("soumis_teom"), f.soumisTeom},
        {QStringLiteral("Commentaire"), f.commentaire},
        {QStringLiteral("Valeur locative brut"), f.valeurLocative},
        {QStringLiteral("Tranche_salaire"), f.trancheSalaire},
        {QStringLiteral("Salaire"), f.salaire},
        {QStringLiteral("Type_calcul"), f.typeCalcul},
        {QStringLiteral("Autres prestations"), f.autresPrestations},
        {QStringLiteral("Prix_edf"), f.prixEdf},
        {QStringLiteral("Prix_edf_hc"), f.prixEdfHc},
        {QStringLiteral("Prix_gaz"), f.prixGaz},
        {QStringLiteral("Prix_eau"), f.prixEau},
        {QStringLiteral("Prix_eau_2"), f.prixEau2},
        {QStringLiteral("Attribut"), f.attribut},
        {QStringLiteral("Valeur locative brut porata"), f.vlbProrata},
        {QStringLiteral("Chauffage Prorata"), f.chauffageProrata},
        {QStringLiteral("Forfait prorata"), f.forfaitProrata},
        {QStringLiteral("redevance_compensatrice_annuelle"), static_cast<double>(f.redevance)},
    };
}

QVariantList releves(const Releves& r) {
    return {r.edfAncien, r.edfNouvel,  r.edfHcAncien, r.edfHcNouvel, r.gazAncien,
            r.gazNouvel, r.eau1Ancien, r.eau1Nouvel,  r.eau2Ancien,  r.eau2Nouvel};
}

const QString ColonnesReleves = QStringLiteral(
    "Edf_ancien_index, Edf_nouvel_index, Edf_hc_ancien_index, Edf_hc_nouvel_index, "
    "Gaz_ancien_index, Gaz_nouvel_index, Eau_froide_ancien_index, Eau_froide_nouvel_index, "
    "Eau_chaude_ancien_index, Eau_chaude_nouvel_index");

void ecrireReleves(const QSqlDatabase& db, qint64 code, const Releves& r) {
    const bool existe = Sql::valeur(db,
                                    QStringLiteral("Select count(*) as Total from Consommations "
                                                   "where [Code personnel] = ?"),
                                    {code})
                            .toInt() > 0;
    QVariantList valeurs = releves(r);
    valeurs << code;
    if (existe) {
        QStringList affectations;
        for (const QString& c : ColonnesReleves.split(QStringLiteral(", ")))
            affectations << c + QStringLiteral(" = ?");
        Sql::executer(db,
                      QStringLiteral("UPDATE Consommations SET %1 WHERE [Code personnel] = ?")
                          .arg(affectations.join(QStringLiteral(", "))),
                      valeurs);
    } else {
        Sql::executer(
            db,
            QStringLiteral("INSERT INTO Consommations (%1, [Code personnel]) VALUES (?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(ColonnesReleves),
            valeurs);
    }
}

} // namespace

FichePersonne nouvelle(int annee) {
    FichePersonne f;
    f.debut = QDate(annee, 1, 1);
    f.fin = QDate(annee, 12, 31);
    f.dateEntree = QDate::currentDate();
    f.dateDerogation = QDate::currentDate();
    f.civilite = QStringLiteral("M.");
    f.prenom = QStringLiteral(" ");
    f.codeChauffage = 1;
    f.rattachement = QStringLiteral("Etat");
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
    if (!p.next())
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
    f.trancheSalaire = std::max(1, v("Tranche_salaire").toInt());
    f.salaire = v("Salaire");
    f.typeCalcul = v("Type_calcul").toInt();
    f.autresPrestations = v("Autres prestations");
    f.prixEdf = v("Prix_edf");
    f.prixEdfHc = v("Prix_edf_hc");
    f.prixGaz = v("Prix_gaz");
    f.prixEau = v("Prix_eau");
    f.prixEau2 = v("Prix_eau_2");
    f.attribut = ValeursBase::nombre(v("Attribut"));
    f.vlbProrata = ValeursBase::nombre(v("Valeur locative brut porata"));
    f.chauffageProrata = ValeursBase::nombre(v("Chauffage Prorata"));
    f.forfaitProrata = ValeursBase::nombre(v("Forfait prorata"));
    f.redevance = static_cast<float>(ValeursBase::nombre(v("redevance_compensatrice_annuelle")));

    QSqlQuery c =
        Sql::executer(db,
                      QStringLiteral("SELECT %1 FROM Consommations WHERE [Code personnel] = ?")
                          .arg(ColonnesReleves),
                      {code});
    if (c.next()) {
        double* champs[] = {&f.releves.edfAncien,   &f.releves.edfNouvel,  &f.releves.edfHcAncien,
                            &f.releves.edfHcNouvel, &f.releves.gazAncien,  &f.releves.gazNouvel,
                            &f.releves.eau1Ancien,  &f.releves.eau1Nouvel, &f.releves.eau2Ancien,
                            &f.releves.eau2Nouvel};
        for (int i = 0; i < 10; ++i)
            *champs[i] = ValeursBase::nombre(c.value(i));
    }
    return f;
}

void enregistrer(const QSqlDatabase& db, FichePersonne& f) {
    if (!f.nombrePiece)
        refuser(QStringLiteral("Le nombre de pièces doit être choisi avant d'enregistrer."));
    if (!f.grade)
        refuser(QStringLiteral("Le grade doit être choisi avant d'enregistrer."));
    if (!f.etablissement)
        refuser(QStringLiteral("L'établissement doit être choisi avant d'enregistrer."));

    const DonneesReference ref = DonneesReference::charger(db);
    Declarations::EntreesPersonne e;
    e.code = f.code.value_or(0);
    e.nom = f.nom;
    e.grade = f.grade;
    e.codeChauffage = f.codeChauffage;
    e.debut = f.debut;
    e.fin = f.fin;
    e.valeurLocative = ValeursBase::nombre(f.valeurLocative);
    e.radiateur = ValeursBase::nombre(f.radiateur);
    e.typeCalcul = f.typeCalcul;
    e.nombrePiece = f.nombrePiece;
    e.trancheSalaire = f.trancheSalaire;
    // A person not yet stored has no invoice, hence no fee.
    const Declarations::ValeursCalculees v = Declarations::calculerPersonne(ref, e, [&] {
        return f.code ? Declarations::Calcul_redevance_compensatrice_annuelle(db, *f.code) : 0.0f;
    });

    FichePersonne resultat = f;
    resultat.attribut = v.attribut;
    resultat.vlbProrata = v.vlbProrata;
    resultat.chauffageProrata = v.chauffageProrata;
    resultat.forfaitProrata = v.forfaitProrata;
    resultat.redevance = v.redevance;
    if (!f.code) {
        // A new person's unit prices start as the global ones.
        QSqlQuery c = Sql::executer(db, QStringLiteral("Select Prix_edf, Prix_edf_hc, Prix_gaz, "
                                                       "Prix_eau, Prix_eau_2 from Constantes"));
        if (c.next()) {
            resultat.prixEdf = c.value(0);
            resultat.prixEdfHc = c.value(1);
            resultat.prixGaz = c.value(2);
            resultat.prixEau = c.value(3);
            resultat.prixEau2 = c.value(4);
        }
    }

    const QList<std::pair<QString, QVariant>> liste = colonnes(resultat);
    QStringList noms, marques, affectations;
    QVariantList valeurs;
    for (const auto& [nom, valeur] : liste) {
        noms << QLatin1Char('[') + nom + QLatin1Char(']');
        marques << QStringLiteral("?");
        affectations << QLatin1Char('[') + nom + QStringLiteral("] = ?");
        valeurs << valeur;
    }
    Transaction transaction(db);
    if (resultat.code) {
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
        resultat.code = Sql::valeur(db, QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS "
                                                       "[MaxDeCode] FROM Personnel;"))
                            .toLongLong();
    }
    ecrireReleves(db, *resultat.code, resultat.releves);
    transaction.valider();
    f = resultat;
}

int nombrePersonnes(const QSqlDatabase& db) {
    return Sql::valeur(db, QStringLiteral("SELECT Count(Personnel.[Code personnel]) AS "
                                          "[CompteDeCode personnel] FROM Personnel;"))
        .toInt();
}

void supprimer(const QSqlDatabase& db, qint64 code) {
    int factures = 0;
    for (const char* table : {"Factures loyer", "Factures chauffage", "Factures TEOM"}) {
        factures += Sql::valeur(db,
                                QStringLiteral("Select count(*) as Total from [%1] where [Numero "
                                               "personnel] = ?")
                                    .arg(QString::fromLatin1(table)),
                                {code})
                        .toInt();
    }
    if (factures > 0)
        refuser(QStringLiteral("Cette personne a encore %1 facture(s) de loyer, de chauffage ou de "
                               "T.E.O.M. : supprimez-les d'abord, elle ne peut pas être supprimée.")
                    .arg(factures));
    Transaction transaction(db);
    Sql::executer(db, QStringLiteral("delete from Consommations where [Code personnel]=?"), {code});
    Sql::executer(db, QStringLiteral("DELETE FROM Personnel WHERE [Code personnel]=?"), {code});
    transaction.valider();
}

} // namespace FichesPersonnel
