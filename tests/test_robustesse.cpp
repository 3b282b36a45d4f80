// Stored values the jobs cannot use (text in number columns, values beyond
// range, missing settings), other programs holding the file and damaged
// pages: no crash, every failure reported, nothing written.
#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "common/logeraerror.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "invoicing/creationfactureloyer.h"
#include "invoicing/proprietesfacture.h"
#include "messagesenregistres.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <limits>

namespace {

using namespace Declarations;

// The values are single bits so that CasHostile::echecs can name several jobs at once: Recalcul |
// Facture is 1 + 4 = 5. A new job needs the next free bit, 8.
enum Travail { Recalcul = 1, Revision = 2, Facture = 4 };

// Runs a job; true when it reported a failure (a stopped run, or an error).
bool echoue(Travail travail, const QSqlDatabase& db) {
    // Jobs report failure in two ways, folded into one here: the recalculation and the revision
    // return a result whose interrompu flag is read, while the invoice is judged by the
    // LogeraError it throws. An exception of another type is not a reported failure and passes on
    // to the test.
    try {
        switch (travail) {
        case Recalcul:
            return recalculerTout(db).interrompu;
        case Revision:
            return Revision_loyer(db).interrompu;
        case Facture:
            // Month 12 for person 1 relies on the stay set up by LignesHostiles, which ends on 31
            // December.
            creerFactureLoyer(db, 1, 12, QStringLiteral("T-1"), Facturation::Proprietes_facture(),
                              QDate(2024, 12, 31));
            return false;
        }
    } catch (const LogeraError&) {
        return true;
    }
    return false;
}

// One line of the table below: an SQL statement that spoils a healthy base, and the jobs expected
// to notice it.
struct CasHostile {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nom;
    const char* preparation;
    // A mask of Travail bits. A job left out is not run on this case, so its absence does not mean
    // that it must succeed.
    int echecs; // the jobs that must refuse it
};

// 9e999 is beyond a double and SQLite stores it as infinity, whereas 1e39 is a finite double but
// above the single precision limit of about 3.4e38. '1 650' has a space inside, so SQLite cannot
// convert it and keeps it as text even in a number column.
const CasHostile Cas[] = {
    {"valeur_locative_infinie",
     "UPDATE Personnel SET [Valeur locative brut] = 9e999 WHERE [Code personnel] = 1", Recalcul},
    {"valeur_locative_en_texte",
     "UPDATE Personnel SET [Valeur locative brut] = '1 650' WHERE [Code personnel] = 1", Recalcul},
    {"radiateurs_en_texte",
     "UPDATE Personnel SET Radiateur = 'beaucoup' WHERE [Code personnel] = 1", Recalcul | Facture},
    {"icc_hors_simple_precision", "UPDATE Personnel SET Icc = 1e39 WHERE [Code personnel] = 1",
     Revision},
    {"icc_en_texte", "UPDATE Personnel SET Icc = '1 650' WHERE [Code personnel] = 1", Revision},
    {"loyer_infini", "UPDATE Personnel SET Loyer = -9e999 WHERE [Code personnel] = 1",
     Revision | Facture},
    {"grade_absent", "UPDATE Personnel SET Grade = NULL WHERE [Code personnel] = 1", Recalcul},
    {"prix_de_l_eau_en_texte", "UPDATE Personnel SET Prix_eau_2 = 'x' WHERE [Code personnel] = 1",
     Facture},
    {"sans_ligne_de_constantes", "DELETE FROM Constantes", Recalcul | Facture},
    {"annee_en_toutes_lettres", "UPDATE Constantes SET Annee_en_cours = 'deux mille'",
     Recalcul | Facture},
    {"limite_de_paiement_demesuree", "UPDATE Constantes SET [Limite paiement] = 999999999",
     Facture},
    {"tarif_de_chauffage_en_texte", "UPDATE Constantes SET [Tarif chauffage] = 'cher'",
     Recalcul | Facture},
};

// Every case gets a new fixture object, hence its own temporary base, so what one statement spoils
// cannot reach the next case.
class LignesHostiles : public ::testing::TestWithParam<CasHostile> {
protected:
    // Runs before the statement of the case, which then spoils one value among good ones. With
    // these figures a revision that went through would change the rent, 400 × 1650 / 1600 = 412.5,
    // and so the file.
    void SetUp() override {
        Session::reinitialiser();
        // Person 1 occupies the whole year, so December is his last
        // invoice (a regularisation); every rent can be revised.
        executer("UPDATE Personnel SET Début = '2024-01-01', Fin = '2024-12-31', Loyer = 400, "
                 "Icc = 1650, [Icc precedent] = 1600");
    }
    void TearDown() override { Session::reinitialiser(); }

    // The statements hold accented column names such as Début, hence the conversion from UTF-8.
    void executer(const char* sql) { Sql::executer(base.db(), QString::fromUtf8(sql)); }

    BaseTemporaire base{5, 2024};
    MessagesEnregistres messages;
};

// The jobs of a case run one after another on the same base. That works because each one must
// leave the file as it found it, so the next still meets the same spoiled value.
TEST_P(LignesHostiles, RefuseesSansRienEcrire) {
    const CasHostile& c = GetParam();
    executer(c.preparation);
    for (const Travail t : {Recalcul, Revision, Facture}) {
        // With echecs = Recalcul | Facture = 5, Revision is skipped since 5 & 2 is 0.
        if (!(c.echecs & t))
            continue;
        SCOPED_TRACE(t);
        messages.recus.clear();
        // Taken after the preparation, whose own change must not count, and again for each job, so
        // a difference points to the job named in the trace.
        const QByteArray avant = empreinte(base.chemin());
        EXPECT_TRUE(echoue(t, base.db()));
        EXPECT_EQ(empreinte(base.chemin()), avant);
    }
}

// Puts the case's name in the test's name, as in
// Cas/LignesHostiles.RefuseesSansRienEcrire/icc_en_texte, so that one case can be run alone with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cas, LignesHostiles, ::testing::ValuesIn(Cas),
                         [](const auto& info) { return std::string(info.param.nom); });

// The messages name the field and the person, never a silent 0.
TEST(LignesHostilesMessages, NommentLeChampEtLaPersonne) {
    BaseTemporaire base(3, 2024);
    MessagesEnregistres messages;
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Icc = '1 650', Loyer = 400, "
                                            "[Icc precedent] = 1600 WHERE [Code personnel] = 2"));
    // Built from the stored names, so the expected message does not depend on which names the base
    // was filled with.
    const QString personne =
        Sql::valeur(base.db(),
                    QStringLiteral("SELECT Nom || ' ' || Prénom || ' (code 2)' FROM Personnel "
                                   "WHERE [Code personnel] = 2"))
            .toString();
    EXPECT_TRUE(Revision_loyer(base.db()).interrompu);
    ASSERT_EQ(messages.recus.size(), 1u);
    // Only the start is compared; the message may go on after the sentence about the field.
    EXPECT_TRUE(messages.recus[0].texte.startsWith(
        QStringLiteral("Icc : « 1 650 » n'est pas un nombre pour %1.").arg(personne)))
        << messages.recus[0].texte.toStdString();
    // Reading the text as 0 would have given a rent of 400 × 0 / 1600 = 0.
    EXPECT_DOUBLE_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Loyer FROM Personnel WHERE "
                                                           "[Code personnel] = 2"))
                         .toDouble(),
                     400);
}

// A line feed, a carriage return or a tab in an invoice number must be refused with a LogeraError,
// before anything reaches the file.
TEST(NumeroDeFacture, SurUneSeuleLigne) {
    BaseTemporaire base(3, 2024);
    // The stay covers March, the month asked for below, so that the number is the only thing to
    // object to.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Début = '2024-01-01', Fin = "
                                            "'2024-12-31' WHERE [Code personnel] = 1"));
    // The second number has its carriage return at the very end, where a check that looks for a
    // second line of text would miss it.
    for (const char* numero : {"3-1\n3-2", "3-1\r", "3\t1"}) {
        SCOPED_TRACE(numero);
        const QByteArray avant = empreinte(base.chemin());
        EXPECT_THROW(creerFactureLoyer(base.db(), 1, 3, QString::fromUtf8(numero),
                                       Facturation::Proprietes_facture(), QDate(2024, 3, 1)),
                     LogeraError);
        EXPECT_EQ(empreinte(base.chemin()), avant);
    }
}

// Both infinities and NaN are shown as the same error text, without a sign, whatever the format
// asks for.
TEST(FormatMonetaire, ValeurNonFinieSansPlantage) {
    for (const double v :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(formaterNombre(v, QStringLiteral("# ##0.00 €"), QStringLiteral(",")),
                  QStringLiteral("#NOMBRE!"));
        // Rounding must not turn such a value into an ordinary number, which would then pass for a
        // real amount.
        EXPECT_FALSE(std::isfinite(arrondiPair(v, 2)));
        EXPECT_FALSE(std::isfinite(arrondiDecimal(v, 2)));
    }
}

// ---- Other programs on the same file ----

struct Sortie {
    int code;
    // All of the standard output, then all of the standard error, so the order does not show which
    // line came first.
    QString texte;
};

// Runs logera-cli while `pendant` holds the file, then lets it go.
Sortie lancerPendant(const QStringList& arguments, const QString& dossier,
                     const std::function<void()>& liberer, int attente) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program at a settings file in the test's folder, so the run neither depends on
    // the user's own settings nor changes them.
    env.insert(QStringLiteral("LOGERA_CONFIG"), dossier + QStringLiteral("/cli.conf"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LOGERA_CLI), arguments);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value; it
    // also lets the run go on to free the lock.
    EXPECT_TRUE(p.waitForStarted(10000));
    // The delay, in milliseconds, lets the program start and meet the lock. It must stay shorter
    // than the time the program agrees to wait for a lock.
    QThread::msleep(static_cast<unsigned long>(attente));
    // Must come before the wait below, which blocks this thread: the lock would otherwise be held
    // for as long as the program waits for it.
    liberer();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The revision reads the rents inside its write transaction: a rent that
// another program commits while the revision waits is the one revised.
TEST(AutreProgramme, LaRevisionRevisLeLoyerDejaModifie) {
    BaseTemporaire base(3, 2024);
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Loyer = 400, Icc = 1650, "
                                            "[Icc precedent] = 1600"));
    QSqlQuery verrou(base.db());
    // Takes SQLite's write lock at once, before any change, so the program cannot start its own
    // write transaction until the COMMIT.
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(verrou.exec(QStringLiteral("UPDATE Personnel SET Loyer = 500 WHERE [Code "
                                           "personnel] = 1")));
    const Sortie s = lancerPendant(
        {QStringLiteral("revise-rents"), base.chemin()}, base.dossier(),
        [&] { ASSERT_TRUE(verrou.exec(QStringLiteral("COMMIT"))); }, 800);
    EXPECT_EQ(s.code, 0) << s.texte.toStdString();
    // 500 × 1650 / 1600 = 515.625. A rent read before the lock was obtained would have given
    // 412.5, and the other program's 500 would be lost.
    EXPECT_DOUBLE_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Loyer FROM Personnel WHERE "
                                                           "[Code personnel] = 1"))
                         .toDouble(),
                     500.0 * 1650 / 1600);
}

// A job waits while another program writes for a moment, then goes on.
TEST(AutreProgramme, LeRecalculAttendUnVerrouBref) {
    BaseTemporaire base(3, 2024);
    QSqlQuery verrou(base.db());
    // Nothing is changed in this transaction: the lock alone is what the recalculation has to wait
    // for.
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));
    const Sortie s = lancerPendant(
        {QStringLiteral("recalc"), base.chemin()}, base.dossier(),
        [&] { ASSERT_TRUE(verrou.exec(QStringLiteral("COMMIT"))); }, 1000);
    EXPECT_EQ(s.code, 0) << s.texte.toStdString();
    EXPECT_TRUE(s.texte.contains(QStringLiteral("Recalcul terminé"))) << s.texte.toStdString();
}

// While a job's error box is open the file is free: another program can
// write.
TEST(AutreProgramme, AucunVerrouPendantUnMessage) {
    BaseTemporaire base(3, 2024);
    // A second connection is enough to play the other program, since SQLite's locks also hold
    // between connections of one process.
    QSqlDatabase autre = Connexion::ouvrirFichier(base.chemin(), QStringLiteral("autre"));
    MessagesEnregistres messages;
    int ecritures = 0;
    // Called while a message awaits its answer, so the write is tried at the very moment the job
    // is stopped on its box.
    messages.avantReponse = [&](const Message&) {
        QSqlQuery q(autre);
        // Setting Forfait to itself alters no value but still needs the write lock. After a
        // failure the ROLLBACK closes a transaction left open; if BEGIN itself failed, it has
        // nothing to undo and its result is ignored.
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
            q.exec(QStringLiteral("UPDATE Constantes SET Forfait = Forfait")) &&
            q.exec(QStringLiteral("COMMIT")))
            ++ecritures;
        else
            q.exec(QStringLiteral("ROLLBACK"));
    };
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Grade = NULL WHERE [Code "
                                            "personnel] = 2"));
    EXPECT_TRUE(recalculerTout(base.db()).interrompu);
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Loyer = 400, Icc = 'x', [Icc "
                                            "precedent] = 1600 WHERE [Code personnel] = 2"));
    EXPECT_TRUE(Revision_loyer(base.db()).interrompu);
    EXPECT_EQ(messages.recus.size(), 2u);
    // One successful write for each of the two boxes: neither job held a lock at that point.
    EXPECT_EQ(ecritures, 2);
    // Qt wants no QSqlDatabase copy left in use when a connection is removed, so the handle is
    // emptied before the close.
    autre = QSqlDatabase();
    Connexion::fermer(QStringLiteral("autre"));
}

// ---- A damaged page ----

// Zeroes a leaf page of the staff table in the middle of the file.
void endommagerPersonnel(const QString& chemin) {
    int page = 0, taille = 0;
    {
        // The inner block destroys the query and the handle before the connection is closed, and
        // the connection is closed before the bytes are overwritten.
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, QStringLiteral("dommage"));
        // dbstat is SQLite's own table of the pages each table or index occupies; leaf pages of a
        // table are those that hold its rows.
        QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = "
                                                       "'Personnel' AND pagetype = 'leaf' "
                                                       "ORDER BY pageno"));
        QList<int> pages;
        while (Sql::suivant(q))
            pages << q.value(0).toInt();
        // With at least three pages the middle one has a neighbour on each side: for 3 pages, 3 /
        // 2 = 1 picks the second.
        ASSERT_GE(pages.size(), 3);
        page = pages[pages.size() / 2];
        taille = Sql::valeur(db, QStringLiteral("PRAGMA page_size")).toInt();
    }
    Connexion::fermer(QStringLiteral("dommage"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 5 of 4096 bytes starts at 4 × 4096 = 16384. The product
    // is made in 64 bits to avoid an int overflow.
    ASSERT_TRUE(f.seek(qint64(page - 1) * taille));
    // A page's first byte gives its type and 0 is not a valid one, so SQLite reports damage when
    // it reads the page instead of seeing an empty one.
    f.write(QByteArray(taille, '\0'));
}

TEST(PageEndommagee, LaRevisionEchoueSansRienEcrire) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("lgr.mdb"));
    CreationBase::creerFichier(chemin, {2024, {}, {}});
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, QStringLiteral("creation"));
        // The staff table must spread over at least the three leaf pages that endommagerPersonnel
        // asserts; lowering 400 can break that.
        DonneesDemo::generer(db, {400, 2024, DonneesDemo::Options().graine});
        Sql::executer(db, QStringLiteral("UPDATE Personnel SET Loyer = 400, Icc = 1650, [Icc "
                                         "precedent] = 1600"));
    }
    Connexion::fermer(QStringLiteral("creation"));
    endommagerPersonnel(chemin);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOGERA_CONFIG"), dossier.filePath(QStringLiteral("cli.conf")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LOGERA_CLI), {QStringLiteral("revise-rents"), chemin});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    // Read apart from the standard output: the message has to be on the error stream.
    const QString erreurs = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(erreurs.contains(QStringLiteral("endommagé"))) << erreurs.toStdString();

    // The rows before the damage were not revised either.
    {
        // A revision that committed row by row would have left 412.5 here before it met the
        // damaged page.
        const QSqlDatabase db = Connexion::ouvrirFichier(chemin, QStringLiteral("lecture"));
        EXPECT_DOUBLE_EQ(Sql::valeur(db, QStringLiteral("SELECT Loyer FROM Personnel WHERE [Code "
                                                        "personnel] = 1"))
                             .toDouble(),
                         400);
    }
    Connexion::fermer(QStringLiteral("lecture"));
}

} // namespace
