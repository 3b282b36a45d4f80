// The schema of a new database: tables, columns and their types, the single
// rows, defaults, zero-length texts, the grade relation and the saved
// queries; then the description of older versions and version order.
#include "common/logeraerror.h"
#include "db/schemadef.h"
#include "db/sql.h"
#include "fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cctype>
#include <map>
#include <memory>

namespace {

// Values pass through here before a comparison so that a failure prints readable text. toStdString
// gives UTF-8, the same encoding that fromUtf8 expects when the literals of the tables below are
// turned into QString.
std::string texte(const QString& s) {
    return s.toStdString();
}

// A test name made of the letters and digits of a table or view name.
std::string nomDeTest(const ::testing::TestParamInfo<std::string>& info) {
    // The parameter is const, so the replacement works on a copy. GoogleTest accepts ASCII
    // letters, digits and underscores in a parameterized name and needs the names of one suite to
    // differ: "Factures loyer" becomes "Factures_loyer".
    std::string nom = info.param;
    for (char& c : nom) {
        // The cast matters where char is signed: bytes of an accented UTF-8 letter would be
        // negative there, and isalnum is undefined for such values. The loop goes byte by byte, so
        // in the default C locale an "é", two bytes long, gives two underscores.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return nom;
}

// One column as SQLite declares it.
struct ColonneDeclaree {
    // The type word exactly as written in CREATE TABLE. SQLite keeps it as text, which lets the
    // tests tell SHORT from LONG although both get the same numeric affinity.
    QString type;
    // The SQL text of the default expression, not its value: a default of zero reads "0". It is a
    // null string when the column declares no default.
    QString defaut;
    // True when the column belongs to the primary key, alone or with others.
    bool cle = false;
};

// Reads the columns back from the database itself, so the result is independent of the schema
// description it is compared with. An unknown table gives an empty map, not an error. The map
// sorts by name and loses the declared order; callers who need that order pass a list, which is
// appended to and not cleared first.
std::map<QString, ColonneDeclaree> colonnesDeclarees(const QSqlDatabase& db, const QString& table,
                                                     QStringList* ordre = nullptr) {
    std::map<QString, ColonneDeclaree> r;
    QSqlQuery q = Sql::executer(
        db, QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?)"), {table});
    while (q.next()) {
        // pk is 0 outside the primary key and otherwise the position in it counted from 1, hence
        // the test for greater than zero.
        r[q.value(0).toString()] = {q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toInt() > 0};
        if (ordre)
            *ordre << q.value(0).toString();
    }
    return r;
}

// The declared type each Jet type is stored under.
QString typeAttendu(Schema::TypeJet type) {
    using T = Schema::TypeJet;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a Jet type is added.
    switch (type) {
    case T::Texte:
        return QStringLiteral("TEXT");
    case T::Double:
        return QStringLiteral("DOUBLE");
    case T::Simple:
        return QStringLiteral("SINGLE");
    case T::Court:
        return QStringLiteral("SHORT");
    // A counter shares the word INTEGER because SQLite numbers a single-column key by itself only
    // when the declared type is exactly INTEGER; LONG would not do.
    case T::Entier:
    case T::Compteur:
        return QStringLiteral("INTEGER");
    case T::Long:
        return QStringLiteral("LONG");
    case T::Bit:
        return QStringLiteral("BIT");
    case T::DateHeure:
        return QStringLiteral("DATETIME");
    case T::Date:
        return QStringLiteral("DATE");
    }
    // Reached only for a value outside the cases above. The empty text then differs from whichever
    // type word the column declares, and the comparison fails.
    return {};
}

// One new, empty database shared by the read-only checks.
class NouvelleBase : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, not once per test. The two parameterized fixtures
    // derived below inherit it, so each of those suites builds its own database and drops it at
    // the end; suites run one after another, so one static pointer is enough.
    static void SetUpTestSuite() { s_base = std::make_unique<BaseTemporaire>(); }
    static void TearDownTestSuite() { s_base.reset(); }
    // Valid only between SetUpTestSuite and TearDownTestSuite. Tests that insert or update must
    // create their own BaseTemporaire instead, since a change made here would be seen by the later
    // tests of the suite.
    static const QSqlDatabase& db() { return s_base->db(); }
    static std::unique_ptr<BaseTemporaire> s_base;
};
std::unique_ptr<BaseTemporaire> NouvelleBase::s_base;

// WithParamInterface is added to the fixture rather than using TestWithParam, which derives from
// Test itself and would bring in a second Test base.
class TableDeLaNouvelleBase : public NouvelleBase,
                              public ::testing::WithParamInterface<std::string> {};

// Compares both ways: the described columns are looked up in the database with their type and key
// flag, then the two counts must agree, which exposes a column that exists only in the database.
TEST_P(TableDeLaNouvelleBase, ColonnesDuSchemaAvecLeurType) {
    const Schema::TableDef& def = Schema::table(QString::fromStdString(GetParam()));
    QStringList ordre;
    const std::map<QString, ColonneDeclaree> declarees = colonnesDeclarees(db(), def.nom, &ordre);
    // Stops early when the table is missing; otherwise the same cause would be reported again by
    // the column checks.
    ASSERT_FALSE(declarees.empty()) << "table absente";

    int presentes = 0;
    for (const Schema::ColonneDef& c : def.colonnes) {
        // The description also holds columns that do not exist at the current version, such as
        // those replaced at 10.2. They must neither be looked up nor counted.
        if (!c.presente(Schema::VersionCourante))
            continue;
        ++presentes;
        SCOPED_TRACE(texte(c.nom));
        const auto it = declarees.find(c.nom);
        // This has to be an ASSERT because the iterator is dereferenced just after.
        ASSERT_NE(it, declarees.end()) << "colonne absente";
        EXPECT_EQ(texte(it->second.type), texte(typeAttendu(c.type)));
        EXPECT_EQ(it->second.cle, c.cle);
    }
    EXPECT_EQ(static_cast<int>(declarees.size()), presentes) << "colonnes en trop";

    // In the order the versions added them, as in an upgraded database.
    double precedente = Schema::Initiale;
    // Adding a column to an existing SQLite table puts it last, so a new table must follow the
    // same order to match an upgraded one. Columns of one version may come in either order: 1.5,
    // 1.5, 2.0 passes, while 2.0 followed by 1.5 fails.
    for (const QString& nom : ordre) {
        const Schema::ColonneDef* c = def.colonne(nom);
        // Protects the dereferences that follow when the database holds a column the description
        // does not know.
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->depuis, precedente) << texte(nom);
        precedente = c->depuis;
    }
}

// The list is computed when GoogleTest registers the tests, before a suite has opened its
// database, so the names have to come from the description. A table added there gets its test
// without a change here.
INSTANTIATE_TEST_SUITE_P(Schema, TableDeLaNouvelleBase, ::testing::ValuesIn([] {
                             std::vector<std::string> noms;
                             for (const Schema::TableDef& t : Schema::tables())
                                 noms.push_back(texte(t.nom));
                             return noms;
                         }()),
                         nomDeTest);

// Compares whole name lists, so a missing table and an extra one both show up in the failure text.
// The LIKE filter leaves out the tables SQLite creates for itself, whose names begin with sqlite.
TEST_F(NouvelleBase, TablesDuSchemaEtRienDAutre) {
    QStringList attendues;
    for (const Schema::TableDef& t : Schema::tables())
        attendues << t.nom;
    attendues.sort();
    QStringList presentes;
    QSqlQuery q = Sql::executer(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                     "'table' AND name NOT LIKE 'sqlite%' ORDER "
                                                     "BY name"));
    while (q.next())
        presentes << q.value(0).toString();
    // Sorted again in Qt although the query has an ORDER BY: both lists must follow the same
    // collation before they are joined and compared.
    presentes.sort();
    EXPECT_EQ(texte(presentes.join(QStringLiteral(", "))),
              texte(attendues.join(QStringLiteral(", "))));
    // A fixed count, because the comparison above would still pass if a table vanished from both
    // the description and the database.
    EXPECT_EQ(attendues.size(), 12);
}

// Types the program relies on, written out here rather than read from the
// schema description.
TEST_F(NouvelleBase, TypesDeColonnesConnus) {
    struct Cas {
        const char* table;
        const char* colonne;
        const char* type;
    };
    // Literal expectations catch a mistake made in the description itself, which the test that
    // reads its types from there would accept. A type word changed on purpose has to be changed
    // here too.
    const Cas cas[] = {
        {"Systeme", "Version de la base", "DOUBLE"},
        {"Systeme", "date_derniere_sauvegarde", "DATETIME"},
        {"Constantes", "Limite paiement", "SHORT"},
        {"Constantes", "Plafond securite sociale", "SINGLE"},
        {"Constantes", "Mde_calc_date_limit_paiment_fix", "BIT"},
        {"Personnel", "Code personnel", "INTEGER"},
        {"Personnel", "Prénom", "TEXT"},
        {"Personnel", "Début", "DATETIME"},
        {"Personnel", "Type_calcul", "INTEGER"},
        {"Personnel", "Date_derogation", "DATE"},
        {"Personnel", "soumis_teom", "BIT"},
        {"Personnel", "Icc precedent", "SINGLE"},
        {"Consommations", "Edf_hc_nouvel_index", "DOUBLE"},
        {"Etablissement", "Code établissement", "INTEGER"},
        {"Etablissement", "Numéro", "TEXT"},
        {"Grade", "Libellé emploi", "TEXT"},
        {"Factures loyer", "Numero Auto", "INTEGER"},
        {"Factures loyer", "Regle", "BIT"},
        {"Factures loyer", "Montant chauffage", "SINGLE"},
        {"Declaration_fiscale", "Tranche_8_Piece_x", "DOUBLE"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.table) + "." + c.colonne);
        const auto declarees = colonnesDeclarees(db(), QString::fromUtf8(c.table));
        const auto it = declarees.find(QString::fromUtf8(c.colonne));
        ASSERT_NE(it, declarees.end());
        EXPECT_EQ(texte(it->second.type), std::string(c.type));
    }
    // The counters are the keys, numbered by the database.
    for (const char* table : {"Personnel", "Etablissement", "Factures loyer"}) {
        SCOPED_TRACE(table);
        // Exactly one key column is required, since SQLite assigns the number itself only when the
        // key is a single INTEGER column.
        int cles = 0;
        for (const auto& [nom, c] : colonnesDeclarees(db(), QString::fromUtf8(table)))
            cles += c.cle ? 1 : 0;
        EXPECT_EQ(cles, 1);
    }
}

// Checks both halves of each replacement: the old name must be gone and the new one present. The
// version cases further down place the switch between 10.1 and 10.2.
TEST_F(NouvelleBase, ColonnesRemplaceesEnDixDeuxAbsentes) {
    const auto constantes = colonnesDeclarees(db(), QStringLiteral("Constantes"));
    for (const char* ancienne :
         {"Mode_calcul_date_limite_paiement_fixe", "Regularisation_facture_independante"}) {
        SCOPED_TRACE(ancienne);
        EXPECT_EQ(constantes.count(QString::fromUtf8(ancienne)), 0u);
    }
    for (const char* nouvelle : {"Mde_calc_date_limit_paiment_fix", "Regul_facture_independant"}) {
        SCOPED_TRACE(nouvelle);
        EXPECT_EQ(constantes.count(QString::fromUtf8(nouvelle)), 1u);
    }
}

// The program can read these tables without a WHERE clause only if they hold exactly one row. The
// rest of the test checks the version, the year and the deadline stored in that row.
TEST_F(NouvelleBase, TablesAUneSeuleLigne) {
    for (const char* table : {"Systeme", "Constantes", "Declaration_fiscale"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(
            Sql::valeur(db(),
                        QStringLiteral("Select count(*) from [%1]").arg(QString::fromUtf8(table)))
                .toInt(),
            1);
    }
    EXPECT_DOUBLE_EQ(
        Sql::valeur(db(), QStringLiteral("Select [Version de la base] from Systeme")).toDouble(),
        10.2);
    QSqlQuery q =
        Sql::executer(db(), QStringLiteral("Select Annee_en_cours, [date limite] from Constantes"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2024);
    // Compared as text, which also fixes the stored form: year, month and day, with no time part.
    EXPECT_EQ(texte(q.value(1).toString()), "2024-12-31");
}

// A yes/no value is -1 or 0, never Null, from the first day.
TEST_F(NouvelleBase, InterrupteursDesLignesUniquesRenseignes) {
    for (const char* table : {"Systeme", "Constantes"}) {
        const Schema::TableDef& def = Schema::table(QString::fromUtf8(table));
        for (const Schema::ColonneDef& c : def.colonnes) {
            // Skips columns that do not exist at the current version, because selecting one of
            // them would make the query fail.
            if (c.type != Schema::TypeJet::Bit || !c.presente(Schema::VersionCourante))
                continue;
            SCOPED_TRACE(std::string(table) + "." + texte(c.nom));
            const QVariant v =
                Sql::valeur(db(), QStringLiteral("Select [%1] from [%2]").arg(c.nom, def.nom));
            // Must come before the range check: a Null QVariant converts to 0 and would pass as a
            // valid "no".
            ASSERT_FALSE(v.isNull());
            EXPECT_TRUE(v.toInt() == 0 || v.toInt() == -1) << v.toInt();
        }
    }
}

// The settings a new working year starts with, written out by hand.
TEST_F(NouvelleBase, ConstantesInitiales) {
    // Yes is written -1, as Jet stores it. "Intervalle_facturation" and "Intervalle facturation"
    // are two distinct columns, differing by an underscore and a space, and both must be filled.
    const std::pair<const char*, QVariant> attendus[] = {
        {"Forfait_annuel_evaluation", 492},
        {"Plafond securite sociale", 32184},
        {"Limite paiement", 30},
        {"Chauffage_prorata", -1},
        {"Indice_revenu_loyer", -1},
        {"Regularisation_facture", -1},
        {"nrj_commune", 0},
        {"Facturer_prestation", 0},
        {"Libelle charge", QStringLiteral("Avance sur charge")},
        {"Libelle_regularisation_charge", QStringLiteral("Régularisation des charges")},
        {"Libelle_eau", QStringLiteral("Eau froide")},
        {"Libelle_eau_2", QStringLiteral("Eau chaude")},
        {"Intervalle_facturation", QStringLiteral("Mensuel")},
        {"Intervalle facturation", QStringLiteral("Mensuel")},
        {"Unite_gaz", QStringLiteral("m3")},
    };
    QSqlQuery q = Sql::executer(db(), QStringLiteral("Select * from Constantes"));
    ASSERT_TRUE(q.next());
    for (const auto& [colonne, attendu] : attendus) {
        SCOPED_TRACE(colonne);
        const QVariant v = q.value(QString::fromUtf8(colonne));
        if (attendu.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), attendu.toString());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), attendu.toDouble());
    }
}

TEST_F(NouvelleBase, BaremeFiscalInitial) {
    // One entry per bracket, in bracket order: the amount for Piece_1, then the amount for
    // Piece_x.
    const struct {
        double piece1;
        double pieceX;
    } bareme[] = {{41, 22}, {47, 27},  {51, 32},   {58, 38},
                  {90, 86}, {102, 93}, {110, 109}, {119, 115}};
    QSqlQuery q = Sql::executer(db(), QStringLiteral("Select * from Declaration_fiscale"));
    ASSERT_TRUE(q.next());
    // Column names count from 1 and the array from 0. For n = 3 the columns are Tranche_3_Piece_1
    // and Tranche_3_Piece_x, compared with bareme[2], that is 51 and 32.
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Tranche_%1_Piece_1").arg(n)).toDouble(),
                         bareme[n - 1].piece1);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Tranche_%1_Piece_x").arg(n)).toDouble(),
                         bareme[n - 1].pieceX);
    }
    // Eight brackets with two amounts each make 16 columns, so the table holds nothing besides the
    // scale.
    EXPECT_EQ(q.record().count(), 16);
}

// A separate fixture class is needed because the parameters are view names here; its suite also
// gets its own database through the inherited setup.
class VuesDeLaNouvelleBase : public NouvelleBase,
                             public ::testing::WithParamInterface<std::string> {};

// Existence alone proves little: SQLite does not resolve the tables and columns named in a view
// when it is created, only when it is used. Selecting from the view brings out a wrong name; an
// empty result is fine.
TEST_P(VuesDeLaNouvelleBase, ExisteEtSExecute) {
    const QString vue = QString::fromStdString(GetParam());
    EXPECT_EQ(Sql::valeur(db(),
                          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' "
                                         "AND name = ?"),
                          {vue})
                  .toInt(),
              1);
    EXPECT_NO_THROW(Sql::executer(db(), QStringLiteral("SELECT * FROM [%1]").arg(vue)));
}

INSTANTIATE_TEST_SUITE_P(Schema, VuesDeLaNouvelleBase, ::testing::ValuesIn([] {
                             std::vector<std::string> noms;
                             for (const Schema::VueDef& v : Schema::vues())
                                 noms.push_back(texte(v.nom));
                             return noms;
                         }()),
                         nomDeTest);

// The count and the fifteen distinct names together mean that these views exist and no others. The
// names are written by hand, so renaming a view in the description alone makes this test fail.
TEST_F(NouvelleBase, QuinzeVuesNommees) {
    QStringList noms;
    QSqlQuery q = Sql::executer(
        db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
    while (q.next())
        noms << q.value(0).toString();
    EXPECT_EQ(noms.size(), 15);
    for (const char* nom :
         {"Brouillon des relevés", "Decompte des prestations servies",
          "Registre des prestations en nature", "Extrait du registre des prestations en nature",
          "Etat recapitulatif des avantages en natures", "Etat facture chauffage",
          "Etat facture loyer", "Etat recap facture loyer",
          "Etat recapitulatif des avantages en natures 2003", "Etat quittance loyer",
          "Contrat cnas", "Sous Etat facture loyer", "Contrat cop", "Effectif_pondere",
          "Relances des impayés"}) {
        EXPECT_TRUE(noms.contains(QString::fromUtf8(nom))) << nom;
    }
}

// Rows written by the program name only some columns; the others take the
// schema's defaults.
TEST(SchemaValeursParDefaut, LignesMinimales) {
    // A private database, because the test inserts rows. Each of the three tables receives a
    // single row, which is why the SELECT below needs no WHERE clause.
    BaseTemporaire base;
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Personnel (Nom) VALUES ('Martin')"));
    Sql::executer(base.db(),
                  QStringLiteral("INSERT INTO [Factures loyer] ([Numero facture]) VALUES ('1-1')"));
    Sql::executer(base.db(),
                  QStringLiteral("INSERT INTO Consommations ([Code personnel]) VALUES (1)"));
    struct Cas {
        const char* table;
        const char* colonne;
        double attendu;
    };
    // The two key columns are expected to be 1, the number SQLite gives to the first row of an
    // empty table. The other values come from column defaults, mostly 0, with 1 for "Code
    // chauffage", "Nombre_piece" and "Tranche_salaire".
    const Cas cas[] = {
        {"Personnel", "Code personnel", 1},
        {"Personnel", "Radiateur", 0},
        {"Personnel", "Code chauffage", 1},
        {"Personnel", "Nombre_piece", 1},
        {"Personnel", "Tranche_salaire", 1},
        {"Personnel", "Autres prestations", 0},
        {"Personnel", "Chauffage Prorata", 0},
        {"Personnel", "Charge", 0},
        {"Personnel", "Avance charge total", 0},
        {"Personnel", "Prix_edf", 0},
        {"Personnel", "Prix_edf_hc", 0},
        {"Personnel", "Prix_gaz", 0},
        {"Personnel", "Prix_eau", 0},
        {"Personnel", "surface", 0},
        {"Personnel", "Salaire", 0},
        {"Personnel", "soumis_teom", 0},
        {"Factures loyer", "Numero Auto", 1},
        {"Factures loyer", "Montant charge", 0},
        {"Factures loyer", "Regle", 0},
        {"Factures loyer", "Acompte", 0},
        {"Factures loyer", "Solde", 0},
        {"Factures loyer", "Total", 0},
        {"Factures loyer", "ligne_libre_loyer", 0},
        {"Consommations", "Edf_hc_ancien_index", 0},
        {"Consommations", "Edf_hc_nouvel_index", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.table) + "." + c.colonne);
        const QVariant v = Sql::valeur(
            base.db(), QStringLiteral("SELECT [%1] FROM [%2]")
                           .arg(QString::fromUtf8(c.colonne), QString::fromUtf8(c.table)));
        ASSERT_FALSE(v.isNull());
        EXPECT_DOUBLE_EQ(v.toDouble(), c.attendu);
    }
}

// Zero-length text and Null are different things here: a person may be stored without a name, as
// NomAbsent shows, but not with an empty one.
TEST(SchemaTexteVide, AdmisSeulementOuPrevu) {
    BaseTemporaire base;
    struct Cas {
        const char* nom;
        const char* instruction;
        bool admis;
    };
    // The cases run in order on one database, and accepted rows stay. Grade 7 is therefore
    // inserted only once, and the cases that need a name can reuse 'A' because names may repeat.
    const Cas cas[] = {
        {"NomDeLaPersonne", "INSERT INTO Personnel (Nom) VALUES ('')", false},
        {"PrenomDeLaPersonne", "INSERT INTO Personnel (Nom, Prénom) VALUES ('A', '')", false},
        {"NomAbsent", "INSERT INTO Personnel (Prénom) VALUES ('Anne')", true},
        {"Insee", "INSERT INTO Personnel (Nom, Insee) VALUES ('A', '')", true},
        {"NumeroAppartement", "INSERT INTO Personnel (Nom, [Numero appartement]) VALUES ('A', '')",
         true},
        {"Commentaire", "INSERT INTO Personnel (Nom, Commentaire) VALUES ('A', \"\")", true},
        {"AdresseDuLogementAjouteeEnHuitUn",
         "INSERT INTO Personnel (Nom, Adresse_appartement) VALUES ('A', '')", true},
        {"LibelleEtablissement", "INSERT INTO Etablissement (Libelle) VALUES ('')", true},
        {"NomSignataire", "INSERT INTO Etablissement ([Nom signatiare]) VALUES ('')", true},
        {"LibelleLibreFactureLoyer",
         "INSERT INTO [Factures loyer] ([Numero facture], [libelle libre]) VALUES ('1-1', '')",
         true},
        {"LibelleLibreFactureChauffage",
         "INSERT INTO [Factures chauffage] ([Numero facture], [libelle libre]) VALUES ('1-1', '')",
         true},
        {"MontantTeomEnLettres",
         "INSERT INTO [Factures TEOM] ([Numero facture], [Montant TEOM lettre]) VALUES ('1', '')",
         true},
        {"NumeroDeFactureLoyer", "INSERT INTO [Factures loyer] ([Numero facture]) VALUES ('')",
         false},
        {"LibelleEmploi", "INSERT INTO Grade ([Code grade], [Libellé emploi]) VALUES (7, '')",
         true},
        {"UniteGaz", "UPDATE Constantes SET Unite_gaz = ''", true},
        {"LibelleCharge", "UPDATE Constantes SET [Libelle charge] = ''", true},
        {"NomUtilisateur", "INSERT INTO Utilisateur (Code, Nom) VALUES (1, '')", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A refusal must arrive as LogeraError, the program's own exception; another exception
        // type fails the case just as silence would.
        if (c.admis)
            EXPECT_NO_THROW(Sql::executer(base.db(), QString::fromUtf8(c.instruction)));
        else
            EXPECT_THROW(Sql::executer(base.db(), QString::fromUtf8(c.instruction)), LogeraError);
    }
}

// The grades relation is enforced; the others are not (a person may point at
// a missing establishment, and deleting a person leaves his invoices).
TEST(SchemaRelationGradePersonnel, AppliqueeDansLOrdre) {
    BaseTemporaire base;
    // Grade 1 will be used by a person and grade 2 left unused, so that both outcomes of a
    // deletion can be tried.
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Grade ([Code grade]) VALUES (1)"));
    Sql::executer(base.db(), QStringLiteral("INSERT INTO Grade ([Code grade]) VALUES (2)"));
    struct Etape {
        const char* nom;
        const char* instruction;
        bool admise;
    };
    // The order matters, since later steps rely on the rows left by earlier ones. 'A' must still
    // hold grade 1 when its deletion is tried, and must exist when the invoice is made from her
    // row. A Null grade is accepted because a foreign key does not check Null.
    const Etape etapes[] = {
        {"PersonneAvecGradeExistant", "INSERT INTO Personnel (Nom, Grade) VALUES ('A', 1)", true},
        {"PersonneAvecGradeInexistant", "INSERT INTO Personnel (Nom, Grade) VALUES ('B', 99)",
         false},
        {"PersonneSansGrade", "INSERT INTO Personnel (Nom, Grade) VALUES ('C', NULL)", true},
        {"GradeChangePourUnInexistant", "UPDATE Personnel SET Grade = 99 WHERE Nom = 'A'", false},
        {"SuppressionDUnGradeUtilise", "DELETE FROM Grade WHERE [Code grade] = 1", false},
        {"SuppressionDUnGradeInutilise", "DELETE FROM Grade WHERE [Code grade] = 2", true},
        {"EtablissementInexistant", "INSERT INTO Personnel (Nom, Etablissement) VALUES ('D', 99)",
         true},
        {"FactureDUnePersonne",
         "INSERT INTO [Factures loyer] ([Numero facture], [Numero personnel]) SELECT '1-1', "
         "[Code personnel] FROM Personnel WHERE Nom = 'A'",
         true},
        {"SuppressionDUnePersonneAvecFacture", "DELETE FROM Personnel WHERE Nom = 'A'", true},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.nom);
        if (e.admise)
            EXPECT_NO_THROW(Sql::executer(base.db(), QString::fromUtf8(e.instruction)));
        else
            EXPECT_THROW(Sql::executer(base.db(), QString::fromUtf8(e.instruction)), LogeraError);
    }
    // A refused insert must leave nothing behind, so 'B' is not there.
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM Personnel WHERE Nom = "
                                                    "'B'"))
                  .toInt(),
              0);
    // Two grades were inserted; the unused grade 2 was deleted and grade 1 was kept by the
    // refusal, which leaves one.
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM Grade")).toInt(), 1);
    // The invoice outlives the person. The count also proves that it was created, because INSERT
    // with SELECT succeeds without adding a row when nobody matches.
    EXPECT_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Factures loyer]")).toInt(), 1);
}

// A table as it stood at an older version, made on an empty database.
class TableAncienne : public ::testing::Test {
protected:
    void SetUp() override {
        // A named connection leaves Qt's default connection alone. The in-memory database exists
        // only while this connection is open, so each test starts from nothing.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom());
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.open());
    }
    void TearDown() override {
        m_db.close();
        // The member must let go of the connection before removeDatabase, otherwise Qt warns that
        // it is still in use. Queries on it must be gone by then too, which holds as long as they
        // stay local to the tests.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nom());
    }
    // One fixed name can serve all tests of the fixture because TearDown unregisters it before the
    // next SetUp.
    static QString nom() { return QStringLiteral("schema-ancien"); }

    // Builds the table directly at the given version, without going through the upgrade steps, and
    // returns what SQLite then declares. Dropping it first lets one test create the same table at
    // several versions, and each call leaves it empty.
    std::map<QString, ColonneDeclaree> creer(const QString& table, double version) {
        Sql::executer(m_db, QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(table));
        Sql::executer(m_db, Schema::creationTable(Schema::table(table), version));
        return colonnesDeclarees(m_db, table);
    }

    QSqlDatabase m_db;
};

// The lists are samples, not full contents: columns named in neither list are not checked. Several
// cases sit around a change, such as Constantes at 10.1 with the old column names and at 10.2 with
// the new ones.
TEST_F(TableAncienne, ColonnesPresentesSelonLaVersion) {
    struct Cas {
        const char* nom;
        const char* table;
        double version;
        QStringList presentes;
        QStringList absentes;
    };
    const Cas cas[] = {
        {"PersonnelInitial",
         "Personnel",
         Schema::Initiale,
         {QStringLiteral("Code personnel"), QStringLiteral("Nom"), QStringLiteral("Fin"),
          QStringLiteral("Radiateur"), QStringLiteral("Attribut")},
         {QStringLiteral("Autres prestations"), QStringLiteral("Charge"),
          QStringLiteral("Type_calcul"), QStringLiteral("type_occupation")}},
        {"PersonnelEnDeuxZero",
         "Personnel",
         2.0,
         {QStringLiteral("Autres prestations"), QStringLiteral("Charge"),
          QStringLiteral("Avance charge total")},
         {QStringLiteral("Prix_edf"), QStringLiteral("Code chauffage")}},
        {"FacturesLoyerInitiales",
         "Factures loyer",
         Schema::Initiale,
         {QStringLiteral("Numero facture"), QStringLiteral("fin"), QStringLiteral("libelle libre"),
          QStringLiteral("Montant libre")},
         {QStringLiteral("Numero Auto"), QStringLiteral("Regle"),
          QStringLiteral("Montant charge")}},
        {"FacturesLoyerEnDeuxZero",
         "Factures loyer",
         2.0,
         {QStringLiteral("Numero Auto"), QStringLiteral("Regle")},
         {QStringLiteral("ligne_libre_loyer")}},
        {"ConstantesEnSeptDeux",
         "Constantes",
         7.2,
         {QStringLiteral("Mode_calcul_date_limite_paiement_fixe"),
          QStringLiteral("Regularisation_facture_independante")},
         {QStringLiteral("Chauffage_radiateur"),
          QStringLiteral("Mde_calc_date_limit_paiment_fix")}},
        {"ConstantesEnDixUn",
         "Constantes",
         10.1,
         {QStringLiteral("Mode_calcul_date_limite_paiement_fixe"),
          QStringLiteral("Chauffage_dissocie_provisions")},
         {QStringLiteral("Mde_calc_date_limit_paiment_fix"),
          QStringLiteral("Regul_facture_independant")}},
        {"ConstantesEnDixDeux",
         "Constantes",
         10.2,
         {QStringLiteral("Mde_calc_date_limit_paiment_fix"),
          QStringLiteral("Regul_facture_independant")},
         {QStringLiteral("Mode_calcul_date_limite_paiement_fixe"),
          QStringLiteral("Regularisation_facture_independante")}},
        {"SystemeInitial",
         "Systeme",
         Schema::Initiale,
         {QStringLiteral("Version de la base"), QStringLiteral("Societe")},
         {QStringLiteral("Chemin sauvegarde"), QStringLiteral("date_derniere_sauvegarde")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto colonnes = creer(QString::fromUtf8(c.table), c.version);
        for (const QString& p : c.presentes)
            EXPECT_EQ(colonnes.count(p), 1u) << "absente : " << texte(p);
        for (const QString& a : c.absentes)
            EXPECT_EQ(colonnes.count(a), 0u) << "présente : " << texte(a);
    }
}

// The cases go in pairs around the version where a rule changes. "Code chauffage" has no default
// at 2.5 and a default of 1 at 2.6; an empty "Insee" is refused at the initial version and
// accepted at 2.0.
TEST_F(TableAncienne, DefautsEtTexteVideSelonLaVersion) {
    struct Cas {
        const char* nom;
        const char* table;
        double version;
        const char* colonne;
        const char* defaut; // empty: none
    };
    const Cas defauts[] = {
        {"RadiateurSansDefautAvantUnCinq", "Personnel", Schema::Initiale, "Radiateur", ""},
        {"RadiateurAZeroDepuisUnCinq", "Personnel", 1.5, "Radiateur", "0"},
        {"CodeChauffageSansDefautEnDeuxCinq", "Personnel", 2.5, "Code chauffage", ""},
        {"CodeChauffageAUnDepuisDeuxSix", "Personnel", 2.6, "Code chauffage", "1"},
    };
    for (const Cas& c : defauts) {
        SCOPED_TRACE(c.nom);
        const auto colonnes = creer(QString::fromUtf8(c.table), c.version);
        const auto it = colonnes.find(QString::fromUtf8(c.colonne));
        ASSERT_NE(it, colonnes.end());
        // Compares the SQL text of the default, hence "0" and "1" as strings. A column without a
        // default gives a null QString, which becomes an empty std::string and matches "".
        EXPECT_EQ(texte(it->second.defaut), std::string(c.defaut));
    }

    struct CasVide {
        const char* nom;
        const char* table;
        double version;
        const char* colonne;
        bool admis;
    };
    const CasVide vides[] = {
        {"InseeRefuseAvantDeuxZero", "Personnel", Schema::Initiale, "Insee", false},
        {"InseeAdmisDepuisDeuxZero", "Personnel", 2.0, "Insee", true},
        {"LibelleEtablissementRefuseAvantDeuxUn", "Etablissement", 2.0, "Libelle", false},
        {"LibelleEtablissementAdmisDepuisDeuxUn", "Etablissement", 2.1, "Libelle", true},
    };
    for (const CasVide& c : vides) {
        SCOPED_TRACE(c.nom);
        // Called for its effect only: it leaves an empty table at the wanted version for the
        // insertion below.
        creer(QString::fromUtf8(c.table), c.version);
        // Only the tested column is named. The accepted case of each pair shows that the other
        // columns may be left out at that version, so the refusal in its partner points to the
        // empty text.
        const QString insertion =
            QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ('')")
                .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.colonne));
        if (c.admis)
            EXPECT_NO_THROW(Sql::executer(m_db, insertion));
        else
            EXPECT_THROW(Sql::executer(m_db, insertion), LogeraError);
    }
}

struct CasVersion {
    const char* nom;
    double version;
    // The version that must have been reached, equality included.
    double seuil;
    bool atteinte;
};

// GoogleTest finds this through the namespace of CasVersion, so both must stay in the same one.
// Without it, a failure would show the raw bytes of the structure instead of the case name.
void PrintTo(const CasVersion& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class OrdreDesVersions : public ::testing::TestWithParam<CasVersion> {};

// Versions are ordered as decimal numbers, not as a major and a minor part: 6.12 comes before 6.2,
// although 12 is greater than 2.
TEST_P(OrdreDesVersions, ComparaisonNumerique) {
    EXPECT_EQ(Schema::versionAtteinte(GetParam().version, GetParam().seuil), GetParam().atteinte);
}

// CalculArrondiAtteint adds 0.01 to 6.1, a sum that can differ from 6.11 in its last bits and must
// still count as reached. The tolerance has to stay below 0.01, because 6.11 must not reach 6.12.
const CasVersion Versions[] = {
    {"SixOnzeAvantSixDouze", 6.11, 6.12, false},
    {"SixDouzeApresSixOnze", 6.12, 6.11, true},
    {"SixDouzeAvantSixDeux", 6.12, 6.2, false},
    {"SixDeuxApresSixDouze", 6.2, 6.12, true},
    {"HuitUnAvantHuitOnze", 8.1, 8.11, false},
    {"HuitOnzeAvantNeuf", 8.11, 9.0, false},
    {"NeufApresHuitOnze", 9.0, 8.11, true},
    {"DixAvantDixDeux", 10.0, 10.2, false},
    {"MemeVersionAtteinte", 10.2, 10.2, true},
    {"CalculArrondiAtteint", 6.1 + 0.01, 6.11, true},
    {"InitialeAvantUnCinq", Schema::Initiale, 1.5, false},
    {"UnZeroAvantUnCinq", 1.0, 1.5, false},
};
INSTANTIATE_TEST_SUITE_P(Schema, OrdreDesVersions, ::testing::ValuesIn(Versions),
                         [](const ::testing::TestParamInfo<CasVersion>& info) {
                             // The case names contain only letters, so they can serve as test
                             // names without the replacement done by nomDeTest; they must remain
                             // distinct.
                             return std::string(info.param.nom);
                         });

} // namespace
