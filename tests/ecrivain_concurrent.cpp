// Another program writing the working base (a file, or a server base's
// URI) while a job runs: one connection held for the whole run, as a window
// holds it, and one short transaction per write.
//
//   ecrivain_concurrent notes TRAVAIL DUREE_MS
//       writes "écrivain N" in the Notes of the rent invoice whose
//       Numero Auto is N, for each invoice in turn
//   ecrivain_concurrent factures TRAVAIL DUREE_MS
//       adds a rent invoice numbered "écrivain N", N = 1, 2 …
//
// It writes "pret" once its connection is open, "ok N" as soon as write N
// is committed and "echec N" when a write was refused (nothing written),
// and stops after DUREE_MS milliseconds or at the end of the invoices.
// Exit codes: 0 done, 2 wrong arguments or a file it cannot open.
#include "common/localenumerique.h"
#include "common/logeraerror.h"
#include "db/connexion.h"
#include "db/datasource.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

void annoncer(const QByteArray& ligne) {
    std::fputs(ligne.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One write in its own transaction: true once committed.
bool ecrire(const QSqlDatabase& db, bool notes, qint64 n) {
    try {
        Transaction transaction(db);
        const QString texte = QStringLiteral("écrivain %1").arg(n);
        if (notes) {
            if (Sql::executer(db,
                              QStringLiteral("UPDATE [Factures loyer] SET Notes = ? WHERE [Numero "
                                             "Auto] = ?"),
                              {texte, n})
                    .numRowsAffected() != 1)
                return false;
        } else {
            Sql::executer(db,
                          QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                         "personnel], Mois) VALUES (?, 1, 1)"),
                          {texte});
        }
        transaction.valider();
        return true;
    } catch (const LogeraError&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    const QStringList arguments = app.arguments().mid(1);
    bool ok = false;
    const int duree = arguments.size() == 3 ? arguments[2].toInt(&ok) : 0;
    if (!ok ||
        (arguments[0] != QLatin1String("notes") && arguments[0] != QLatin1String("factures"))) {
        std::fputs("usage : ecrivain_concurrent notes|factures TRAVAIL DUREE_MS\n", stderr);
        return 2;
    }
    const bool notes = arguments[0] == QLatin1String("notes");
    const QString travail = arguments[1];
    const QString nom = QStringLiteral("ecrivain");
    try {
        const SourceDonnees source = SourceDonnees::depuisArgument(travail);
        if (!source.serveur())
            Configuration::definirFichier(
                QFileInfo(travail).dir().filePath(QStringLiteral("logera.conf")));
        const QSqlDatabase db = Connexion::ouvrir(source, nom);
        QList<qint64> cles;
        if (notes) {
            QSqlQuery q = Sql::executer(
                db, QStringLiteral("SELECT [Numero Auto] FROM [Factures loyer] ORDER BY 1"));
            while (Sql::suivant(q))
                cles << q.value(0).toLongLong();
        }
        annoncer("pret");
        QElapsedTimer horloge;
        horloge.start();
        for (qint64 i = 0; horloge.elapsed() < duree; ++i) {
            if (notes && i >= cles.size())
                break;
            const qint64 n = notes ? cles[i] : i + 1;
            annoncer((ecrire(db, notes, n) ? "ok " : "echec ") + QByteArray::number(n));
            // Room for the other program to take the lock between writes,
            // as between a user's clicks.
            QThread::msleep(1);
        }
    } catch (const LogeraError& e) {
        std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
        Connexion::fermer(nom);
        return 2;
    }
    Connexion::fermer(nom);
    return 0;
}
