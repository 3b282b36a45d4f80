#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>

// The address of the dwelling copied onto an invoice.
namespace Facturation {

struct AdresseAppartement {
    QVariant adresse;
    QVariant complement;
    QVariant codePostal;
    QVariant ville;
};

// From the person's `Personnel` row: the person's own dwelling address when
// its first line is filled; otherwise the dwelling address of the person's
// establishment when filled; otherwise the establishment's own address.
// Throws LogeraError when the establishment is needed and does not exist.
AdresseAppartement adresseAppartement(const QSqlDatabase& db, const QSqlRecord& personne);

// The same, each establishment's address read once: for a run over many
// persons.
class AdressesAppartement {
public:
    explicit AdressesAppartement(const QSqlDatabase& db) : m_db(db) {}
    AdresseAppartement pour(const QSqlRecord& personne);

private:
    QSqlDatabase m_db;
    static constexpr qsizetype LuesUneAUne = 8;
    QHash<QString, AdresseAppartement> m_etablissements; // by the persons' code
    bool m_tousLus = false;
};

} // namespace Facturation
