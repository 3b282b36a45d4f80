#include "sauvegarde.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "connexion.h"
#include "majbase.h"
#include "schemadef.h"
#include "sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Sauvegarde {

namespace {

[[noreturn]] void refuser(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, texte);
}

// Row counts of every table of the schema present in the file.
QMap<QString, qint64> nombresDeLignes(const QSqlDatabase& db) {
    QMap<QString, qint64> nombres;
    for (const Schema::TableDef& t : Schema::tables()) {
        if (Sql::tableExiste(db, t.nom))
            nombres.insert(t.nom,
                           Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(t.nom))
                               .toLongLong());
    }
    return nombres;
}

} // namespace

// As the engine opened it (the connection's name is a URI).
QString cheminBase(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA database_list")))
        while (q.next())
            if (q.value(1).toString() == QLatin1String("main"))
                return q.value(2).toString();
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Le fichier de la base ne peut pas être déterminé."));
}

QStringList verifierIntegrite(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return {q.lastError().text()};
    QStringList problemes;
    while (q.next()) {
        const QString ligne = q.value(0).toString();
        if (ligne != QLatin1String("ok"))
            problemes << ligne;
    }
    return problemes;
}

void copieCompactee(const QSqlDatabase& db, const QString& destination) {
    if (QFileInfo::exists(destination))
        refuser(QStringLiteral("Le fichier « %1 » existe déjà : il n'est pas remplacé.")
                    .arg(destination));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(destination);
    if (!q.exec())
        refuser(QStringLiteral("La copie de la base vers « %1 » a échoué : %2")
                    .arg(destination, q.lastError().text()));
}

void verifierCopie(const QSqlDatabase& source, const QString& copie) {
    const QString nom = QStringLiteral("verification-copie");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(copie, nom);
        const QStringList problemes = verifierIntegrite(db);
        if (!problemes.isEmpty())
            refuser(QStringLiteral("La copie « %1 » est endommagée : %2")
                        .arg(copie, problemes.join(QStringLiteral(" ; "))));
        const std::optional<double> v = MajBase::version(db);
        if (v && *v > Schema::VersionCourante && !Schema::memeVersion(*v, Schema::VersionCourante))
            refuser(QStringLiteral("La copie « %1 » est d'une version plus récente que le "
                                   "logiciel.")
                        .arg(copie));
        if (nombresDeLignes(db) != nombresDeLignes(source))
            refuser(QStringLiteral("La copie « %1 » ne contient pas les mêmes lignes que la base.")
                        .arg(copie));
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

void compacter(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("VACUUM")))
        refuser(QStringLiteral("Le compactage de la base a échoué : %1").arg(q.lastError().text()));
}

} // namespace Sauvegarde

namespace Declarations {

bool Sauve_db(const QSqlDatabase& db, const QString& suffixe) {
    const QString travail = Sauvegarde::cheminBase(db);
    const QString copie = travail.left(travail.size() - 3) + suffixe;
    bool creee = false;
    try {
        const QStringList problemes = Sauvegarde::verifierIntegrite(db);
        if (!problemes.isEmpty())
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Le fichier de travail est endommagé : %1")
                                  .arg(problemes.join(QStringLiteral(" ; "))));
        Sauvegarde::copieCompactee(db, copie);
        creee = true;
        Sauvegarde::verifierCopie(db, copie);
        return true;
    } catch (const LogeraError& e) {
        // A copy that did not pass its check is not left to be trusted.
        if (creee)
            QFile::remove(copie);
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Sauve_db"),
                               QStringLiteral("Declarations"));
        return false;
    }
}

} // namespace Declarations
