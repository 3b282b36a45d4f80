#include "majbase.h"

#include "common/logeraerror.h"
#include "schemadef.h"
#include "sql.h"

namespace MajBase {

std::optional<double> version(const QSqlDatabase& db) {
    const QVariant v = Sql::valeur(db, QStringLiteral("Select [Version de la base] from systeme"));
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

bool estFichierDeTravail(const QString& chemin) {
    QString base = chemin;
    if (base.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        base.chop(4);
    return base.right(3).toLower() == QLatin1String("lgr");
}

void Maj_base_donnees(const QSqlDatabase& db, const QString& chemin) {
    if (!estFichierDeTravail(chemin))
        return;
    const std::optional<double> v = version(db);
    if (!v || Schema::versionAtteinte(*v, Schema::VersionCourante))
        return;
    throw LogeraError(
        NumeroErreur::VersionBase,
        QStringLiteral("La base de données « %1 » est en version %2. Cette version du logiciel "
                       "ne sait ouvrir que les bases en version %3 ou plus récente ; la base n'a "
                       "pas été modifiée.")
            .arg(chemin, QString::number(*v), QString::number(Schema::VersionCourante)));
}

} // namespace MajBase
