#pragma once

#include "numerotation.h"
#include "proprietesfacture.h"

#include "common/logeraerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <functional>

// What the generation runs of the three invoice families share: all or
// nothing, the person at whom a run stops, numbers typed by hand that must
// not repeat an invoice number, progress.
namespace Facturation {

// A person who could not be invoiced: the run stopped there. The
// description names him (with his code) wherever the cause does not.
class FactureImpossible : public LogeraError {
public:
    FactureImpossible(const LogeraError& cause, QString personne);
    QString personne; // "NOM Prénom (code N)"
    QString cause;    // the cause alone, for a box that names the person apart
};

// The period (or, for TEOM, the year) already has the invoices a run would
// make: found inside the run's transaction, so that of two programs
// generating at once one makes them and the other gets this refusal.
class DejaFacturee : public LogeraError {
public:
    using LogeraError::LogeraError;

    // The refusal of a period `indice` whose invoices of `famille`
    // ("loyer", "chauffage") are already made.
    static DejaFacturee periode(const QString& famille, int indice) {
        return DejaFacturee(NumeroErreur::Generique,
                            QStringLiteral("Les factures de %1 de la période %2 ont déjà été "
                                           "générées ; rien n'a été créé.")
                                .arg(famille)
                                .arg(indice));
    }
};

// Refuses (LogeraError naming it) a run of `nombre` invoices numbered by
// hand whose numbers would repeat one of `table` ("[Factures loyer]" …),
// or that a number typed by hand cannot continue that far.
void verifierNumerosManuels(const QSqlDatabase& db, const QString& table,
                            const Proprietes_facture& options, FamilleFacture famille,
                            int indicePeriode, int nombre);

// In one transaction, whose write lock is taken first: counts the persons
// (`compter`), runs `preparer` with that count (the checks that decide
// whether the run may write, what must be read or refreshed first), then
// `facturer` on each row of the persons the statement `personnes()` gives
// (made once `preparer` has run, read a row at a time), with the rank
// of each (from 1), reporting progress. A person that `facturer` refuses
// stops the run with FactureImpossible naming him (the row's Nom and
// Prénom), and nothing of the run stays; a refusal of `preparer` and a
// failure of the database itself throw as they are. Gives the number of
// persons invoiced. A free line of `options` asked for one person whom the
// run does not invoice (no such record, or not invoiced for the period) is
// refused, naming the code, and nothing stays.
int genererFactures(const QSqlDatabase& db, const Proprietes_facture& options,
                    const std::function<int()>& compter,
                    const std::function<void(int total)>& preparer,
                    const std::function<QString()>& personnes,
                    const std::function<void(const QSqlRecord&, int rang)>& facturer,
                    const std::function<void(int fait, int total)>& progression);

} // namespace Facturation
