// Runs one whole-file operation on a working file and exits 0 once it is
// done: the process a crash-safety test kills at chosen moments.
//
//   coupure_enfant sauvegarde TRAVAIL DOSSIER
//   coupure_enfant restauration TRAVAIL DOSSIER
//   coupure_enfant compactage TRAVAIL
//   coupure_enfant bascule TRAVAIL
//   coupure_enfant sauve_db TRAVAIL SUFFIXE
//
// Just before the operation begins it writes "pret" on its standard output,
// and "fini" as soon as it is over, so that the killer times its kills over
// the operation itself rather than the start and end of the process. Exit codes: 0 done, 1 the
// operation refused or failed (its message on the error output), 2 wrong arguments.
#include "common/localenumerique.h"
#include "common/logeraerror.h"
#include "db/bascule.h"
#include "db/connexion.h"
#include "db/datasource.h"
#include "db/sauvegarde.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The operations are dated by a fixed instant, so that two complete runs on
// the same files leave the same content (the backup date, the name of the
// file kept by a restore).
const QDateTime Maintenant(QDate(2025, 1, 15), QTime(10, 30));

void annoncer(const char* ligne) {
    std::fputs(ligne, stdout);
    std::fflush(stdout);
}

void annoncerDebut() {
    annoncer("pret\n");
}

// Runs `operation` on a connection to the working file, opened before the
// start is announced, and closes it.
void surLaBase(const QString& travail, const std::function<void(const QSqlDatabase&)>& operation) {
    const QString nom = QStringLiteral("coupure");
    try {
        const QSqlDatabase db = Connexion::ouvrirFichier(travail, nom);
        annoncerDebut();
        operation(db);
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
    Connexion::fermer(nom);
}

struct Operation {
    int arguments; // after the working file
    std::function<void(const QString& travail, const QStringList& arguments)> executer;
};

const std::map<QString, Operation>& operations() {
    static const std::map<QString, Operation> table = {
        {QStringLiteral("sauvegarde"),
         {1,
          [](const QString& travail, const QStringList& a) {
              surLaBase(travail, [&](const QSqlDatabase& db) {
                  Sauvegarde::sauvegarderDans(db, a[0], Maintenant);
              });
          }}},
        {QStringLiteral("restauration"),
         {1,
          [](const QString& travail, const QStringList& a) {
              // No connection may hold the working file while it is replaced.
              annoncerDebut();
              Sauvegarde::restaurer(travail, a[0], Maintenant);
          }}},
        {QStringLiteral("compactage"),
         {0,
          [](const QString& travail, const QStringList&) {
              surLaBase(travail, [](const QSqlDatabase& db) { Sauvegarde::compacter(db); });
          }}},
        {QStringLiteral("bascule"),
         {0,
          [](const QString& travail, const QStringList&) {
              surLaBase(travail, [](const QSqlDatabase& db) { Bascule::basculer(db); });
          }}},
        {QStringLiteral("sauve_db"),
         {1,
          [](const QString& travail, const QStringList& a) {
              surLaBase(travail, [&](const QSqlDatabase& db) {
                  if (!Declarations::Sauve_db(db, a[0]))
                      throw LogeraError(NumeroErreur::Generique,
                                        QStringLiteral("Sauve_db a échoué."));
              });
          }}},
    };
    return table;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    const QStringList arguments = app.arguments().mid(1);
    const auto operation =
        arguments.isEmpty() ? operations().end() : operations().find(arguments[0]);
    if (operation == operations().end() || arguments.size() != 2 + operation->second.arguments) {
        std::fputs("usage : coupure_enfant OPERATION TRAVAIL [ARGUMENT]\n", stderr);
        return 2;
    }
    const QString travail = arguments[1];
    // A configuration of its own beside the working file: the user's is
    // never read nor written.
    Configuration::definirFichier(QFileInfo(travail).dir().filePath(QStringLiteral("logera.conf")));
    try {
        operation->second.executer(travail, arguments.mid(2));
        annoncer("fini\n");
    } catch (const LogeraError& e) {
        std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
