#pragma once

#include <QString>
#include <Qt>

class QAbstractItemModel;

// Writes any table model to a spreadsheet file: the horizontal headers as
// the first row, then every row of the model's root. Each cell's raw value
// is its EditRole data (a number, a date, a date and time, a yes/no or a
// text), its DisplayRole text when it has none. Numbers go out as
// NombreExporte gives them: money columns rounded to the cent, other numbers
// without the noise of their binary form.
//
// .xlsx: numbers, dates and yes/no stay typed; the money columns carry the
// session's money format, dates show as dd/mm/yyyy; bold first row, frozen
// under the headers, columns about as wide as their longest text.
// .csv, as French spreadsheets read it: ';' between fields, decimal comma
// and no thousands separator, dates dd/MM/yyyy, "Oui"/"Non", UTF-8 with a
// byte-order mark, CRLF after each row.
//
// In both, a text that a spreadsheet would take for a formula stays a text.
// The file is written under a temporary name and renamed into place, so a
// failed export leaves any earlier file whole. Failures throw LogeraError.
namespace ExportTableur {

enum class Format { Xlsx, Csv };

// A model marks a column as money by answering true to
// headerData(column, Qt::Horizontal, RoleMonnaie).
constexpr int RoleMonnaie = Qt::UserRole + 77;

struct Options {
    QString feuille = QStringLiteral("Feuille1"); // the .xlsx sheet's name
};

// A title made a sheet's name: without the characters a sheet may not
// hold (: \ / ? * [ ]), 31 characters at most.
QString nomDeFeuille(const QString& titre);

// The format a file name's extension asks for (.xlsx or .csv, any case);
// another extension throws LogeraError.
Format formatDuFichier(const QString& fichier);

void ecrire(const QAbstractItemModel& modele, const QString& fichier, Format format,
            const Options& options = {});

// The session's money pattern ("# ##0.00 €") in spreadsheet number-format
// notation ("#,##0.00 \"€\"").
QString formatMonnaieTableur(const QString& motif);

} // namespace ExportTableur
