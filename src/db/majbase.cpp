#include "majbase.h"

#include "common/logeraerror.h"
#include "connexion.h"
#include "dbvalues.h"
#include "moteur.h"
#include "restes.h"
#include "schemadef.h"
#include "sql.h"
#include "sqltranslator.h"
#include "transaction.h"

#include <QFileInfo>

namespace MajBase {

namespace {

const QString LectureVersion = QStringLiteral("Select [Version de la base] from systeme");

// The Systeme row is there and its version is Null or a number.
void verifierSysteme(const QSqlDatabase& db, const SourceDonnees& source) {
    const QString chemin = source.designation();
    QSqlQuery q = Sql::executer(db, LectureVersion);
    if (!Sql::suivant(q))
        throw DonneesInaccessibles(
            (source.serveur() ? QStringLiteral("La %1 n'est pas une base de données Logera "
                                               "utilisable : la table Systeme n'a pas de ligne.")
                              : QStringLiteral("Le fichier « %1 » n'est pas une base de données "
                                               "Logera utilisable : la table Systeme n'a pas de "
                                               "ligne."))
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

// A base at the current version whose saved queries are not those of this
// build (made by a build that did not have one yet, or that gave one fewer
// columns) gets them as this build writes them: the queries hold no data,
// they are derived from the tables. Checked and written under the write
// lock, so that two programs opening the base at once do it once.
void completerRequetes(const QSqlDatabase& db) {
    const std::optional<double> v = version(db);
    if (!v || !Schema::memeVersion(*v, Schema::VersionCourante))
        return;
    const auto aRefaire = [&] {
        QList<const Schema::VueDef*> vues;
        for (const Schema::VueDef& vue : Schema::vues()) {
            const std::vector<InstructionSql> creation =
                traduireSql(Schema::creationVue(vue), moteurDe(db));
            if (Sql::texteVue(db, vue.nom) != creation.front().sql)
                vues << &vue;
        }
        return vues;
    };
    if (aRefaire().isEmpty())
        return;
    try {
        Transaction transaction(db);
        for (const Schema::VueDef* vue : aRefaire()) {
            if (Sql::tableExiste(db, vue->nom))
                Sql::executer(db, QStringLiteral("DROP VIEW [%1]").arg(vue->nom));
            Sql::executer(db, Schema::creationVue(*vue));
        }
        transaction.valider();
    } catch (const Sql::ErreurBase& e) {
        // A file that may only be read keeps its queries: the reports then
        // work out what those queries lack.
        if ((e.numero() & 0xFF) != 8) // SQLITE_READONLY
            throw;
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

void Maj_base_donnees(const QSqlDatabase& db, const QString& chemin, const QString& designation) {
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
            .arg(designation.isEmpty() ? chemin : designation, QString::number(*v),
                 QString::number(Schema::VersionCourante)));
}

QSqlDatabase ouvrirBase(const SourceDonnees& source, const QString& nom, Anciennes anciennes) {
    QSqlDatabase db = Connexion::ouvrir(source, nom);
    try {
        verifierSysteme(db, source);
        // A server base is always the working base.
        if (anciennes == Anciennes::Refusees || source.serveur())
            Maj_base_donnees(db, source.serveur() ? QStringLiteral("lgr") : source.fichier,
                             source.designation());
        completerRequetes(db);
        // At start-up, what jobs killed on the way left beside the working
        // file (an import's folder can hold hundreds of megabytes) goes.
        if (anciennes == Anciennes::AMettreAJour && !source.serveur())
            Restes::nettoyer(QFileInfo(Connexion::cheminAbsolu(source.fichier)).absolutePath());
    } catch (...) {
        db = QSqlDatabase();
        Connexion::fermer(nom);
        throw;
    }
    return db;
}

} // namespace MajBase
