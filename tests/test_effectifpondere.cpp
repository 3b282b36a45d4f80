/*
 * Checks the weighted headcount of an establishment and the two entitlements drawn from it, at
 * three levels: the calculation alone, the database row, and the command-line program. The first
 * tests call the functions on literal values. The database tests share a fixture that seeds two
 * establishments; a save hands the stored counts to a callback, computes from what the callback
 * leaves, then writes counts and results together. The command-line tests reuse that fixture and
 * run the program as a child process on the same database. Refusals are checked twice over, by
 * their message and by an unchanged row.
 */
#include "common/logeraerror.h"
#include "db/sql.h"
#include "fixture.h"
#include "headcount/effectifpondere.h"

#include <QProcess>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

using EffectifPondere::Effectifs;
using EffectifPondere::Resultat;

// Expected results read as weighted figure, article 3 figure, article 4 figure. The weights show
// in the cases: both kinds of boarder count three more on top of the total, the other categories
// one more. So 500 pupils with 1 outside boarder and 10 half-boarders give 500 + 3 + 10 = 513.
TEST(EffectifPondere, CalculParCategorieEtParTranche) {
    const struct {
        const char* nom;
        Effectifs effectifs;
        // The largest total shows the started tranches: 32767 - 1200 = 31567 is 63 full tranches
        // of 500 and part of another, so 4 + 64 = 68. In the last case 2500 + 3 × 67 = 2701 falls
        // just past the bracket ending at 2700, hence 8 where the total alone would give 7.
        Resultat attendu;
    } cas[] = {
        {"rien", {}, {0, 2, 1}},
        {"internes_et_total", {.total = 300, .interne = 40}, {420, 3, 2}},
        {"demi_et_interne_autre", {.total = 500, .interneAutre = 1, .demi = 10}, {513, 3, 3}},
        {"demi_autre_seul", {.demiAutre = 5}, {5, 2, 2}},
        {"interne_autre_seul", {.interneAutre = 5}, {15, 2, 2}},
        {"autres_categories_une_fois",
         {.total = 100, .industriel = 1, .agricole = 2, .special = 4},
         {107, 2, 1}},
        {"toutes_categories", {100, 1, 1, 1, 1, 1, 1, 1}, {111, 2, 3}},
        // Article 3: both ends of each bracket, then started tranches of 500.
        {"400", {.total = 400}, {400, 2, 1}},
        {"401", {.total = 401}, {401, 3, 1}},
        {"800", {.total = 800}, {800, 3, 1}},
        {"801", {.total = 801}, {801, 4, 1}},
        {"1200", {.total = 1200}, {1200, 4, 1}},
        {"1201", {.total = 1201}, {1201, 5, 1}},
        {"1700", {.total = 1700}, {1700, 5, 1}},
        {"1701", {.total = 1701}, {1701, 6, 1}},
        {"2200", {.total = 2200}, {2200, 6, 1}},
        {"2201", {.total = 2201}, {2201, 7, 1}},
        {"2700", {.total = 2700}, {2700, 7, 1}},
        {"2701", {.total = 2701}, {2701, 8, 1}},
        {"3200", {.total = 3200}, {3200, 8, 1}},
        {"3201", {.total = 3201}, {3201, 9, 1}},
        {"3700", {.total = 3700}, {3700, 9, 1}},
        {"3701", {.total = 3701}, {3701, 10, 1}},
        {"plus_grand_total", {.total = 32767}, {32767, 68, 1}},
        // The bracket reads the weighted figure, not the total.
        {"tranche_du_pondere", {.total = 2500, .interne = 67}, {2701, 8, 2}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(EffectifPondere::calculer(c.effectifs), c.attendu) << c.nom;
}

// The category passed in only matters for refusals: its label opens the error message. Index 3
// must therefore stay the establishment's own half-boarders, or the prefix expected below no
// longer matches.
TEST(EffectifPondere, LectureDUnEffectifSaisi) {
    const EffectifPondere::Categorie& demi = EffectifPondere::categories()[3];
    const struct {
        const char* texte;
        int attendu;
    } acceptes[] = {{"0", 0}, {"12", 12}, {" 7 ", 7}, {"32767", 32767}};
    // Spaces around the number are tolerated, and 32767 is the highest count accepted.
    for (const auto& c : acceptes)
        EXPECT_EQ(EffectifPondere::lireEffectif(QString::fromUtf8(c.texte), demi), c.attendu)
            << c.texte;
    // An empty entry is refused, not read as zero, and decimals are refused with a point or a
    // comma, even when the fraction is nil. The last value exceeds a 32-bit integer, so it must be
    // rejected and not wrapped into range.
    for (const char* refuse : {"", "abc", "1.5", "3,0", "-1", "32768", "99999999999"}) {
        try {
            EffectifPondere::lireEffectif(QString::fromUtf8(refuse), demi);
            ADD_FAILURE() << "accepté : " << refuse;
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("½-pensionnaires de "
                                                                  "l'établissement : ")))
                << e.description().toStdString();
        }
    }
}

// GoogleTest builds a new fixture object for each test, so each one starts from its own database
// and no save carries over to the next.
class EffectifPondereBase : public ::testing::Test {
protected:
    // The first row is seeded already consistent: 300 + 3 × 40 = 420, which gives 3 and 2. A test
    // can then tell a refused save from one that rewrote the results.
    void SetUp() override {
        // The second establishment, never touched, shows that a save stays on
        // its own row; its counts are empty, as on a new establishment.
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Etablissement ([Code établissement], Libelle, "
                                     "Total, Interne, [Interne autre], Demi, [Demi autre], "
                                     "Industriel, Agricole, Special, [Effectif pondere], "
                                     "[Droit 3], [Droit 4]) VALUES (1, 'Lycée d''Alembert', "
                                     "300, 40, 0, 0, 0, 0, 0, 0, 420, 3, 2)"));
        Sql::executer(base.db(), QStringLiteral("INSERT INTO Etablissement ([Code établissement], "
                                                "Libelle) VALUES (2, 'Collège neuf')"));
    }

    // Counts and results of an establishment, in column order.
    QVariantList ligne(int code) {
        QSqlQuery q = Sql::executer(
            base.db(),
            QStringLiteral("SELECT Total, Interne, [Interne autre], Demi, [Demi autre], "
                           "Industriel, Agricole, Special, [Effectif pondere], [Droit 3], "
                           "[Droit 4] FROM Etablissement WHERE [Code établissement] = ?"),
            {code});
        QVariantList valeurs;
        // An unknown code gives an empty list. A null column stays an invalid QVariant, distinct
        // from 0, so a save that merely turned the other row's empty counts into zeros would be
        // noticed. The bound 11 must follow the number of columns selected.
        if (Sql::suivant(q))
            for (int i = 0; i < 11; ++i)
                valeurs << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toInt()));
        return valeurs;
    }

    BaseTemporaire base;
};

TEST_F(EffectifPondereBase, EnregistreLesEffectifsEtLesDroits) {
    const QVariantList autre = ligne(2);
    // The callback receives the stored counts, not blank ones, and changes them in place. The
    // figure expected is 500 + 3 × 1 + 10 + 7 = 520.
    const Resultat r = EffectifPondere::enregistrer(base.db(), 1, [](Effectifs& e) {
        EXPECT_EQ(e.total, 300);
        EXPECT_EQ(e.interne, 40);
        e.total = 500;
        e.interne = 0;
        e.interneAutre = 1;
        e.demi = 10;
        e.special = 7;
    });
    EXPECT_EQ(r, (Resultat{520, 3, 3}));
    EXPECT_EQ(ligne(1), (QVariantList{500, 0, 1, 10, 0, 0, 0, 7, 520, 3, 3}));
    EXPECT_EQ(ligne(2), autre);
}

TEST_F(EffectifPondereBase, EffectifsVidesLusCommeZero) {
    const Effectifs e = EffectifPondere::lire(base.db(), 2);
    EXPECT_EQ(EffectifPondere::calculer(e), (Resultat{0, 2, 1}));
    // Only one count is set, yet the save writes 0 in the others, which were null until then.
    EffectifPondere::enregistrer(base.db(), 2, [](Effectifs& e) { e.demiAutre = 3; });
    EXPECT_EQ(ligne(2), (QVariantList{0, 0, 0, 0, 3, 0, 0, 0, 3, 2, 2}));
}

TEST_F(EffectifPondereBase, RefusSansRienEcrire) {
    const struct {
        const char* nom;
        int code;
        std::function<void(Effectifs&)> saisie;
        const char* message;
    } cas[] = {
        {"etablissement_inconnu", 99, [](Effectifs&) {}, "Aucun établissement ne porte le code 99"},
        {"negatif", 1, [](Effectifs& e) { e.agricole = -1; }, "Enseignement agricole : -1"},
        {"au_dela_de_la_colonne", 1, [](Effectifs& e) { e.total = 32768; },
         "Nombre total d'élèves : 32768 dépasse 32767"},
        // Each count fits its column, the weighted figure does not.
        {"pondere_au_dela", 1,
         [](Effectifs& e) {
             e.total = 30000;
             e.interne = 1000;
         },
         "Effectif pondéré : 33000 dépasse 32767"},
    };
    // The row is compared after every case, so a partial write is pinned on the case that made it.
    // A missing exception is recorded without stopping the loop, and the remaining cases still
    // run.
    const QVariantList avant = ligne(1);
    for (const auto& c : cas) {
        try {
            EffectifPondere::enregistrer(base.db(), c.code, c.saisie);
            ADD_FAILURE() << "accepté : " << c.nom;
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << c.nom << " : " << e.description().toStdString();
        }
        EXPECT_EQ(ligne(1), avant) << c.nom;
    }
}

TEST_F(EffectifPondereBase, CompteStockeIllisibleNommeSaCategorie) {
    // The update stands outside the try block: the column has to take the text, and the refusal is
    // expected from the read. The inner space is what makes it unreadable, unlike the outer spaces
    // accepted in a typed entry.
    Sql::executer(base.db(), QStringLiteral("UPDATE Etablissement SET [Demi autre] = '1 650' WHERE "
                                            "[Code établissement] = 1"));
    try {
        EffectifPondere::lire(base.db(), 1);
        ADD_FAILURE() << "lu";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("½-pensionnaires originaires d'autres établissements : ")))
            << e.description().toStdString();
    }
}

// What a finished run leaves: exit code, standard output and standard error, the last two decoded
// as UTF-8.
struct Sortie {
    int code;
    QString sortie;
    QString erreurs;
};

class CliEffectifPondere : public EffectifPondereBase {
protected:
    Sortie headcount(const QStringList& options) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The configuration path points into the temporary folder, which keeps the run apart from
        // the settings of whoever launches the tests.
        env.insert(QStringLiteral("LOGERA_CONFIG"),
                   base.dossier() + QStringLiteral("/logera.conf"));
        p.setProcessEnvironment(env);
        // The child opens the database by its path, on its own connection, so it sees only what
        // the fixture has committed.
        p.start(QStringLiteral(LOGERA_CLI),
                QStringList{QStringLiteral("headcount"), base.chemin()} + options);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(CliEffectifPondere, EnregistreLesEffectifsDonnesEtEcritTroisLignes) {
    const Sortie r = headcount({QStringLiteral("--etablissement"), QStringLiteral("1"),
                                QStringLiteral("--total"), QStringLiteral("500"),
                                QStringLiteral("--interne-autre"), QStringLiteral("1"),
                                QStringLiteral("--demi"), QStringLiteral("10")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // Options left out keep their stored count: the 40 boarders still weigh in, 500 + 3 × 40 + 3 ×
    // 1 + 10 = 633. The text is compared whole, line ends included.
    EXPECT_EQ(r.sortie, QStringLiteral("Effectif pondéré : 633\n"
                                       "Droits ouverts au titre de l'article 3 : 3\n"
                                       "Droits ouverts au titre de l'article 4 : 3\n"));
    // Interne keeps its stored 40.
    EXPECT_EQ(ligne(1), (QVariantList{500, 40, 1, 10, 0, 0, 0, 0, 633, 3, 3}));
}

// A refusal means exit code 1, nothing on standard output and the reason on standard error. The
// value -1 must be taken as the count for its option, not as another option. With 11000 boarders
// each count fits, but 300 + 3 × 11000 = 33300 exceeds 32767.
TEST_F(CliEffectifPondere, RefusSansRienEcrire) {
    const QStringList lycee = {QStringLiteral("--etablissement"), QStringLiteral("1")};
    const struct {
        const char* nom;
        QStringList options;
        const char* message;
    } cas[] = {
        {"negatif", lycee + QStringList{QStringLiteral("--demi"), QStringLiteral("-1")},
         "½-pensionnaires de l'établissement : -1"},
        {"pas_un_nombre", lycee + QStringList{QStringLiteral("--special"), QStringLiteral("dix")},
         "Enseignement spécial : « dix »"},
        {"au_dela", lycee + QStringList{QStringLiteral("--industriel"), QStringLiteral("40000")},
         "Enseignement technologique : 40000"},
        {"pondere_au_dela",
         lycee + QStringList{QStringLiteral("--interne"), QStringLiteral("11000")},
         "Effectif pondéré : 33300"},
        {"etablissement_inconnu",
         {QStringLiteral("--etablissement"), QStringLiteral("7"), QStringLiteral("--total"),
          QStringLiteral("1")},
         "Aucun établissement ne porte le code 7"},
        {"sans_etablissement", {QStringLiteral("--total"), QStringLiteral("1")}, "Usage"},
        {"option_inconnue", lycee + QStringList{QStringLiteral("--externe"), QStringLiteral("1")},
         "Option inconnue : --externe"},
    };
    const QVariantList avant = ligne(1);
    for (const auto& c : cas) {
        const Sortie r = headcount(c.options);
        EXPECT_EQ(r.code, 1) << c.nom;
        EXPECT_TRUE(r.sortie.isEmpty()) << c.nom;
        EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message)))
            << c.nom << " : " << r.erreurs.toStdString();
        EXPECT_EQ(ligne(1), avant) << c.nom;
    }
}

} // namespace
