/*
 * Checks what each person still owes on rent invoices at a given day, split by how late the
 * payment is. Invoices are written straight into a temporary base, then the same situation is read
 * through Impayes::relances, the data of the printed list, the table model and the command line,
 * which must agree. Another test opens a base that lacks the saved query these figures need.
 */
#include "db/connexion.h"
#include "db/majbase.h"
#include "db/sql.h"
#include "factureloyer.h"
#include "fixture.h"
#include "invoicing/impayes.h"
#include "reports/documentetat.h"
#include "reports/lignesetat.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The situation is always taken at this fixed day, so results do not depend on the clock.
const QDate Au(2024, 6, 15);

// Both sides of each limit are tried: 30 and 31, 60 and 61, 90 and 91 days. A deadline on the day
// itself is 0 days late and already counts in the first late tranche; -1 means due tomorrow.
TEST(Impayes, TrancheSelonLeRetard) {
    const struct {
        int joursAvantAu;
        Impayes::Tranche tranche;
    } cas[] = {{-1, Impayes::NonEchu}, {0, Impayes::J0a30},   {30, Impayes::J0a30},
               {31, Impayes::J31a60},  {60, Impayes::J31a60}, {61, Impayes::J61a90},
               {90, Impayes::J61a90},  {91, Impayes::Plus90}, {400, Impayes::Plus90}};
    for (const auto& c : cas)
        EXPECT_EQ(Impayes::tranche(Au.addDays(-c.joursAvantAu), Au), c.tranche) << c.joursAvantAu;
}

// Settled, part-paid and unpaid invoices, due today, tomorrow, long ago, or
// with no deadline of their own.
TEST(Impayes, MontantsDusParTrancheEtParPersonne) {
    BaseTemporaire base(3, 2024);
    const QSqlDatabase& db = base.db();
    // Removes the invoices the base was made with, so that the sums below come only from those
    // added here.
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
    // The names reverse the order of the codes: Aubé, code 2, must come before Zola, code 1, which
    // shows that the list is sorted by name.
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Nom = 'Zola' WHERE [Code personnel] = "
                                     "1"));
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Nom = 'Aubé' WHERE [Code personnel] = "
                                     "2"));
    // An invoice without a deadline then falls due 30 days after its own date, instead of on a
    // fixed day.
    Sql::executer(db, QStringLiteral("UPDATE Constantes SET Mde_calc_date_limit_paiment_fix = "
                                     "False, [Limite paiement] = 30"));
    // Person 1: settled (ignored), part-paid due today, unpaid due tomorrow.
    factureLoyer(db, 1, QDate(2024, 1, 1), QDate(2024, 1, 31), 100, 0, true);
    // Only the 40 left to pay is counted, not the 100 invoiced.
    factureLoyer(db, 1, QDate(2024, 5, 16), Au, 100, 40, false);
    factureLoyer(db, 1, QDate(2024, 5, 17), Au.addDays(1), 100, 100, false);
    // Person 2: 45 days late, and no deadline: 1 March + 30 days = 31 March,
    // 76 days late; and one 120 days late.
    factureLoyer(db, 2, QDate(2024, 4, 1), Au.addDays(-45), 50, 50, false);
    factureLoyer(db, 2, QDate(2024, 3, 1), QVariant(), 60, 60, false);
    factureLoyer(db, 2, QDate(2024, 2, 1), Au.addDays(-120), 70, 70, false);
    // Person 3: everything settled; an invoice made after the day of the
    // situation was not owed then.
    factureLoyer(db, 3, QDate(2024, 5, 1), Au, 80, 0, true);
    factureLoyer(db, 3, Au.addDays(5), Au.addDays(35), 90, 90, false);

    const QList<Impayes::Ligne> lignes = Impayes::relances(db, Au);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].nom, QStringLiteral("Aubé"));
    EXPECT_EQ(lignes[0].montants, (std::array<double, 5>{0, 0, 50, 60, 70}));
    EXPECT_DOUBLE_EQ(lignes[0].total, 180);
    // The oldest invoice goes by its own date, not by its deadline. For Zola, the settled invoice
    // of January is passed over, which leaves 16 May.
    EXPECT_EQ(lignes[0].plusAncienne, QDate(2024, 2, 1));
    EXPECT_EQ(lignes[1].nom, QStringLiteral("Zola"));
    EXPECT_EQ(lignes[1].montants, (std::array<double, 5>{100, 40, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(lignes[1].total, 140);
    EXPECT_EQ(lignes[1].plusAncienne, QDate(2024, 5, 16));

    // The printed dunning list puts each invoice in the same tranche: its
    // sums per person are the table's.
    Etats::DemandeEtat demande;
    demande.numero = Etats::EtatRelances;
    demande.dateEdition = Au;
    const Etats::LignesEtat releve = Etats::lireDonnees(db, demande).lignes;
    // Two invoices of person 1 and three of person 2.
    EXPECT_EQ(releve.lignes.size(), 5); // the invoices with something due
    const qsizetype code = Etats::indiceColonne(releve, QStringLiteral("Code personnel"));
    const qsizetype reste = Etats::indiceColonne(releve, QStringLiteral("Reste du"));
    const qsizetype premiere = Etats::indiceColonne(releve, QStringLiteral("Non echu"));
    // A missing column would give a negative index, so the test stops here rather than read
    // outside the rows.
    ASSERT_GE(code, 0);
    ASSERT_GE(reste, 0);
    ASSERT_GE(premiere, 0);
    for (const Impayes::Ligne& l : lignes) {
        std::array<double, 5> sommes{};
        double total = 0;
        for (const QVariantList& r : releve.lignes) {
            if (r[code].toLongLong() != l.code)
                continue;
            total += r[reste].toDouble();
            // The tranche columns must follow "Non echu" in the order of the enum, since they are
            // reached by offset.
            for (int t = 0; t < Impayes::NombreTranches; ++t)
                sommes[t] += r[premiere + t].toDouble();
        }
        EXPECT_EQ(sommes, l.montants) << l.nom.toStdString();
        EXPECT_DOUBLE_EQ(total, l.total) << l.nom.toStdString();
    }

    const Impayes::Modele modele(lignes);
    EXPECT_EQ(modele.columnCount(), 10);
    EXPECT_EQ(modele.headerData(9, Qt::Horizontal).toString(),
              QStringLiteral("Plus ancienne facture"));
    // The edit role gives the number and the date themselves; columns 8 and 9 are the total and
    // the oldest invoice.
    EXPECT_EQ(modele.data(modele.index(0, 8), Qt::EditRole).toDouble(), 180.0);
    EXPECT_EQ(modele.data(modele.index(0, 9), Qt::EditRole).toDate(), QDate(2024, 2, 1));
}

// A base made before the dunning list existed gets its saved query when it
// is opened.
TEST(Impayes, RequeteAjouteeALOuverture) {
    BaseTemporaire base(1, 2024);
    // Dropping the view puts the base in the state of one made before the list existed.
    Sql::executer(base.db(), QStringLiteral("DROP VIEW [%1]").arg(Impayes::Requete));
    const QString nom = QStringLiteral("relances-ouverture");
    {
        // The handle lives in this inner block because Qt wants no copy of a connection left when
        // it is removed.
        const QSqlDatabase db =
            MajBase::ouvrirBase({QStringLiteral("QSQLITE"), base.chemin()}, nom);
        EXPECT_TRUE(Sql::tableExiste(db, Impayes::Requete));
        EXPECT_NO_THROW(Impayes::relances(db, Au));
    }
    Connexion::fermer(nom);
}

// The command line writes the same table as a French CSV file.
TEST(Impayes, LigneDeCommandeEnCsv) {
    BaseTemporaire base(3, 2024);
    const QSqlDatabase& db = base.db();
    Sql::executer(db, QStringLiteral("DELETE FROM [Factures loyer]"));
    Sql::executer(db, QStringLiteral("UPDATE Personnel SET Nom = 'Aubé', Prénom = 'Zoé' WHERE "
                                     "[Code personnel] = 2"));
    factureLoyer(db, 2, QDate(2024, 4, 1), Au.addDays(-45), 50.5, 50.5, false);
    factureLoyer(db, 2, QDate(2024, 2, 1), Au.addDays(-120), 1200, 1200, false);
    const QString csv = base.dossier() + QStringLiteral("/impayes.csv");
    QProcess cli;
    cli.start(QStringLiteral(LOGERA_CLI),
              {QStringLiteral("unpaid"), base.chemin(), QStringLiteral("--au"),
               QStringLiteral("15/06/2024"), QStringLiteral("--csv"), csv});
    ASSERT_TRUE(cli.waitForFinished(60000));
    // The program's error output is shown if it fails, as nothing else would tell why.
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: UTF-8 mark first, semicolons, decimal commas, day before month, CRLF
    // line ends. Persons 1 and 3 owe nothing and get no line; the total is 50.5 + 1200 = 1250.5.
    EXPECT_EQ(f.readAll().toStdString(),
              QByteArray("\xEF\xBB\xBF" +
                         QStringLiteral("Code personnel;Nom;Prénom;Non échu;0-30;31-60;61-90;Plus "
                                        "de 90;Total dû;Plus ancienne facture\r\n"
                                        "2;Aubé;Zoé;0;0;50,5;0;1200;1250,5;01/02/2024\r\n")
                             .toUtf8())
                  .toStdString());
}

} // namespace
