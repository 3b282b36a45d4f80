#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// How an Access (Jet 4) file encodes the values of text and date columns,
// decoded from the bytes stored in a row.
namespace ValeursJet {

// A text or memo value: UTF-16LE, or "compressed" when it starts with FF FE
// (then one byte per character below U+0100, a 00 byte switching to and
// from runs of UTF-16LE code units). Characters beyond U+FFFF survive as
// surrogate pairs; a dangling odd byte is dropped.
QString texte(QByteArrayView octets);

// A date/time value: days since 1899-12-30, the fraction the time of day
// (for a negative value the fraction still counts forward from midnight:
// -1.25 is 1899-12-29 06:00). Rounded to the millisecond. The file's dates
// belong to no time zone: the result is the stored date and time with no
// offset (UTC), so that no local-time rule (a daylight-saving gap) changes
// them and no time zone is looked up for each value read. Invalid outside
// the years 100 to 9999.
QDateTime dateHeure(double jours);

} // namespace ValeursJet
