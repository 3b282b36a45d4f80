#pragma once

#include "calculavantages.h"
#include "db/instructionrepetee.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The benefit columns of the staff rows, computed and stored: for one
// person, and for every person at once.
namespace Declarations {

// What the computations take from one staff row (or from the staff
// record's boxes). Null stays Null.
struct EntreesPersonne {
    qint64 code = 0;
    QString nom;
    QString prenom;
    std::optional<qint64> grade;
    std::optional<int> codeChauffage;
    QDate debut;
    QDate fin;
    std::optional<double> valeurLocative; // as displayed, two decimals
    std::optional<double> radiateur;
    std::optional<int> typeCalcul;
    std::optional<int> nombrePiece;
    std::optional<int> trancheSalaire;
};

// The five columns the engine writes on a staff row.
struct ValeursCalculees {
    double attribut = 0;
    double vlbProrata = 0;
    double chauffageProrata = 0;
    double forfaitProrata = 0;
    float redevance = 0;
};

// Computes the five columns. A missing input that the row must have throws
// ValeurManquante naming the field and the person; a computation that fails is reported (standard
// box, module Declarations) and gives 0, the others going on. `redevance` gives the sum of the
// person's rents, asked only in mode 5.
ValeursCalculees calculerPersonne(const DonneesReference& ref, const EntreesPersonne& e,
                                  const std::function<float()>& redevance);

// Sum of the person's rent invoices, single precision; 0 without invoice.
float Calcul_redevance_compensatrice_annuelle(const QSqlDatabase& db, qint64 code);

// Real cost of the services the person consumed: the five meter amounts,
// other services and prorated heating, rounded to 3 decimals (halves to
// even), single precision. Reported and 0 on failure.
float Calcul_prestation_reelle(const QSqlDatabase& db, qint64 code);

// The same, throwing LogeraError when the readings or prices cannot be
// read: what an invoice needs, since services of 0 would be a wrong charge.
float prestationReelle(const QSqlDatabase& db, qint64 code);

// prestationReelle for many persons in a row (a generation run, a report):
// its two readings prepared once, run again for each person.
class PrestationsReelles {
public:
    explicit PrestationsReelles(const QSqlDatabase& db);
    float de(qint64 code);

private:
    InstructionRepetee m_personne;
    InstructionRepetee m_releves;
};

// Outcome of a run over every person.
struct BilanTraitement {
    int total = 0;
    int traites = 0;
    bool interrompu = false;
    QString personne; // the person at whom the run stopped
};

using Progression = std::function<void(int fait, int total)>;

// Recomputes and stores the five columns of every staff row, in one
// transaction. A row that cannot be computed stops the run with the
// standard box naming the person, and nothing is written. A failure of the
// database itself (lock, damaged file) throws Sql::ErreurBase, nothing
// written. Boxes raised during the run are shown once it has ended.
BilanTraitement Recalcul_personne(const QSqlDatabase& db, const Progression& progression = {});

// Stores on every staff row the total of the charges of its rent invoices,
// in the same way.
BilanTraitement Calcul_avance_charge_total(const QSqlDatabase& db,
                                           const Progression& progression = {});

// Both, in one transaction: the full recalculation of every record.
BilanTraitement recalculerTout(const QSqlDatabase& db, const Progression& fiches = {},
                               const Progression& avances = {});

// Each record that lacks a value the computation needs, as the run would
// stop at it: "Début manquant pour DUPONT Jean (code 37)".
QStringList fichesACompleter(const QSqlDatabase& db);

// Recalcul_personne; when the run stopped, nothing written, the records to
// complete before it can go through (fichesACompleter).
QStringList recalculerOuLister(const QSqlDatabase& db);

// The same for one person, without a transaction of its own; a failure
// throws LogeraError.
void avanceChargeTotalPersonne(const QSqlDatabase& db, qint64 code);

} // namespace Declarations
