#pragma once

#include "moteur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Turns the program's SQL (the Access dialect: bracketed names, #m/d/yyyy#
// dates, DISTINCTROW, True/False as -1/0, double-quoted texts, Jet column
// types, several columns in one ALTER TABLE) into statements for the engine:
// SQLite for the working file, PostgreSQL for a server. On a server, names
// are quoted in the schema's spelling (the dialect ignores their case) and
// LIKE ignores case and accents as it does on the file.
//
// One statement of the dialect may give several instructions. Adding a
// COUNTER column to an existing table cannot be done in place; it comes out
// as an instruction of its own that the executor carries out by rebuilding
// the table.
struct InstructionSql {
    enum class Nature { Sql, AjoutCompteur };
    Nature nature = Nature::Sql;
    QString sql;     // for Sql
    QString table;   // for AjoutCompteur
    QString colonne; // for AjoutCompteur
};

std::vector<InstructionSql> traduireSql(const QString& sqlAccess, Moteur moteur = Moteur::Sqlite);

// The engine's type that stands for a Jet column type (TEXT, DOUBLE,
// SINGLE, SHORT, INTEGER, LONG, COUNTER, BIT, DATETIME, DATE, MEMO, BYTE,
// CURRENCY, with an optional size); throws LogeraError for an unknown type.
QString typeMoteur(const QString& typeJet, Moteur moteur = Moteur::Sqlite);

// The server's domains a server column is declared with, one per type the
// file declares (logera_text, logera_double, logera_datetime...), each with
// its definition.
const QList<std::pair<QString, QString>>& domainesServeur();

// A date written as the dialect's literal body (m/d/yyyy with an optional
// time) in the stored form; an empty text when it is not a date.
QString dateLitterale(const QString& corps);
