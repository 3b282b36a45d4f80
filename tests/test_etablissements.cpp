/*
 * Checks how establishments and meter readings are created, read back, changed, refused and
 * deleted, on temporary bases. A record without a key is inserted and gets one; a record that
 * carries its key is rewritten in place. Refusals arrive as LogeraError, and where a write or a
 * deletion is refused the tests also look at the rows that remain. Small helpers build the records
 * and count rows in plain SQL, so that the result does not rest on the functions being tested. The
 * two suites share one fixture, which puts the session in French before a test and resets it
 * after.
 */
#include "common/logeraerror.h"
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "reference/etablissements.h"
#include "reference/indexgeneraux.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Etablissements::Chauffage;
using Etablissements::Fiche;
using IndexGeneraux::Releve;

// Takes the single value of a query as an integer; the values are bound to the question marks in
// order.
int compter(const BaseTemporaire& base, const QString& sql, const QVariantList& valeurs = {}) {
    return Sql::valeur(base.db(), sql, valeurs).toInt();
}

int etablissements(const BaseTemporaire& base) {
    return compter(base, QStringLiteral("SELECT Count(*) FROM Etablissement"));
}

// Counts the readings of one establishment over all energies, where IndexGeneraux::lire takes one
// energy at a time.
int relevesDe(const BaseTemporaire& base, int code) {
    return compter(base,
                   QStringLiteral("SELECT Count(*) FROM Index_generaux WHERE "
                                  "[Code établissement] = ?"),
                   {code});
}

// Every box filled with a text of its own, accents and apostrophes included.
Fiche ficheComplete(const QString& prefixe) {
    // The code is left unset, so saving this record creates a row. The running number makes the
    // texts differ from box to box (« Lycée d'été n°1 », « Lycée d'été n°2 » and so on), so two
    // columns swapped on writing or reading would show in a comparison. The apostrophe would break
    // a statement built by pasting texts together.
    Fiche f;
    int i = 0;
    for (const Etablissements::Champ& c : Etablissements::champs())
        f.textes.insert(c.colonne, QStringLiteral("%1 d'été n°%2").arg(prefixe).arg(++i));
    f.chauffage = Chauffage::Individuel;
    return f;
}

// Fills just the name and the link to the establishment, which is what a deletion has to look at.
void ajouterPersonnes(const BaseTemporaire& base, int etablissement, int nombre) {
    for (int i = 0; i < nombre; ++i)
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Personnel (Nom, Etablissement) VALUES (?, ?)"),
                      {QStringLiteral("Personne %1").arg(i), etablissement});
}

// Builds a reading without setting its key, so saving it adds a row. The index may be absent: a
// reading can hold a date and a comment alone.
Releve releve(int etablissement, int energie, const QDate& date, std::optional<double> index,
              const QString& commentaire = {}) {
    Releve r;
    r.etablissement = etablissement;
    r.energie = energie;
    r.date = date;
    r.index = index;
    r.commentaire = commentaire;
    return r;
}

// The session is one object shared by the whole process, hence the reset on both sides: a test
// neither inherits the locale of an earlier one nor leaves its own behind. French is needed for
// texts such as « 1 234,5 ». The alias below gives the same fixture a second suite name for the
// tests on readings.
class FicheEtablissement : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override { Session::reinitialiser(); }
};
using ReleveIndex = FicheEtablissement;

TEST_F(FicheEtablissement, EnregistrementPuisRelecture) {
    BaseTemporaire base;
    const Fiche premiere = ficheComplete(QStringLiteral("Lycée"));
    const int code = Etablissements::enregistrer(base.db(), premiere);
    EXPECT_GT(code, 0);
    // The record passed in is not changed by saving; the new key comes back as the return value
    // and has to be put in the expected copy before comparing.
    Fiche attendue = premiere;
    attendue.code = code;
    EXPECT_EQ(Etablissements::lire(base.db(), code), attendue);

    // A second new one gets a key of its own; the first is left alone.
    const int autre =
        Etablissements::enregistrer(base.db(), ficheComplete(QStringLiteral("Autre")));
    EXPECT_NE(autre, code);
    EXPECT_EQ(Etablissements::lire(base.db(), code), attendue);

    // A change rewrites the same row.
    attendue.textes[QStringLiteral("Nom signatiare")] = QStringLiteral("M. d'Alembert");
    // A box that is emptied must read back as empty. Qt holds a null string and an empty one to be
    // equal, so the comparison does not depend on which of them comes back.
    attendue.textes[QStringLiteral("Ville appartement")] = QString();
    attendue.chauffage = Chauffage::Collectif;
    EXPECT_EQ(Etablissements::enregistrer(base.db(), attendue), code);
    EXPECT_EQ(Etablissements::lire(base.db(), code), attendue);
    // Three saves but two rows: the last one was a change, not an insertion.
    EXPECT_EQ(etablissements(base), 2);
}

// The heating list shows only the two kinds; with no choice the stored
// value stays as it was.
TEST_F(FicheEtablissement, ChauffageSansChoixLaisseLaColonne) {
    // 7 stands for a stored value that is neither of the two kinds: it reads as no choice, just
    // like an empty column, yet must survive a save.
    const struct {
        const char* nom;
        QVariant stocke;
        std::optional<Chauffage> lu;
    } cas[] = {
        {"vide", QVariant(), std::nullopt},
        {"collectif", 1, Chauffage::Collectif},
        {"individuel", 2, Chauffage::Individuel},
        {"autre_valeur", 7, std::nullopt},
    };
    for (const auto& c : cas) {
        BaseTemporaire base;
        // Written in SQL because a Fiche has no way to carry a value such as 7.
        Sql::executer(base.db(),
                      QStringLiteral("INSERT INTO Etablissement (Libelle, [Code chauffage]) VALUES "
                                     "('Collège', ?)"),
                      {c.stocke});
        const int code = compter(base, QStringLiteral("SELECT Max([Code établissement]) FROM "
                                                      "Etablissement"));
        Fiche f = Etablissements::lire(base.db(), code);
        EXPECT_EQ(f.chauffage, c.lu) << c.nom;
        // Clears the choice even where 1 or 2 was read, so the four cases all save without one.
        // The change of town that follows gives the save something to write.
        f.chauffage.reset();
        f.textes[QStringLiteral("Ville")] = QStringLiteral("Brest");
        Etablissements::enregistrer(base.db(), f);
        EXPECT_EQ(
            Sql::valeur(base.db(), QStringLiteral("SELECT [Code chauffage] FROM Etablissement"))
                .toInt(),
            c.stocke.toInt())
            << c.nom;
        // Needed beside the integer check: toInt turns NULL into 0, so only this one tells an
        // empty column from a stored zero.
        EXPECT_EQ(
            Sql::valeur(base.db(), QStringLiteral("SELECT [Code chauffage] FROM Etablissement"))
                .isNull(),
            c.stocke.isNull())
            << c.nom;
    }
}

// Fifty characters fit in every box; one more is refused naming the box,
// on a creation as on a change, and nothing is written.
TEST_F(FicheEtablissement, TexteTropLongRefuse) {
    BaseTemporaire base;
    // Saved and read back, so that the reference has its key and can be compared directly with
    // later readings.
    const Fiche stockee = Etablissements::lire(
        base.db(), Etablissements::enregistrer(base.db(), ficheComplete(QStringLiteral("Lycée"))));
    for (const Etablissements::Champ& c : Etablissements::champs()) {
        const QString nom = c.colonne;
        Fiche longue = stockee;
        // Fifty accented letters take a hundred bytes in UTF-8: the limit counts characters, not
        // bytes.
        longue.textes[c.colonne] = QString(50, u'é');
        EXPECT_NO_THROW(Etablissements::enregistrer(base.db(), longue)) << nom.toStdString();
        // Puts the reference back, since the check after the refusal expects the stored row to
        // equal it.
        Etablissements::enregistrer(base.db(), stockee);

        longue.textes[c.colonne] = QString(51, u'x');
        // The order matters: the change goes first, while the record has its key; the second turn
        // drops the key for good and so tries a creation.
        for (const bool creation : {false, true}) {
            if (creation)
                longue.code.reset();
            try {
                Etablissements::enregistrer(base.db(), longue);
                ADD_FAILURE() << nom.toStdString() << " accepté";
            } catch (const LogeraError& e) {
                EXPECT_TRUE(e.description().startsWith(Etablissements::designation(c) +
                                                       QStringLiteral(" : ")))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("51")));
            }
            // The count would show a row added by the refused creation, and the reading below a
            // row altered by the refused change.
            EXPECT_EQ(etablissements(base), 1) << nom.toStdString();
            EXPECT_EQ(Etablissements::lire(base.db(), *stockee.code), stockee) << nom.toStdString();
        }
    }
}

TEST_F(FicheEtablissement, DesignationDesBoites) {
    QStringList noms;
    for (const Etablissements::Champ& c : Etablissements::champs())
        noms << Etablissements::designation(c);
    EXPECT_TRUE(noms.contains(QStringLiteral("RNE")));
    EXPECT_TRUE(noms.contains(QStringLiteral("Grade du chef d'étab.")));
    // Two columns share the box « Code postal - Ville », so the part in parentheses tells which
    // one is meant.
    EXPECT_TRUE(noms.contains(QStringLiteral("Code postal - Ville (code postal)")));
    EXPECT_TRUE(noms.contains(QStringLiteral("Code postal - Ville (ville)")));
    // removeDuplicates returns how many entries it took out. Zero means that no two boxes have the
    // same name, so a refusal points to one box without doubt.
    EXPECT_EQ(noms.removeDuplicates(), 0);
}

TEST_F(FicheEtablissement, ModificationDUnEtablissementSupprimeRefusee) {
    BaseTemporaire base;
    Fiche f = ficheComplete(QStringLiteral("Lycée"));
    // No establishment exists in this base, so the key points to nothing. Saving must then refuse
    // and not insert a row under that number, which the count below confirms.
    f.code = 42;
    EXPECT_THROW(Etablissements::enregistrer(base.db(), f), LogeraError);
    EXPECT_EQ(etablissements(base), 0);
    EXPECT_THROW(Etablissements::lire(base.db(), 42), LogeraError);
}

// An establishment that persons use stays, with its readings; the message
// says how many persons.
TEST_F(FicheEtablissement, SuppressionRefuseeQuandDesPersonnesLUtilisent) {
    // One and three cover the singular and the plural. The colon is part of the searched text, so
    // « 1 personnes : » would not match.
    const struct {
        int personnes;
        const char* attendu;
    } cas[] = {{1, "est utilisé par 1 personne :"}, {3, "est utilisé par 3 personnes :"}};
    for (const auto& c : cas) {
        BaseTemporaire base;
        const int code =
            Etablissements::enregistrer(base.db(), ficheComplete(QStringLiteral("Lycée")));
        // The reading is there to show a deletion that stopped halfway: if readings were removed
        // before the persons were checked, the count at the end would be 0.
        IndexGeneraux::enregistrer(base.db(), releve(code, 1, QDate(2024, 1, 1), 100));
        ajouterPersonnes(base, code, c.personnes);
        try {
            Etablissements::supprimer(base.db(), code);
            ADD_FAILURE() << "suppression acceptée";
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.attendu)))
                << e.description().toStdString();
            // The message must also name the establishment; the expected text is the one
            // ficheComplete gives to the second box.
            EXPECT_TRUE(e.description().contains(QStringLiteral("Lycée d'été n°2")));
        }
        EXPECT_EQ(etablissements(base), 1);
        EXPECT_EQ(relevesDe(base, code), 1);
    }
}

TEST_F(FicheEtablissement, SuppressionEmporteSesReleves) {
    BaseTemporaire base;
    const int garde = Etablissements::enregistrer(base.db(), ficheComplete(QStringLiteral("A")));
    const int supprime = Etablissements::enregistrer(base.db(), ficheComplete(QStringLiteral("B")));
    // Two energies for each of the two establishments: four readings, of which two must go and two
    // must stay.
    for (int code : {garde, supprime})
        for (int energie : {1, 5})
            IndexGeneraux::enregistrer(base.db(), releve(code, energie, QDate(2024, 3, 1), 10));
    // Attached to the establishment that is kept: a person on the other one would block the
    // deletion.
    ajouterPersonnes(base, garde, 1);

    Etablissements::supprimer(base.db(), supprime);
    EXPECT_THROW(Etablissements::lire(base.db(), supprime), LogeraError);
    EXPECT_EQ(relevesDe(base, supprime), 0);
    EXPECT_EQ(etablissements(base), 1);
    EXPECT_EQ(relevesDe(base, garde), 2);
}

TEST_F(ReleveIndex, RelevesParEnergieEtParDate) {
    BaseTemporaire base;
    const QDate mars(2024, 3, 1), janvier(2024, 1, 15);
    // March is saved before January, so the order expected below can come only from the dates. The
    // next two readings, of another energy and of another establishment, must not appear in the
    // list.
    IndexGeneraux::enregistrer(base.db(), releve(1, 5, mars, 2500.5, QStringLiteral("Cuve")));
    const qint64 premier = IndexGeneraux::enregistrer(base.db(), releve(1, 5, janvier, 1200));
    IndexGeneraux::enregistrer(base.db(), releve(1, 1, janvier, 80));
    IndexGeneraux::enregistrer(base.db(), releve(2, 5, janvier, 7));

    QList<Releve> gaz = IndexGeneraux::lire(base.db(), 1, 5);
    ASSERT_EQ(gaz.size(), 2);
    EXPECT_EQ(gaz[0].cle, premier);
    EXPECT_EQ(gaz[0].date, janvier);
    EXPECT_EQ(gaz[1].index, 2500.5);
    EXPECT_EQ(gaz[1].commentaire, QStringLiteral("Cuve"));
    EXPECT_EQ(IndexGeneraux::lire(base.db(), 1, 1).size(), 1);
    EXPECT_TRUE(IndexGeneraux::lire(base.db(), 1, 6).isEmpty());

    // A change keeps the reading's key; an empty index is stored as none.
    gaz[0].index.reset();
    gaz[0].commentaire = QStringLiteral("Compteur changé");
    // The key returned is the one the reading already had, which shows that the row was changed
    // and not replaced.
    EXPECT_EQ(IndexGeneraux::enregistrer(base.db(), gaz[0]), premier);
    EXPECT_EQ(IndexGeneraux::lire(base.db(), 1, 5)[0], gaz[0]);

    IndexGeneraux::supprimer(base.db(), premier);
    const QList<Releve> restants = IndexGeneraux::lire(base.db(), 1, 5);
    ASSERT_EQ(restants.size(), 1);
    EXPECT_EQ(restants[0].date, mars);
    EXPECT_EQ(IndexGeneraux::lire(base.db(), 2, 5).size(), 1);
}

TEST_F(ReleveIndex, ReleveRefuseSansRienEcrire) {
    // Each case has one thing wrong, so the column that opens the message can be foretold. The
    // energies 0 and 7 lie on either side of the values that the other tests store.
    const struct {
        const char* nom;
        Releve releve;
        const char* colonne;
    } cas[] = {
        {"sans_date", releve(1, 1, QDate(), 10), "Date saisie"},
        {"energie_0", releve(1, 0, QDate(2024, 1, 1), 10), "Energie"},
        {"energie_7", releve(1, 7, QDate(2024, 1, 1), 10), "Energie"},
        {"index_negatif", releve(1, 1, QDate(2024, 1, 1), -1), "Index"},
    };
    for (const auto& c : cas) {
        BaseTemporaire base;
        try {
            IndexGeneraux::enregistrer(base.db(), c.releve);
            ADD_FAILURE() << c.nom << " accepté";
        } catch (const LogeraError& e) {
            // The space after the name makes sure the column's full name was given, not a longer
            // word that begins the same way.
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.colonne) + u' '))
                << c.nom << " : " << e.description().toStdString();
        }
        EXPECT_EQ(compter(base, QStringLiteral("SELECT Count(*) FROM Index_generaux")), 0) << c.nom;
    }
}

TEST_F(ReleveIndex, IndexSaisi) {
    // Blank text means that there is no index, whereas « 0 » is a true reading of zero; the
    // optional keeps the two apart. « 1 234,5 » gives 1234.5, with the space as thousands
    // separator and the comma as decimal sign.
    const struct {
        const char* texte;
        std::optional<double> attendu;
    } acceptes[] = {{"", std::nullopt}, {"  ", std::nullopt}, {"1 234,5", 1234.5}, {"0", 0.0}};
    for (const auto& c : acceptes)
        EXPECT_EQ(IndexGeneraux::lireIndex(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
    // « -3 » is a well-formed number, refused for its sign, as a negative index is on saving. «
    // 12a » shows that the text must be a number to its end: the leading 12 is not enough.
    for (const char* refuse : {"abc", "-3", "12a"}) {
        try {
            IndexGeneraux::lireIndex(QString::fromUtf8(refuse));
            ADD_FAILURE() << refuse << " accepté";
        } catch (const LogeraError& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Index : ")))
                << e.description().toStdString();
        }
    }
}

} // namespace
