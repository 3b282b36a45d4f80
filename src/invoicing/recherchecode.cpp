/*
 * Cuts out the code between the last " (" and the last ")" of an entry, so "Nom (fils) (12)" gives
 * "12".
 */
#include "recherchecode.h"

namespace Facturation {

QString recherche_code(const QString& entree) {
    const qsizetype ouvrante = entree.lastIndexOf(QStringLiteral(" ("));
    const qsizetype fermante = entree.lastIndexOf(u')');
    if (ouvrante < 0 || fermante < ouvrante)
        return QStringLiteral("0");
    const QString code = entree.mid(ouvrante + 2, fermante - ouvrante - 2).trimmed();
    bool nombre = false;
    code.toLongLong(&nombre);
    // The text itself is returned, so leading zeros stay.
    return nombre ? code : QStringLiteral("0");
}

} // namespace Facturation
