#pragma once

#include "donneesreference.h"

#include "common/logeraerror.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

// The benefit computations of one person, on values already read. Each one
// throws LogeraError when a value it needs is missing or unusable; the
// procedures that call them report it and store 0, as the runs expect.
namespace Declarations {

// A value the computation needs is missing (Null): error 94, described by
// the field's name as the bursar knows it, "manquant" agreeing with it, and
// the person concerned when known: "Prix de l'eau 2 manquant pour DUPONT
// Jean".
class ValeurManquante : public LogeraError {
public:
    enum class Accord { Masculin, Feminin, FemininPluriel };

    ValeurManquante(const QString& champ, Accord accord = Accord::Masculin,
                    const QString& personne = {});

    // The same missing field, naming the person.
    ValeurManquante pour(const QString& personne) const;

private:
    QString m_champ;
    Accord m_accord;
};

// A person as the messages name him: Nom then Prénom, as stored; with his
// code when it is known, so that he can be found among thousands of
// records ("DUPONT Jean (code 37)").
QString personneNommee(const QString& nom, const QString& prenom);
QString personneNommee(const QString& nom, const QString& prenom, qint64 code);
// The person of a staff row (its Nom, Prénom and, when it has one, Code
// personnel).
QString personneNommee(const QSqlRecord& personne);

// Inclusive day count from S to E: (E - S) + 1.
int joursInclus(const QDate& debut, const QDate& fin);

// The grade's allowance for the heating code (1 collective, 2 individual;
// any other code gives 0), by whole months when the period runs from the
// first day of a month to the last day of a month, otherwise by days.
double Calcul_attribut(const DonneesReference& ref, qint64 grade, int codeChauffage,
                       const QDate& debut, const QDate& fin);

// The gross rental value V prorated by days: n × (V ÷ D).
double vlbProrata(const DonneesReference& ref, double valeurLocative, const QDate& debut,
                  const QDate& fin);

// The same from the amount as displayed (a money pattern ending with the
// currency symbol), read back with the session's separator and symbol.
double Calcul_vlb_prorata(const DonneesReference& ref, const QString& texte, const QDate& debut,
                          const QDate& fin);

// Mode 3 (bareme false): the annual Forfait prorated by days. Otherwise the
// bracket-and-rooms scale: 70 % of the monthly amount per room for each
// month, a quarter of that for each whole remaining week.
double Calcul_forfait_secu_prorata(const DonneesReference& ref, const QDate& debut,
                                   const QDate& fin, int pieces, int tranche, bool baremeParPiece);

// Whole months and whole remaining weeks of a period for the scale.
struct MoisEtSemaines {
    int mois = 0;
    int semaines = 0;
};
MoisEtSemaines moisEtSemaines(const QDate& debut, const QDate& fin);

// Heating: Tarif chauffage × R, for one calendar month, by days, or by
// heating-season fortnights when Chauffage_prorata is set.
double Calcul_chauffage_prorata(const DonneesReference& ref, double radiateur, const QDate& debut,
                                const QDate& fin);

// Heating-season fortnights of the working year covered by a period.
float Recherche_quinzaine_chauffage(int annee, const QDate& debut, const QDate& fin);

// The five benefit amounts of the calculation modes, as the staff record
// simulates them.
struct EntreesSimulation {
    double vlbProrata = 0;  // P
    double attribut = 0;    // A
    double redevance = 0;   // C
    double prestations = 0; // R, real value of the accessory services
    QDate debut;
    QDate fin;
    int pieces = 0;
    int tranche = 0;
};

struct MontantsAvantage {
    float mode1 = 0;
    float mode2 = 0;
    double mode3 = 0;
    double mode4 = 0;
    float mode5 = 0;
};

MontantsAvantage montantsAvantage(const DonneesReference& ref, const EntreesSimulation& e);

} // namespace Declarations
