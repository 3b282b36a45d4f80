/*
 * Checks how payments on a rent invoice are recorded and read back, first by calling the invoicing
 * functions directly, then by running the command-line program's pay command as a separate
 * process. One person and one invoice are put in a temporary database, and the recorded amounts
 * are read from the table as well as from the returned balance. Refusals are checked by comparing
 * the whole invoice row before and after the attempt. The command-line fixture derives from the
 * first one, so both share the invoice, its key and the reading helpers.
 */
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/reglement.h"

#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using namespace Facturation;

// M. Jean DUPONT (12) and his March invoice 3-1: rent 400, charges 40,
// a free line of 10, total 450, nothing paid.
class ReglementFacture : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        // The tests type amounts such as "100,50 €" and expect "450,00 €" in a message, so the
        // session is given French formats and the euro sign.
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        remplir();
    }
    void TearDown() override { Session::reinitialiser(); }

    // Puts the data back to its starting state. It empties both tables first, so a test can call
    // it again between cases, and it refreshes cle because the new invoice row may get another
    // automatic number.
    void remplir() {
        executer("DELETE FROM Personnel");
        executer("DELETE FROM [Factures loyer]");
        executer("INSERT INTO Personnel ([Code personnel], Civilité, Prénom, Nom) VALUES (12, "
                 "'M.', 'Jean', 'DUPONT')");
        executer("INSERT INTO [Factures loyer] ([Numero facture], [Date facture], [Numero "
                 "personnel], Mois, Debut, fin, Loyer, [Libelle charge], [Montant charge], "
                 "[libelle libre], [Montant libre], Total, Solde, Regle, Acompte, "
                 "Date_limite_paiement) VALUES ('3-1', '2024-03-01', 12, 3, '2024-03-01', "
                 "'2024-03-31', 400, 'Provision sur charges', 40, 'Frais de dossier', 10, 450, "
                 "450, 0, 0, '2024-03-31')");
        // The table holds a single row at this point, so the highest number is that of the invoice
        // just inserted.
        cle = Sql::valeur(base.db(), QStringLiteral("SELECT max([Numero Auto]) FROM [Factures "
                                                    "loyer]"))
                  .toLongLong();
    }

    // The values are bound to the question marks of the statement in order.
    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    // Reads the row again at each call. A record kept in a variable is therefore a snapshot, to be
    // fetched anew after a write. A missing row fails the test but does not stop it.
    QSqlRecord facture() {
        QSqlQuery q = Sql::executer(
            base.db(), QStringLiteral("SELECT * FROM [Factures loyer] WHERE [Numero Auto]=?"),
            {cle});
        EXPECT_TRUE(q.next());
        return q.record();
    }

    // Every column of the invoice, to show that nothing changed.
    QString contenu() {
        const QSqlRecord f = facture();
        QStringList valeurs;
        for (int i = 0; i < f.count(); ++i)
            valeurs << f.value(i).toString();
        // Joined in column order, so one string comparison covers the whole row. A text column
        // that is Null and one that is empty give the same piece.
        return valeurs.join(u'|');
    }

    double nombre(const char* colonne) {
        return ValeursBase::nombre(facture().value(QString::fromUtf8(colonne)));
    }

    BaseTemporaire base;
    // Key of the invoice, valid until remplir runs again or the row is deleted.
    qint64 cle = 0;
};

TEST_F(ReglementFacture, AcompteEtSoldeEnregistres) {
    const struct {
        const char* nom;
        double total;
        bool regle;
        const char* acompte;
        // Amounts are kept to the cent: "10,005" is stored as 10.01, which leaves 439.99.
        double acompteAttendu;
        double soldeAttendu;
    } cas[] = {
        {"reglee", 450, true, "100", 0, 0},
        {"reglee_sans_lire_l_acompte", 450, true, "beaucoup", 0, 0},
        {"acompte_100_sur_450", 450, false, "100", 100, 350},
        {"acompte_vide", 450, false, "", 0, 450},
        {"acompte_affiche_au_format_monnaie", 450, false, "100,50 €", 100.5, 349.5},
        {"acompte_au_point", 450, false, "0.1", 0.1, 449.9},
        {"acompte_egal_au_total", 450, false, "450", 450, 0},
        {"acompte_au_centime", 450, false, "10,005", 10.01, 439.99},
        {"avoir_sans_acompte", -30, false, "0", 0, -30},
    };
    for (const auto& c : cas) {
        // Regle starts at the opposite of the expected value, so the check below proves that the
        // call wrote it. No WHERE is needed, as there is only one invoice.
        executer("UPDATE [Factures loyer] SET Total = ?, Regle = ?", {c.total, !c.regle});
        // The fields are, in order: settled, part payment, means, payment date, due date, notes.
        // The part payment replaces the stored one instead of adding to it: the 100 of the third
        // case becomes 0 with the empty text of the fourth.
        const double solde = enregistrerReglement(
            base.db(), cle, {c.regle, QString::fromUtf8(c.acompte), {}, {}, {}, {}});
        EXPECT_DOUBLE_EQ(solde, c.soldeAttendu) << c.nom;
        EXPECT_DOUBLE_EQ(nombre("Solde"), c.soldeAttendu) << c.nom;
        EXPECT_DOUBLE_EQ(nombre("Acompte"), c.acompteAttendu) << c.nom;
        EXPECT_EQ(ValeursBase::booleen(facture().value(QStringLiteral("Regle"))), c.regle) << c.nom;
        EXPECT_DOUBLE_EQ(nombre("Total"), c.total) << c.nom;
    }
}

// Means, dates and notes are stored as given; blank ones leave the
// columns Null.
TEST_F(ReglementFacture, ModeDatesEtNotes) {
    enregistrerReglement(base.db(), cle,
                         {false, QStringLiteral("100"), QStringLiteral("Virement"),
                          QDate(2024, 3, 10), QDate(2024, 4, 15),
                          QStringLiteral("Payé en deux fois\nvoir le courrier")});
    QSqlRecord f = facture();
    EXPECT_EQ(f.value(QStringLiteral("Moyen_reglement")).toString(), QStringLiteral("Virement"));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_reglement"))), QDate(2024, 3, 10));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_limite_paiement"))),
              QDate(2024, 4, 15));
    EXPECT_EQ(f.value(QStringLiteral("Notes")).toString(),
              QStringLiteral("Payé en deux fois\nvoir le courrier"));

    // A second recording over the first: blank fields erase what was stored, and a means made of
    // one space counts as blank.
    enregistrerReglement(base.db(), cle, {true, {}, QStringLiteral(" "), {}, {}, {}});
    f = facture();
    for (const char* colonne :
         {"Moyen_reglement", "Date_reglement", "Date_limite_paiement", "Notes"})
        EXPECT_TRUE(f.value(QString::fromLatin1(colonne)).isNull()) << colonne;
}

// Each attempt also carries a means, a date and a note, so that a partial write would show up in
// the row comparison. On a credit note of -30 even a part payment of 10 is above the total, and so
// refused.
TEST_F(ReglementFacture, RefusSansRienEcrire) {
    const struct {
        const char* nom;
        double total;
        const char* acompte;
        const char* message;
    } cas[] = {
        {"plus_que_le_total", 450, "450,01",
         "Acompte : « 450,01 » dépasse le total de la facture (450,00 €)."},
        {"negatif", 450, "-5", "Acompte : « -5 » est refusé, la valeur ne peut pas être négative."},
        {"en_lettres", 450, "cent", "Acompte : « cent » n'est pas un nombre."},
        {"acompte_sur_un_avoir", -30, "10", "Acompte : « 10 » dépasse le total de la facture"},
    };
    for (const auto& c : cas) {
        executer("UPDATE [Factures loyer] SET Total = ?", {c.total});
        // Taken after the total is changed, so that only the refused call could make a difference.
        const QString avant = contenu();
        try {
            enregistrerReglement(base.db(), cle,
                                 {false,
                                  QString::fromUtf8(c.acompte),
                                  QStringLiteral("Chèque"),
                                  QDate(2024, 3, 10),
                                  {},
                                  QStringLiteral("note")});
            // Reached only when the call throws nothing.
            ADD_FAILURE() << c.nom;
        } catch (const LogeraError& e) {
            // Only the start is compared, which lets the last case leave out the amount that ends
            // its message.
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.message)))
                << c.nom << " : " << e.description().toStdString();
        }
        EXPECT_EQ(contenu(), avant) << c.nom;
    }
    // With the row gone, cle points to nothing, and the call has to throw instead of quietly
    // updating no row.
    executer("DELETE FROM [Factures loyer]");
    EXPECT_THROW(enregistrerReglement(base.db(), cle, {true, {}, {}, {}, {}, {}}), LogeraError);
}

TEST_F(ReglementFacture, DetailLu) {
    // Regle is stored as -1 here, and must be read as true. The fields not set by this statement
    // keep the values of remplir.
    executer("UPDATE [Factures loyer] SET Regle = -1, Acompte = 0, Solde = 0, Moyen_reglement = "
             "'Chèque', Date_reglement = '2024-03-12', Notes = 'Reçu au guichet'");
    const DetailFactureLoyer d = lireDetailFactureLoyer(base.db(), cle);
    EXPECT_EQ(d.numero, QStringLiteral("3-1"));
    EXPECT_EQ(d.dateFacture, QDate(2024, 3, 1));
    EXPECT_EQ(d.personne, 12);
    EXPECT_EQ(d.factureA, QStringLiteral("Facturé à M. Jean DUPONT"));
    EXPECT_EQ(d.periode, QStringLiteral("Pour le mois de Mars"));
    EXPECT_DOUBLE_EQ(d.loyer, 400);
    EXPECT_EQ(d.libelleCharge, QStringLiteral("Provision sur charges"));
    EXPECT_DOUBLE_EQ(d.montantCharge, 40);
    // remplir gives no heating amount, and the detail shows it as 0.
    EXPECT_DOUBLE_EQ(d.montantChauffage, 0);
    EXPECT_EQ(d.libelleLibre, QStringLiteral("Frais de dossier"));
    EXPECT_DOUBLE_EQ(d.montantLibre, 10);
    EXPECT_DOUBLE_EQ(d.total, 450);
    EXPECT_TRUE(d.regle);
    EXPECT_DOUBLE_EQ(d.solde, 0);
    EXPECT_EQ(d.moyen, QStringLiteral("Chèque"));
    EXPECT_EQ(d.dateReglement, QDate(2024, 3, 12));
    EXPECT_EQ(d.dateLimite, QDate(2024, 3, 31));
    EXPECT_EQ(d.notes, QStringLiteral("Reçu au guichet"));

    executer("DELETE FROM [Factures loyer]");
    EXPECT_THROW(lireDetailFactureLoyer(base.db(), cle), LogeraError);
}

// The period label depends on the dates. From 10 to 31 August the invoice stays within one month
// and is named after it. From 1 April to 30 June it spans several, so both dates are written out
// and Mois, which is 2 there, does not become February. Without dates, Mois alone gives the name:
// 12 is Décembre.
TEST_F(ReglementFacture, PersonneEtMoisFactures) {
    const struct {
        const char* nom;
        // SQL statement applied to the fresh data before the detail is read.
        const char* preparation;
        const char* factureA;
        const char* periode;
    } cas[] = {
        {"sans_civilite", "UPDATE Personnel SET Civilité = NULL", "Facturé à Jean DUPONT",
         "Pour le mois de Mars"},
        {"fiche_supprimee", "DELETE FROM Personnel",
         "Facturé à la personne n° 12, dont la fiche n'existe plus", "Pour le mois de Mars"},
        {"aout_en_partie",
         "UPDATE [Factures loyer] SET Mois = 8, Debut = '2024-08-10', fin = '2024-08-31'",
         "Facturé à M. Jean DUPONT", "Pour le mois de Aout"},
        {"trimestre",
         "UPDATE [Factures loyer] SET Mois = 2, Debut = '2024-04-01', fin = '2024-06-30'",
         "Facturé à M. Jean DUPONT", "Pour la période du 01/04/2024 au 30/06/2024"},
        {"sans_dates", "UPDATE [Factures loyer] SET Mois = 12, Debut = NULL, fin = NULL",
         "Facturé à M. Jean DUPONT", "Pour le mois de Décembre"},
    };
    for (const auto& c : cas) {
        // Undoes the previous case, which may have deleted the person or changed the dates, and
        // renews the key used below.
        remplir();
        executer(c.preparation);
        const DetailFactureLoyer d = lireDetailFactureLoyer(base.db(), cle);
        EXPECT_EQ(d.factureA, QString::fromUtf8(c.factureA)) << c.nom;
        EXPECT_EQ(d.periode, QString::fromUtf8(c.periode)) << c.nom;
    }
}

// Money received, added to what was paid before: two part payments add
// up, the payment of all that is due settles the invoice, and an invoice
// already settled takes no more.
TEST_F(ReglementFacture, VersementsSuccessifs) {
    EXPECT_DOUBLE_EQ(ajouterVersement(base.db(), cle, QStringLiteral("100"),
                                      QStringLiteral("Chèque"), QDate(2024, 3, 10)),
                     350);
    // The returned value is the new balance: 350 less 50.50 leaves 299.50, and the part payments
    // now add up to 150.50.
    EXPECT_DOUBLE_EQ(ajouterVersement(base.db(), cle, QStringLiteral("50,50"), {}, {}), 299.5);
    EXPECT_DOUBLE_EQ(nombre("Acompte"), 150.5);
    EXPECT_FALSE(ValeursBase::booleen(facture().value(QStringLiteral("Regle"))));
    // The means and date of the first payment stay when the next one has none.
    EXPECT_EQ(facture().value(QStringLiteral("Moyen_reglement")).toString(),
              QStringLiteral("Chèque"));
    // Exactly what is still due, this time typed with a decimal point. It settles the invoice, and
    // the means given here replaces the cheque.
    EXPECT_DOUBLE_EQ(ajouterVersement(base.db(), cle, QStringLiteral("299.50"),
                                      QStringLiteral("Virement"), QDate(2024, 3, 20)),
                     0);
    const QSqlRecord f = facture();
    EXPECT_TRUE(ValeursBase::booleen(f.value(QStringLiteral("Regle"))));
    EXPECT_DOUBLE_EQ(nombre("Solde"), 0);
    EXPECT_EQ(f.value(QStringLiteral("Moyen_reglement")).toString(), QStringLiteral("Virement"));

    // Taken once the invoice is settled, so the refused payment below is compared with that state.
    const QString avant = contenu();
    try {
        ajouterVersement(base.db(), cle, QStringLiteral("10"), {}, {});
        ADD_FAILURE() << "versement sur une facture réglée accepté";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("est déjà réglée")))
            << e.description().toStdString();
    }
    EXPECT_EQ(contenu(), avant);
}

TEST_F(ReglementFacture, VersementsRefuses) {
    // Leaves 350 due, so the "350,01" below is one cent too much although it is well under the
    // total of 450.
    ajouterVersement(base.db(), cle, QStringLiteral("100"), {}, {});
    const struct {
        const char* montant;
        const char* message;
    } cas[] = {
        {"0", "supérieur à zéro"},
        {"-5", "ne peut pas être négative"},
        {"350,01", "dépasse ce qui reste dû"},
        {"beaucoup", "n'est pas un nombre"},
    };
    // One snapshot serves all the cases, since none of them may write anything.
    const QString avant = contenu();
    for (const auto& c : cas) {
        try {
            ajouterVersement(base.db(), cle, QString::fromUtf8(c.montant), {}, {});
            ADD_FAILURE() << c.montant;
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << c.montant << " : " << e.description().toStdString();
        }
        EXPECT_EQ(contenu(), avant) << c.montant;
    }
}

// What one run of the program gave back. The two streams are kept apart because a success reports
// on standard output and a refusal on standard error.
struct Resultat {
    int code;
    QString sortie;
    QString erreurs;
};

// Runs the real program on the database file of the inherited fixture. The test keeps its own
// connection and reads through it what the other process wrote.
class CliReglement : public ReglementFacture {
protected:
    // Runs "pay" with the database path followed by the given options, and waits for the end of
    // the program.
    Resultat payer(const QStringList& options) {
        {
            // The inner block matters: QSettings writes its pending changes when it is destroyed,
            // so the file is on disk before the program starts.
            QSettings reglages(dossier.filePath(QStringLiteral("logera.conf")),
                               QSettings::IniFormat);
            reglages.setValue(QStringLiteral("Installation/Symbole_monnaie"), QStringLiteral("€"));
        }
        QProcess p;
        // Starts from the current environment and adds one variable for the child process; that of
        // the test itself is unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"),
                   dossier.filePath(QStringLiteral("logera.conf")));
        p.setProcessEnvironment(env);
        // LOGERA_CLI has to be a macro that expands to a string literal, since QStringLiteral
        // works at compile time.
        p.start(QStringLiteral(LOGERA_CLI),
                QStringList{QStringLiteral("pay"), base.chemin()} + options);
        // The exit code and the full output are known only once the process has ended, hence the
        // wait before reading them. It lasts two minutes at most.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Holds the settings file of this test and is removed with the fixture.
    QTemporaryDir dossier;
};

TEST_F(CliReglement, AcomptePuisReglement) {
    Resultat r =
        payer({QStringLiteral("--facture"), QString::number(cle), QStringLiteral("--acompte"),
               QStringLiteral("100"), QStringLiteral("--mode"), QStringLiteral("Chèque"),
               QStringLiteral("--date"), QStringLiteral("10/03/2024")});
    // Stops the test here on a failure, and shows what the program wrote on its error stream.
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // A successful payment prints a single line, with the invoice number and the balance that
    // remains: 450 less 100 is 350.
    EXPECT_EQ(r.sortie.count(u'\n'), 1) << r.sortie.toStdString();
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("3-1"))) << r.sortie.toStdString();
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("350"))) << r.sortie.toStdString();
    EXPECT_DOUBLE_EQ(nombre("Acompte"), 100);
    EXPECT_DOUBLE_EQ(nombre("Solde"), 350);
    QSqlRecord f = facture();
    EXPECT_EQ(f.value(QStringLiteral("Moyen_reglement")).toString(), QStringLiteral("Chèque"));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_reglement"))), QDate(2024, 3, 10));

    // Settled later: what was not given again stays as recorded.
    r = payer({QStringLiteral("--facture"), QString::number(cle), QStringLiteral("--regle")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    f = facture();
    EXPECT_TRUE(ValeursBase::booleen(f.value(QStringLiteral("Regle"))));
    // Settling puts the part payment back to 0, as it does when enregistrerReglement is called
    // directly.
    EXPECT_DOUBLE_EQ(nombre("Acompte"), 0);
    EXPECT_DOUBLE_EQ(nombre("Solde"), 0);
    // Unlike a direct call to enregistrerReglement with blank fields, which sets these columns to
    // Null, the command keeps the means and both dates.
    EXPECT_EQ(f.value(QStringLiteral("Moyen_reglement")).toString(), QStringLiteral("Chèque"));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_reglement"))), QDate(2024, 3, 10));
    EXPECT_EQ(ValeursBase::date(f.value(QStringLiteral("Date_limite_paiement"))),
              QDate(2024, 3, 31));
}

// Two part payments add up; a settled invoice refuses a deposit, which
// would have reopened it.
TEST_F(CliReglement, AcomptesQuiSAjoutentPuisRefusSurUneFactureReglee) {
    // This local text hides the helper facture() for the rest of the test, so the row is read
    // through nombre and contenu.
    const QString facture = QString::number(cle);
    for (const char* montant : {"100", "49,99"}) {
        const Resultat r = payer({QStringLiteral("--facture"), facture, QStringLiteral("--acompte"),
                                  QString::fromUtf8(montant)});
        ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    }
    // 100 and 49.99 make 149.99, which leaves 300.01 of the 450.
    EXPECT_DOUBLE_EQ(nombre("Acompte"), 149.99);
    EXPECT_DOUBLE_EQ(nombre("Solde"), 300.01);
    ASSERT_EQ(payer({QStringLiteral("--facture"), facture, QStringLiteral("--regle")}).code, 0);
    const QString avant = contenu();
    const Resultat r = payer(
        {QStringLiteral("--facture"), facture, QStringLiteral("--acompte"), QStringLiteral("10")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("déjà réglée"))) << r.erreurs.toStdString();
    EXPECT_EQ(contenu(), avant);
}

// A refusal must show in three ways: exit code 1, nothing on standard output, and a reason on
// standard error. Exactly one of --regle and --acompte is expected, so giving both or neither
// brings up the usage text.
TEST_F(CliReglement, RefusSansRienEcrire) {
    const QString facture = QString::number(cle);
    const struct {
        const char* nom;
        QStringList options;
        // A fragment looked for anywhere in the error output, not the whole message.
        const char* message;
    } cas[] = {
        {"acompte_plus_grand_que_le_total",
         {QStringLiteral("--facture"), facture, QStringLiteral("--acompte"), QStringLiteral("500")},
         "Acompte"},
        {"regle_et_acompte",
         {QStringLiteral("--facture"), facture, QStringLiteral("--regle"),
          QStringLiteral("--acompte"), QStringLiteral("5")},
         "Usage"},
        {"ni_regle_ni_acompte", {QStringLiteral("--facture"), facture}, "Usage"},
        {"date_impossible",
         {QStringLiteral("--facture"), facture, QStringLiteral("--regle"), QStringLiteral("--date"),
          QStringLiteral("31/02/2024")},
         "31/02/2024"},
        {"facture_inconnue",
         {QStringLiteral("--facture"), QString::number(cle + 1), QStringLiteral("--regle")},
         "n'existe plus"},
        // A deposit of nothing would have erased what was paid.
        {"acompte_nul",
         {QStringLiteral("--facture"), facture, QStringLiteral("--acompte"), QStringLiteral("0")},
         "supérieur à zéro"},
    };
    // Compared only after the loop: as each case must leave the row alone, a write by any of them
    // would still be seen at the end.
    const QString avant = contenu();
    for (const auto& c : cas) {
        const Resultat r = payer(c.options);
        EXPECT_EQ(r.code, 1) << c.nom;
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
        EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message)))
            << c.nom << " : " << r.erreurs.toStdString();
    }
    EXPECT_EQ(contenu(), avant);
}

} // namespace
