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

// A person who could not be invoiced: the run stopped there.
class FactureImpossible : public LogeraError {
public:
    FactureImpossible(const LogeraError& cause, QString personne)
        : LogeraError(cause.numero(), cause.description()), personne(std::move(personne)) {}
    QString personne; // "NOM Prénom"
};

// Refuses (LogeraError naming it) a run of `nombre` invoices numbered by
// hand whose numbers would repeat one of `table` ("[Factures loyer]" …).
void verifierNumerosManuels(const QSqlDatabase& db, const QString& table,
                            const Proprietes_facture& options, FamilleFacture famille,
                            int indicePeriode, int nombre);

// In one transaction: runs `preparer` (what must be read or refreshed
// first), then `facturer` on each row of the persons `personnes()` gives,
// with the rank of each (from 1), reporting progress out of `total`. A
// person that `facturer` refuses stops the run with FactureImpossible
// naming him (the row's Nom and Prénom), and nothing of the run stays; a
// failure of the database itself throws as it is. Gives the number of
// persons invoiced.
int genererFactures(const QSqlDatabase& db, int total, const std::function<void()>& preparer,
                    const std::function<QSqlQuery()>& personnes,
                    const std::function<void(const QSqlRecord&, int rang)>& facturer,
                    const std::function<void(int fait, int total)>& progression);

} // namespace Facturation
