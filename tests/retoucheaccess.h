#pragma once

#include <QByteArray>
#include <QString>

// Odd Access files for the import tests, made from the shared ones by
// changing a few bytes of a copy: a value of one row, a value made Null,
// the counter a table keeps. The rows are found through libmdb; each
// function fails the test (ADD_FAILURE) when it cannot find what it must
// change.
namespace RetoucheAccess {

// A copy of `source` at `destination`, writable.
QString copier(const QString& source, const QString& destination);

// Replaces the one occurrence of `avant` in the file by `apres` (same size).
void remplacerOctets(const QString& fichier, const QByteArray& avant, const QByteArray& apres);

// Systeme's `Version de la base`, stored as the double `avant`, becomes
// `apres`.
void changerVersion(const QString& fichier, double avant, double apres);

// The fixed-size value of `colonne` in the row of `table` whose Long or
// AutoNumber column `cle` holds `valeurCle`: its bytes replaced, or made
// Null.
void ecrireValeur(const QString& fichier, const QString& table, const QString& cle,
                  qint32 valeurCle, const QString& colonne, const QByteArray& octets);
void annulerValeur(const QString& fichier, const QString& table, const QString& cle,
                   qint32 valeurCle, const QString& colonne);

// The last number the table's AutoNumber gave, as its definition keeps it.
void changerCompteur(const QString& fichier, const QString& table, qint32 dernier);

// The bytes of a value as the file stores it (little-endian).
QByteArray octetsDouble(double valeur);
QByteArray octetsSimple(float valeur);
QByteArray octetsLong(qint32 valeur);

} // namespace RetoucheAccess
