/*
 * Checks how the grades are read, edited and saved, and how a saved change reaches the allowance
 * of each person. The tests read rows with Grades::lire, change the list in memory and hand the
 * whole list to Grades::enregistrer, then compare the content of the base with an expected text or
 * with the text taken before. Two tests go through Reference::enregistrerEtRecalculer, which
 * receives the save as a callback and runs the recalculation with it. Amounts and codes travel as
 * text, in the notation of the current Session, so the session has to be set before rows are read
 * or typed.
 */
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/enregistrementrecalcul.h"
#include "reference/grades.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Grades::LigneGrade;

// The rows of a table as text, Null shown apart from an empty text: shows
// that a refused save left the table as it was.
QString contenu(const QSqlDatabase& db, const QString& requete) {
    QStringList lignes;
    QSqlQuery q = Sql::executer(db, requete);
    while (q.next()) {
        QStringList champs;
        for (int i = 0; i < q.record().count(); ++i)
            champs << (q.value(i).isNull() ? QStringLiteral("<Null>") : q.value(i).toString());
        lignes << champs.join(u'|');
    }
    // No newline ends the text, so an expected value is written without one after its last row; a
    // table without rows gives an empty text.
    return lignes.join(u'\n');
}

// Every column of the grades, named: a server numbers the rows of a table
// without a counter in one more column.
QString grades(const QSqlDatabase& db) {
    // The separator closes one bracket and opens the next, which keeps names with a space, such as
    // Code grade, quoted. Sorting by code makes the text independent of the order in which rows
    // were written.
    return contenu(
        db, QStringLiteral("SELECT [%1] FROM Grade ORDER BY [Code grade]")
                .arg(Sql::colonnes(db, QStringLiteral("Grade")).join(QStringLiteral("], ["))));
}

// The allowance of a grade for an occupancy, as the rule reads: whole months
// at a twelfth of the year's amount when the occupancy runs from a first to
// a last day of month, otherwise the days at the year's amount divided by
// the days of the year.
double attributAttendu(double allocation, const QDate& debut, const QDate& fin) {
    // From 1 January to 31 March at 2400 a year: (3 - 1 + 1) * 200 = 600. Only the months are
    // subtracted, so both dates must fall in the same year.
    if (debut.day() == 1 && fin.day() == fin.daysInMonth())
        return (fin.month() - debut.month() + 1) * (allocation / 12);
    // Both end days count, hence the + 1: from 10 to 20 January 2024 is 11 days, at 2400 / 366
    // each, about 72.13.
    return (debut.daysTo(fin) + 1) * (allocation / debut.daysInYear());
}

// A change of amounts saved with the recalculation: every person then holds
// the allowance of his grade and kind of heating for his occupancy.
TEST(Grades, MontantEnregistreRecalculeChaquePersonne) {
    BaseTemporaire base(80, 2024);
    Session::reinitialiser();
    MessagesEnregistres messages;
    // Takes the grade held by the most persons, so that the change of amounts reaches several of
    // them; the count at the end relies on it.
    const qint64 grade =
        Sql::valeur(base.db(), QStringLiteral("SELECT Grade FROM Personnel WHERE Grade <= 10 "
                                              "GROUP BY Grade ORDER BY Count(*) DESC"))
            .toLongLong();
    QList<LigneGrade> lignes = Grades::lire(base.db());
    // The row is found by codeLu, the number it was read with; code is the text a user may change.
    auto ligne = std::find_if(lignes.begin(), lignes.end(),
                              [&](const LigneGrade& l) { return l.codeLu == grade; });
    ASSERT_NE(ligne, lignes.end());
    // Built with the session's own decimal separator, so the text reads as 1500.5 whatever the
    // locale.
    ligne->attributCollectif =
        QStringLiteral("1500") + Session::courante().Separateur_decimal + QStringLiteral("5");
    ligne->attributIndividuel = QStringLiteral("2400");

    const Declarations::BilanTraitement bilan = Reference::enregistrerEtRecalculer(
        base.db(), [&] { Grades::enregistrer(base.db(), lignes); });
    EXPECT_FALSE(bilan.interrompu);
    EXPECT_TRUE(messages.recus.empty());

    // The inner join drops a person whose grade has no row; the final count of 80 would then fail.
    QSqlQuery q = Sql::executer(
        base.db(),
        QStringLiteral("SELECT P.Grade, P.[Code chauffage], P.Début, P.Fin, P.Attribut, "
                       "G.[Attribut Collectif], G.[Attribut Individuel] FROM Personnel P "
                       "INNER JOIN Grade G ON P.Grade = G.[Code grade]"));
    int duGrade = 0;
    int personnes = 0;
    while (q.next()) {
        const bool collectif = q.value(1).toInt() == 1;
        // Column 5 holds the collective amount and column 6 the individual one: the order of the
        // SELECT matters here.
        const double allocation = q.value(collectif ? 5 : 6).toDouble();
        if (q.value(0).toLongLong() == grade) {
            EXPECT_DOUBLE_EQ(allocation, collectif ? 1500.5 : 2400);
            ++duGrade;
        }
        const QDate debut = QDate::fromString(q.value(2).toString(), Qt::ISODate);
        const QDate fin = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        // A tolerance is needed because twelfths and daily rates are rounded, and the engine may
        // not compute them in the same order.
        EXPECT_NEAR(q.value(4).toDouble(), attributAttendu(allocation, debut, fin), 1e-6)
            << "grade " << q.value(0).toLongLong() << " du " << debut.toString().toStdString();
        ++personnes;
    }
    // Without these two counts, a query returning nothing would let the test pass with no person
    // checked.
    EXPECT_GT(duGrade, 1);
    EXPECT_EQ(personnes, 80);
}

// Grades 1 and 2 are used, 3 to 5 are not.
class GradesBase : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first: done after the locale, it would undo the comma and the euro sign
        // that the expected texts rely on.
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        executer("UPDATE Constantes SET Annee_en_cours = 2023");
        // Grade 3 has a Null amount where grades 4 and 5 have 0, so that a save confusing the two
        // shows.
        executer("INSERT INTO Grade ([Code grade], Categorie, [Libellé emploi], [Attribut "
                 "Collectif], [Attribut Individuel], type_logement) VALUES "
                 "(1, 'A', 'Proviseur', 1830, 2135, 'NAS'), "
                 "(2, 'B', 'Gestionnaire', 1234.56, 1525.5, 'NAS'), "
                 "(3, 'C', 'Agent', NULL, 900, NULL), "
                 "(4, 'C', 'Agent chef', 0, 0, 'COP'), "
                 "(5, 'B', 'Infirmière', 0, 0, 'COP')");
        // Two persons on grade 1 and one on grade 2: the refusal messages quote these numbers, in
        // the plural and in the singular.
        personne(QStringLiteral("ANDRE"), 1);
        personne(QStringLiteral("BLANC"), 1);
        personne(QStringLiteral("CLEMENT"), 2);
    }

    void executer(const char* sql, const QVariantList& valeurs = {}) {
        Sql::executer(base.db(), QString::fromUtf8(sql), valeurs);
    }

    // A person of the whole year 2023, with a sentinel allowance.
    void personne(const QString& nom, int grade, const QVariant& debut = QDate(2023, 1, 1)) {
        // A recalculation would replace 999: grade 1 with heating code 1 over the whole of 2023
        // gives 12 * (1830 / 12) = 1830. The start date is a QVariant so that a test can store
        // Null.
        executer("INSERT INTO Personnel (Nom, Grade, [Code chauffage], Début, Fin, [Valeur "
                 "locative brut], Radiateur, Type_calcul, Nombre_piece, Tranche_salaire, "
                 "Attribut) VALUES (?, ?, 1, ?, ?, 3650, 2, 0, 2, 1, 999)",
                 {nom, grade, debut, QDate(2023, 12, 31)});
    }

    QString attributs() {
        return contenu(base.db(), QStringLiteral("SELECT Nom, Attribut FROM Personnel ORDER BY "
                                                 "Nom"));
    }

    // GoogleTest builds a new fixture for each test, so no change passes from one test to the
    // next. The base must start without grades, since SetUp inserts codes 1 to 5.
    BaseTemporaire base;
    MessagesEnregistres messages;
};

TEST_F(GradesBase, LectureDansLaNotationDeLaSession) {
    const QList<LigneGrade> lignes = Grades::lire(base.db());
    ASSERT_EQ(lignes.size(), 5);
    EXPECT_EQ(lignes[1].codeLu, 2);
    EXPECT_EQ(lignes[1].code, QStringLiteral("2"));
    EXPECT_EQ(lignes[1].libelleEmploi, QStringLiteral("Gestionnaire"));
    EXPECT_EQ(lignes[1].attributCollectif, QStringLiteral("1234,56"));
    EXPECT_EQ(lignes[1].attributIndividuel, QStringLiteral("1525,5"));
    EXPECT_TRUE(lignes[2].attributCollectif.isEmpty());
}

// Rows deleted, updated, added, and two unused grades swapping their codes;
// the rows left untouched keep their values exactly, Null included.
TEST_F(GradesBase, EnregistreAjoutsModificationsEtSuppressions) {
    QList<LigneGrade> lignes = Grades::lire(base.db());
    lignes[0].categorie = QStringLiteral("A+");
    // The thousands space and the currency sign are accepted on input: the stored value is
    // 1900.25.
    lignes[0].attributCollectif = QStringLiteral("1 900,25 €");
    // Written one row after the other, the first of these codes would collide with the one still
    // in the table; codeLu still tells which row is which.
    lignes[2].code = QStringLiteral("4");
    lignes[3].code = QStringLiteral("3");
    lignes[3].typeLogement.clear();
    // Index 4 is grade 5, held by nobody, so its deletion is allowed.
    lignes.removeAt(4);
    LigneGrade nouvelle;
    // The spaces around the code are dropped. Further down, "12.5" is accepted with a point
    // although the session writes a comma, and the texts left empty are stored as Null.
    nouvelle.code = QStringLiteral(" 6 ");
    nouvelle.libelleEmploi = QStringLiteral("Professeur d'EPS");
    nouvelle.attributCollectif = QStringLiteral("0");
    nouvelle.attributIndividuel = QStringLiteral("12.5");
    lignes << nouvelle;

    Grades::enregistrer(base.db(), lignes);
    EXPECT_EQ(grades(base.db()), QStringLiteral("1|A+|Proviseur|1900.25|2135|NAS\n"
                                                "2|B|Gestionnaire|1234.56|1525.5|NAS\n"
                                                "3|C|Agent chef|0|0|<Null>\n"
                                                "4|C|Agent|<Null>|900|<Null>\n"
                                                "6|<Null>|Professeur d'EPS|0|12.5|<Null>"));
}

// One refused edit: nom ends the name of the test, modifier spoils a list just read, and message
// is a part of the expected description.
struct CasRefus {
    const char* nom;
    std::function<void(QList<LigneGrade>&)> modifier;
    const char* message;
};

// GoogleTest finds this function through the namespace of CasRefus, so it must stay beside the
// type; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const CasRefus& c, std::ostream* os) {
    *os << c.nom;
}

class EnregistrementGradesRefuse : public GradesBase,
                                   public ::testing::WithParamInterface<CasRefus> {};

// Each refusal names what is wrong, and nothing is written, not even the
// valid change made on another row.
TEST_P(EnregistrementGradesRefuse, RienNEstEcrit) {
    const QString avant = grades(base.db());
    QList<LigneGrade> lignes = Grades::lire(base.db());
    // Made before the case's own edit, because removing row 0 would shift the indexes.
    lignes[4].libelleEmploi = QStringLiteral("Infirmier");
    GetParam().modifier(lignes);
    try {
        Grades::enregistrer(base.db(), lignes);
        // This failure does not end the test, so the table is still compared below.
        ADD_FAILURE() << "enregistré";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(GetParam().message)))
            << e.description().toStdString();
    }
    EXPECT_EQ(grades(base.db()), avant);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EnregistrementGradesRefuse,
    ::testing::Values(
        CasRefus{"code_en_double", [](auto& l) { l[2].code = QStringLiteral("1"); },
                 "Code grade : le code 1 est donné aux lignes 1 et 3."},
        CasRefus{"code_vide", [](auto& l) { l[1].code = QStringLiteral(" "); },
                 "Code grade, ligne 2 : le code est obligatoire."},
        CasRefus{"code_pas_entier", [](auto& l) { l[3].code = QStringLiteral("4,5"); },
                 "Code grade, ligne 4 : « 4,5 » est refusé"},
        CasRefus{"code_hors_de_la_colonne", [](auto& l) { l[3].code = QStringLiteral("32768"); },
                 "Code grade, ligne 4 : « 32768 » est refusé"},
        CasRefus{"montant_pas_un_nombre",
                 [](auto& l) { l[0].attributCollectif = QStringLiteral("mille"); },
                 "Montant attribué pour un chauffage collectif, ligne 1 : « mille » n'est pas un "
                 "nombre."},
        CasRefus{"montant_negatif",
                 [](auto& l) { l[1].attributIndividuel = QStringLiteral("-10"); },
                 "Montant attribué pour un chauffage individuel, ligne 2 : « -10 » est refusé"},
        CasRefus{"texte_trop_long", [](auto& l) { l[0].libelleEmploi = QString(51, u'x'); },
                 "Libellé emploi, ligne 1 : le texte dépasse 50 caractères."},
        CasRefus{"grade_utilise_supprime", [](auto& l) { l.removeAt(0); },
                 "Le grade 1 est utilisé par 2 personnes : il ne peut pas être supprimé."},
        CasRefus{"code_change_d_un_grade_utilise", [](auto& l) { l[1].code = QStringLiteral("7"); },
                 "Le grade 2 est utilisé par 1 personne : son code ne peut pas devenir 7."}),
    [](const auto& info) { return std::string(info.param.nom); });

// A recalculation that stops on a person takes the grades' change back
// with it.
TEST_F(GradesBase, RecalculArreteRienNEstEcrit) {
    // Without a start date the recalculation cannot go on, and stops on this person.
    personne(QStringLiteral("DURAND"), 2, QVariant());
    const qint64 durand =
        Sql::valeur(base.db(), QStringLiteral("SELECT [Code personnel] FROM Personnel WHERE Nom "
                                              "= 'DURAND'"))
            .toLongLong();
    const QString avantGrades = grades(base.db());
    const QString avantAttributs = attributs();
    QList<LigneGrade> lignes = Grades::lire(base.db());
    // This change is valid by itself and concerns another grade than DURAND's, so only the stopped
    // recalculation can be what undoes it.
    lignes[0].attributCollectif = QStringLiteral("2000");
    const Declarations::BilanTraitement bilan = Reference::enregistrerEtRecalculer(
        base.db(), [&] { Grades::enregistrer(base.db(), lignes); });
    EXPECT_TRUE(bilan.interrompu);
    EXPECT_EQ(bilan.personne, QStringLiteral("DURAND (code %1)").arg(durand));
    EXPECT_EQ(grades(base.db()), avantGrades);
    EXPECT_EQ(attributs(), avantAttributs);
}

} // namespace
