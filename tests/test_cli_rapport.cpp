/*
 * Runs the report command of the logera program as a child process, without a display, and checks
 * the PDF files it writes by reading their text back with pdftotext. The suite builds one demo
 * database in a temporary directory and its tests share it, so rows changed by one test stay for
 * those after it. The table-driven checks go from a CasPdf through verifier, which calls rapport,
 * then texte, and looks for texts that must or must not appear. The other tests count contracts,
 * look at page breaks in a larger database, and make sure that a refused report leaves no file.
 */
#include "db/connexion.h"
#include "db/sql.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Standard output is left out because the reports are judged by their PDF file; code is -1 when
// the program did not end normally.
struct Sortie {
    int code;
    QString erreurs;
};

// One report to print and what to look for in it. arguments starts with the report's number,
// followed by its options; verifier adds the --pdf part itself, so a case must not give one.
struct CasPdf {
    const char* nom;
    QStringList arguments;
    QStringList attendus; // texts the pages must show
    QStringList absents;  // texts they must not show
};

// logera-cli reports on a demo base, French number formats, no display.
class CliRapport : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because making the demo database and its
    // invoices again for each test would be wasted work. The ASSERT sits in a void function, as
    // GoogleTest requires.
    static void SetUpTestSuite() {
        dossier = new QTemporaryDir;
        // Last year: the demo invoices each of its months.
        ASSERT_EQ(
            lancer({QStringLiteral("demo"), base(), QStringLiteral("--persons"),
                    QStringLiteral("12"), QStringLiteral("--annee"), QString::number(annee())})
                .code,
            0);
    }
    // Deleting the QTemporaryDir also removes the directory with the databases, PDF files and
    // program copy in it. The pointer is cleared so that a repeated suite starts from a known
    // state.
    static void TearDownTestSuite() {
        delete dossier;
        dossier = nullptr;
    }

    // The expected dates are built from this same year, so the texts do not go out of date as the
    // calendar moves on.
    static int annee() { return QDate::currentDate().year() - 1; }
    static QString base() { return dossier->filePath(QStringLiteral("lgr.mdb")); }
    static QString fichier(const QString& nom) { return dossier->filePath(nom); }

    // Runs a program to its end, waiting up to two minutes, and returns its exit code and error
    // text. The program is a parameter so that UnModeleAbsentEstNomme can start a copy placed in
    // another folder.
    static Sortie lancer(const QStringList& arguments,
                         const QString& programme = QStringLiteral(LOGERA_CLI)) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), fichier(QStringLiteral("logera.conf")));
        // The expected texts hold French amounts such as "285,59 €", so the language must not
        // depend on the machine that runs the tests.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
        // Both variables are taken out so that the program has to print without help from the
        // caller's environment: neither a Qt platform chosen by the user nor a reachable X display
        // is passed on.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(programme, arguments);
        p.waitForFinished(120000);
        // A crash leaves no meaningful exit code, so it is turned into -1. That value differs from
        // both the 0 and the 1 the tests expect, and a crash can never pass for a plain refusal.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Puts the command and the suite's database first, so that the arguments begin with the
    // report's number. A test that works on another database has to call lancer directly.
    static Sortie rapport(const QStringList& arguments) {
        return lancer(QStringList{QStringLiteral("report"), base()} + arguments);
    }

    // The PDF's text as pdftotext reads it, blanks of any kind as spaces.
    static QString texte(const QString& pdf) {
        const QString outil = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. Without
        // the tool the method goes on and the text comes back empty.
        EXPECT_FALSE(outil.isEmpty()) << "pdftotext (poppler-utils) est nécessaire";
        QProcess p;
        // The "-" makes pdftotext write to its standard output instead of creating a text file
        // beside the PDF.
        p.start(outil, {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QString t = QString::fromUtf8(p.readAllStandardOutput());
        // U+202F and U+00A0 are the narrow and the ordinary no-break space, which French number
        // formats put between thousands and before the currency sign. Once they are replaced, an
        // expected "1 420,00 €" can be typed with plain spaces. Line breaks are kept, so an
        // expected text has to fit on one line of the extracted text.
        t.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
        // The fonts draw "ff", "fi", "fl"... as single ligature glyphs.
        const std::pair<char16_t, const char*> ligatures[] = {{u'\uFB00', "ff"},
                                                              {u'\uFB01', "fi"},
                                                              {u'\uFB02', "fl"},
                                                              {u'\uFB03', "ffi"},
                                                              {u'\uFB04', "ffl"}};
        // Each ligature is one character of its own, so the order of the table does not matter.
        // Without this step a word such as "chauffage" would be missed when its "ff" is drawn as
        // one glyph.
        for (const auto& [glyphe, lettres] : ligatures)
            t.replace(QChar(glyphe), QLatin1String(lettres));
        return t;
    }

    // Writes the case's report and reads its text back.
    static void verifier(const CasPdf& c) {
        const QString pdf = fichier(QStringLiteral("état.pdf"));
        // The cases share one file name. Removing the previous PDF first makes sure that the text
        // read below comes from this run and not from the case before.
        QFile::remove(pdf);
        const Sortie s = rapport(c.arguments + QStringList{QStringLiteral("--pdf"), pdf});
        // An ASSERT leaves only this method, so a report that fails is not read back, but the
        // caller's loop still goes on to the next case.
        ASSERT_EQ(s.code, 0) << c.nom << " : " << s.erreurs.toStdString();
        const QString t = texte(pdf);
        for (const QString& a : c.attendus)
            EXPECT_TRUE(t.contains(a)) << c.nom << " : « " << a.toStdString() << " » manque";
        for (const QString& a : c.absents)
            EXPECT_FALSE(t.contains(a)) << c.nom << " : « " << a.toStdString() << " » en trop";
    }

    // A static pointer, since GoogleTest builds a new fixture object for each test while the
    // directory has to last for the whole suite. It is valid only between SetUpTestSuite and
    // TearDownTestSuite.
    static QTemporaryDir* dossier;
};

QTemporaryDir* CliRapport::dossier = nullptr;

TEST_F(CliRapport, EcritUnPdfLisible) {
    // Several figures can be checked by hand. In report 18, services of 12 607,87 less provisions
    // of 2 867,15 leave 9 740,72 due. In report 15, 686,82 less the 281,00 received leaves 405,82.
    // In report 10, the new index 53 245 less the old 49 597 gives 3 648. Where a condition is
    // given, the absent texts name what it must filter out. Pairs such as "Page 4 / 4" present and
    // "Page 5" absent fix the number of pages.
    const CasPdf cas[] = {
        {"registre",
         {QStringLiteral("3")},
         {QStringLiteral("Registre des prestations en nature"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("ANDRÉ"),
          QStringLiteral("285,59 €"), QStringLiteral("Total général"),
          QStringLiteral("Page 1 / 3")},
         {}},
        {"décompte des prestations",
         {QStringLiteral("2")},
         {QStringLiteral("Décompte des prestations servies"),
          QStringLiteral("Decompte des prestations servies"), QStringLiteral("Collège Jean Jaurès"),
          QStringLiteral("Mme ANDRÉ Claire"), QStringLiteral("285,59 €"),
          QStringLiteral("Sophie Dupont"), QStringLiteral("Total général")},
         {}},
        {"extraits d'un établissement",
         {QStringLiteral("9"), QStringLiteral("--formule"),
          QStringLiteral("{Decompte_des_prestations_servies.Libelle}='Collège Jean Jaurès'")},
         {QStringLiteral("EXTRAIT DU REGISTRE"),
          QStringLiteral("Extrait du registre des prestations en nature"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("Mme ANDRÉ Claire"),
          QStringLiteral("1 420,00 €"), QStringLiteral("Sophie Dupont"),
          QStringLiteral("Page 5 / 5")},
         {QStringLiteral("Lycée Victor Hugo"), QStringLiteral("Page 6")}},
        {"sommes dues au titre des charges",
         {QStringLiteral("18"), QStringLiteral("--formule"),
          QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0")},
         {QStringLiteral("Etat des sommes dues au titre des charges"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("M. BONNET Christophe"),
          // Services with heating, provisions without the December
          // regularisation, and their difference: the regularisation itself.
          QStringLiteral("3 100,37 €"), QStringLiteral("Total général (4 personnes)"),
          QStringLiteral("Prestations : 12 607,87 €"), QStringLiteral("Provisions : 2 867,15 €"),
          QStringLiteral("2 508,57 €"), QStringLiteral("Reste dû : 9 740,72 €")},
         {QStringLiteral("ANDRÉ")}},
        {"liste des personnels",
         {QStringLiteral("16")},
         {QStringLiteral("Liste des personnels logés"),
          QStringLiteral("Impression de la liste des personnels"),
          QStringLiteral("Lycée professionnel Jules Ferry"), QStringLiteral("LOPEZ Patrick"),
          QStringLiteral("17/02/%1").arg(annee()), QStringLiteral("957,60 €"),
          QStringLiteral("Total général (12 personnes)")},
         {}},
        {"registre d'un établissement",
         {QStringLiteral("3"), QStringLiteral("--formule"),
          QStringLiteral("{Registre_des_prestations_en_nature.Libelle}='Lycée Victor Hugo'")},
         {QStringLiteral("Lycée Victor Hugo"), QStringLiteral("LEFÈVRE"),
          QStringLiteral("Page 1 / 1")},
         {QStringLiteral("Collège Jean Jaurès")}},
        {"factures de mars",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_facture_loyer.Mois}=3")},
         {QStringLiteral("FACTURE DE LOYER"), QStringLiteral("Facturation du loyer"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("LEFÈVRE Éric"),
          QStringLiteral("686,82 €"), QStringLiteral("six cent quatre-vingt-six Euros"),
          QStringLiteral("À régler au plus tard le 31/03/%1").arg(annee()),
          QStringLiteral("Page 4 / 4")},
         {QStringLiteral("Page 5")}},
        {"délai de paiement caché",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_facture_loyer.Mois}=3"), QStringLiteral("--valeur"),
          QStringLiteral("SUPPRESSION_DELAI_PAIEMENT=true")},
         {QStringLiteral("686,82 €")},
         {QStringLiteral("À régler au plus tard")}},
        {"quittances de mars",
         {QStringLiteral("15"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_quittance_loyer.Mois}=3")},
         // Money received only: a part payment gets a receipt of what was
         // paid that says what remains due, a settled invoice its receipt.
         {QStringLiteral("QUITTANCE DE LOYER"), QStringLiteral("REÇU D'ACOMPTE"),
          QStringLiteral("Impression des quittances"), QStringLiteral("Lycée Victor Hugo"),
          QStringLiteral("M. LEFÈVRE Éric"), QStringLiteral("la somme de 281,00 €"),
          QStringLiteral("deux cent quatre-vingt-un Euros"), QStringLiteral("405,82 €"),
          QStringLiteral("Règlement reçu le 15/03/%1 par").arg(annee()),
          QStringLiteral("la somme de 953,07 €"), QStringLiteral("Total acquitté"),
          QStringLiteral("Page 4 / 4")},
         {QStringLiteral("Page 5"), QStringLiteral("la somme de 686,82 €")}},
        {"récapitulatif des loyers",
         {QStringLiteral("13")},
         {QStringLiteral("Récapitulatif des factures de loyer"),
          QStringLiteral("Recapitulatif des factures de loyer"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("Lycée Victor Hugo"),
          QStringLiteral("M. FRANÇOIS Laurent"), QStringLiteral("21 104,88 €"),
          QStringLiteral("Total général (48 factures)"), QStringLiteral("44 992,39 €"),
          QStringLiteral("569,00 €"), QStringLiteral("8 512,04 €"), QStringLiteral("Page 2 / 2")},
         {}},
        {"factures non réglées",
         {QStringLiteral("13"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_recap_facture_loyer.Regle}=false")},
         {QStringLiteral("Non")},
         {QStringLiteral("Oui")}},
        {"concession d'une personne",
         {QStringLiteral("17"), QStringLiteral("--formule"),
          QStringLiteral("{Contrat_cnas.Code personnel}=3"), QStringLiteral("--valeur"),
          QStringLiteral("DATE_CA='12/01/%1'").arg(annee() + 1), QStringLiteral("--valeur"),
          QStringLiteral("DATE_PROPOSITION='05/01/%1'").arg(annee() + 1)},
         {QStringLiteral("CONCESSION DE LOGEMENT"),
          QStringLiteral("Impression du contrat de concession"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("Mme ANDRÉ Claire"),
          QStringLiteral("conseil d'administration en date du 12/01/%1").arg(annee() + 1),
          QStringLiteral("proposition en date du 05/01/%1").arg(annee() + 1),
          QStringLiteral("01/01/%1").arg(annee()), QStringLiteral("Nicolas Leroy"),
          QStringLiteral("Page 1 / 1")},
         {QStringLiteral("PERRIN")}},
        {"conventions d'occupation",
         {QStringLiteral("20"), QStringLiteral("--valeur"),
          QStringLiteral("DATE_CA='12/01/%1'").arg(annee() + 1)},
         {QStringLiteral("CONVENTION D'OCCUPATION PRÉCAIRE"),
          QStringLiteral("Impression de la convention d'occupation précaire"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("M. LEFÈVRE Éric"),
          QStringLiteral("redevance mensuelle de 621,84 €"),
          QStringLiteral("conseil d'administration en date du 12/01/%1").arg(annee() + 1),
          QStringLiteral("Michel Garnier"), QStringLiteral("Page 4 / 4")},
         {QStringLiteral("Page 5")}},
        // The sheet taken round the dwellings leaves the new index blank.
        {"brouillon des relevés",
         {QStringLiteral("1")},
         {QStringLiteral("Relevé des compteurs des logements"),
          QStringLiteral("Brouillon à compléter"), QStringLiteral("Brouillon des relevés"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("ANDRÉ Claire"),
          QStringLiteral("49 597"), QStringLiteral("Page 3 / 3")},
         {QStringLiteral("53 245")}},
        {"relevé des compteurs",
         {QStringLiteral("10")},
         {QStringLiteral("Relevé des compteurs des logements"), QStringLiteral("Relevé compteur"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("ANDRÉ Claire"),
          QStringLiteral("53 245"), QStringLiteral("3 648"), QStringLiteral("18 553"),
          QStringLiteral("Page 3 / 3")},
         {QStringLiteral("Brouillon à compléter")}},
        // Report 4's prefix glued to the establishment's condition.
        {"avantages en nature des personnels de l'État d'un établissement",
         {QStringLiteral("4"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_recapitulatif_des_avantages_en_natures.Rattachement}='Etat' "
                         "AND{Etat_recapitulatif_des_avantages_en_natures.Libelle}='Collège "
                         "Jean Jaurès'")},
         {QStringLiteral("État récapitulatif des avantages en nature"),
          QStringLiteral("Etat recapitulatif des avantages en natures"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("ANDRÉ Claire"),
          QStringLiteral("LOPEZ Patrick"), QStringLiteral("2 040,33 €"),
          QStringLiteral("5 756,76 €"), QStringLiteral("3 690,08 €"),
          QStringLiteral("Nicolas Leroy"), QStringLiteral("Page 1 / 1")},
         {QStringLiteral("VILLIERS"), QStringLiteral("Lycée Victor Hugo")}},
        {"avantages en nature individuels",
         {QStringLiteral("19")},
         {QStringLiteral("ÉTAT INDIVIDUEL"),
          QStringLiteral("Etat recapitulatif des avantages en natures indivuelle."),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("ANDRÉ Claire"),
          QStringLiteral("3 716,43 €"), QStringLiteral("1 830,00 €"),
          QStringLiteral("Nicolas Leroy"), QStringLiteral("Page 8 / 8")},
         {QStringLiteral("LEFÈVRE"), QStringLiteral("Page 9")}},
        {"index généraux d'un établissement",
         {QStringLiteral("12"), QStringLiteral("--formule"),
          QStringLiteral("{Index_generaux.Code établissement} = 2")},
         {QStringLiteral("INDEX GÉNÉRAUX"), QStringLiteral("Index généraux"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("01/04/%1").arg(annee()),
          QStringLiteral("56 399"), QStringLiteral("Relevé de début d'année"),
          QStringLiteral("Page 1 / 1")},
         {QStringLiteral("Lycée Victor Hugo"), QStringLiteral("28 966")}},
        // Only the unsettled invoices, under the name of whoever owes them.
        {"factures non réglées par personne",
         {QStringLiteral("14")},
         {QStringLiteral("Factures de loyer non réglées"),
          QStringLiteral("Recapitulatif des factures de loyer non réglées"),
          QStringLiteral("M. LEFÈVRE Éric"), QStringLiteral("Lycée Victor Hugo"),
          QStringLiteral("Total de M. LEFÈVRE Éric"), QStringLiteral("3 839,92 €"),
          QStringLiteral("Total général (12 factures)"), QStringLiteral("8 512,04 €")},
         {QStringLiteral("2-1")}},
        {"récapitulatif de la TEOM",
         {QStringLiteral("7")},
         {QStringLiteral("RÉCAPITULATIF DU REMBOURSEMENT"),
          QStringLiteral("Récapitulatif du remboursement de la TEOM"),
          QStringLiteral("Lycée professionnel Jules Ferry"), QStringLiteral("Nicolas Bertrand"),
          QStringLiteral("Page 3 / 3")},
         {}},
    };
    // All cases run even when one fails; the case's name in each message tells which report it
    // was.
    for (const CasPdf& c : cas)
        verifier(c);
}

// Heating and TEOM invoices and the weighted headcount, which the demo
// does not make, written as their windows write them.
TEST_F(CliRapport, ImprimeLesFacturesEtLesEffectifsSaisis) {
    // The year is kept as text because it is used to build the ISO dates stored in the rows as
    // well as the dates expected on the pages.
    const QString a = QString::number(annee());
    {
        // The block limits the life of db. Qt wants no QSqlDatabase copy or query still alive when
        // a named connection is removed, so the connection is closed only after the brace. The
        // rows written here stay in the shared database for the tests that follow.
        const QSqlDatabase db = Connexion::ouvrirFichier(base(), QStringLiteral("saisies"));
        // The twelve placeholders are filled by position, so each list below must give its twelve
        // values in the order of these columns.
        const QString chauffage = QStringLiteral(
            "INSERT INTO [Factures chauffage] ([Numero facture], [Numero personnel], [Date "
            "facture], Periode, Debut, Fin, [Nombre radiateur], [Somme annuelle], Montant, "
            "[Montant lettre], [libelle libre], [Montant libre]) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Montant is the yearly sum times the radiators, divided by four quarters: 142 × 5 / 4 =
        // 177.5 and 142 × 9 / 4 = 319.5. It leaves out the free amount, while the words include
        // it: 319.5 + 45 = 364.5 for the second row. The third row belongs to period 2, so a
        // condition on period 1 has something to leave out.
        const QList<QVariantList> factures = {
            {QStringLiteral("1-1"), 1, a + QStringLiteral("-04-02"), 1,
             a + QStringLiteral("-01-01"), a + QStringLiteral("-03-31"), 5, 142, 177.5,
             QStringLiteral("cent soixante-dix-sept Euros et cinquante Centimes"), QString(), 0},
            {QStringLiteral("1-2"), 8, a + QStringLiteral("-04-02"), 1,
             a + QStringLiteral("-01-01"), a + QStringLiteral("-03-31"), 9, 142, 319.5,
             QStringLiteral("trois cent soixante-quatre Euros et cinquante Centimes"),
             QStringLiteral("Ramonage de la cheminée"), 45},
            {QStringLiteral("2-1"), 9, a + QStringLiteral("-07-02"), 2,
             a + QStringLiteral("-04-01"), a + QStringLiteral("-06-30"), 10, 142, 355,
             QStringLiteral("trois cent cinquante-cinq Euros"), QString(), 0},
        };
        // These invoices alone, in place of those the demo made.
        Sql::executer(db, QStringLiteral("DELETE FROM [Factures chauffage]"));
        // Any invoice kept from the demo would add a page and break the "Page 2 / 2" expected of
        // report 8, which is printed without a condition.
        Sql::executer(db, QStringLiteral("DELETE FROM [Factures TEOM]"));
        for (const QVariantList& f : factures)
            Sql::executer(db, chauffage, f);
        const QString teom = QStringLiteral(
            "INSERT INTO [Factures TEOM] ([Numero facture], [Numero personnel], [Date facture], "
            "VLB, [Taux TEOM], [Taux frais de role], [Montant TEOM], [Montant TEOM lettre], "
            "[libelle libre], [Montant libre]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The amount agrees with the other values: half of 3000, times 0.1, plus 8 %, makes 1500 ×
        // 0.1 × 1.08 = 162. There is no free amount here, so the words say 162 too.
        Sql::executer(db, teom,
                      {QStringLiteral("7"), 10, a + QStringLiteral("-10-15"), 3000, 0.1, 0.08, 162,
                       QStringLiteral("cent soixante-deux Euros"), QString(), 0});
        // This row has the same 162 plus a free amount of 10. Its words already say 172, and the
        // report has to print the matching "172,00 €", a sum that no column holds.
        Sql::executer(db, teom,
                      {QStringLiteral("8"), 1, a + QStringLiteral("-10-15"), 3000, 0.1, 0.08, 162,
                       QStringLiteral("cent soixante-douze Euros"),
                       QStringLiteral("Frais de dossier"), 10});
        // Only the weighted headcount and two entitlements are set. The other figure expected of
        // report 11, 1459, is not written here and so has to come from the demo's own row.
        Sql::executer(
            db,
            QStringLiteral("UPDATE Etablissement SET [Effectif pondere] = ?, [Droit 3] = ?, "
                           "[Droit 4] = ? WHERE Libelle = ?"),
            {2764, 8, 3, QStringLiteral("Lycée Victor Hugo")});
    }
    // The connection must be closed under the same name it was opened with. From here on the
    // program alone works on the file.
    Connexion::fermer(QStringLiteral("saisies"));

    // Report 5 is limited to period 1, which leaves two of the three heating invoices, and report
    // 8 prints both TEOM invoices. Report 11 is limited to one establishment, with double quotes
    // round the text in its condition where the cases above use single ones.
    const CasPdf cas[] = {
        {"factures de chauffage du premier trimestre",
         {QStringLiteral("5"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_facture_chauffage.Periode}=1")},
         {QStringLiteral("FACTURE DE CHAUFFAGE"), QStringLiteral("Facturation du chauffage"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("M. LEFÈVRE Éric"),
          QStringLiteral("du 01/01/%1 au 31/03/%1").arg(a), QStringLiteral("142,00 €"),
          QStringLiteral("177,50 €"), QStringLiteral("cent soixante-dix-sept Euros"),
          QStringLiteral("Ramonage de la cheminée"), QStringLiteral("45,00 €"),
          QStringLiteral("364,50 €"), QStringLiteral("Sylvie Leroy"), QStringLiteral("Page 2 / 2")},
         {QStringLiteral("FRANÇOIS"), QStringLiteral("Page 3")}},
        // The invoice holds only the occupant's code: name, establishment,
        // account and signatories come from the occupant's own row.
        {"remboursements de la TEOM",
         {QStringLiteral("8")},
         {QStringLiteral("REMBOURSEMENT DE LA TEOM"), QStringLiteral("Remboursement de la TEOM"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("M. LEFÈVRE Éric"),
          QStringLiteral("Collège Jean Jaurès"), QStringLiteral("M. BONNET Christophe"),
          QStringLiteral("3 000,00 €"), QStringLiteral("162,00 €"),
          QStringLiteral("Frais de dossier"), QStringLiteral("172,00 €"),
          QStringLiteral("cent soixante-douze Euros"), QStringLiteral("FR76 1007 1690 0086"),
          QStringLiteral("Sylvie Leroy"), QStringLiteral("Page 2 / 2")},
         {}},
        {"effectif pondéré d'un établissement",
         {QStringLiteral("11"), QStringLiteral("--formule"),
          QStringLiteral("{Effectif_pondere.Libelle}=\"Lycée Victor Hugo\"")},
         {QStringLiteral("EFFECTIF PONDÉRÉ"), QStringLiteral("Effectif pondéré"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("1459"), QStringLiteral("2764"),
          QStringLiteral("Droits ouverts au titre de l'article 3"),
          QStringLiteral("Michel Garnier"), QStringLiteral("Page 1 / 1")},
         {QStringLiteral("Collège Jean Jaurès")}},
    };
    for (const CasPdf& c : cas)
        verifier(c);
}

// Every row of the contracts' source gets its own contract, on its own page,
// each with the two dates of the run.
TEST_F(CliRapport, UnContratParLigneDeLaSource) {
    // Declared outside the block so that the count outlives the query and the connection it was
    // read with.
    int lignes = 0;
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(base(), QStringLiteral("contrats"));
        // Given a text and a connection, the QSqlQuery constructor runs the statement at once, so
        // no exec call is needed before next. The count is taken from the data, not written down
        // as a number, so it follows the demo if that changes.
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM [Contrat cnas]"), db);
        ASSERT_TRUE(q.next());
        lignes = q.value(0).toInt();
    }
    Connexion::fermer(QStringLiteral("contrats"));
    // With a single row, a report that printed only the first contract would pass the checks
    // below. At least two are needed to prove one contract per row.
    ASSERT_GT(lignes, 1);

    const QString pdf = fichier(QStringLiteral("contrats.pdf"));
    // The two dates differ, so the counts below can tell whether each one went to its own place in
    // the contract.
    const Sortie s = rapport(
        {QStringLiteral("17"), QStringLiteral("--formule"), QString(), QStringLiteral("--valeur"),
         QStringLiteral("DATE_CA='12/01/2026'"), QStringLiteral("--valeur"),
         QStringLiteral("DATE_PROPOSITION='05/01/2026'"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(s.code, 0) << s.erreurs.toStdString();
    const QString t = texte(pdf);
    // The title is counted over the text of the whole document: a missing contract gives fewer
    // than lignes, a repeated one gives more.
    EXPECT_EQ(t.count(QStringLiteral("CONCESSION DE LOGEMENT")), lignes);
    EXPECT_EQ(t.count(QStringLiteral("en date du 12/01/2026")), lignes);
    EXPECT_EQ(t.count(QStringLiteral("en date du 05/01/2026")), lignes);
    // arg replaces both "%1" marks at once, so four rows would give "Page 4 / 4". Together with
    // the count of titles this shows one page per contract.
    EXPECT_TRUE(t.contains(QStringLiteral("Page %1 / %1").arg(lignes)));
    // No page may follow the last contract, such as one started by text running over its page.
    EXPECT_FALSE(t.contains(QStringLiteral("Page %1 /").arg(lignes + 1)));
}

// Arguments that the program must refuse, again without the --pdf part, which the test adds.
struct CasEchec {
    const char* nom;
    QStringList arguments;
    const char* message; // part of the error line
};

// A refused report leaves no file, not even a partial one.
// A register of many persons: no person's row is shared between two pages
// (each row prints "du …" and "au …" on two lines, always on one page),
// and the declaration keeps its grand total whole.
TEST_F(CliRapport, LesLignesDesRegistresRestentEntieresSurUnePage) {
    // This name hides the fixture's base() within the test. The larger database is separate, so
    // the shared one keeps its twelve persons, and the reports are started through lancer because
    // rapport would use the shared one.
    const QString base = fichier(QStringLiteral("registres.mdb"));
    ASSERT_EQ(lancer({QStringLiteral("demo"), base, QStringLiteral("--persons"),
                      QStringLiteral("140"), QStringLiteral("--annee"), QString::number(annee())})
                  .code,
              0);
    // The word boundary keeps "du" and "au" from matching at the end of a longer word, and the
    // date after them leaves out the ordinary uses of these words in running text.
    static const QRegularExpression du(QStringLiteral("\\bdu \\d\\d/\\d\\d/\\d{4}"));
    static const QRegularExpression au(QStringLiteral("\\bau \\d\\d/\\d\\d/\\d{4}"));
    // SCOPED_TRACE adds the report's number to any failure inside the loop body, since the
    // messages below give only the page.
    for (const char* numero : {"2", "3", "4"}) {
        SCOPED_TRACE(numero);
        const QString pdf = fichier(QStringLiteral("registre-%1.pdf").arg(QLatin1String(numero)));
        const Sortie s = lancer({QStringLiteral("report"), base, QString::fromLatin1(numero),
                                 QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(s.code, 0) << s.erreurs.toStdString();
        int pages = 0;
        // The number of pages is not known in advance, so pages are asked for one at a time until
        // pdftotext fails or a page has no text.
        for (int page = 1;; ++page) {
            QProcess p;
            // -f and -l name the first and last page; giving both the same number extracts that
            // page alone, which is what allows counting per page.
            p.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), pdf, QStringLiteral("-")});
            p.waitForFinished(60000);
            if (p.exitCode() != 0)
                break;
            const QString t = QString::fromUtf8(p.readAllStandardOutput());
            // trimmed also removes the form feed that pdftotext puts after a page, so a page
            // without words counts as empty.
            if (t.trimmed().isEmpty())
                break;
            ++pages;
            // A row cut by a page break would leave its "du" on one page and its "au" on the next,
            // for example 20 against 19, and both pages would fail.
            EXPECT_EQ(t.count(du), t.count(au)) << "page " << page;
        }
        // Guards against an empty success: with no page read, or a single one, the comparison
        // above would have proved nothing about page breaks.
        EXPECT_GT(pages, 3);
    }
}

// Goes through the ways a report can be refused, from its number, its condition and its
// destination, and checks each time the exit code, the message and that no PDF is left behind.
TEST_F(CliRapport, UnEchecNeLaisseAucunFichier) {
    // 0 and 22 are numbers with no report, while "six" is not a number and gets another message.
    // The last two conditions fail for different reasons, an unclosed brace and a field from
    // another report's source, and both messages must speak of a position.
    const CasEchec cas[] = {
        {"numéro 0", {QStringLiteral("0")}, "n'existe pas"},
        {"numéro 22", {QStringLiteral("22")}, "n'existe pas"},
        {"numéro illisible", {QStringLiteral("six")}, "Numéro d'état invalide"},
        {"formule",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_facture_loyer.Mois=3")},
         "position"},
        {"autre source",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Contrat_cnas.Nom}='X'")},
         "position"},
    };
    for (const CasEchec& c : cas) {
        // One name serves for all the cases and nothing removes it in between, because no case is
        // allowed to create it.
        const QString pdf = fichier(QStringLiteral("refusé.pdf"));
        const Sortie s = rapport(c.arguments + QStringList{QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(s.code, 1) << c.nom;
        // Only a part of the message is compared, so the rest of its wording can change without
        // touching this test.
        EXPECT_TRUE(s.erreurs.contains(QString::fromUtf8(c.message)))
            << c.nom << " : " << s.erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.nom;
    }
    // The report number is a good one here; only the folder "absent" is missing. The program must
    // say that it cannot write, and must not create the folder to make room for the file.
    const QString ailleurs = fichier(QStringLiteral("absent/état.pdf"));
    const Sortie s = rapport({QStringLiteral("6"), QStringLiteral("--pdf"), ailleurs});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("Impossible d'écrire")))
        << s.erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ailleurs));
}

// Every report has its template beside the program: a copy of the program
// without its rapports/ folder says which template it misses.
TEST_F(CliRapport, UnModeleAbsentEstNomme) {
    // The new folder holds nothing but the copied program, so no rapports/ folder stands beside
    // it. Its name has a space and an accent, as a real installation path may have.
    ASSERT_TRUE(QDir(dossier->path()).mkpath(QStringLiteral("sans modèles")));
    const QString programme = fichier(QStringLiteral("sans modèles/logera-cli"));
    // QFile::copy carries the permissions over too, so the copy can be run. It does not overwrite
    // an existing file, which the fresh temporary directory rules out.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LOGERA_CLI), programme));
    const QString pdf = fichier(QStringLiteral("sans modèle.pdf"));
    // The database and the report number are valid, which leaves the missing template as the
    // reason for the refusal. The copy gets the same environment as the other runs, because it is
    // started through lancer as well.
    const Sortie s = lancer(
        {QStringLiteral("report"), base(), QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
        programme);
    EXPECT_EQ(s.code, 1);
    // Both parts are required: the file name alone would not say what is wrong, and "introuvable"
    // alone would not say which template to put back.
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("Brouillon des releves.html")) &&
                s.erreurs.contains(QStringLiteral("introuvable")))
        << s.erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
