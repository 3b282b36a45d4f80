#pragma once

#include "db/sql.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

// A rent invoice of a person as the dunning list reads it: its date, its
// deadline (Null: none of its own), its total, what is left to pay and
// whether it is settled. Each gets a number of its own.
inline void factureLoyer(const QSqlDatabase& db, qint64 personne, const QDate& date,
                         const QVariant& echeance, double total, double solde, bool regle = false) {
    static int numero = 0;
    Sql::executer(db,
                  QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                 "personnel], [Date facture], Date_limite_paiement, Total, Solde, "
                                 "Regle) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QString::number(++numero), personne, date, echeance, total, solde, regle});
}
