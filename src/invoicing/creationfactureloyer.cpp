#include "creationfactureloyer.h"

#include "adresseappartement.h"
#include "datelimite.h"
#include "nb2mot.h"
#include "periodes.h"

#include "benefits/recalcul.h"
#include "common/annees.h"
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
    if (!Annees::valide(lue))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'année en cours des constantes (« %1 ») n'est pas une "
                                         "année.")
                              .arg(constantes.value(QStringLiteral("Annee_en_cours")).toString()));
    return static_cast<int>(lue);
}

FacturationLoyer::FacturationLoyer(const QSqlDatabase& db, const QDate& dateFacture)
    : m_db(db), m_dateFacture(dateFacture), m_adresses(db) {
    m_constantes = premiereLigne(Sql::executer(db, QStringLiteral("SELECT * FROM Constantes")));
    if (m_constantes.isEmpty())
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("La table Constantes n'a aucune ligne."));
    m_annee = anneeFacturee(m_constantes);
    m_intervalle = Facturation::intervalle(
        m_constantes.value(QStringLiteral("Intervalle_facturation")).toString());
    const bool dateFixe = booleen(m_constantes, "Mde_calc_date_limit_paiment_fix");
    m_dateLimite = Facturation::dateLimitePaiement(
        dateFacture, dateFixe,
        Facturation::limitePaiement(dateFixe, nombre(m_constantes, "Limite paiement")));
    m_insertion = Sql::preparer(
        db,
        QStringLiteral(
            "INSERT INTO [Factures loyer] ([Numero facture], [Date facture], [Numero personnel], "
            "Loyer, Loyer_garage, Debut, fin, Mois, Date_limite_paiement, ligne_libre_loyer, "
            "[Montant libre], [libelle libre], [Libelle charge], [Montant charge], [Libelle "
            "chauffage], [Montant chauffage], Solde, Total, [Loyer lettre], Adresse_appartement, "
            "Adresse_appartement_complement, Adresse_appartement_cp, Adresse_appartement_ville) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

LigneFactureLoyer FacturationLoyer::entete(const QSqlRecord& p, const Facturation::Periode& periode,
                                           int mois, const QString& numeroFacture,
                                           const Facturation::Proprietes_facture& options) const {
    if (numeroFacture.trimmed().isEmpty())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro de la facture est vide."));
    // A number is printed on one line of the invoice.
    if (std::any_of(numeroFacture.begin(), numeroFacture.end(),
                    [](QChar x) { return x.category() == QChar::Other_Control; }))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le numéro de la facture ne peut contenir ni saut de "
                                         "ligne ni tabulation."));
    const QDate debutOccupation =
        dateRequise(p, QStringLiteral("Début"), ValeurManquante::Accord::Masculin);
    const QDate finOccupation =
        dateRequise(p, QStringLiteral("Fin"), ValeurManquante::Accord::Feminin);
    LigneFactureLoyer l;
    l.numero = numeroFacture;
    l.date = m_dateFacture;
    l.personne = p.value(QStringLiteral("Code personnel"));
    l.mois = mois;
    l.debut = std::max(periode.debut, debutOccupation);
    l.fin = std::min(periode.fin, finOccupation);
    if (l.debut > l.fin)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'occupation du logement, du %1 au %2, ne recouvre pas "
                                         "la période facturée, du %3 au %4.")
                              .arg(debutOccupation.toString(QStringLiteral("dd/MM/yyyy")),
                                   finOccupation.toString(QStringLiteral("dd/MM/yyyy")),
                                   periode.debut.toString(QStringLiteral("dd/MM/yyyy")),
                                   periode.fin.toString(QStringLiteral("dd/MM/yyyy"))));
    l.dateLimite = m_dateLimite;
    l.libre = Facturation::ligneLibre(options, l.personne.toInt());
    l.libelleCharge = m_constantes.value(QStringLiteral("Libelle charge"));
    l.adresse = m_adresses.pour(p);
    return l;
}

// The totals from the lines, and the words from the total itself, so that
// words and figures always agree.
void FacturationLoyer::totaliser(LigneFactureLoyer& l, double dansLeTotal,
                                 const QSqlRecord& p) const {
    l.total = arrondiPair(dansLeTotal, 2);
    for (const double montant : {l.loyer, l.garage, l.montantChauffage, l.montantCharge, l.total}) {
        if (!std::isfinite(montant))
            throw LogeraError(
                NumeroErreur::SaisieInvalide,
                QStringLiteral("Les montants de la facture de %1 dépassent les limites : "
                               "vérifiez le loyer, les charges et le garage de sa fiche.")
                    .arg(personneNommee(p.value(QStringLiteral("Nom")).toString(),
                                        p.value(QStringLiteral("Prénom")).toString())));
    }
    l.lettres = montantEnLettres(l.total, Session::courante().Symbole_monnaie);
}

LigneFactureLoyer FacturationLoyer::calculer(const QSqlRecord& p, int indicePeriode,
                                             const QString& numeroFacture,
                                             const Facturation::Proprietes_facture& options) const {
    const Facturation::Periode periode = Facturation::periode(m_intervalle, m_annee, indicePeriode);
    LigneFactureLoyer l = entete(p, periode, indicePeriode, numeroFacture, options);
    const int n = static_cast<int>(l.debut.daysTo(l.fin)) + 1;
    const int joursPeriode = periode.jours();

    const float loyer = prorata(nombre(p, "Loyer"), n, joursPeriode);
    const float provision = prorata(nombre(p, "Charge"), n, joursPeriode);
    // The annual price of the radiators, for one period of the interval.
    const float chauffage =
        prorata(nombre(m_constantes, "Tarif chauffage") * nombre(p, "Radiateur") /
                    Facturation::nombrePeriodes(m_intervalle),
                n, joursPeriode);
    l.loyer = static_cast<double>(loyer);
    l.garage = static_cast<double>(prorata(nombre(p, "Loyer_garage"), n, joursPeriode));

    const QDate finOccupation = ValeursBase::date(p.value(QStringLiteral("Fin")));
    const LigneCharges charges =
        ligneCharges(m_db, p, m_constantes, finOccupation <= periode.fin, provision);
    l.libelleCharge = charges.libelle;
    l.montantCharge = charges.montant;
    if (booleen(m_constantes, "Chauffage_dissocie_provisions")) {
        l.libelleChauffage = QStringLiteral("Chauffage");
        l.montantChauffage =
            static_cast<double>(static_cast<float>(arrondiPair(static_cast<double>(chauffage), 2)));
    }
    totaliser(l, l.montantChauffage + charges.dansLeTotal + l.libre.montant + l.loyer, p);
    return l;
}

LigneFactureLoyer
FacturationLoyer::calculerIndividuelle(const QSqlRecord& p, int mois, double loyer,
                                       const QString& numeroFacture,
                                       const Facturation::Proprietes_facture& options) const {
    const Facturation::Periode periode =
        Facturation::periode(Facturation::Intervalle::Mensuel, m_annee, mois);
    LigneFactureLoyer l = entete(p, periode, mois, numeroFacture, options);
    l.loyer = loyer;
    l.garage = nombre(p, "Loyer_garage");
    l.montantCharge = nombre(p, "Charge");
    // One month of the radiators' annual price, whatever the interval.
    double chauffage = 0;
    if (booleen(m_constantes, "Chauffage_dissocie_provisions")) {
        chauffage = static_cast<double>(static_cast<float>(nombre(m_constantes, "Tarif chauffage") *
                                                           nombre(p, "Radiateur") / 12));
        l.libelleChauffage = QStringLiteral("Chauffage");
        l.montantChauffage = arrondiPair(chauffage, 2);
    }
    totaliser(l, chauffage + l.montantCharge + l.libre.montant + l.loyer, p);
    return l;
}

qint64 FacturationLoyer::ecrire(const LigneFactureLoyer& l) {
    const QVariantList valeurs = {
        l.numero,
        l.date,
        l.personne,
        l.loyer,
        l.garage,
        l.debut,
        l.fin,
        l.mois,
        l.dateLimite,
        l.libre.sousTotalLoyer,
        l.libre.montant,
        l.libre.libelle.isNull() ? QStringLiteral("") : l.libre.libelle, // "" rather than Null
        l.libelleCharge,
        l.montantCharge,
        l.libelleChauffage.isNull() ? QStringLiteral("") : l.libelleChauffage,
        l.montantChauffage,
        l.total,
        l.total,
        l.lettres,
        l.adresse.adresse,
        l.adresse.complement,
        l.adresse.codePostal,
        l.adresse.ville,
    };
    for (int i = 0; i < valeurs.size(); ++i)
        Sql::lier(m_insertion, i, valeurs[i]);
    Sql::executerPrepare(m_insertion);
    return m_insertion.lastInsertId().toLongLong();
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
    FacturationLoyer facturation(db, dateFacture);
    const qint64 cle =
        facturation.ecrire(facturation.calculer(p, indicePeriode, numeroFacture, options));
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
