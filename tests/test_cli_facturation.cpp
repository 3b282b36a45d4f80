/*
 * Runs the logera command-line program as a child process and checks what it prints, its exit code
 * and the rows it leaves. The amounts-in-words tests compare its "words" output with a second
 * spelling built here by enLettres and montantAttendu. CliFacturation supplies the process and a
 * private configuration file; CliFactureLoyer adds a temporary database that SetUp fills, the
 * program writes to by path and the test then queries. The fixture is built anew for each test, so
 * neither settings nor invoices carry over.
 */
#include "db/sql.h"
#include "fixture.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The usual French spelling of numbers below a thousand milliards, written
// here from the grammar rules, apart from the program: hyphens below one
// hundred, "et" before "un" and "onze" after the tens from twenty to
// seventy; "vingt" (of "quatre-vingts") and "cent" multiplied take an "s"
// when they end the number or a count of millions or milliards, not before
// "mille", which never takes one; "mille" alone, not "un mille"; "million"
// and "milliard" are nouns and take the plural.
const char* const Unites[] = {"",      "un",     "deux",     "trois",  "quatre", "cinq",
                              "six",   "sept",   "huit",     "neuf",   "dix",    "onze",
                              "douze", "treize", "quatorze", "quinze", "seize"};
// Entries 0 and 1 are placeholders: moinsDeCent reads this table only for 20 to 69, so the index
// runs from 2 to 6.
const char* const Dizaines[] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

// Spells 0 to 99; zero gives an empty string, so callers test for it first. finDuNombre matters
// only for exactly 80, which loses its s when "mille" follows.
QString moinsDeCent(int n, bool finDuNombre) {
    if (n <= 16)
        return QString::fromUtf8(Unites[n]);
    // 17 to 19 are built from the unit: 18 takes Unites[8] and gives "dix-huit".
    if (n < 20)
        return QStringLiteral("dix-") + QString::fromUtf8(Unites[n - 10]);
    const int d = n / 10;
    const int u = n % 10;
    if (d <= 6) {
        const QString dizaine = QString::fromUtf8(Dizaines[d]);
        if (u == 0)
            return dizaine;
        return u == 1 ? dizaine + QStringLiteral(" et un")
                      : dizaine + u'-' + QString::fromUtf8(Unites[u]);
    }
    // The seventies count on from sixty with ten to nineteen: 75 asks for 15 and gives
    // "soixante-quinze", 77 asks for 17 and gives "soixante-dix-sept". 71 is set apart because it
    // takes "et" instead of a hyphen.
    if (d == 7)
        return u == 1 ? QStringLiteral("soixante et onze")
                      : QStringLiteral("soixante-") + moinsDeCent(10 + u, finDuNombre);
    if (n == 80)
        return finDuNombre ? QStringLiteral("quatre-vingts") : QStringLiteral("quatre-vingt");
    // 81 to 99 reuse the spelling of 1 to 19, with no "et": 91 gives "quatre-vingt-onze". 80 has
    // to be caught first, or it would end in a bare hyphen.
    return QStringLiteral("quatre-vingt-") + moinsDeCent(n - 80, finDuNombre);
}

// Expects 0 to 999, since the hundreds digit indexes Unites; zero gives an empty string. 200 gives
// "deux cents", 201 "deux cent un", and 200 before "mille" gives "deux cent".
QString moinsDeMille(int n, bool finDuNombre) {
    const int c = n / 100;
    const int reste = n % 100;
    QStringList mots;
    if (c == 1)
        mots << QStringLiteral("cent");
    else if (c > 1)
        mots << QString::fromUtf8(Unites[c]) + (reste == 0 && finDuNombre
                                                    ? QStringLiteral(" cents")
                                                    : QStringLiteral(" cent"));
    // The flag goes on unchanged, because the remainder ends the number exactly when the whole
    // does: 280 is "deux cent quatre-vingts", but "deux cent quatre-vingt" before "mille".
    if (reste > 0)
        mots << moinsDeCent(reste, finDuNombre);
    return mots.join(u' ');
}

// A count of a noun: "deux cents millions", "un milliard".
QString compte(int n, const char* nom) {
    // The noun counts as an end of number, hence true: 80 gives "quatre-vingts millions".
    return moinsDeMille(n, true) + u' ' + QString::fromUtf8(nom) +
           (n > 1 ? QStringLiteral("s") : QString());
}

// Cuts the number into groups of three digits and joins the words of the non-zero ones. It expects
// 0 to 999999999999, so that each group stays below a thousand. 200200200 splits into 200, 200 and
// 200, hence "deux cents millions deux cent mille deux cents".
QString enLettres(qint64 n) {
    // Groups of zero are skipped below, so zero itself would come out empty without this test.
    if (n == 0)
        return QStringLiteral("zéro");
    const int milliards = static_cast<int>(n / 1000000000);
    const int millions = static_cast<int>(n / 1000000 % 1000);
    const int milliers = static_cast<int>(n / 1000 % 1000);
    const int reste = static_cast<int>(n % 1000);
    QStringList mots;
    if (milliards > 0)
        mots << compte(milliards, "milliard");
    if (millions > 0)
        mots << compte(millions, "million");
    if (milliers == 1)
        mots << QStringLiteral("mille");
    else if (milliers > 1)
        mots << moinsDeMille(milliers, false) + QStringLiteral(" mille");
    if (reste > 0)
        mots << moinsDeMille(reste, true);
    return mots.join(u' ');
}

// Builds the text expected for an amount that is not negative. Zero and one are singular, and
// cents are named only when there are some. "et" needs a non-zero euro part: 3 and 50 give "trois
// Euros et cinquante Centimes", 0 and 50 give "zéro Euro cinquante Centimes".
QString montantAttendu(qint64 euros, int centimes) {
    QString t = enLettres(euros) + (euros > 1 ? QStringLiteral(" Euros") : QStringLiteral(" Euro"));
    if (centimes > 0)
        t += (euros > 0 ? QStringLiteral(" et ") : QStringLiteral(" ")) + enLettres(centimes) +
             (centimes > 1 ? QStringLiteral(" Centimes") : QStringLiteral(" Centime"));
    return t;
}

struct Resultat {
    int code;
    QString sortie;
    QString erreurs;
};

class CliFacturation : public ::testing::Test {
protected:
    Resultat cli(const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the user's own settings out of the results. A test that needs a setting writes
        // this file before it calls cli.
        env.insert(QStringLiteral("LOGERA_CONFIG"),
                   dossier.filePath(QStringLiteral("logera.conf")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LOGERA_CLI), arguments);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Runs "words" on the amounts and compares each line with its expected
    // text; stops reporting after a few differences.
    void verifierMots(const QStringList& montants, const QStringList& attendus) {
        // "--" ends the options, so that no amount after it is taken for one. Naming the currency
        // spares these tests a configuration file.
        const Resultat r = cli(QStringList{QStringLiteral("words"), QStringLiteral("--symbole"),
                                           QStringLiteral("€"), QStringLiteral("--")} +
                               montants);
        ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
        const QStringList lignes = r.sortie.split(u'\n');
        // Each printed line ends with a newline, so the split leaves one empty element after the
        // last: two amounts give three elements. Checking the count first also keeps lignes[i] in
        // range below.
        ASSERT_EQ(lignes.size(), montants.size() + 1);
        int differences = 0;
        // attendus must hold one text per amount, in the same order, as it is indexed without a
        // check.
        for (qsizetype i = 0; i < montants.size() && differences < 10; ++i) {
            if (lignes[i] != attendus[i]) {
                ++differences;
                ADD_FAILURE() << montants[i].toStdString() << " : " << lignes[i].toStdString()
                              << " au lieu de " << attendus[i].toStdString();
            }
        }
    }

    QTemporaryDir dossier;
};

TEST_F(CliFacturation, WordsSuitLOrthographeUsuelleDeZeroAUnMillion) {
    constexpr int Lot = 50000; // amounts per run, within the command line's limit
    // Makes 21 runs: twenty of 50000 amounts, then one for 1000000 alone, because the upper bound
    // is itself a start.
    for (int debut = 0; debut <= 1000000; debut += Lot) {
        QStringList montants, attendus;
        for (int n = debut; n < std::min(debut + Lot, 1000001); ++n) {
            montants << QString::number(n);
            attendus << montantAttendu(n, 0);
        }
        verifierMots(montants, attendus);
        // An ASSERT in verifierMots leaves only that method, so the failure is looked up here to
        // stop before the next run.
        if (HasFailure())
            return;
    }
}

TEST_F(CliFacturation, WordsAuDelaDuMillion) {
    QStringList montants, attendus;
    // i is 64 bits wide so that the product below is too: it reaches about 2e15, more than an int
    // holds.
    for (qint64 i = 0; i < 4000; ++i) {
        // Spread over every size up to a thousand milliards, with round
        // counts of millions and milliards among them.
        const qint64 n = (i * 7919 * 7919 * 7919 + i) % 1000000000000;
        // Three amounts per step, 12000 in all: the number, the number cut to whole millions, and
        // cut to whole milliards plus 0, 1 or 2. Step 1 gives 496604932560, 496604000000 and
        // 496000000001.
        for (qint64 m : {n, n / 1000000 * 1000000, n / 1000000000 * 1000000000 + i % 3}) {
            montants << QString::number(m);
            attendus << montantAttendu(m, 0);
        }
    }
    verifierMots(montants, attendus);
}

// The three amounts of the report, with the installation's currency word.
TEST_F(CliFacturation, WordsCentsEtVingtsDevantMillionsEtMilliards) {
    {
        // The block destroys the QSettings object before the program starts, and its destructor
        // writes the pending value to the file.
        QSettings reglages(dossier.filePath(QStringLiteral("logera.conf")), QSettings::IniFormat);
        reglages.setValue(QStringLiteral("Installation/Symbole_monnaie"), QStringLiteral("€"));
    }
    const Resultat r = cli({QStringLiteral("words"), QStringLiteral("200200200"),
                            QStringLiteral("300000001"), QStringLiteral("200000000001")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_EQ(r.sortie, QStringLiteral("deux cents millions deux cent mille deux cents Euros\n"
                                       "trois cents millions un Euros\n"
                                       "deux cents milliards un Euros\n"));
}

TEST_F(CliFacturation, WordsAvecCentimes) {
    QStringList montants, attendus;
    for (int i = 0; i < 3000; ++i) {
        const int euros = static_cast<int>((i * 7919LL * 13) % 1000001);
        // 37 shares no factor with 100, so a hundred steps in a row go through all values from 0
        // to 99.
        const int centimes = (i * 37) % 100;
        // The cents are padded to two digits: five cents must be written "3.05", since "3.5" means
        // fifty.
        montants << QStringLiteral("%1.%2").arg(euros).arg(centimes, 2, 10, QLatin1Char('0'));
        attendus << montantAttendu(euros, centimes);
    }
    for (int centimes = 0; centimes < 100; ++centimes) {
        // These cover zero, the singular, a plain plural and "quatre-vingts" with its s.
        for (int euros : {0, 1, 3, 80}) {
            montants << QStringLiteral("%1.%2").arg(euros).arg(centimes, 2, 10, QLatin1Char('0'));
            attendus << montantAttendu(euros, centimes);
        }
    }
    // One decimal digit is tens of cents; a third one is ignored.
    montants << QStringLiteral("12.5") << QStringLiteral("12.345") << QStringLiteral("7.009");
    // 7.009 tells cutting from rounding: rounded, it would be 7.01 and name one cent.
    attendus << montantAttendu(12, 50) << montantAttendu(12, 34) << montantAttendu(7, 0);
    // The decimal comma, as the user writes it.
    montants << QStringLiteral("1,5") << QStringLiteral("12,34");
    attendus << montantAttendu(1, 50) << montantAttendu(12, 34);
    verifierMots(montants, attendus);
}

TEST_F(CliFacturation, WordsNegatifsEtMonnaie) {
    // montantAttendu has no sign, so the texts are written out here. "--" lets "-5" pass as an
    // amount instead of an option.
    Resultat r = cli({QStringLiteral("words"), QStringLiteral("--symbole"), QStringLiteral("€"),
                      QStringLiteral("--"), QStringLiteral("-5"), QStringLiteral("-1234.56")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // After "moins" the cents follow without "et", unlike in a positive amount.
    EXPECT_EQ(r.sortie, QStringLiteral("moins cinq Euros\nmoins mille deux cent trente-quatre "
                                       "Euros cinquante-six Centimes\n"));
    r = cli({QStringLiteral("words"), QStringLiteral("--symbole"), QStringLiteral("DZD"),
             QStringLiteral("2"), QStringLiteral("0")});
    EXPECT_EQ(r.sortie, QStringLiteral("deux Dinars\nzéro Dinar\n"));
    // The installation's symbol, as the program reads it.
    {
        QSettings reglages(dossier.filePath(QStringLiteral("logera.conf")), QSettings::IniFormat);
        reglages.setValue(QStringLiteral("Installation/Symbole_monnaie"), QStringLiteral("DZD"));
    }
    r = cli({QStringLiteral("words"), QStringLiteral("21")});
    EXPECT_EQ(r.sortie, QStringLiteral("vingt et un Dinars\n"));
}

TEST_F(CliFacturation, WordsRefuseSansRienEcrire) {
    // In three cases the bad argument stands beside a valid 3, so an empty output shows that
    // nothing is printed for the valid amount either.
    const struct {
        const char* nom;
        QStringList arguments;
    } cas[] = {
        {"aucun_montant", {}},
        {"texte", {QStringLiteral("3"), QStringLiteral("douze")}},
        {"mille_milliards", {QStringLiteral("3"), QStringLiteral("1000000000000")}},
        {"option_inconnue",
         {QStringLiteral("--devise"), QStringLiteral("EUR"), QStringLiteral("3")}},
    };
    for (const auto& c : cas) {
        const Resultat r = cli(QStringList{QStringLiteral("words")} + c.arguments);
        EXPECT_EQ(r.code, 1) << c.nom;
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
        EXPECT_FALSE(r.erreurs.isEmpty()) << c.nom;
    }
}

// A working file with one person (code 12) paying 300 a month in 2024.
class CliFactureLoyer : public CliFacturation {
protected:
    // 'Mensuel' makes a period a calendar month, so period 4 runs from 2024-04-01 to 2024-04-30.
    // The person's row refers to establishment 1, whose address the invoice prints.
    void SetUp() override {
        Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET Intervalle_facturation = "
                                                "'Mensuel', Mde_calc_date_limit_paiment_fix = 0"));
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Etablissement ([Code établissement], Adresse, "
                                     "Ville) VALUES (1, '31 rue de la Bourse', 'Lyon')"));
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Personnel ([Code personnel], Nom, Etablissement, "
                                     "Début, Fin, Loyer) VALUES (12, 'MARTIN', 1, '2024-01-01', "
                                     "'2024-12-31', 300)"));
    }
    Resultat facturer(const QStringList& options) {
        return cli(QStringList{QStringLiteral("invoice-rent"), base.chemin(),
                               QStringLiteral("--symbole"), QStringLiteral("€")} +
                   options);
    }
    // Counts through the test's own connection, so it sees what the separate process really stored
    // in the file.
    int nombreFactures() {
        return Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Factures loyer]"))
            .toInt();
    }
    BaseTemporaire base;
};

TEST_F(CliFactureLoyer, CreeLaFactureEtEcritSaLigne) {
    const QStringList avril = {QStringLiteral("--person"), QStringLiteral("12"),
                               QStringLiteral("--period"), QStringLiteral("4")};
    Resultat r = facturer(avril);
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // Each expected line includes its newline, so "Total : 300" cannot match a longer figure such
    // as 3000.
    for (const char* ligne :
         {"Numero facture : 4-1\n", "Numero personnel : 12\n", "Mois : 4\n", "Debut : 2024-04-01\n",
          "fin : 2024-04-30\n", "Total : 300\n", "Loyer lettre : trois cents Euros\n",
          "Adresse_appartement : 31 rue de la Bourse\n"})
        EXPECT_TRUE(r.sortie.contains(QString::fromUtf8(ligne))) << ligne << r.sortie.toStdString();
    // Without --number, the invoice number is the period and a rank within it, so April's second
    // invoice is 4-2.
    r = facturer(avril + QStringList{QStringLiteral("--encore")});
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Numero facture : 4-2\n")));
    r = facturer(avril + QStringList{QStringLiteral("--number"), QStringLiteral("A-17"),
                                     QStringLiteral("--encore")});
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Numero facture : A-17\n")));
    EXPECT_EQ(nombreFactures(), 3);
}

TEST_F(CliFactureLoyer, SecondeFactureDeLaPeriodeSeulementAvecEncore) {
    const QStringList mai = {QStringLiteral("--person"), QStringLiteral("12"),
                             QStringLiteral("--period"), QStringLiteral("5")};
    ASSERT_EQ(facturer(mai).code, 0);
    Resultat r = facturer(mai);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.sortie.isEmpty());
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("déjà une facture de loyer pour la période 5")))
        << r.erreurs.toStdString();
    EXPECT_EQ(nombreFactures(), 1);
    // Another period, or the flag wherever it stands, is accepted.
    EXPECT_EQ(facturer({QStringLiteral("--person"), QStringLiteral("12"),
                        QStringLiteral("--period"), QStringLiteral("6")})
                  .code,
              0);
    r = facturer(QStringList{QStringLiteral("--encore")} + mai);
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    // The rank counts within the period: June's invoice in between does not make this one 5-3.
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Numero facture : 5-2\n")));
    EXPECT_EQ(nombreFactures(), 3);
}

// A leaver's last invoice regularises against the provisions invoiced so
// far, though nobody recalculated the totals since.
TEST_F(CliFactureLoyer, DepartRegulariseContreLesProvisionsFacturees) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Constantes SET Regularisation_facture = -1"));
    // The stored advance total is set to zero and this test does not refresh it. Charge is the
    // monthly provision, and 120 is the only service cost above zero, so the result can be worked
    // out by hand.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Personnel SET Fin = '2024-03-31', Charge = 50, [Autres "
                                 "prestations] = 120, [Chauffage Prorata] = 0, Prix_edf = 0, "
                                 "Prix_edf_hc = 0, Prix_gaz = 0, Prix_eau = 0, Prix_eau_2 = 0, "
                                 "[Avance charge total] = 0"));
    // There is no column list, so the values must match the table's columns in number and order.
    Sql::executer(base.db(),
                  QStringLiteral("INSERT INTO Consommations VALUES (12, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                 "0)"));
    Resultat r;
    // The months go in order, since March has to find the two invoices before it. r keeps the last
    // result for the checks below.
    for (const char* mois : {"1", "2", "3"}) {
        r = facturer({QStringLiteral("--person"), QStringLiteral("12"), QStringLiteral("--period"),
                      QString::fromUtf8(mois)});
        ASSERT_EQ(r.code, 0) << mois << r.erreurs.toStdString();
    }
    // January and February brought in 2 × 50 = 100 of the 120 due, so March charges 20 and totals
    // 300 + 20 = 320. Counting from the stored zero would charge 120.
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Montant charge : 20\n")))
        << r.sortie.toStdString();
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Total : 320\n")));
}

TEST_F(CliFactureLoyer, EchecSansRienEnregistrer) {
    const struct {
        const char* nom;
        QStringList options;
    } cas[] = {
        {"personne_inconnue",
         {QStringLiteral("--person"), QStringLiteral("99"), QStringLiteral("--period"),
          QStringLiteral("1")}},
        {"periode_inconnue",
         {QStringLiteral("--person"), QStringLiteral("12"), QStringLiteral("--period"),
          QStringLiteral("13")}},
        {"periode_manquante", {QStringLiteral("--person"), QStringLiteral("12")}},
    };
    for (const auto& c : cas) {
        const Resultat r = facturer(c.options);
        EXPECT_EQ(r.code, 1) << c.nom;
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
        EXPECT_FALSE(r.erreurs.isEmpty()) << c.nom;
    }
    // Checked once after the three cases: a row left by any one of them would show.
    EXPECT_EQ(nombreFactures(), 0);
}

} // namespace
