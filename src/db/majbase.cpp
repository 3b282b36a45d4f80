#include "majbase.h"

#include "common/logeraerror.h"
#include "connexion.h"
#include "dbvalues.h"
#include "schemadef.h"
#include "sql.h"

namespace MajBase {

namespace {

const QString LectureVersion = QStringLiteral("Select [Version de la base] from systeme");

// The Systeme row is there and its version is Null or a number.
void verifierSysteme(const QSqlDatabase& db, const QString& chemin) {
    QSqlQuery q = Sql::executer(db, LectureVersion);
    if (!Sql::suivant(q))
        throw DonneesInaccessibles(QStringLiteral("Le fichier « %1 » n'est pas une base de "
                                                  "données Logera utilisable : la table Systeme "
                                                  "n'a pas de ligne.")
                                       .arg(chemin));
    const QVariant v = q.value(0);
    q.finish();
    try {
        ValeursBase::nombreLu(v);
    } catch (const ValeursBase::NombreIllisible&) {
        throw LogeraError(NumeroErreur::VersionBase,
                          QStringLiteral("La version de la base de données « %1 » est illisible "
                                         "(« %2 ») ; la base n'a pas été modifiée.")
                              .arg(chemin, v.toString()));
    }
}

// A base at the current version that lacks one of its saved queries (made
// by a build that did not have it yet) gets it: the queries are derived
// from the tables, so adding one changes no data.
void completerRequetes(const QSqlDatabase& db) {
    const std::optional<double> v = version(db);
    if (!v || !Schema::memeVersion(*v, Schema::VersionCourante))
        return;
    for (const Schema::VueDef& vue : Schema::vues()) {
        if (!Sql::tableExiste(db, vue.nom))
            Sql::executer(db, Schema::creationVue(vue));
    }
}

} // namespace

std::optional<double> version(const QSqlDatabase& db) {
    return ValeursBase::nombreLu(Sql::valeur(db, LectureVersion));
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

QSqlDatabase ouvrirBase(const SourceDonnees& source, const QString& nom, Anciennes anciennes) {
    QSqlDatabase db = Connexion::ouvrir(source, nom);
    try {
        verifierSysteme(db, source.fichier);
        if (anciennes == Anciennes::Refusees)
            Maj_base_donnees(db, source.fichier);
        completerRequetes(db);
    } catch (...) {
        db = QSqlDatabase();
        Connexion::fermer(nom);
        throw;
    }
    return db;
}

} // namespace MajBase
