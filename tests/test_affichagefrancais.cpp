// Numbers and dates the French way in the boxes and grids: a decimal comma,
// thousands grouped, amounts in full, dates as dd/MM/yyyy.
#include "benefits/ui/personnel.h"
#include "benefits/ui/recherchepersonne.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "messagesenregistres.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Person 1 gets known values in a French session; each test opens one window on them and reads the
// texts shown. The session is global, so it is reset before and after each test.
class AffichageFrancais : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session& s = Session::courante();
        s.appliquerLocale(QLocale(QLocale::French, QLocale::France));
        s.annee_en_cours = 2024;
        // The values cover the cases of the format: a decimal part (7.5), thousands with decimals
        // (1650.25) and without (1600). The name UNIQUE lets the grid test find the row.
        Sql::executer(base.db(),
                      QStringLiteral("UPDATE Personnel SET Nom = 'UNIQUE', Radiateur = 7.5, Icc = "
                                     "1650.25, [Icc precedent] = 1600, Abattement = 12.5, "
                                     "[Valeur locative brut] = 12029.73, [Dépassement plafond] "
                                     "= 0, Début = '2024-01-01', Fin = '2024-06-30' WHERE [Code "
                                     "personnel] = 1"));
    }
    void TearDown() override { Session::reinitialiser(); }

    BaseTemporaire base{3, 2024};
    MessagesEnregistres messages;
};

TEST_F(AffichageFrancais, FicheDuPersonnel) {
    // Set before the form is built and activated, so that it shows person 1.
    Session::courante().Personne_courante = qint64(1);
    Personnel fiche(base.db(), [] {});
    fiche.show();
    fiche.Form_Activate();
    const std::pair<const char*, const char*> attendus[] = {{"Radiateur", "7,5"},
                                                            {"Icc", "1 650,25"},
                                                            {"Icc_precedent", "1 600"},
                                                            {"Abattement", "12,5"}};
    for (const auto& [boite, texte] : attendus) {
        SCOPED_TRACE(boite);
        const auto* b = fiche.findChild<QLineEdit*>(QString::fromLatin1(boite));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(texte));
    }
    // Saved untouched, the values stay as stored.
    fiche.findChild<QPushButton*>(QStringLiteral("Enregistrer"))->click();
    // No message means the save raised no objection; the stored 1650.25 then shows that the
    // grouped text "1 650,25" was read back without loss.
    EXPECT_TRUE(messages.recus.empty());
    EXPECT_DOUBLE_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT Icc FROM Personnel WHERE "
                                                           "[Code personnel] = 1"))
                         .toDouble(),
                     1650.25);
}

TEST_F(AffichageFrancais, GrilleDeRecherche) {
    Recherche_personne recherche(base.db(), [] {});
    recherche.show();
    const QAbstractItemModel* m = recherche.grille()->model();
    // Stays -1 when no row has the name in column 2, which the assertion below catches before the
    // row is used.
    int ligne = -1;
    for (int i = 0; i < m->rowCount(); ++i) {
        if (m->data(m->index(i, 2)).toString() == QLatin1String("UNIQUE"))
            ligne = i;
    }
    ASSERT_GE(ligne, 0);
    // Finds the column by its heading, so the order of columns does not matter; a missing one
    // returns a text that no expectation matches.
    auto texte = [&](const char* colonne) {
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(colonne))
                return m->data(m->index(ligne, c)).toString();
        }
        return QStringLiteral("(colonne absente)");
    };
    EXPECT_EQ(texte("Valeur locative brut"), Session::courante().formatMonnaie(12029.73));
    // The line above would also pass if formatMonnaie itself were wrong; this one pins the digits,
    // and startsWith leaves the currency free.
    EXPECT_TRUE(texte("Valeur locative brut").startsWith(QStringLiteral("12 029,73")));
    EXPECT_EQ(texte("Début"), QStringLiteral("01/01/2024"));
    EXPECT_EQ(texte("Fin"), QStringLiteral("30/06/2024"));
    EXPECT_EQ(texte("Radiateur"), QStringLiteral("7,5"));
    EXPECT_EQ(texte("Abattement"), QStringLiteral("12,5"));
}

} // namespace
