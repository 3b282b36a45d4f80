// The saved report queries on a small register: who each one lists, which
// invoices, and the names of its result columns, which the reports' selection
// formulas use.
#include "db/schemadef.h"
#include "db/sql.h"
#include "fixture.h"

#include <QDate>
#include <QSet>

namespace {

// GoogleTest messages and SCOPED_TRACE work with std::string here, so QString values pass through
// this UTF-8 conversion before they are compared or traced.
std::string texte(const QString& s) {
    return s.toStdString();
}

// These constants are the names of the saved queries themselves. lignes() pastes them between
// brackets into its SQL, so their spelling, accents included, has to follow the schema and not
// French usage.
const QString Brouillon = QStringLiteral("Brouillon des relevés");
const QString Decompte = QStringLiteral("Decompte des prestations servies");
const QString Registre = QStringLiteral("Registre des prestations en nature");
const QString Extrait = QStringLiteral("Extrait du registre des prestations en nature");
const QString Recapitulatif = QStringLiteral("Etat recapitulatif des avantages en natures");
const QString Recapitulatif2003 =
    QStringLiteral("Etat recapitulatif des avantages en natures 2003");
const QString ContratCop = QStringLiteral("Contrat cop");
const QString ContratCnas = QStringLiteral("Contrat cnas");

// The queries that list persons, each person at most once.
const QStringList VuesDePersonnes = {Brouillon,     Decompte,          Registre,   Extrait,
                                     Recapitulatif, Recapitulatif2003, ContratCop, ContratCnas};

// One person to insert together with the expected outcome. ajouter() stores everything except
// listeePar, which only the first test reads. That test finds its rows by nom, so a name must
// occur once in its table.
struct Personne {
    const char* nom;
    // In the table of the first test, 0 puts a person in Contrat cop and 1 to 5 put them in
    // Contrat cnas.
    QVariant typeCalcul;
    double attribut;
    // When false, ajouter() creates no Consommations row at all, which is how a join on the
    // readings is made to find nothing.
    bool consommations;
    QVariant grade;         // 1 or Null
    QVariant etablissement; // the establishment, or a code that matches none
    QStringList listeePar;  // the queries that list this person
};

class VuesDuRegistre : public ::testing::Test {
protected:
    // Runs before each test and lays down the one grade and the one establishment that persons
    // refer to. The grade is inserted with code 1 explicitly, so the tests can write 1 directly.
    void SetUp() override {
        executer(QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé emploi], "
                                "[Attribut Collectif], [Attribut Individuel]) VALUES (1, 'A', "
                                "'Professeur', 1000, 1500)"));
        executer(QStringLiteral("INSERT INTO Etablissement (Numéro, Libelle, Ville) VALUES "
                                "('0690001A', 'Lycée Ampère', 'Lyon')"));
        // The INSERT gives no code for the establishment, so the assigned one is read back. Max
        // finds it as long as the new row has the highest code.
        etablissement =
            Sql::valeur(db(), QStringLiteral("SELECT Max([Code établissement]) FROM Etablissement"))
                .toInt();
    }

    const QSqlDatabase& db() const { return base.db(); }

    // The values are listed in the order of the question marks in the SQL; statements without
    // parameters leave the list out.
    QSqlQuery executer(const QString& sql, const QVariantList& valeurs = {}) {
        return Sql::executer(db(), sql, valeurs);
    }

    // Inserts the person, plus one readings row if asked, and returns the person's code for use in
    // facturer().
    int ajouter(const Personne& p) {
        // The bound values follow the column list, not the field order of Personne: establishment
        // and grade come before the calculation type.
        executer(QStringLiteral("INSERT INTO Personnel (Nom, Prénom, Etablissement, Grade, "
                                "Type_calcul, Attribut, Début, Fin) VALUES (?, 'X', ?, ?, ?, ?, "
                                "?, ?)"),
                 {QString::fromUtf8(p.nom), p.etablissement, p.grade, p.typeCalcul, p.attribut,
                  QDate(2024, 1, 1), QDate(2024, 12, 31)});
        // Must run right after the INSERT, while the new person is still the one with the highest
        // code.
        const int code =
            Sql::valeur(db(), QStringLiteral("SELECT Max(Personnel.[Code personnel]) AS "
                                             "[MaxDeCode] FROM Personnel;"))
                .toInt();
        if (p.consommations)
            executer(QStringLiteral("INSERT INTO Consommations ([Code personnel], "
                                    "Edf_ancien_index, Edf_nouvel_index) VALUES (?, 100, 250)"),
                     {code});
        return code;
    }

    // An invalid regle means that the column is left out of the INSERT, so the invoice takes
    // whatever the table gives by default. This differs from passing false, which is a valid value
    // and is stored.
    void facturer(const QString& numero, int personne, const QVariant& regle) {
        if (regle.isValid())
            executer(QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                    "personnel], Mois, Loyer, Regle) VALUES (?, ?, 1, 400, ?)"),
                     {numero, personne, regle});
        else
            executer(QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture], [Numero "
                                    "personnel], Mois, Loyer) VALUES (?, ?, 1, 400)"),
                     {numero, personne});
    }

    // Counts rows instead of testing for existence, so a join that repeats a person shows up as 2.
    // The condition is inserted as SQL text, so callers write the quotes around their literals
    // themselves.
    int lignes(const QString& vue, const QString& condition) {
        return Sql::valeur(db(),
                           QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(vue, condition))
            .toInt();
    }

    // GoogleTest builds a new fixture object for each test, so every test works on its own base.
    BaseTemporaire base;
    int etablissement = 0;
};

TEST_F(VuesDuRegistre, PersonnesListeesSelonLesJointuresEtLeCalcul) {
    // A default-constructed QVariant is bound as Null.
    const QVariant sansGrade;
    const QVariant etab = etablissement;
    const QVariant etabInconnu = 99;
    // Everything except Contrat cop: the list expected for a person with readings, a grade, a
    // known establishment, an attribut of 100 and a calculation type from 1 to 5.
    const QStringList parCalcul = {Brouillon,     Decompte,          Registre,   Extrait,
                                   Recapitulatif, Recapitulatif2003, ContratCnas};
    // Calcul1 is the reference, and most other rows change one thing about it. Without readings
    // only Recapitulatif2003 and ContratCnas remain; type 0 loses Recapitulatif and swaps
    // ContratCnas for ContratCop; an attribut of 0 loses only Extrait; no grade leaves only
    // Recapitulatif2003; an unknown establishment leaves nothing.
    const Personne personnes[] = {
        {"SansReleves", 1, 100, false, 1, etab, {Recapitulatif2003, ContratCnas}},
        {"SansRelevesSansCalcul", 0, 100, false, 1, etab, {Recapitulatif2003, ContratCop}},
        {"SansCalcul",
         0,
         100,
         true,
         1,
         etab,
         {Brouillon, Decompte, Registre, Extrait, Recapitulatif2003, ContratCop}},
        {"Calcul1", 1, 100, true, 1, etab, parCalcul},
        {"Calcul2", 2, 100, true, 1, etab, parCalcul},
        {"Calcul3", 3, 100, true, 1, etab, parCalcul},
        {"Calcul4", 4, 100, true, 1, etab, parCalcul},
        {"Calcul5", 5, 100, true, 1, etab, parCalcul},
        {"OccupantPayant",
         1,
         0,
         true,
         1,
         etab,
         {Brouillon, Decompte, Registre, Recapitulatif, Recapitulatif2003, ContratCnas}},
        {"SansGrade", 1, 100, true, sansGrade, etab, {Recapitulatif2003}},
        {"EtablissementInconnu", 1, 100, true, 1, etabInconnu, {}},
    };
    // All persons are in place before the first count, so a query that mixed up rows of different
    // persons would give wrong counts.
    for (const Personne& p : personnes)
        ajouter(p);

    for (const Personne& p : personnes) {
        for (const QString& vue : VuesDePersonnes) {
            SCOPED_TRACE(std::string(p.nom) + " dans " + texte(vue));
            // Both directions are checked: a listed person must appear exactly once, and a person
            // not listed must give 0.
            EXPECT_EQ(lignes(vue, QStringLiteral("Nom = '%1'").arg(QString::fromUtf8(p.nom))),
                      p.listeePar.contains(vue) ? 1 : 0);
        }
    }
}

// Only the paid invoice 1-2 may be missing. B has neither grade nor readings and 1-3 is still
// expected, so the query must not depend on either.
TEST_F(VuesDuRegistre, FacturesNonRegleesDeToutesLesPersonnes) {
    const int a = ajouter({"A", 0, 0, true, 1, etablissement, {}});
    const int b = ajouter({"B", 1, 0, false, QVariant(), etablissement, {}});
    facturer(QStringLiteral("1-1"), a, false);
    facturer(QStringLiteral("1-2"), a, true);
    facturer(QStringLiteral("1-3"), b, false);
    facturer(QStringLiteral("1-4"), 999, false); // a person who no longer exists
    // Regle is left out of this INSERT, and the invoice is expected to count as unpaid.
    facturer(QStringLiteral("1-5"), b, QVariant());

    QStringList numeros;
    QSqlQuery q = executer(QStringLiteral("SELECT [Numero facture] FROM [Sous Etat facture loyer] "
                                          "ORDER BY [Numero facture]"));
    while (q.next())
        numeros << q.value(0).toString();
    // Comparing one joined string checks content, order and repetition together, and a failure
    // prints the whole list.
    EXPECT_EQ(texte(numeros.join(QStringLiteral(", "))), "1-1, 1-3, 1-4, 1-5");
}

// A person without a grade still gets invoices printed; only the receipt,
// which shows the post, leaves that person out.
TEST_F(VuesDuRegistre, FacturesSelonLesJointures) {
    const int a = ajouter({"A", 0, 0, true, 1, etablissement, {}});
    // B differs from A only in the missing grade, so any difference in the counts comes from that.
    const int b = ajouter({"B", 0, 0, true, QVariant(), etablissement, {}});
    facturer(QStringLiteral("1-1"), a, false);
    facturer(QStringLiteral("1-2"), b, false);
    struct Cas {
        QString vue;
        int lignesDeA;
        int lignesDeB;
    };
    const Cas cas[] = {
        {QStringLiteral("Etat facture loyer"), 1, 1},
        {QStringLiteral("Etat recap facture loyer"), 1, 1},
        {QStringLiteral("Etat quittance loyer"), 1, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(texte(c.vue));
        EXPECT_EQ(lignes(c.vue, QStringLiteral("Nom = 'A'")), c.lignesDeA);
        EXPECT_EQ(lignes(c.vue, QStringLiteral("Nom = 'B'")), c.lignesDeB);
    }
}

// What a row of the registers and invoices carries: the person's, the
// establishment's, the working year's and the invoice's values together.
TEST_F(VuesDuRegistre, ContenuDUneLigne) {
    // The code is kept because one of the expected values below is the person's own code.
    const int code = ajouter({"Dupont", 1, 100, true, 1, etablissement, {}});
    // An UPDATE changes existing rows only, so this relies on Constantes already having its row.
    executer(QStringLiteral("UPDATE Constantes SET Annee_en_cours = 2024"));
    facturer(QStringLiteral("2024-7"), code, false);
    struct Cas {
        QString vue;
        const char* colonne;
        // The type held here selects the comparison below: a QString is compared as text, anything
        // else as a number.
        QVariant attendu;
    };
    const Cas cas[] = {
        {Decompte, "Libelle", QStringLiteral("Lycée Ampère")},
        {Decompte, "Ville", QStringLiteral("Lyon")},
        {Decompte, "Annee_en_cours", 2024},
        {Decompte, "Edf_nouvel_index", 250},
        {Decompte, "Attribut Collectif", 1000},
        {Registre, "Libellé emploi", QStringLiteral("Professeur")},
        {Brouillon, "Edf_ancien_index", 100},
        {Recapitulatif, "Attribut", 100},
        {ContratCnas, "Code personnel", code},
        {QStringLiteral("Etat facture loyer"), "Numero facture", QStringLiteral("2024-7")},
        {QStringLiteral("Etat facture loyer"), "Loyer", 400},
        {QStringLiteral("Etat facture loyer"), "Ville", QStringLiteral("Lyon")},
        {QStringLiteral("Etat recap facture loyer"), "Regle", 0},
        {QStringLiteral("Etat quittance loyer"), "Libellé emploi", QStringLiteral("Professeur")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(texte(c.vue) + "." + c.colonne);
        QSqlQuery q = executer(QStringLiteral("SELECT [%1] FROM [%2] WHERE Nom = 'Dupont'")
                                   .arg(QString::fromUtf8(c.colonne), c.vue));
        // ASSERT stops the test here, since reading a value without a current row would be
        // meaningless.
        ASSERT_TRUE(q.next());
        // Numbers are compared as double, so an expected 1000 matches whether the column comes
        // back as an integer or as a real.
        if (c.attendu.typeId() == QMetaType::QString)
            EXPECT_EQ(q.value(0).toString(), c.attendu.toString());
        else
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.attendu.toDouble());
        // One person with one invoice and one readings row must give a single row, so a second one
        // means a join multiplies.
        EXPECT_FALSE(q.next());
    }
}

// The column names of a saved query's select list: the part after the last
// point outside brackets, brackets removed.
QStringList nomsDeLaListe(const QString& sql) {
    // 7 is the length of "SELECT " and 12 that of "DISTINCTROW ", each with its blank. The
    // keywords are searched in capitals, exactly as spelled here.
    qsizetype debut = sql.indexOf(QLatin1String("SELECT ")) + 7;
    if (sql.mid(debut).startsWith(QLatin1String("DISTINCTROW ")))
        debut += 12;
    // The list ends at the first " FROM " of the text, so no column name may contain that word in
    // capitals between blanks.
    const QString liste = sql.mid(debut, sql.indexOf(QLatin1String(" FROM ")) - debut);
    QStringList elements;
    QString courant;
    int crochets = 0;
    // Splits at commas outside brackets. For example "Personnel.Nom, [Factures loyer].[Numero
    // facture]" gives two elements, which the second loop reduces to "Nom" and "Numero facture".
    for (const QChar c : liste) {
        if (c == u'[')
            ++crochets;
        if (c == u']')
            --crochets;
        if (c == u',' && crochets == 0) {
            elements << courant.trimmed();
            courant.clear();
        } else {
            courant += c;
        }
    }
    // No comma follows the last element, so it is added after the loop.
    elements << courant.trimmed();
    QStringList noms;
    for (const QString& e : elements) {
        // Stays -1 when there is no table prefix; mid(point + 1) then starts at 0 and keeps the
        // whole element.
        qsizetype point = -1;
        crochets = 0;
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (e[i] == u'[')
                ++crochets;
            if (e[i] == u']')
                --crochets;
            if (e[i] == u'.' && crochets == 0)
                point = i;
        }
        QString nom = e.mid(point + 1);
        if (nom.startsWith(u'[') && nom.endsWith(u']'))
            nom = nom.mid(1, nom.size() - 2);
        noms << nom;
    }
    return noms;
}

TEST_F(VuesDuRegistre, ColonnesNommeesCommeDansLaListe) {
    // Goes through the schema's own list, so a query added there is checked without a change here.
    for (const Schema::VueDef& vue : Schema::vues()) {
        SCOPED_TRACE(texte(vue.nom));
        const QStringList colonnes = Sql::colonnes(db(), vue.nom);
        // Names and order must both agree between what the database reports and what the SQL text
        // says.
        EXPECT_EQ(texte(colonnes.join(QStringLiteral(", "))),
                  texte(nomsDeLaListe(vue.sql).join(QStringLiteral(", "))));
        // Compared in lower case, so two columns that differ only in capitals count as duplicates.
        QSet<QString> vus;
        for (const QString& c : colonnes) {
            EXPECT_FALSE(vus.contains(c.toLower())) << "en double : " << texte(c);
            vus.insert(c.toLower());
        }
    }
}

// The columns named by the reports' selection formulas, exactly as written
// there.
TEST_F(VuesDuRegistre, ColonnesDesFormulesDeSelection) {
    struct Cas {
        QString vue;
        QString colonne;
    };
    const Cas cas[] = {
        {Decompte, QStringLiteral("Attribut")},
        {Decompte, QStringLiteral("Libelle")},
        {Registre, QStringLiteral("Attribut")},
        {Registre, QStringLiteral("Libelle")},
        {Recapitulatif, QStringLiteral("Libelle")},
        {Recapitulatif, QStringLiteral("Rattachement")},
        {QStringLiteral("Etat facture chauffage"), QStringLiteral("Periode")},
        {QStringLiteral("Etat facture loyer"), QStringLiteral("Mois")},
        {QStringLiteral("Etat facture loyer"), QStringLiteral("Numero facture")},
        {QStringLiteral("Etat facture loyer"), QStringLiteral("Loyer lettre")},
        {QStringLiteral("Etat quittance loyer"), QStringLiteral("Mois")},
        {QStringLiteral("Etat recap facture loyer"), QStringLiteral("Regle")},
        {ContratCnas, QStringLiteral("Code personnel")},
        {ContratCop, QStringLiteral("Code personnel")},
        {QStringLiteral("Effectif_pondere"), QStringLiteral("Libelle")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(texte(c.vue) + "." + texte(c.colonne));
        // contains() on a string list is case-sensitive by default, so a column that differs only
        // in capitals fails.
        EXPECT_TRUE(Sql::colonnes(db(), c.vue).contains(c.colonne));
    }
}

} // namespace
