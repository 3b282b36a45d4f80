#pragma once

#include "datasource.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// A whole base copied between a working file and a server, either way, then
// checked table by table.
namespace CopieBase {

// What a table holds, to tell two copies apart: its row count and a
// SHA-256 of its rows, independent of their order and of the engine (each
// value in the form the program stores it).
struct EtatTable {
    QString table;
    qint64 lignes = 0;
    QByteArray empreinte;

    bool operator==(const EtatTable&) const = default;
};

// Every table of the current schema, in the schema's order.
QList<EtatTable> etats(const QSqlDatabase& db);

// Copies the base `source` (at the current version) into `destination`: a
// working file that does not exist yet, or an empty base of a server. The
// destination is filled whole, then every table checked against the
// source; it is left as it was (no file, an empty server base) when
// anything fails, a difference included. `etape` is told each table as it
// is copied.
void copier(const SourceDonnees& source, const SourceDonnees& destination,
            const std::function<void(const QString&)>& etape = {});

// The same from a base already open on `origine`, which the copy only
// reads; a caller that holds its write lock copies one state of it.
void copier(const QSqlDatabase& origine, const SourceDonnees& destination,
            const std::function<void(const QString&)>& etape = {});

// Replaces every row of the open base `destination` (at the current
// version) with those of `origine`, as one operation of the destination,
// then checks every table against the source: on any failure, a difference
// included, the destination keeps its rows.
void remplacerLignes(const QSqlDatabase& origine, const QSqlDatabase& destination,
                     const std::function<void(const QString&)>& etape = {});

} // namespace CopieBase
