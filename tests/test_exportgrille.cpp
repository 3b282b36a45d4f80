/*
 * Drives the list windows end to end: a temporary database is filled, a window is opened on it,
 * its grid is exported to CSV and the file is read back and compared with the rows inserted or the
 * headers shown. The answer to the file dialog is prepared before the export is started, because
 * the file is read as soon as the trigger or click returns. A message recorder is created ahead of
 * the window, so that the one notice an export gives can be counted and its text checked.
 */
#include "benefits/ui/recherchepersonne.h"
#include "common/session.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "invoicing/ui/facturationloyer.h"
#include "messagesenregistres.h"
#include "reference/ui/gestionetablissements.h"
#include "reference/ui/gestiongrades.h"
#include "reference/ui/indexgeneraux.h"
#include "shell/ui/gestionutilisateurs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers the file dialog with `fichier`, a CSV file.
void choisirFichier(const QString& fichier) {
    // The filter text has to match one of the dialog's own filters letter for letter for the
    // selection to take effect.
    repondreFichier(
        fichier, [](QFileDialog* d) { d->selectNameFilter(QStringLiteral("Texte CSV (*.csv)")); });
}

// Exports the grid through its context menu into `fichier`.
QByteArray exporterVers(QTableView* grille, const QString& fichier) {
    // Has to come before trigger(), which returns only once the dialog is answered and the file
    // written.
    choisirFichier(fichier);
    QAction* action = grille->findChild<QAction*>(QStringLiteral("Exporter"));
    EXPECT_NE(action, nullptr);
    // Being a child of the grid is not enough: a context menu built from a widget's actions shows
    // those in its actions() list.
    EXPECT_TRUE(grille->actions().contains(action));
    action->trigger();
    QFile f(fichier);
    // A file that cannot be opened gives an empty array. Split into lines it yields a single empty
    // string, so the size checks of the callers fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The person search exported as CSV: its columns in order, amounts as
// numbers without the currency, names intact.
TEST(ExportGrille, RecherchePersonneEnCsv) {
    Session::reinitialiser();
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Grade ([Code grade]) VALUES (1)"));
    // The doubled quote is SQL's escape for one apostrophe, so the name stored is D'Alembert.
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Personnel (Nom, Grade, [Valeur locative "
                                            "brut]) VALUES ('D''Alembert', 1, 1234.5)"));
    MessagesEnregistres messages;
    Recherche_personne fenetre(base.db(), [] {});
    fenetre.show();
    fenetre.findChild<QPushButton*>(QStringLiteral("Recherche"))->click();
    QTemporaryDir dossier;
    const QByteArray csv =
        exporterVers(fenetre.grille(), dossier.filePath(QStringLiteral("personnel.csv")));
    // Rows end with CR LF, so one person gives three pieces: the header, the row and an empty
    // string after the last line end.
    const QStringList lignes = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    ASSERT_GE(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("Code personnel;Civilité;Nom;Prénom")));
    // With a separator on both sides the match covers the whole field; a guard character or quotes
    // around the name would fail it.
    EXPECT_TRUE(lignes[1].contains(QStringLiteral(";D'Alembert;")));
    EXPECT_TRUE(lignes[1].contains(QStringLiteral(";1234,5;"))) << lignes[1].toStdString();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.startsWith(QStringLiteral("1 ligne exportée")));
    Session::reinitialiser();
}

// A list longer than the rows a view reads at first (256): the rent window
// on "Tous" counts, sums and exports every invoice, each amount counted to
// the cent as the grid shows it.
TEST(ExportGrille, FacturesDeLoyerAuDelaDesPremieresLignes) {
    Session::reinitialiser();
    Session& session = Session::courante();
    session.appliquerLocale(QLocale(QLocale::French, QLocale::France), QStringLiteral("€"));
    session.annee_en_cours = 2024;
    BaseTemporaire base(3, 2024);
    const QSqlDatabase& db = base.db();
    // Leaves the inserted invoices as the only ones, so the count and both sums are known in
    // advance.
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
    const QVariant personne =
        Sql::valeur(db, QStringLiteral("SELECT Min([Code personnel]) FROM Personnel"));
    constexpr int Nombre = 1000;
    {
        // Amounts as single-precision columns hold them (1069.18994140625).
        Transaction transaction(db);
        // Even indexes keep a balance and odd ones are settled, which gives 500 balances of 942.30
        // among the 1000 invoices. Months run from 1 to 12 in turn, so no single month would show
        // them all.
        for (int i = 0; i < Nombre; ++i)
            Sql::executer(db,
                          QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], "
                                         "[Numero personnel], Mois, Total, Solde, Regle) VALUES "
                                         "(?, ?, ?, ?, ?, ?)"),
                          {QString::number(i + 1), personne, i % 12 + 1, double(1069.19f),
                           i % 2 == 0 ? double(942.3f) : 0.0, i % 2 == 1});
        // Committed inside the block, so that the transaction object is gone before the window
        // reads the table.
        transaction.valider();
    }
    MessagesEnregistres messages;
    Facturation_loyer fenetre(db);
    fenetre.show();
    fenetre.listeMois()->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex signals nothing when the index is already 0.
    fenetre.rafraichir_tableau();

    // 1000 x 1069.19 is 1069190 and 500 x 942.30 is 471150. Summing the raw single-precision
    // values would give 1069189.94 and 471149.99, so the amounts must be rounded to the cent
    // before they are added.
    EXPECT_EQ(fenetre.findChild<QLabel*>(QStringLiteral("Totaux"))->text(),
              QStringLiteral("1000 factures    Total : %1    Solde dû : %2")
                  .arg(session.formatMonnaie(1069190), session.formatMonnaie(471150)));

    QTemporaryDir dossier;
    QStringList lignes =
        QString::fromUtf8(
            exporterVers(fenetre.grille(), dossier.filePath(QStringLiteral("tous.csv"))))
            .split(QStringLiteral("\r\n"));
    // Removes the empty piece after the final line end, leaving the header and 1000 rows.
    ASSERT_EQ(lignes.takeLast(), QString());
    ASSERT_EQ(lignes.size(), Nombre + 1);
    // Taking the header out here also leaves nothing but data rows for the loop.
    const qsizetype total = lignes.takeFirst().split(u';').indexOf(QStringLiteral("Total"));
    ASSERT_GE(total, 0);
    for (const QString& l : std::as_const(lignes))
        ASSERT_EQ(l.split(u';').value(total), QStringLiteral("1069,19")) << l.toStdString();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus[0].texte.startsWith(QStringLiteral("1000 lignes exportées")));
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
    // Compares the whole file, so an extra column or row would fail as well as a wrong value.
    EXPECT_EQ(QString::fromUtf8(csv), QStringLiteral("Code;Nom\r\n1;martin\r\n"));
    EXPECT_FALSE(csv.contains("empreinte"));
}

// Each list window's "Exporter…" button writes the grid it shows: its
// first shown column heads the file.
TEST(ExportGrille, BoutonDesFenetresDeListe) {
    BaseTemporaire base(2, 2024);
    const QSqlDatabase& db = base.db();
    // Holds functions rather than windows, so that a window comes to life only in its own turn of
    // the loop, after that turn's message recorder.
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
        // Accepts whatever name was written, but exactly one file, as the folder belongs to this
        // window alone.
        const QStringList ecrits = ici.entryList({QStringLiteral("*.csv")}, QDir::Files);
        ASSERT_EQ(ecrits.size(), 1) << nom;
        QFile f(ici.filePath(ecrits.front()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
        // A window may hold several grids; the one compared is the visible one, since that is what
        // the button exports.
        const QTableView* grille = nullptr;
        for (const QTableView* g : fenetre->findChildren<QTableView*>())
            if (g->isVisible())
                grille = g;
        ASSERT_NE(grille, nullptr) << nom;
        const QHeaderView* entetes = grille->horizontalHeader();
        int premiere = 0;
        // Walks the columns in the order shown: logicalIndex turns a position on screen into a
        // model column, which differ once columns are moved. With the first position hidden,
        // premiere ends at 1. At least one column must be visible for the loop to stop.
        while (grille->isColumnHidden(entetes->logicalIndex(premiere)))
            ++premiere;
        const QString attendu =
            grille->model()->headerData(entetes->logicalIndex(premiere), Qt::Horizontal).toString();
        QString texte = QString::fromUtf8(f.readAll());
        if (texte.startsWith(QChar(0xFEFF)))
            texte.remove(0, 1);
        // The separator after the header makes sure the whole first field matches, not just its
        // beginning.
        EXPECT_TRUE(texte.startsWith(attendu + u';')) << nom << " : " << attendu.toStdString();
        ASSERT_EQ(messages.recus.size(), 1u) << nom;
        EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("export"))) << nom;
    }
}

} // namespace
