/*
 * Works out housing and heating amounts for a period, from the yearly or monthly amounts held in
 * DonneesReference. Both end dates belong to the period, and most formulas scale by days, months
 * or fortnights. montantsAvantage combines them with the amounts already entered into five
 * results, one a mode. A reference amount that is needed but absent throws ValeurManquante, to
 * which a caller can add the person through pour.
 */
#include "calculavantages.h"

#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"

namespace Declarations {

namespace {

constexpr int ErreurNull = 94;

// Throws rather than letting an absent amount count as 0, which would give a plausible but wrong
// result.
template <typename T> T valeur(const std::optional<T>& v, const QString& champ) {
    if (!v)
        throw ValeurManquante(champ);
    return *v;
}

QString manquant(ValeurManquante::Accord accord) {
    switch (accord) {
    case ValeurManquante::Accord::Feminin:
        return QStringLiteral("manquante");
    case ValeurManquante::Accord::FemininPluriel:
        return QStringLiteral("manquantes");
    case ValeurManquante::Accord::Masculin:
        break;
    }
    return QStringLiteral("manquant");
}

// Looks at the next day, so leap years need no case of their own: 28/02/2023 is a last day,
// 28/02/2024 is not.
bool dernierJourDuMois(const QDate& d) {
    return d.addDays(1).month() != d.month();
}

} // namespace

ValeurManquante::ValeurManquante(const QString& champ, Accord accord, const QString& personne)
    : LogeraError(ErreurNull,
                  champ + u' ' + manquant(accord) +
                      (personne.isEmpty() ? QString() : QStringLiteral(" pour ") + personne)),
      m_champ(champ), m_accord(accord) {}

// Rebuilds the message from the kept field and agreement, since the calculation that throws does
// not know whom it is for.
ValeurManquante ValeurManquante::pour(const QString& personne) const {
    return ValeurManquante(m_champ, m_accord, personne);
}

QString personneNommee(const QString& nom, const QString& prenom) {
    return prenom.isEmpty() ? nom : nom + u' ' + prenom;
}

QString personneNommee(const QString& nom, const QString& prenom, qint64 code) {
    return QStringLiteral("%1 (code %2)").arg(personneNommee(nom, prenom)).arg(code);
}

QString personneNommee(const QSqlRecord& p) {
    const QString nom = p.value(QStringLiteral("Nom")).toString();
    const QString prenom = p.value(QStringLiteral("Prénom")).toString();
    const QVariant code = p.value(QStringLiteral("Code personnel"));
    // A record without the code column gives an invalid value, and falls back to the name alone
    // just as a null code does.
    return code.isValid() && !code.isNull() ? personneNommee(nom, prenom, code.toLongLong())
                                            : personneNommee(nom, prenom);
}

// daysTo leaves out one end: 01/01 to 31/01 gives 30, plus 1 makes 31. A single day counts 1.
int joursInclus(const QDate& debut, const QDate& fin) {
    return static_cast<int>(debut.daysTo(fin)) + 1;
}

double Calcul_attribut(const DonneesReference& ref, qint64 grade, int codeChauffage,
                       const QDate& debut, const QDate& fin) {
    double allocation = 0;
    // Any other heating code leaves the allocation at 0, without looking the grade up, so an
    // unknown grade throws only for codes 1 and 2.
    if (codeChauffage == 1 || codeChauffage == 2) {
        const auto g = ref.grades.constFind(grade);
        if (g == ref.grades.cend())
            throw LogeraError(3021, QStringLiteral("Aucun grade n'a le code %1.").arg(grade));
        allocation = valeur(codeChauffage == 1 ? g->collectif : g->individuel,
                            QStringLiteral("Montant attribué au grade %1 pour un chauffage %2")
                                .arg(grade)
                                .arg(codeChauffage == 1 ? QStringLiteral("collectif")
                                                        : QStringLiteral("individuel")));
    }
    // Whole months are paid in twelfths whatever their length: 1200 a year gives 100 for February
    // and 300 for 01/11 to 31/01. Other periods go by days: 15 days of a 365-day year give 15 ×
    // 1200 / 365, about 49.32.
    if (debut.day() == 1 && dernierJourDuMois(fin)) {
        // Whole months, counted across a change of year.
        const int mois = (fin.year() - debut.year()) * 12 + fin.month() - debut.month() + 1;
        return mois * (allocation / 12);
    }
    return joursInclus(debut, fin) * (allocation / ref.joursAnnee());
}

double vlbProrata(const DonneesReference& ref, double valeurLocative, const QDate& debut,
                  const QDate& fin) {
    return joursInclus(debut, fin) * (valeurLocative / ref.joursAnnee());
}

double Calcul_vlb_prorata(const DonneesReference& ref, const QString& texte, const QDate& debut,
                          const QDate& fin) {
    const Session& s = Session::courante();
    const std::optional<double> v = lireNombre(texte, s.Separateur_decimal, s.Symbole_monnaie);
    if (!v)
        throw LogeraError(
            NumeroErreur::SaisieInvalide,
            QStringLiteral("Type incompatible : « %1 » n'est pas un montant.").arg(texte));
    return vlbProrata(ref, *v, debut, fin);
}

MoisEtSemaines moisEtSemaines(const QDate& debut, const QDate& fin) {
    // The end is moved to the day after, so that a full month runs from a day to the same day. For
    // 10/01 to 25/02, e is 26/02: one boundary crossed and 10 ≤ 26 give 1 month, then 16 days from
    // 10/02 give 2 weeks. Days short of a full week are dropped.
    const QDate e = fin.addDays(1);
    const int bornes = (12 * e.year() + e.month()) - (12 * debut.year() + debut.month());
    // Full months: the month boundaries crossed, less one when the start's
    // day is not reached in the end's month. Remaining days run from the
    // start moved on by those months (kept within a shorter month) to e, so
    // that every period gives a count: 31/01–28/02 is one month.
    const int mois = debut.day() <= e.day() ? bornes : bornes - 1;
    const int jours = static_cast<int>(debut.addMonths(mois).daysTo(e));
    return {mois, jours / 7};
}

double Calcul_forfait_secu_prorata(const DonneesReference& ref, const QDate& debut,
                                   const QDate& fin, int pieces, int tranche, bool baremeParPiece) {
    if (!baremeParPiece)
        return joursInclus(debut, fin) *
               (valeur(ref.forfait, QStringLiteral("Forfait déterminé par l'URSSAF")) /
                ref.joursAnnee());
    const MoisEtSemaines p = moisEtSemaines(debut, fin);
    double c = 0;
    // The scale is indexed by the bracket number itself. A bracket outside 1 to 8 gives 0 instead
    // of an exception.
    if (tranche >= 1 && tranche <= 8) {
        const auto& colonne = pieces == 1 ? ref.baremePiece1 : ref.baremePieceX;
        c = valeur(
            colonne[static_cast<size_t>(tranche)],
            QStringLiteral("Montant de la tranche de salaire %1 pour un logement de %2")
                .arg(tranche)
                .arg(pieces == 1 ? QStringLiteral("1 pièce") : QStringLiteral("plusieurs pièces")));
    }
    // A week counts as a quarter of a month. With c = 100, 2 rooms, 1 month and 2 weeks: 100 × 1 ×
    // 2 × 0.7 = 140, plus 17.5 × 2 × 2 = 70, so 210.
    return c * p.mois * pieces * 0.7 + (c * 0.7 / 4) * p.semaines * pieces;
}

double Calcul_chauffage_prorata(const DonneesReference& ref, double radiateur, const QDate& debut,
                                const QDate& fin) {
    const double annuel =
        valeur(ref.tarifChauffage, QStringLiteral("Montant d'un radiateur par an")) * radiateur;
    // With this setting only the fortnights of the heating season count, each for a twelfth of the
    // yearly amount; otherwise every day of the year carries its share.
    if (ref.chauffageProrata) {
        const float part = Recherche_quinzaine_chauffage(ref.annee, debut, fin) / 12.0f;
        return annuel * part;
    }
    // The month is built in the reference year, so only a whole month of that year is charged a
    // twelfth. For 120 a year, March gives 10 and its first ten days 10 × 120 / 365, about 3.29.
    const QDate premier(ref.annee, debut.month(), 1);
    const QDate dernier = premier.addMonths(1).addDays(-1);
    if (debut == premier && fin == dernier)
        return annuel / 12;
    return joursInclus(debut, fin) * (annuel / ref.joursAnnee());
}

float Recherche_quinzaine_chauffage(int annee, const QDate& debut, const QDate& fin) {
    // Twelve fortnights make up the season, from 1 January to 15 April and from 16 October to 31
    // December. The second one of February ends the day before 1 March, which covers leap years.
    const QDate quinzaines[12][2] = {
        {{annee, 1, 1}, {annee, 1, 15}},   {{annee, 1, 16}, {annee, 1, 31}},
        {{annee, 2, 1}, {annee, 2, 15}},   {{annee, 2, 16}, QDate(annee, 3, 1).addDays(-1)},
        {{annee, 3, 1}, {annee, 3, 15}},   {{annee, 3, 16}, {annee, 3, 31}},
        {{annee, 4, 1}, {annee, 4, 15}},   {{annee, 10, 16}, {annee, 10, 31}},
        {{annee, 11, 1}, {annee, 11, 15}}, {{annee, 11, 16}, {annee, 11, 30}},
        {{annee, 12, 1}, {annee, 12, 15}}, {{annee, 12, 16}, {annee, 12, 31}},
    };
    // Partial fortnights count their plain day difference over 12, in single
    // precision.
    auto part = [](const QDate& a, const QDate& b) {
        return static_cast<float>(a.daysTo(b)) / 12.0f;
    };
    // For 01/01 to 20/01, the first fortnight is covered and adds 1; the second adds 16 to 20
    // January, 4 / 12, for a total of about 1.333.
    float total = 0;
    for (const auto& q : quinzaines) {
        const QDate& f = q[0];
        const QDate& l = q[1];
        if (debut <= f && fin >= l)
            total += 1;
        else if (debut > f && fin < l)
            total += part(debut, fin);
        else if (debut < f && f < fin && fin <= l)
            total += part(f, fin);
        else if (f < debut && debut <= l && fin > l)
            total += part(debut, l);
    }
    return total;
}

MontantsAvantage montantsAvantage(const DonneesReference& ref, const EntreesSimulation& e) {
    MontantsAvantage m;
    // The services count up to the allocation at most. With vlbProrata 900, services 300 and
    // allocation 200, mode1 is 630 + 200 = 830 and mode2 is 600 + 200 = 800.
    const double plafonnees = e.prestations > e.attribut ? e.attribut : e.prestations;
    m.mode1 = static_cast<float>(0.7 * e.vlbProrata + plafonnees);
    m.mode2 = static_cast<float>((e.vlbProrata * 2) / 3 + plafonnees);
    // Both lump sums are worked out whichever mode is wanted, so an absent ref.forfait makes the
    // whole call throw.
    m.mode3 = Calcul_forfait_secu_prorata(ref, e.debut, e.fin, e.pieces, e.tranche, false);
    m.mode4 = Calcul_forfait_secu_prorata(ref, e.debut, e.fin, e.pieces, e.tranche, true);
    const float ecart = static_cast<float>(e.vlbProrata - e.redevance);
    // The threshold decides but is not deducted: with 100, a gap of 100 gives 0 and a gap of 101
    // gives 101.
    m.mode5 = ecart <= 0 || ecart <= ref.forfaitAnnuelEvaluation ? 0.0f : ecart;
    return m;
}

} // namespace Declarations
