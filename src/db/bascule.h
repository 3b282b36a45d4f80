#pragma once

#include "common/logeraerror.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The annual rollover: the closing year kept in its archive, then the
// working file turned into the next year's.
namespace Bascule {

// Called with the name of each stage as it begins.
using Etape = std::function<void(const QString&)>;

struct Bilan {
    int annee = 0;            // the year closed
    QString archive;          // where it is kept
    int personnesParties = 0; // persons who left during it, deleted
};

// The archive of the closing year could not be written: nothing changed.
class ArchiveImpossible : public LogeraError {
public:
    using LogeraError::LogeraError;
};

// Writes the archive of `annee` beside the working file, the same way as
// the copies made before a schema change: checked, compacted, verified and
// never over an existing file (the refusal says what to do with it).
// ArchiveImpossible on any failure, the working file unchanged.
QString archiver(const QSqlDatabase& db, int annee, const Etape& etape);

// The year the rollover would close: the one stored in Constantes.
// Refused on a file that is not the working file "lgr.mdb".
int anneeABasculer(const QSqlDatabase& db);

// Turns the working file into the year after `annee`, in one transaction:
// invoices and the persons who left during `annee` (with their readings)
// deleted, indexes carried over, the next year's dates, year and payment
// deadline. Gives how many persons left. On any failure nothing is
// written.
int passerAnneeSuivante(const QSqlDatabase& db, int annee, const Etape& etape = {});

// The whole rollover of the year stored in Constantes. Refused on a file
// that is not the working file "lgr.mdb". One transaction, whose write lock
// is taken first, holds the archive's copy and every change (invoices and
// leavers deleted, indexes carried over, the next year's dates, year and
// payment deadline): no other program writes between the archive and the
// new year. On any failure the working file is exactly as before and the
// archive of the rollover that did not happen is removed (the message says
// so).
Bilan basculer(const QSqlDatabase& db, const Etape& etape = {});

// The closing message.
QString messageFin(const Bilan& bilan);

} // namespace Bascule

namespace Declarations {

// The rollover as the menu runs it: each failure reported in the standard
// box (the archive step as "Bascule_etape_1", the rest as "Bascule") and
// nothing of the working file changed; the bilan when it was done.
std::optional<Bascule::Bilan> Bascule(const QSqlDatabase& db, const Bascule::Etape& etape = {});

} // namespace Declarations
