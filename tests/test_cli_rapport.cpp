#include "db/connexion.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Sortie {
    int code;
    QString erreurs;
};

// logera-cli reports on a demo base, French number formats, no display.
class CliRapport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dossier = new QTemporaryDir;
        // Last year: the demo invoices each of its months.
        ASSERT_EQ(
            lancer({QStringLiteral("demo"), base(), QStringLiteral("--persons"),
                    QStringLiteral("12"), QStringLiteral("--annee"), QString::number(annee())})
                .code,
            0);
    }
    static void TearDownTestSuite() {
        delete dossier;
        dossier = nullptr;
    }

    static int annee() { return QDate::currentDate().year() - 1; }
    static QString base() { return dossier->filePath(QStringLiteral("lgr.mdb")); }
    static QString fichier(const QString& nom) { return dossier->filePath(nom); }

    static Sortie lancer(const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOGERA_CONFIG"), fichier(QStringLiteral("logera.conf")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LOGERA_CLI), arguments);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    static Sortie rapport(const QStringList& arguments) {
        return lancer(QStringList{QStringLiteral("report"), base()} + arguments);
    }

    // The PDF's text as pdftotext reads it, blanks of any kind as spaces.
    static QString texte(const QString& pdf) {
        const QString outil = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(outil.isEmpty()) << "pdftotext (poppler-utils) est nécessaire";
        QProcess p;
        p.start(outil, {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QString t = QString::fromUtf8(p.readAllStandardOutput());
        t.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
        return t;
    }

    static QTemporaryDir* dossier;
};

QTemporaryDir* CliRapport::dossier = nullptr;

struct CasPdf {
    const char* nom;
    QStringList arguments;
    QStringList attendus; // texts the pages must show
    QStringList absents;  // texts they must not show
};

TEST_F(CliRapport, EcritUnPdfLisible) {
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
          QStringLiteral("3 100,37 €"), QStringLiteral("Total général (4 personnes)"),
          QStringLiteral("12 607,88 €")},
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
         {QStringLiteral("QUITTANCE DE LOYER"), QStringLiteral("Impression des quittances"),
          QStringLiteral("Lycée Victor Hugo"), QStringLiteral("M. LEFÈVRE Éric"),
          QStringLiteral("686,82 €"), QStringLiteral("six cent quatre-vingt-six Euros"),
          QStringLiteral("Règlement reçu le 15/03/%1 par").arg(annee()),
          QStringLiteral("Page 4 / 4")},
         {QStringLiteral("Page 5")}},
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
    };
    for (const CasPdf& c : cas) {
        const QString pdf = fichier(QStringLiteral("état.pdf"));
        QFile::remove(pdf);
        const Sortie s = rapport(c.arguments + QStringList{QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(s.code, 0) << c.nom << " : " << s.erreurs.toStdString();
        const QString t = texte(pdf);
        for (const QString& a : c.attendus)
            EXPECT_TRUE(t.contains(a)) << c.nom << " : « " << a.toStdString() << " » manque";
        for (const QString& a : c.absents)
            EXPECT_FALSE(t.contains(a)) << c.nom << " : « " << a.toStdString() << " » en trop";
    }
}

// Every row of the contracts' source gets its own contract, on its own page,
// each with the two dates of the run.
TEST_F(CliRapport, UnContratParLigneDeLaSource) {
    int lignes = 0;
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(base(), QStringLiteral("contrats"));
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM [Contrat cnas]"), db);
        ASSERT_TRUE(q.next());
        lignes = q.value(0).toInt();
    }
    Connexion::fermer(QStringLiteral("contrats"));
    ASSERT_GT(lignes, 1);

    const QString pdf = fichier(QStringLiteral("contrats.pdf"));
    const Sortie s = rapport(
        {QStringLiteral("17"), QStringLiteral("--formule"), QString(), QStringLiteral("--valeur"),
         QStringLiteral("DATE_CA='12/01/2026'"), QStringLiteral("--valeur"),
         QStringLiteral("DATE_PROPOSITION='05/01/2026'"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(s.code, 0) << s.erreurs.toStdString();
    const QString t = texte(pdf);
    EXPECT_EQ(t.count(QStringLiteral("CONCESSION DE LOGEMENT")), lignes);
    EXPECT_EQ(t.count(QStringLiteral("en date du 12/01/2026")), lignes);
    EXPECT_EQ(t.count(QStringLiteral("en date du 05/01/2026")), lignes);
    EXPECT_TRUE(t.contains(QStringLiteral("Page %1 / %1").arg(lignes)));
    EXPECT_FALSE(t.contains(QStringLiteral("Page %1 /").arg(lignes + 1)));
}

struct CasEchec {
    const char* nom;
    QStringList arguments;
    const char* message; // part of the error line
};

// A refused report leaves no file, not even a partial one.
TEST_F(CliRapport, UnEchecNeLaisseAucunFichier) {
    const CasEchec cas[] = {
        {"numéro 0", {QStringLiteral("0")}, "n'existe pas"},
        {"numéro 21", {QStringLiteral("21")}, "n'existe pas"},
        {"numéro illisible", {QStringLiteral("six")}, "Numéro d'état invalide"},
        {"formule",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Etat_facture_loyer.Mois=3")},
         "position"},
        {"autre source",
         {QStringLiteral("6"), QStringLiteral("--formule"),
          QStringLiteral("{Contrat_cnas.Nom}='X'")},
         "position"},
        {"modèle absent", {QStringLiteral("1")}, "introuvable"},
    };
    for (const CasEchec& c : cas) {
        const QString pdf = fichier(QStringLiteral("refusé.pdf"));
        const Sortie s = rapport(c.arguments + QStringList{QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(s.code, 1) << c.nom;
        EXPECT_TRUE(s.erreurs.contains(QString::fromUtf8(c.message)))
            << c.nom << " : " << s.erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.nom;
    }
    const QString ailleurs = fichier(QStringLiteral("absent/état.pdf"));
    const Sortie s = rapport({QStringLiteral("6"), QStringLiteral("--pdf"), ailleurs});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("Impossible d'écrire")))
        << s.erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ailleurs));
}

} // namespace
