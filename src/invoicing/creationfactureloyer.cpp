#include "creationfactureloyer.h"

#include "adresseappartement.h"
#include "datelimite.h"
#include "nb2mot.h"
#include "periodes.h"

#include "benefits/recalcul.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace Declarations {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

// A number of the staff or settings row, Null read as 0; a value that is
// not a number is refused, naming the column and, on a staff row, the
// person.
double nombre(const QSqlRecord& ligne, const char* colonne) {
    const QString nom = QString::fromUtf8(colonne);
    try {
        return ValeursBase::nombreLu(ligne.value(nom)).value_or(0.0);
    } catch (const ValeursBase::NombreIllisible& e) {
        throw e.nomme(nom, ligne.contains(QStringLiteral("Code personnel"))
                               ? personneNommee(ligne.value(QStringLiteral("Nom")).toString(),
                                                ligne.value(QStringLiteral("Prénom")).toString())
                               : QString());
    }
}

bool booleen(const QSqlRecord& ligne, const char* colonne) {
    return ValeursBase::booleen(ligne.value(QString::fromUtf8(colonne)));
}

QDate dateRequise(const QSqlRecord& personne, const QString& colonne,
                  ValeurManquante::Accord accord) {
    const QDate d = ValeursBase::date(personne.value(colonne));
    if (!d.isValid())
        throw ValeurManquante(colonne, accord,
                              personneNommee(personne.value(QStringLiteral("Nom")).toString(),
                                             personne.value(QStringLiteral("Prénom")).toString()));
    return d;
}

// n × (amount ÷ N), the division first, kept in single precision.
float prorata(double montant, int joursFactures, int joursPeriode) {
    return static_cast<float>(joursFactures * (montant / joursPeriode));
}

struct LigneCharges {
    QVariant libelle;
    double montant = 0;
    double dansLeTotal = 0; // what enters the totals
};

// Provision, services consumed or, on the last invoice of the occupancy,
// regularisation of the services against the advances paid.
LigneCharges ligneCharges(const QSqlDatabase& db, const QSqlRecord& personne,
                          const QSqlRecord& constantes, bool derniere, float provision) {
    const qint32 code = personne.value(QStringLiteral("Code personnel")).toInt();
    LigneCharges l;
    l.libelle = constantes.value(QStringLiteral("Libelle charge"));
    if (derniere && booleen(constantes, "Regularisation_facture")) {
        const Session& session = Session::courante();
        const float prestations = prestationReelle(db, code);
        const double avances = nombre(personne, "Avance charge total");
        l.libelle = QStringLiteral("Régularisation des charges, total des prestations consommées "
                                   ": ") +
                    session.formatMonnaie(static_cast<double>(prestations)) +
                    QStringLiteral(" - Montant provisionné : ") + session.formatMonnaie(avances);
        l.dansLeTotal = static_cast<double>(prestations) - avances;
        l.montant = static_cast<double>(static_cast<float>(l.dansLeTotal));
    } else if (booleen(constantes, "Facturer_prestation")) {
        const double prestations = static_cast<double>(prestationReelle(db, code));
        // Within the occupancy a half cent goes up.
        l.montant = arrondiPair(derniere ? prestations : prestations + 0.001, 2);
        l.dansLeTotal = prestations;
    } else {
        l.montant = static_cast<double>(provision);
        l.dansLeTotal = l.montant;
    }
    return l;
}

QSqlRecord premiereLigne(QSqlQuery q) {
    return Sql::suivant(q) ? q.record() : QSqlRecord();
}

} // namespace

int anneeFacturee(const QSqlRecord& constantes) {
    const int annee = Session::courante().annee_en_cours;
    if (annee != 0)
        return annee;
    const double lue = nombre(constantes, "Annee_en_cours");
    if (lue < 1900 || lue > 9999 || lue != std::floor(lue))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'année en cours des constantes (« %1 ») n'est pas une "
                                         "année.")
                              .arg(constantes.value(QStringLiteral("Annee_en_cours")).toString()));
    return static_cast<int>(lue);
}

std::optional<qint64> creerFactureLoyer(const QSqlDatabase& db, qint32 codePersonnel,
                                        int indicePeriode, const QString& numeroFacture,
                                        const Facturation::Proprietes_facture& options,
                                        const QDate& dateFacture) {
    // The refreshed total and the invoice are written together, or neither.
    Transaction transaction(db);
    // A regularisation is made against the charges invoiced until now.
    avanceChargeTotalPersonne(db, codePersonnel);
    const QSqlRecord p = premiereLigne(Sql::executer(
        db, QStringLiteral("SELECT * FROM Personnel WHERE [Code personnel]=?"), {codePersonnel}));
    if (p.isEmpty())
        return std::nullopt;
    const QSqlRecord c =
        premiereLigne(Sql::executer(db, QStringLiteral("SELECT * FROM Constantes")));
    if (c.isEmpty())
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("La table Constantes n'a aucune ligne."));
    if (numeroFacture.trimmed().isEmpty())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro de la facture est vide."));
    // A number is printed on one line of the invoice.
    if (std::any_of(numeroFacture.begin(), numeroFacture.end(),
                    [](QChar x) { return x.category() == QChar::Other_Control; }))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro de la facture ne peut contenir ni saut de "
                                         "ligne ni tabulation."));

    const Session& session = Session::courante();
    const int annee = anneeFacturee(c);
    const Facturation::Intervalle intervalle =
        Facturation::intervalle(c.value(QStringLiteral("Intervalle_facturation")).toString());
    const Facturation::Periode periode = Facturation::periode(intervalle, annee, indicePeriode);
    const QDate debutOccupation =
        dateRequise(p, QStringLiteral("Début"), ValeurManquante::Accord::Masculin);
    const QDate finOccupation =
        dateRequise(p, QStringLiteral("Fin"), ValeurManquante::Accord::Feminin);
    const QDate debut = std::max(periode.debut, debutOccupation);
    const QDate fin = std::min(periode.fin, finOccupation);
    if (debut > fin)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'occupation du logement, du %1 au %2, ne recouvre pas "
                                         "la période facturée, du %3 au %4.")
                              .arg(debutOccupation.toString(QStringLiteral("dd/MM/yyyy")),
                                   finOccupation.toString(QStringLiteral("dd/MM/yyyy")),
                                   periode.debut.toString(QStringLiteral("dd/MM/yyyy")),
                                   periode.fin.toString(QStringLiteral("dd/MM/yyyy"))));
    const int n = static_cast<int>(debut.daysTo(fin)) + 1;
    const int joursPeriode = periode.jours();

    const float loyer = prorata(nombre(p, "Loyer"), n, joursPeriode);
    const float provision = prorata(nombre(p, "Charge"), n, joursPeriode);
    const float garage = prorata(nombre(p, "Loyer_garage"), n, joursPeriode);
    // The annual price of the radiators, for one period of the interval.
    const float chauffage = prorata(nombre(c, "Tarif chauffage") * nombre(p, "Radiateur") /
                                        Facturation::nombrePeriodes(intervalle),
                                    n, joursPeriode);

    const Facturation::LigneLibre libre = Facturation::ligneLibre(options, codePersonnel);
    const LigneCharges charges = ligneCharges(db, p, c, finOccupation <= periode.fin, provision);
    const bool ligneChauffage = booleen(c, "Chauffage_dissocie_provisions");
    const float montantChauffage =
        ligneChauffage ? static_cast<float>(arrondiPair(static_cast<double>(chauffage), 2)) : 0.0f;

    const double total = arrondiPair(static_cast<double>(montantChauffage) + charges.dansLeTotal +
                                         libre.montant + static_cast<double>(loyer),
                                     2);
    for (const double montant :
         {double(loyer), double(garage), double(montantChauffage), charges.montant, total}) {
        if (!std::isfinite(montant))
            throw LogeraError(
                NumeroErreur::SaisieInvalide,
                QStringLiteral("Les montants de la facture de %1 dépassent les limites : "
                               "vérifiez le loyer, les charges et le garage de sa fiche.")
                    .arg(personneNommee(p.value(QStringLiteral("Nom")).toString(),
                                        p.value(QStringLiteral("Prénom")).toString())));
    }
    // Written from the total itself, so that words and figures always agree.
    const QString lettres = montantEnLettres(total, session.Symbole_monnaie);
    const bool dateFixe = booleen(c, "Mde_calc_date_limit_paiment_fix");
    const QDate limite = Facturation::dateLimitePaiement(
        dateFacture, dateFixe, Facturation::limitePaiement(dateFixe, nombre(c, "Limite paiement")));
    const Facturation::AdresseAppartement adresse = Facturation::adresseAppartement(db, p);

    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral(
            "INSERT INTO [Factures loyer] ([Numero facture], [Date facture], [Numero personnel], "
            "Loyer, Loyer_garage, Debut, fin, Mois, Date_limite_paiement, ligne_libre_loyer, "
            "[Montant libre], [libelle libre], [Libelle charge], [Montant charge], [Libelle "
            "chauffage], [Montant chauffage], Solde, Total, [Loyer lettre], Adresse_appartement, "
            "Adresse_appartement_complement, Adresse_appartement_cp, Adresse_appartement_ville) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {numeroFacture,
         dateFacture,
         p.value(QStringLiteral("Code personnel")),
         static_cast<double>(loyer),
         static_cast<double>(garage),
         debut,
         fin,
         indicePeriode,
         limite,
         libre.sousTotalLoyer,
         libre.montant,
         libre.libelle.isNull() ? QStringLiteral("") : libre.libelle, // "" rather than Null
         charges.libelle,
         charges.montant,
         ligneChauffage ? QStringLiteral("Chauffage") : QStringLiteral(""),
         static_cast<double>(montantChauffage),
         total,
         total,
         lettres,
         adresse.adresse,
         adresse.complement,
         adresse.codePostal,
         adresse.ville});
    const qint64 cle = q.lastInsertId().toLongLong();
    transaction.valider();
    return cle;
}

bool factureLoyerExiste(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode) {
    return Sql::valeur(db,
                       QStringLiteral("SELECT count(*) FROM [Factures loyer] WHERE [Numero "
                                      "personnel] = ? AND Mois = ?"),
                       {codePersonnel, indicePeriode})
               .toInt() > 0;
}

bool Creation_facture_loyer(const QSqlDatabase& db, qint32 codePersonnel, int indicePeriode,
                            const QString& numeroFacture,
                            const Facturation::Proprietes_facture& options) {
    try {
        return creerFactureLoyer(db, codePersonnel, indicePeriode, numeroFacture, options,
                                 QDate::currentDate())
            .has_value();
    } catch (const LogeraError& e) {
        afficher(erreurAncienne(e.numero(), e.description(),
                                QStringLiteral("Creation_facture_loyer"),
                                QStringLiteral("Declarations")));
        return false;
    }
}

} // namespace Declarations
