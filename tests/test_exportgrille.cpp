#include "benefits/ui/recherchepersonne.h"
#include "common/session.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "invoicing/ui/facturationloyer.h"
#include "messagesenregistres.h"
#include "reference/ui/gestionetablissements.h"
#include "reference/ui/gestiongrades.h"
#include "reference/ui/indexgeneraux.h"
#include "shell/ui/gestionutilisateurs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers the file dialog with `fichier`.
void choisirFichier(const QString& fichier) {
    quandOuverte<QFileDialog>([fichier](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("Texte CSV (*.csv)"));
        d->selectFile(fichier);
        QMetaObject::invokeMethod(d, "accept");
    });
}

// Exports the grid through its context menu into `fichier`.
QByteArray exporterVers(QTableView* grille, const QString& fichier) {
    choisirFichier(fichier);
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

// Each list window's "Exporter…" button writes the grid it shows: its
// first shown column heads the file.
TEST(ExportGrille, BoutonDesFenetresDeListe) {
    BaseTemporaire base(2, 2024);
    const QSqlDatabase& db = base.db();
    const std::pair<const char*, std::function<QWidget*()>> fenetres[] = {
        {"utilisateurs", [&] { return new Gestion_utilisateurs(db); }},
        {"grades", [&] { return new Gestion_grades(db); }},
        {"établissements",
         [&] {
             return new Gestion_etablissements(
                 db, [](int) {}, [](int, const QString&) {});
         }},
        {"index généraux", [&] { return new Index_generaux(db, 1, QStringLiteral("Collège")); }},
        {"personnel", [&] { return new Recherche_personne(db, [] {}); }},
        {"factures de loyer", [&] { return new Facturation_loyer(db); }},
    };
    QTemporaryDir dossier;
    for (const auto& [nom, creer] : fenetres) {
        MessagesEnregistres messages;
        std::unique_ptr<QWidget> fenetre(creer());
        fenetre->show();
        auto* bouton = fenetre->findChild<QPushButton*>(QStringLiteral("Exporter"));
        ASSERT_NE(bouton, nullptr) << nom;
        EXPECT_EQ(bouton->text(), QStringLiteral("Exporter…")) << nom;
        // A folder of its own, where the one file written is looked for
        // (the file dialog may keep the name it proposed).
        QDir(dossier.path()).mkdir(QString::fromUtf8(nom));
        const QDir ici(dossier.filePath(QString::fromUtf8(nom)));
        choisirFichier(ici.filePath(QStringLiteral("liste.csv")));
        bouton->click();
        const QStringList ecrits = ici.entryList({QStringLiteral("*.csv")}, QDir::Files);
        ASSERT_EQ(ecrits.size(), 1) << nom;
        QFile f(ici.filePath(ecrits.front()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
        const QTableView* grille = nullptr;
        for (const QTableView* g : fenetre->findChildren<QTableView*>())
            if (g->isVisible())
                grille = g;
        ASSERT_NE(grille, nullptr) << nom;
        const QHeaderView* entetes = grille->horizontalHeader();
        int premiere = 0;
        while (grille->isColumnHidden(entetes->logicalIndex(premiere)))
            ++premiere;
        const QString attendu =
            grille->model()->headerData(entetes->logicalIndex(premiere), Qt::Horizontal).toString();
        QString texte = QString::fromUtf8(f.readAll());
        if (texte.startsWith(QChar(0xFEFF)))
            texte.remove(0, 1);
        EXPECT_TRUE(texte.startsWith(attendu + u';')) << nom << " : " << attendu.toStdString();
        ASSERT_EQ(messages.recus.size(), 1u) << nom;
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("export"))) << nom;
    }
}

} // namespace
