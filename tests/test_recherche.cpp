/*
 * Drives the person search window through its own widgets, on a temporary database, and checks the
 * rows found, the person placed in the session and how many times the opening callback ran. The
 * fixture fills the staff table and shows the window; the tests then type a name, click the search
 * button and read the grid's model. The session is shared with the window, so it is reset before
 * and after each test. A search with one match opens the record at once, while several matches
 * wait for a double click or a button.
 */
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

class Recherche : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        // The staff rows below carry grade 1, so that grade is created first.
        Sql::executer(base.db(), QStringLiteral("INSERT INTO Grade ([Code grade]) VALUES (1)"));
        for (const char* nom :
             {"AAB", "AAC", "BBD", "D'ALEMBERT", "100% BIO", "ANDRÉ", "FRANÇOIS", "Émery"})
            Sql::executer(base.db(),
                          QStringLiteral("INSERT INTO Personnel (Nom, Grade) VALUES (?, 1)"),
                          {QString::fromUtf8(nom)});
        fenetre = std::make_unique<Recherche_personne>(base.db(), [this] { ++ouvertures; });
        fenetre->show();
    }
    void TearDown() override { Session::reinitialiser(); }

    // Searches as a user would and returns the row count. When a single row matches, the click
    // also opens the record, so ouvertures moves as a side effect. The widgets are looked up by
    // object name: after a rename findChild returns null, which is dereferenced here.
    int chercher(const char* texte) {
        fenetre->findChild<QLineEdit*>(QStringLiteral("recherche_nom"))
            ->setText(QString::fromUtf8(texte));
        fenetre->findChild<QPushButton*>(QStringLiteral("Recherche"))->click();
        return fenetre->grille()->model()->rowCount();
    }
    bool afficherActif() {
        return fenetre->findChild<QPushButton*>(QStringLiteral("Continuer"))->isEnabled();
    }
    // Column 2, counted from zero, is "Nom" in the order checked by QuatorzeColonnes.
    QString nomLigne(int ligne) {
        const QAbstractItemModel* m = fenetre->grille()->model();
        return m->data(m->index(ligne, 2)).toString();
    }

    // Declared before the window and so destroyed after it, because the window works on this
    // database.
    BaseTemporaire base;
    MessagesEnregistres messages;
    std::unique_ptr<Recherche_personne> fenetre;
    int ouvertures = 0;
};

TEST_F(Recherche, QuatorzeColonnes) {
    const QStringList attendu = {QStringLiteral("Code personnel"),
                                 QStringLiteral("Civilité"),
                                 QStringLiteral("Nom"),
                                 QStringLiteral("Prénom"),
                                 QStringLiteral("Etablissement"),
                                 QStringLiteral("Concession"),
                                 QStringLiteral("Grade"),
                                 QStringLiteral("Insee"),
                                 QStringLiteral("Valeur locative brut"),
                                 QStringLiteral("Dépassement plafond"),
                                 QStringLiteral("Abattement"),
                                 QStringLiteral("Début"),
                                 QStringLiteral("Fin"),
                                 QStringLiteral("Radiateur")};
    QStringList titres;
    const QAbstractItemModel* m = fenetre->grille()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        titres << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titres, attendu);
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Recherche d'une personne"));
}

TEST_F(Recherche, DebutDuNom) {
    EXPECT_EQ(chercher("AA"), 2);
    EXPECT_EQ(nomLigne(0), QStringLiteral("AAB"));
    EXPECT_EQ(nomLigne(1), QStringLiteral("AAC"));
    EXPECT_TRUE(afficherActif());
    EXPECT_EQ(ouvertures, 0);

    EXPECT_EQ(chercher("ZZ"), 0);
    EXPECT_FALSE(afficherActif());

    // An empty text filters nothing: the eight names of SetUp come back, and with several matches
    // no record opens.
    EXPECT_EQ(chercher(""), 8);
    EXPECT_EQ(ouvertures, 0);
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(Recherche, UnSeulResultatOuvreLaFiche) {
    const QVariant code = Sql::valeur(
        base.db(), QStringLiteral("Select [Code personnel] from Personnel where Nom = 'BBD'"));
    EXPECT_EQ(chercher("BB"), 1);
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(Session::courante().Personne_courante, code);
}

// Typed text is a value: apostrophes and % are letters of the name.
TEST_F(Recherche, ApostropheEtPourcentSontDesLettres) {
    EXPECT_EQ(chercher("D'"), 1);
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(chercher("100%"), 1);
    // As a wildcard, % would match all eight names. As a letter it matches none, since "100% BIO"
    // has it in fourth place and the search compares the start of the name.
    EXPECT_EQ(chercher("%"), 0);
    // As a wildcard, _ would let this find AAB and AAC.
    EXPECT_EQ(chercher("_A"), 0);
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(Recherche, DoubleClicOuAfficherOuvrentLaLigneCourante) {
    const QVariant aac = Sql::valeur(
        base.db(), QStringLiteral("Select [Code personnel] from Personnel where Nom = 'AAC'"));
    chercher("AA");
    fenetre->grille()->selectRow(1);
    // The signal is emitted directly, without a mouse event; selectRow has already made AAC, the
    // second row, the current one.
    emit fenetre->grille()->doubleClicked(fenetre->grille()->currentIndex());
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(Session::courante().Personne_courante, aac);

    // Two matches open nothing by themselves, so the count goes from 1 to 2 through the button
    // alone.
    chercher("AA");
    fenetre->grille()->selectRow(1);
    fenetre->findChild<QPushButton*>(QStringLiteral("Continuer"))->click();
    EXPECT_EQ(ouvertures, 2);
    EXPECT_EQ(Session::courante().Personne_courante, aac);
}

TEST_F(Recherche, AjouterDemandeUneCreation) {
    fenetre->findChild<QPushButton*>(QStringLiteral("Ajouter"))->click();
    EXPECT_EQ(ouvertures, 1);
    // For a creation the session holds this word in place of a personnel code.
    EXPECT_EQ(Session::courante().Personne_courante.toString(), QStringLiteral("Ajout"));
}

// Case and accents do not matter, as users type names without them.
TEST_F(Recherche, SansCasseNiAccents) {
    const std::pair<const char*, const char*> cas[] = {
        {"andré", "ANDRÉ"},       {"andre", "ANDRÉ"},       {"ANDRE", "ANDRÉ"},
        {"françois", "FRANÇOIS"}, {"francois", "FRANÇOIS"}, {"emery", "Émery"},
    };
    for (const auto& [texte, nom] : cas) {
        SCOPED_TRACE(texte);
        // The cases share one fixture, so without this reset the second case would count 2
        // openings.
        ouvertures = 0;
        EXPECT_EQ(chercher(texte), 1);
        EXPECT_EQ(nomLigne(0), QString::fromUtf8(nom));
        EXPECT_EQ(ouvertures, 1);
    }
}

} // namespace
