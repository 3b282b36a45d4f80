#include "benefits/ui/recherchepersonne.h"
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "shell/ui/gestionutilisateurs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exports the grid through its context menu into `fichier`.
QByteArray exporterVers(QTableView* grille, const QString& fichier) {
    quandOuverte<QFileDialog>([fichier](QFileDialog* d) {
        d->selectFile(fichier);
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction* action = grille->findChild<QAction*>(QStringLiteral("Exporter"));
    EXPECT_NE(action, nullptr);
    EXPECT_TRUE(grille->actions().contains(action));
    action->trigger();
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The person search exported as CSV: its columns in order, amounts as
// numbers without the currency, names intact.
TEST(ExportGrille, RecherchePersonneEnCsv) {
    Session::reinitialiser();
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Grade ([Code grade]) VALUES (1)"));
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Personnel (Nom, Grade, [Valeur locative "
                                            "brut]) VALUES ('D''Alembert', 1, 1234.5)"));
    MessagesEnregistres messages;
    Recherche_personne fenetre(base.db(), [] {});
    fenetre.show();
    fenetre.findChild<QPushButton*>(QStringLiteral("Recherche"))->click();
    QTemporaryDir dossier;
    const QByteArray csv =
        exporterVers(fenetre.grille(), dossier.filePath(QStringLiteral("personnel.csv")));
    const QStringList lignes = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    ASSERT_GE(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("Code personnel;Civilité;Nom;Prénom")));
    EXPECT_TRUE(lignes[1].contains(QStringLiteral(";D'Alembert;")));
    EXPECT_TRUE(lignes[1].contains(QStringLiteral(";1234,5;"))) << lignes[1].toStdString();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.startsWith(QStringLiteral("1 ligne exportée")));
    Session::reinitialiser();
}

// The user accounts go without their password column.
TEST(ExportGrille, ComptesSansMotsDePasse) {
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Utilisateur (Nom, Password) VALUES "
                                            "('martin', 'empreinte-secrete')"));
    MessagesEnregistres messages;
    Gestion_utilisateurs fenetre(base.db());
    fenetre.show();
    QTemporaryDir dossier;
    const QByteArray csv = exporterVers(fenetre.findChild<QTableView*>(),
                                        dossier.filePath(QStringLiteral("comptes.csv")));
    EXPECT_EQ(QString::fromUtf8(csv), QStringLiteral("Code;Nom\r\n1;martin\r\n"));
    EXPECT_FALSE(csv.contains("empreinte"));
}

} // namespace
