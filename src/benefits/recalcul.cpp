#include "recalcul.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "db/dbvalues.h"
#include "db/instructionrepetee.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QHash>
#include <cmath>

namespace Declarations {

namespace {

const QString Module = QStringLiteral("Declarations");
using Accord = ValeurManquante::Accord;

// A name or a field as a message prints it: given, or made only when a
// message is printed (a run names no one unless it fails).
QString nommer(const QString& texte) {
    return texte;
}
QString nommer(const char* texte) {
    return QString::fromUtf8(texte);
}
template <typename F>
requires std::is_invocable_r_v<QString, F> QString nommer(const F& texte) {
    return texte();
}

// Runs one computation; a failure is reported and gives 0. `personne` is
// the box's "Personne" line; a missing value is said of `qui`, when given.
template <typename F, typename Qui = QString>
auto rapporte(const QString& procedure, const QString& personne, F calcul, const Qui& qui = {})
    -> decltype(calcul()) {
    try {
        try {
            return calcul();
        } catch (const ValeurManquante& e) {
            const QString nom = nommer(qui);
            if (nom.isEmpty())
                throw;
            throw e.pour(nom);
        }
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), procedure, Module, personne);
        return 0;
    }
}

template <typename T, typename Qui>
T requis(const std::optional<T>& v, const QString& champ, const Qui& qui,
         Accord accord = Accord::Masculin) {
    if (!v)
        throw ValeurManquante(champ, accord, nommer(qui));
    return *v;
}

template <typename Qui>
QDate dateRequise(const QDate& d, const QString& champ, const Qui& qui, Accord accord) {
    if (!d.isValid())
        throw ValeurManquante(champ, accord, nommer(qui));
    return d;
}

// A number of a row, Null as nullopt; a value that is not a number is a
// failure naming the field and the person.
template <typename T, typename Champ, typename Qui>
std::optional<T> optionnel(const QVariant& v, const Champ& champ, const Qui& qui) {
    try {
        const std::optional<double> n = ValeursBase::nombreLu(v);
        if (!n)
            return std::nullopt;
        if constexpr (std::is_same_v<T, double>)
            return *n;
        else
            return static_cast<T>(*n);
    } catch (const ValeursBase::NombreIllisible& e) {
        throw e.nomme(nommer(champ), nommer(qui));
    }
}

// Sums of one column of the rent invoices, by person, in one query; only
// for the persons the condition selects (with its bound values), when one
// is given.
QHash<qint64, QVariant> sommesParPersonne(const QSqlDatabase& db, const QString& colonne,
                                          const QString& alias, const QString& personnes = {},
                                          const QVariantList& valeurs = {}) {
    QHash<qint64, QVariant> sommes;
    const QString filtre =
        personnes.isEmpty()
            ? QString()
            : QStringLiteral(" WHERE [Factures loyer].[Numero personnel] IN (SELECT [Code "
                             "personnel] FROM Personnel WHERE %1)")
                  .arg(personnes);
    QSqlQuery q = Sql::executer(
        db,
        QStringLiteral("SELECT [Factures loyer].[Numero personnel], Sum([Factures loyer].[%1]) "
                       "AS [%2] FROM [Factures loyer]%3 GROUP BY [Factures loyer].[Numero "
                       "personnel]")
            .arg(colonne, alias, filtre),
        valeurs);
    while (Sql::suivant(q))
        sommes.insert(q.value(0).toLongLong(), q.value(1));
    return sommes;
}

// The charges of the rent invoices, by person.
QHash<qint64, QVariant> avancesParPersonne(const QSqlDatabase& db, const QString& personnes = {},
                                           const QVariantList& valeurs = {}) {
    return sommesParPersonne(db, QStringLiteral("Montant charge"),
                             QStringLiteral("SommeDeMontant charge"), personnes, valeurs);
}

const QString EcritureAvance =
    QStringLiteral("UPDATE Personnel SET [Avance charge total] = ? WHERE [Code personnel] = ?");

// The person's total of charges: his sum, 0 without invoice.
double avanceDe(const QHash<qint64, QVariant>& avances, qint64 code) {
    const QVariant somme = avances.value(code);
    return somme.isNull() ? 0.0 : somme.toDouble();
}

void ecrireAvance(InstructionRepetee& ecriture, double avance, qint64 code) {
    ecriture.lier(0, avance);
    ecriture.lier(1, code);
    ecriture.executer();
}

int nombrePersonnes(const QSqlDatabase& db) {
    return Sql::valeur(db, QStringLiteral("Select count(*) as Total from personnel")).toInt();
}

// Runs `traiter` on each row of `lecture` (whose second and third columns
// are the person's name and first name), inside the caller's transaction.
// A row that cannot be done stops the run: its error is reported (naming the
// person when `nommerPersonne`) and the caller writes nothing. A failure of
// the database itself is no person's: it is thrown.
template <typename F>
BilanTraitement parcourir(const QSqlDatabase& db, InstructionRepetee& lecture,
                          const QString& procedure, bool nommerPersonne,
                          const Progression& progression, F traiter) {
    BilanTraitement bilan;
    bilan.total = nombrePersonnes(db);
    while (lecture.ligneSuivante()) {
        try {
            traiter(lecture);
        } catch (const Sql::ErreurBase&) {
            throw;
        } catch (const LogeraError& erreur) {
            bilan.interrompu = true;
            bilan.personne =
                personneNommee(lecture.valeur(1).toString(), lecture.valeur(2).toString(),
                               lecture.valeur(0).toLongLong());
            lecture.terminer();
            afficherErreurStandard(erreur.numero(), erreur.description(), procedure, Module,
                                   nommerPersonne ? bilan.personne : QString());
            break;
        }
        ++bilan.traites;
        if (progression)
            progression(bilan.traites, bilan.total);
    }
    return bilan;
}

// The run of one or more steps in one transaction: written only when every
// step went through. Boxes raised on the way wait until the file is free.
template <typename... Etapes>
BilanTraitement enUneTransaction(const QSqlDatabase& db, Etapes... etapes) {
    MessagesDifferes messages;
    Transaction transaction(db);
    BilanTraitement bilan;
    const auto etape = [&](const auto& faire) {
        if (!bilan.interrompu)
            bilan = faire();
    };
    (etape(etapes), ...);
    if (!bilan.interrompu)
        transaction.valider();
    return bilan;
}

// Every staff row's five columns, computed and written.
BilanTraitement recalculerFiches(const QSqlDatabase& db, const Progression& progression);
// Every staff row's total of charge advances.
BilanTraitement calculerAvances(const QSqlDatabase& db, const Progression& progression);

} // namespace

namespace {

// The row's own inputs, all there; the first one missing stops the run.
struct EntreesRequises {
    qint64 grade;
    int chauffage;
    QDate debut;
    QDate fin;
    double valeurLocative;
    double radiateur;
    int pieces;
    int tranche;
};

template <typename Qui> EntreesRequises requises(const EntreesPersonne& e, const Qui& qui) {
    return {requis(e.grade, QStringLiteral("Grade"), qui),
            requis(e.codeChauffage, QStringLiteral("Type de chauffage"), qui),
            dateRequise(e.debut, QStringLiteral("Début"), qui, Accord::Masculin),
            dateRequise(e.fin, QStringLiteral("Fin"), qui, Accord::Feminin),
            requis(e.valeurLocative, QStringLiteral("Valeur locative brut"), qui, Accord::Feminin),
            requis(e.radiateur, QStringLiteral("Nombre de radiateurs"), qui),
            requis(e.nombrePiece, QStringLiteral("Nombre de pièces"), qui),
            requis(e.trancheSalaire, QStringLiteral("Tranche de salaire"), qui, Accord::Feminin)};
}

// The staff columns the computation reads, in the order entreesLues takes
// them.
const QString LectureEntrees = QStringLiteral(
    "SELECT [Code personnel], Nom, Prénom, Grade, [Code chauffage], Début, Fin, [Valeur locative "
    "brut], Radiateur, Type_calcul, Nombre_piece, Tranche_salaire from Personnel ORDER BY [Code "
    "personnel]");

EntreesPersonne entreesLues(const InstructionRepetee& ligne) {
    EntreesPersonne e;
    e.code = ligne.valeur(0).toLongLong();
    e.nom = ligne.valeur(1).toString();
    e.prenom = ligne.valeur(2).toString();
    const auto qui = [&] { return personneNommee(e.nom, e.prenom, e.code); };
    auto nombre = [&](int colonne, const char* champ) {
        return optionnel<double>(ligne.valeur(colonne), champ, qui);
    };
    auto entier = [&](int colonne, const char* champ) {
        return optionnel<int>(ligne.valeur(colonne), champ, qui);
    };
    e.grade = optionnel<qint64>(ligne.valeur(3), "Grade", qui);
    e.codeChauffage = entier(4, "Type de chauffage");
    e.debut = ValeursBase::date(ligne.valeur(5));
    e.fin = ValeursBase::date(ligne.valeur(6));
    // The rental value as the money display shows it: two decimals.
    const std::optional<double> vlb = nombre(7, "Valeur locative brut");
    if (vlb)
        e.valeurLocative = arrondiDecimal(*vlb, 2);
    e.radiateur = nombre(8, "Nombre de radiateurs");
    e.typeCalcul = entier(9, "Mode de calcul");
    e.nombrePiece = entier(10, "Nombre de pièces");
    e.trancheSalaire = entier(11, "Tranche de salaire");
    return e;
}

} // namespace

ValeursCalculees calculerPersonne(const DonneesReference& ref, const EntreesPersonne& e,
                                  const std::function<float()>& redevance) {
    const auto qui = [&] { return personneNommee(e.nom, e.prenom, e.code); };
    const auto [grade, chauffage, debut, fin, valeurLocative, radiateur, pieces, tranche] =
        requises(e, qui);

    ValeursCalculees v;
    v.attribut = rapporte(
        QStringLiteral("Calcul_attribut"), {},
        [&] { return Calcul_attribut(ref, grade, chauffage, debut, fin); }, qui);
    v.vlbProrata = rapporte(QStringLiteral("Calcul_vlb_prorata"), e.nom,
                            [&] { return vlbProrata(ref, valeurLocative, debut, fin); });
    v.chauffageProrata = rapporte(
        QStringLiteral("Calcul_chauffage_prorata"), {},
        [&] { return Calcul_chauffage_prorata(ref, radiateur, debut, fin); }, qui);
    const bool bareme = e.typeCalcul != 3;
    v.forfaitProrata = rapporte(
        QStringLiteral("Calcul_forfait_secu_prorata"), {},
        [&] { return Calcul_forfait_secu_prorata(ref, debut, fin, pieces, tranche, bareme); }, qui);
    v.redevance = e.typeCalcul == 5 ? redevance() : 0.0f;
    // A stored value can be finite and still give an amount that is not.
    for (const double montant :
         {v.attribut, v.vlbProrata, v.chauffageProrata, v.forfaitProrata, double(v.redevance)}) {
        if (!std::isfinite(montant))
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("Les montants calculés pour %1 dépassent les "
                                             "limites : vérifiez les valeurs de sa fiche.")
                                  .arg(qui()));
    }
    return v;
}

float Calcul_redevance_compensatrice_annuelle(const QSqlDatabase& db, qint64 code) {
    return rapporte(QStringLiteral("Calcul_redevance_compensatrice_annuelle"), {}, [&] {
        const QVariant somme = Sql::valeur(
            db,
            QStringLiteral("SELECT Sum([Factures loyer].Loyer) AS SommeDeLoyer From [Factures "
                           "loyer] WHERE [Factures loyer].[Numero personnel]=?"),
            {code});
        return somme.isNull() ? 0.0f : static_cast<float>(somme.toDouble());
    });
}

PrestationsReelles::PrestationsReelles(const QSqlDatabase& db)
    : m_personne(db, QStringLiteral("SELECT Nom, Prénom, Prix_edf, Prix_edf_hc, Prix_gaz, "
                                    "Prix_eau, Prix_eau_2, [Chauffage Prorata], [Autres "
                                    "prestations] FROM Personnel WHERE [Code personnel]=?")),
      m_releves(db, QStringLiteral("SELECT Edf_ancien_index, Edf_nouvel_index, "
                                   "Edf_hc_ancien_index, Edf_hc_nouvel_index, Gaz_ancien_index, "
                                   "Gaz_nouvel_index, Eau_froide_ancien_index, "
                                   "Eau_froide_nouvel_index, Eau_chaude_ancien_index, "
                                   "Eau_chaude_nouvel_index FROM Consommations WHERE [Code "
                                   "personnel]=?")) {}

float PrestationsReelles::de(qint64 code) {
    InstructionRepetee& p = m_personne;
    InstructionRepetee& c = m_releves;
    // Both readings are let go once read, whatever happens: the run writes
    // on the same connection in between.
    struct Liberation {
        InstructionRepetee& p;
        InstructionRepetee& c;
        ~Liberation() {
            p.terminer();
            c.terminer();
        }
    } liberation{p, c};
    p.lier(0, code);
    if (!p.ligneSuivante())
        throw LogeraError(3021, QStringLiteral("Aucune personne n'a le code %1.").arg(code));
    const QString qui = personneNommee(p.valeur(0).toString(), p.valeur(1).toString(), code);
    c.lier(0, code);
    if (!c.ligneSuivante())
        throw LogeraError(3021, QStringLiteral("Les relevés de compteurs de %1 sont absents : les "
                                               "prestations consommées ne peuvent pas être "
                                               "calculées.")
                                    .arg(qui));
    auto lu = [&](const InstructionRepetee& q, int colonne, const QString& champ,
                  Accord accord = Accord::Masculin) {
        return requis(optionnel<double>(q.valeur(colonne), champ, qui), champ, qui, accord);
    };
    // One meter: its unit price on the staff row, its two readings.
    struct Compteur {
        int prix;   // column of the staff reading
        int nouvel; // columns of the meter reading
        int ancien;
        QString nom; // as in "Prix de l'eau", "Nouvel index de l'eau"
    };
    auto montant = [&](const Compteur& m) {
        return lu(p, m.prix, QStringLiteral("Prix ") + m.nom) *
               (lu(c, m.nouvel, QStringLiteral("Nouvel index ") + m.nom) -
                lu(c, m.ancien, QStringLiteral("Ancien index ") + m.nom));
    };
    const Compteur compteurs[] = {
        {2, 1, 0, QStringLiteral("de l'électricité")},
        {3, 3, 2, QStringLiteral("de l'électricité heures creuses")},
        {4, 5, 4, QStringLiteral("du gaz")},
        {5, 7, 6, QStringLiteral("de l'eau")},
        {6, 9, 8, QStringLiteral("de l'eau 2")},
    };
    // Each line is kept in single precision before the next.
    float t = 0;
    for (const Compteur& m : compteurs)
        t = static_cast<float>(montant(m) + t);
    const double prestations =
        lu(p, 7, QStringLiteral("Chauffage au prorata")) +
        (lu(p, 8, QStringLiteral("Autres prestations"), Accord::FemininPluriel) +
         static_cast<double>(t));
    const float resultat = static_cast<float>(arrondiPair(prestations, 3));
    if (!std::isfinite(resultat))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le coût des prestations de %1 dépasse les limites : "
                                         "vérifiez ses relevés et ses prix.")
                              .arg(qui));
    return resultat;
}

float prestationReelle(const QSqlDatabase& db, qint64 code) {
    return PrestationsReelles(db).de(code);
}

float Calcul_prestation_reelle(const QSqlDatabase& db, qint64 code) {
    return rapporte(QStringLiteral("Calcul_prestation_reelle"), {},
                    [&] { return prestationReelle(db, code); });
}

namespace {

BilanTraitement recalculerFiches(const QSqlDatabase& db, const Progression& progression) {
    const DonneesReference ref = DonneesReference::charger(db);
    // The fee is the sum of the rents, wanted in mode 5 only.
    const QHash<qint64, QVariant> loyers =
        sommesParPersonne(db, QStringLiteral("Loyer"), QStringLiteral("SommeDeLoyer"),
                          QStringLiteral("Type_calcul = 5"));

    InstructionRepetee lecture(db, LectureEntrees);
    InstructionRepetee ecriture(
        db, QStringLiteral("UPDATE Personnel SET Attribut = ?, [Valeur locative brut porata] = ?, "
                           "[Chauffage Prorata] = ?, [Forfait prorata] = ?, "
                           "redevance_compensatrice_annuelle = ? WHERE [Code personnel] = ?"));
    return parcourir(db, lecture, QStringLiteral("Recalcul_personne"), true, progression,
                     [&](const InstructionRepetee& ligne) {
                         const EntreesPersonne e = entreesLues(ligne);
                         const ValeursCalculees v = calculerPersonne(ref, e, [&] {
                             const QVariant somme = loyers.value(e.code);
                             return somme.isNull() ? 0.0f : static_cast<float>(somme.toDouble());
                         });
                         const QVariantList valeurs = {v.attribut,
                                                       v.vlbProrata,
                                                       v.chauffageProrata,
                                                       v.forfaitProrata,
                                                       static_cast<double>(v.redevance),
                                                       e.code};
                         for (int i = 0; i < valeurs.size(); ++i)
                             ecriture.lier(i, valeurs[i]);
                         ecriture.executer();
                     });
}

// Stores each person's total of charges where it is not already the one
// stored: most are, and the run before each generation rewrites only those
// whom the last invoices changed.
BilanTraitement calculerAvances(const QSqlDatabase& db, const Progression& progression) {
    const QHash<qint64, QVariant> charges = avancesParPersonne(db);
    InstructionRepetee lecture(
        db, QStringLiteral("Select [Code personnel], Nom, Prénom, [Avance charge total] from "
                           "personnel ORDER BY [Code personnel]"));
    InstructionRepetee ecriture(db, EcritureAvance);
    return parcourir(db, lecture, QStringLiteral("Calcul_avance_charge_total"), false, progression,
                     [&](const InstructionRepetee& ligne) {
                         const qint64 code = ligne.valeur(0).toLongLong();
                         const double avance = avanceDe(charges, code);
                         const QVariant stockee = ligne.valeur(3);
                         if (stockee.isNull() || stockee.typeId() != QMetaType::Double ||
                             stockee.toDouble() != avance)
                             ecrireAvance(ecriture, avance, code);
                     });
}

} // namespace

BilanTraitement Recalcul_personne(const QSqlDatabase& db, const Progression& progression) {
    return enUneTransaction(db, [&] { return recalculerFiches(db, progression); });
}

BilanTraitement Calcul_avance_charge_total(const QSqlDatabase& db, const Progression& progression) {
    return enUneTransaction(db, [&] { return calculerAvances(db, progression); });
}

BilanTraitement recalculerTout(const QSqlDatabase& db, const Progression& fiches,
                               const Progression& avances) {
    return enUneTransaction(
        db, [&] { return recalculerFiches(db, fiches); },
        [&] { return calculerAvances(db, avances); });
}

QStringList fichesACompleter(const QSqlDatabase& db) {
    QStringList fiches;
    InstructionRepetee lecture(db, LectureEntrees);
    while (lecture.ligneSuivante()) {
        try {
            const EntreesPersonne e = entreesLues(lecture);
            requises(e, personneNommee(e.nom, e.prenom, e.code));
        } catch (const Sql::ErreurBase&) {
            throw;
        } catch (const LogeraError& e) {
            fiches << e.description();
        }
    }
    return fiches;
}

QStringList recalculerOuLister(const QSqlDatabase& db) {
    const BilanTraitement bilan = Recalcul_personne(db);
    if (!bilan.interrompu)
        return {};
    QStringList fiches = fichesACompleter(db);
    // A run can also stop on a value that is there but gives no amount.
    if (fiches.isEmpty())
        fiches << QStringLiteral("La fiche de %1 n'a pas pu être calculée").arg(bilan.personne);
    return fiches;
}

void avanceChargeTotalPersonne(const QSqlDatabase& db, qint64 code) {
    InstructionRepetee ecriture(db, EcritureAvance);
    ecrireAvance(
        ecriture,
        avanceDe(avancesParPersonne(db, QStringLiteral("[Code personnel] = ?"), {code}), code),
        code);
}

} // namespace Declarations
