#pragma once

#include "db/schemadef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Reads an older working file in the Access (Jet 4, .mdb) format, read-only:
// its user tables, their columns and their rows, value for value. The file
// is opened for reading only and never written.
//
// Values come as: Texte (text and memo) QString, an empty text as an empty
// but non-null QString; Double double; Simple float (the stored single, not
// widened); Court and Long int; Compteur qint64; Bit bool (never Null);
// DateHeure QDateTime (see ValeursJet::dateHeure); Null as an invalid
// QVariant. A Jet "Integer" is Court, a "Long Integer" Long (Compteur when
// it is an AutoNumber), a "Byte" Court, a "Date/Time" DateHeure. Other Jet
// types (currency, decimal, binary, OLE, replication id) are refused.
//
// Every failure (missing file, not an Access file, damaged or truncated
// file, unknown table) throws LogeraError (NumeroErreur::Generique) with a
// French message that names the file. One reader is used by one thread at a
// time; separate readers may work in parallel.
class LectureAccess {
public:
    struct Colonne {
        QString nom;
        Schema::TypeJet type = Schema::TypeJet::Texte;
    };

    explicit LectureAccess(const QString& fichier);
    ~LectureAccess();
    LectureAccess(const LectureAccess&) = delete;
    LectureAccess& operator=(const LectureAccess&) = delete;

    const QString& fichier() const;

    // The user tables in the file's catalogue order (no MSys* table).
    QStringList tables() const;
    // Table names compare without regard to case, as in Access.
    bool contientTable(const QString& table) const;

    QList<Colonne> colonnes(const QString& table);

    // Calls `ligne` for each row, its values in the order of colonnes(). A
    // table whose rows do not all read throws once the readable ones are
    // passed on. The error output is silenced meanwhile, for `ligne` too.
    void parcourir(const QString& table, const std::function<void(const QVariantList&)>& ligne);
    QList<QVariantList> lignes(const QString& table);

    // The last number the table's AutoNumber gave, as its definition keeps
    // it: above the highest one left when rows were deleted. 0 for a table
    // without AutoNumber.
    qint64 compteur(const QString& table);

    // `Version de la base` in the one row of Systeme; refused when the
    // table, its row or the value is missing.
    double version();
    static double version(const QString& fichier);

private:
    struct Etat;
    std::unique_ptr<Etat> m_etat;
};
