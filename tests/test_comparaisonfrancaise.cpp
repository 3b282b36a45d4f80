// Sorting and searching the way French users expect: case and accents do
// not decide where a name files, nor whether a search finds it.
#include "db/comparaisonfrancaise.h"
#include "db/sql.h"
#include "fixture.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>

namespace {

using ComparaisonFrancaise::comparer;
using ComparaisonFrancaise::ressemble;

// Reduces a result to -1, 0 or 1, so the table can hold signs whatever size of number comparer
// returns.
int signe(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// attendu is the sign of comparer(a, b): -1 when a files first, 1 when b does, 0 when they tie.
struct CasComparaison {
    const char* a;
    const char* b;
    int attendu;
};

TEST(ComparaisonFrancaise, OrdreDesTextes) {
    // Letters decide first and accents only break a tie. "Ève" goes before "Évelyne" because its
    // letters end sooner, yet after "Eve" because the letters are the same. "Œ" counts as o then
    // e: against "Ofre" the o's tie and e comes before f, hence -1.
    const CasComparaison cas[] = {
        {"dupont", "DUPONT", 0},
        {"André", "ANDRÉ", 0},
        {"Émery", "emery", 1}, // same letters: the unaccented one first
        {"Émery", "Dupont", 1},
        {"Émery", "Fabre", -1},
        {"de Villiers", "Dupont", -1},
        {"de Villiers", "Dubois", -1},
        {"Œuvre", "oeuvre", 1},
        {"Œuvre", "Ofre", -1},
        {"Ève", "Eve", 1},
        {"Ève", "Évelyne", -1},
        {"François", "FRANCOIS", 1},
        {"François", "Francis", 1},
        {"", "a", -1},
        {"abc", "ab", 1},
        // An accent written as a combining mark counts as the same letter.
        {"Andre\xCC\x81", "André", 0},
        {"Andre\xCC\x81", "Andrex", -1},
    };
    for (const CasComparaison& c : cas) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(signe(comparer(c.a, c.b)), c.attendu);
        // The swapped pair must give the opposite sign, with 0 staying 0. A sort needs this
        // symmetry to give one stable order.
        EXPECT_EQ(signe(comparer(c.b, c.a)), -c.attendu);
    }
}

struct CasRecherche {
    const char* motif;
    const char* texte;
    bool trouve;
};

TEST(ComparaisonFrancaise, RessemblanceSansCasseNiAccents) {
    // "%" takes a run of characters, even an empty one, and "_" takes exactly one. The pattern has
    // to cover the whole text: "%a%b" fails on "aXXbYYc" because a c follows the last b, while
    // "%a%b%" accepts "aXXbYY".
    const CasRecherche cas[] = {
        {"andré%", "ANDRÉ", true},
        {"andre%", "ANDRÉ", true},
        {"ANDRE%", "André", true},
        {"françois%", "FRANÇOIS", true},
        {"francois", "François", true},
        {"dup%", "Dupont", true},
        {"%pont", "Dupont", true},
        {"d_pont", "Dupont", true},
        {"dupont", "Dupont Jean", false},
        {"%ill%", "de Villiers", true},
        {"x%", "Dupont", false},
        {"%", "", true},
        {"_", "", false},
        {"%a%b%", "aXXbYY", true},
        {"%a%b", "aXXbYYc", false},
        {"d'a%", "D'Alembert", true},
    };
    for (const CasRecherche& c : cas) {
        SCOPED_TRACE(std::string(c.motif) + " / " + c.texte);
        EXPECT_EQ(ressemble(c.motif, c.texte), c.trouve);
    }
    // An escaped wildcard stands for itself.
    EXPECT_TRUE(ressemble("50\\%", "50%", U'\\'));
    // The C++ literal holds 50\%, so the last character must be a real percent sign and the 0 of
    // "500" is refused. Unescaped, the same pattern would accept it.
    EXPECT_FALSE(ressemble("50\\%", "500", U'\\'));
    EXPECT_TRUE(ressemble("a\\_b", "a_b", U'\\'));
    EXPECT_FALSE(ressemble("a\\_b", "axb", U'\\'));
}

class TriFrancais : public ::testing::Test {
protected:
    // The grade and the establishment go in first because each Personnel row refers to both by
    // code.
    void SetUp() override {
        Sql::executer(db(), QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé "
                                           "emploi], [Attribut Collectif], [Attribut Individuel]) "
                                           "VALUES (1, 'A', 'Professeur', 1000, 1500)"));
        Sql::executer(db(), QStringLiteral("INSERT INTO Etablissement (Numéro, Libelle, Ville) "
                                           "VALUES ('0690001A', 'Lycée Ampère', 'Lyon')"));
        // The INSERT gave no code, so the one assigned is read back as the highest in the table.
        const QVariant etablissement = Sql::valeur(
            db(), QStringLiteral("SELECT Max([Code établissement]) FROM Etablissement"));
        // The names go in out of order, so rows returned as inserted cannot pass. A plain byte
        // order would fail too, putting "de Villiers" and "Émery" after "Zola".
        for (const char* nom : {"Zola", "Émery", "Dupont", "de Villiers", "ANDRÉ", "FRANÇOIS"}) {
            Sql::executer(
                db(),
                QStringLiteral("INSERT INTO Personnel (Nom, Prénom, Etablissement, "
                               "Grade, Type_calcul, Début, Fin) VALUES (?, 'X', ?, 1, "
                               "1, ?, ?)"),
                {QString::fromUtf8(nom), etablissement, QDate(2024, 1, 1), QDate(2024, 12, 31)});
            // This must stay inside the loop: Max picks the person just inserted, so each one gets
            // a Consommations row. Run once after the loop, it would serve the last person alone.
            Sql::executer(db(), QStringLiteral("INSERT INTO Consommations ([Code personnel]) "
                                               "SELECT Max([Code personnel]) FROM Personnel"));
        }
    }

    const QSqlDatabase& db() const { return base.db(); }

    // Joins the first column in the order the rows arrive, so one text comparison checks both
    // which names are found and how they are sorted. No row gives an empty text.
    QString noms(const QString& sql, const QVariantList& valeurs = {}) {
        QStringList n;
        QSqlQuery q = Sql::executer(db(), sql, valeurs);
        while (q.next())
            n << q.value(0).toString();
        return n.join(QStringLiteral(", "));
    }

    BaseTemporaire base;
};

const char* const OrdreFrancais = "ANDRÉ, de Villiers, Dupont, Émery, FRANÇOIS, Zola";

TEST_F(TriFrancais, LesRequetesEnregistreesRangentParLettres) {
    // The outer SELECT has no ORDER BY, so the order seen here has to come from the saved queries
    // themselves.
    for (const char* vue : {"Decompte des prestations servies",
                            "Registre des prestations en nature", "Brouillon des relevés"}) {
        SCOPED_TRACE(vue);
        EXPECT_EQ(noms(QStringLiteral("SELECT Nom FROM [%1]").arg(QString::fromUtf8(vue))),
                  QString::fromUtf8(OrdreFrancais));
    }
    EXPECT_EQ(noms(QStringLiteral("select Nom from Personnel order by Nom;")),
              QString::fromUtf8(OrdreFrancais));
}

TEST_F(TriFrancais, RechercheEtEgaliteSansCasse) {
    const QString requete =
        QStringLiteral("SELECT Nom FROM Personnel WHERE Nom LIKE ? ESCAPE '\\' ORDER BY Nom");
    // The pattern is bound as a value, so accented text reaches LIKE unchanged. "%o%" finds three
    // names and also checks that they come back sorted.
    const std::pair<const char*, const char*> cas[] = {
        {"andré%", "ANDRÉ"},
        {"andre%", "ANDRÉ"},
        {"françois%", "FRANÇOIS"},
        {"francois%", "FRANÇOIS"},
        {"DE V%", "de Villiers"},
        {"e%", "Émery"},
        {"%o%", "Dupont, FRANÇOIS, Zola"},
    };
    for (const auto& [motif, attendu] : cas) {
        SCOPED_TRACE(motif);
        EXPECT_EQ(noms(requete, {QString::fromUtf8(motif)}), QString::fromUtf8(attendu));
    }
    // Plain equality ignores case as well, without going through LIKE.
    EXPECT_EQ(
        noms(QStringLiteral("SELECT Nom FROM Personnel WHERE Nom = ?"), {QStringLiteral("dupont")}),
        QStringLiteral("Dupont"));
}

// The working file stays readable by the stock sqlite3 tool, whose NOCASE
// and LIKE only know the unaccented letters.
TEST_F(TriFrancais, LisibleParLOutilSqlite3) {
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (outil.isEmpty())
        GTEST_SKIP() << "sqlite3 absent";
    QProcess p;
    // Each statement prints one line: "ok" from the integrity check, then 2, for "Dupont" and "de
    // Villiers".
    p.start(outil, {base.chemin(), QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM "
                                                  "[Decompte des prestations servies] WHERE Nom "
                                                  "LIKE 'd%';")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // simplified() turns the line breaks between the two results into single spaces, whatever the
    // platform's line ending.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).simplified(), QStringLiteral("ok 2"));
}

} // namespace
