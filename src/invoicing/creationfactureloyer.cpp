/*
 * Computes a person's rent invoice for one period, line by line, and stores it as a row of
 * [Factures loyer]. FacturationLoyer loads the settings at construction; calculer or
 * calculerIndividuelle then starts from entete, fills in the amounts and ends with totaliser, and
 * ecrire inserts the result. Amounts may be prorated in single precision, but totaliser brings
 * each one to the cent before adding, so the total matches the lines. The settings stay fixed for
 * the life of the object, while the address and services members are mutable because the const
 * calculations go through them. creerFactureLoyer runs the whole sequence for one person inside a
 * transaction.
 */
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

// Shared by ligneCharges, which writes it, and estRegularisationCharges, which looks for it. The
// wording ends up in [Libelle charge], so changing it here means rows already stored with the old
// text are no longer recognised as regularisations.
const QString DebutRegularisation =
    QStringLiteral("Régularisation des charges, total des prestations consommées : ");

// A number of the staff or settings row, Null as no value; a value that is
// not a number is refused, naming the column and, on a staff row, the
// person.
std::optional<double> lu(const QSqlRecord& ligne, const char* colonne) {
    const QString nom = QString::fromUtf8(colonne);
    try {
        return ValeursBase::nombreLu(ligne.value(nom));
    } catch (const ValeursBase::NombreIllisible& e) {
        // Only a staff row has the "Code personnel" column, which is how the two kinds of row are
        // told apart: a settings row gets an empty name, since it belongs to nobody.
        throw e.nomme(nom, ligne.contains(QStringLiteral("Code personnel")) ? personneNommee(ligne)
                                                                            : QString());
    }
}

// The same, Null read as 0.
double nombre(const QSqlRecord& ligne, const char* colonne) {
    // Meant for optional amounts such as the garage or the radiators, where empty simply means
    // none. Text that is not a number still throws through lu.
    return lu(ligne, colonne).value_or(0.0);
}

// An amount of the staff row the invoice cannot do without: an empty one
// would give an invoice of nothing, so the run stops naming the person.
double requis(const QSqlRecord& personne, const char* colonne, ValeurManquante::Accord accord) {
    const std::optional<double> v = lu(personne, colonne);
    // Only a missing value is refused. A rent or charge entered as 0 passes and gives a line of 0.
    if (!v)
        throw ValeurManquante(QString::fromUtf8(colonne), accord, personneNommee(personne));
    return *v;
}

// A rate of the settings row the invoice cannot do without.
double reglageRequis(const QSqlRecord& constantes, const char* colonne, const QString& libelle) {
    const std::optional<double> v = lu(constantes, colonne);
    if (!v)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("%1 n'est pas renseigné dans les constantes : aucune "
                                         "facture n'est faite.")
                              .arg(libelle));
    return *v;
}

bool booleen(const QSqlRecord& ligne, const char* colonne) {
    return ValeursBase::booleen(ligne.value(QString::fromUtf8(colonne)));
}

QDate dateRequise(const QSqlRecord& personne, const QString& colonne,
                  ValeurManquante::Accord accord) {
    const QDate d = ValeursBase::date(personne.value(colonne));
    if (!d.isValid())
        throw ValeurManquante(colonne, accord, personneNommee(personne));
    return d;
}

// n × (amount ÷ N), the division first, kept in single precision.
float prorata(double montant, int joursFactures, int joursPeriode) {
    // The amount is a double, so the division keeps its fraction although both day counts are
    // integers. For a rent of 600 and 22 days out of 31: 600 / 31 = 19.3548, times 22 = 425.806,
    // which totaliser later brings to 425.81.
    return static_cast<float>(joursFactures * (montant / joursPeriode));
}

// A money line of an invoice, to the cent: the invoice stores, prints and
// adds up the lines as they are printed.
double centimes(double montant) {
    return arrondiPair(montant, 2);
}

struct LigneCharges {
    QVariant libelle;
    double montant = 0; // to the cent
};

// Provision, services consumed or, on the last invoice of the occupancy,
// regularisation of the services against the advances paid.
LigneCharges ligneCharges(Declarations::PrestationsReelles& prestationsReelles,
                          const QSqlRecord& personne, const QVariant& libelle, bool derniere,
                          bool regularisationFacture, bool facturerPrestation, float provision) {
    const qint32 code = personne.value(QStringLiteral("Code personnel")).toInt();
    LigneCharges l;
    l.libelle = libelle;
    // Regularisation is tested first, so on the last invoice it wins even when the settings also
    // charge the services consumed. Without it, the last invoice falls through to the services or
    // the provision like the others.
    if (derniere && regularisationFacture) {
        const Session& session = Session::courante();
        // The difference of the two amounts the wording prints.
        const double prestations = centimes(static_cast<double>(prestationsReelles.de(code)));
        // An empty total of advances counts as 0, so the whole of the services consumed is then
        // charged.
        const double avances = centimes(nombre(personne, "Avance charge total"));
        l.libelle = DebutRegularisation + session.formatMonnaie(prestations) +
                    QStringLiteral(" - Montant provisionné : ") + session.formatMonnaie(avances);
        // Both operands are already at the cent, and rounding again removes the binary residue of
        // the subtraction. Services of 812.40 against advances of 750.00 give 62.40; services of
        // 700.00 give -50.00, a negative line that lowers the invoice total.
        l.montant = centimes(prestations - avances);
    } else if (facturerPrestation) {
        const double prestations = static_cast<double>(prestationsReelles.de(code));
        // Within the occupancy a half cent goes up.
        l.montant = centimes(derniere ? prestations : prestations + 0.001);
    } else {
        l.montant = centimes(static_cast<double>(provision));
    }
    return l;
}

// Gives an empty record when the query has no row. Callers test isEmpty() for that, which works
// because a row that was read has its columns even if all their values are Null.
QSqlRecord premiereLigne(QSqlQuery q) {
    return Sql::suivant(q) ? q.record() : QSqlRecord();
}

} // namespace

// The match is case-sensitive and covers only the start of the text, since the amounts that follow
// the prefix differ from one invoice to the next.
bool estRegularisationCharges(const QString& libelleCharge) {
    return libelleCharge.startsWith(DebutRegularisation);
}

int anneeFacturee(const QSqlRecord& constantes) {
    const int annee = Session::courante().annee_en_cours;
    // A loaded session takes precedence over the settings row, whose year is then neither read nor
    // checked.
    if (annee != 0)
        return annee;
    const double lue = nombre(constantes, "Annee_en_cours");
    // The check is made on the double, before the conversion to int, so that a value out of range
    // is refused rather than converted.
    if (!Annees::valide(lue))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("L'année en cours des constantes (« %1 ») n'est pas une "
                                         "année.")
                              .arg(constantes.value(QStringLiteral("Annee_en_cours")).toString()));
    return static_cast<int>(lue);
}

// The 23 columns and their placeholders are matched by position with the list built in ecrire, so
// a column added, removed or moved here needs the same change there. In the body, the settings row
// must be loaded first because the year, interval, deadline and flags are all taken from it.
FacturationLoyer::FacturationLoyer(const QSqlDatabase& db, const QDate& dateFacture)
    : m_db(db), m_dateFacture(dateFacture),
      m_insertion(
          db,
          QStringLiteral(
              "INSERT INTO [Factures loyer] ([Numero facture], [Date facture], [Numero "
              "personnel], Loyer, Loyer_garage, Debut, fin, Mois, Date_limite_paiement, "
              "ligne_libre_loyer, [Montant libre], [libelle libre], [Libelle charge], [Montant "
              "charge], [Libelle chauffage], [Montant chauffage], Solde, Total, [Loyer lettre], "
              "Adresse_appartement, Adresse_appartement_complement, Adresse_appartement_cp, "
              "Adresse_appartement_ville) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?)")),
      m_adresses(db), m_prestations(db) {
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
    m_regularisation = booleen(m_constantes, "Regularisation_facture");
    m_facturerPrestation = booleen(m_constantes, "Facturer_prestation");
    m_chauffageDissocie = booleen(m_constantes, "Chauffage_dissocie_provisions");
}

// Refuses a blank number, one with control characters, missing occupancy dates, or an occupancy
// outside the period. Callers can therefore rely on debut <= fin in the result. No amount is set
// here apart from the free line.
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
    // The invoiced dates are the overlap of the period and the occupancy. For March and an
    // occupancy from 10 March to 20 June, they are 10 to 31 March.
    l.debut = std::max(periode.debut, debutOccupation);
    l.fin = std::min(periode.fin, finOccupation);
    // Equal dates are accepted: an occupancy touching the period on a single day is invoiced for
    // that day.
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
    // A default wording, kept by calculerIndividuelle; calculer replaces it with the one
    // ligneCharges chooses.
    l.libelleCharge = m_constantes.value(QStringLiteral("Libelle charge"));
    l.adresse = m_adresses.pour(p);
    return l;
}

// The total is the sum of the lines as they are stored and printed, each
// to the cent (the garage stays outside), and the words are those of the
// total itself: lines, total and words always agree.
void FacturationLoyer::totaliser(LigneFactureLoyer& l, const QSqlRecord& p) const {
    l.loyer = centimes(l.loyer);
    l.garage = centimes(l.garage);
    l.montantCharge = centimes(l.montantCharge);
    l.montantChauffage = centimes(l.montantChauffage);
    l.libre.montant = centimes(l.libre.montant);
    // Rounded once more because a sum of cent amounts held as doubles can carry a tiny binary
    // residue. With 425.81 of rent, 35.48 of charges and 14.19 of heating, the total is 475.48,
    // whatever the garage amounts to.
    l.total = centimes(l.loyer + l.montantCharge + l.montantChauffage + l.libre.montant);
    // The free amount is not listed, but it is part of the total, so a non-finite value there is
    // caught as well. The check has to come before the total is put into words.
    for (const double montant : {l.loyer, l.garage, l.montantChauffage, l.montantCharge, l.total}) {
        if (!std::isfinite(montant))
            throw LogeraError(
                NumeroErreur::SaisieInvalide,
                QStringLiteral("Les montants de la facture de %1 dépassent les limites : "
                               "vérifiez le loyer, les charges et le garage de sa fiche.")
                    .arg(personneNommee(p)));
    }
    l.lettres = montantEnLettres(l.total, Session::courante().Symbole_monnaie);
}

LigneFactureLoyer FacturationLoyer::calculer(const QSqlRecord& p, int indicePeriode,
                                             const QString& numeroFacture,
                                             const Facturation::Proprietes_facture& options) const {
    const Facturation::Periode periode = Facturation::periode(m_intervalle, m_annee, indicePeriode);
    LigneFactureLoyer l = entete(p, periode, indicePeriode, numeroFacture, options);
    // Both end days are invoiced, hence the + 1: from 10 to 31 March daysTo gives 21, so 22 days
    // are counted. As entete has refused dates in the wrong order, n is at least 1.
    const int n = static_cast<int>(l.debut.daysTo(l.fin)) + 1;
    const int joursPeriode = periode.jours();

    const float loyer =
        prorata(requis(p, "Loyer", ValeurManquante::Accord::Masculin), n, joursPeriode);
    l.loyer = static_cast<double>(loyer);
    l.garage = static_cast<double>(prorata(nombre(p, "Loyer_garage"), n, joursPeriode));

    const QDate finOccupation = ValeursBase::date(p.value(QStringLiteral("Fin")));
    // An occupancy ending exactly on the last day of the period counts as the last invoice. The
    // date is known to be valid here, since entete has already required it.
    const bool derniere = finOccupation <= periode.fin;
    // The provision is read only where the line is the provision.
    const bool provisionFacturee = !(derniere && m_regularisation) && !m_facturerPrestation;
    // When the provision is not invoiced, an empty "Charge" must not stop the run, so requis is
    // called only in the other case and the 0 passed on goes unused.
    const float provision =
        provisionFacturee
            ? prorata(requis(p, "Charge", ValeurManquante::Accord::Feminin), n, joursPeriode)
            : 0.0f;
    const LigneCharges charges =
        ligneCharges(m_prestations, p, m_constantes.value(QStringLiteral("Libelle charge")),
                     derniere, m_regularisation, m_facturerPrestation, provision);
    l.libelleCharge = charges.libelle;
    l.montantCharge = charges.montant;
    // The annual price of the radiators, for one period of the interval.
    const float chauffage =
        prorata(nombre(m_constantes, "Tarif chauffage") * nombre(p, "Radiateur") /
                    Facturation::nombrePeriodes(m_intervalle),
                n, joursPeriode);
    if (m_chauffageDissocie) {
        // Called only for its exception. The amount above read an empty tariff as 0, which would
        // otherwise give a heating line of nothing; the tariff is required only when heating has
        // its own line.
        reglageRequis(m_constantes, "Tarif chauffage", QStringLiteral("Le tarif du chauffage"));
        l.libelleChauffage = QStringLiteral("Chauffage");
        l.montantChauffage = static_cast<double>(chauffage);
    }
    totaliser(l, p);
    return l;
}

// Nothing is prorated: rent, garage, charge and heating are for a full month even if the occupancy
// covers part of it, though the stored dates are still the overlap found by entete. The period is
// always monthly, whatever interval the settings give.
LigneFactureLoyer
FacturationLoyer::calculerIndividuelle(const QSqlRecord& p, int mois, double loyer,
                                       const QString& numeroFacture,
                                       const Facturation::Proprietes_facture& options) const {
    const Facturation::Periode periode =
        Facturation::periode(Facturation::Intervalle::Mensuel, m_annee, mois);
    LigneFactureLoyer l = entete(p, periode, mois, numeroFacture, options);
    l.loyer = loyer;
    l.garage = nombre(p, "Loyer_garage");
    l.montantCharge = requis(p, "Charge", ValeurManquante::Accord::Feminin);
    // One month of the radiators' annual price, whatever the interval.
    if (m_chauffageDissocie) {
        l.libelleChauffage = QStringLiteral("Chauffage");
        // With a tariff of 120 a year and 2 radiators, 120 * 2 / 12 gives 20.00 for the month.
        l.montantChauffage = static_cast<double>(
            static_cast<float>(reglageRequis(m_constantes, "Tarif chauffage",
                                             QStringLiteral("Le tarif du chauffage")) *
                               nombre(p, "Radiateur") / 12));
    }
    totaliser(l, p);
    return l;
}

// Values follow the column order of the INSERT prepared in the constructor. The total appears
// twice because it fills both Solde and Total: nothing has been paid when the invoice is created.
// The line should come from one of the two calculations, as amounts are stored here without
// further rounding or checks.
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
    return m_insertion.inserer(valeurs);
}

std::optional<qint64> creerFactureLoyer(const QSqlDatabase& db, qint32 codePersonnel,
                                        int indicePeriode, const QString& numeroFacture,
                                        const Facturation::Proprietes_facture& options,
                                        const QDate& dateFacture) {
    // The refreshed total and the invoice are written together, or neither.
    Transaction transaction(db);
    // A regularisation is made against the charges invoiced until now.
    avanceChargeTotalPersonne(db, codePersonnel);
    // The row must be read after the refresh above, because calculer takes "Avance charge total"
    // from this record and not from the database.
    const QSqlRecord p = premiereLigne(Sql::executer(
        db, QStringLiteral("SELECT * FROM Personnel WHERE [Code personnel]=?"), {codePersonnel}));
    if (p.isEmpty())
        return std::nullopt;
    FacturationLoyer facturation(db, dateFacture);
    const qint64 cle =
        facturation.ecrire(facturation.calculer(p, indicePeriode, numeroFacture, options));
    // Confirmed only once the invoice has been inserted, so an exception in the calculation or the
    // insertion leaves before this point.
    transaction.valider();
    return cle;
}

// creerFactureLoyer does not call this, so a caller that wants a single invoice per period has to
// ask first. Individual invoices stored by ecrire count too, as they put their month in the same
// Mois column.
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
    // Only LogeraError is turned into a message box; any other exception passes through to the
    // caller.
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
