// Translation of the program's SQL dialect into SQLite statements, checked on
// the text alone (no database).
#include "common/logeraerror.h"
#include "db/sqltranslator.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One line per instruction, so that a failure shows the whole result.
std::string rendu(const std::vector<InstructionSql>& instructions) {
    QStringList lignes;
    for (const InstructionSql& i : instructions) {
        // A counter addition is not compared as SQL, since it is carried out by the executor from
        // the table and column names. It is written in a notation of its own, for example compteur
        // [Factures loyer].[Numero Auto], so that the expected texts can tell it from a statement.
        if (i.nature == InstructionSql::Nature::AjoutCompteur)
            lignes << QStringLiteral("compteur [%1].[%2]").arg(i.table, i.colonne);
        else
            lignes << i.sql;
    }
    return lignes.join(QLatin1Char('\n')).toStdString();
}

// The input is in the program's dialect and the output is the exact SQLite text. Both are UTF-8
// because the names contain accents.
struct CasTraduction {
    const char* nom;
    const char* access;
    const char* sqlite; // instructions separated by '\n'
};

// GoogleTest finds this function by argument-dependent lookup and uses it to describe the
// parameter. A failure then shows the statement that was translated instead of the bytes of the
// structure.
void PrintTo(const CasTraduction& cas, std::ostream* sortie) {
    *sortie << cas.access;
}

// The name becomes part of the test's name, so it has to be unique within its table and made of
// plain ASCII letters, digits or underscores. Accents and blanks belong in the statements, not
// here.
std::string nomDuCas(const ::testing::TestParamInfo<CasTraduction>& info) {
    return info.param.nom;
}

// One test body serves the five tables of cases below, each registered under its own prefix. A
// case added to a table is run without any other change.
class Traduction : public ::testing::TestWithParam<CasTraduction> {};

TEST_P(Traduction, DonneLInstructionSqlite) {
    const CasTraduction& cas = GetParam();
    // The comparison is exact, including blanks and the case of keywords. A translation that means
    // the same but is spaced differently fails, so a change in the output format has to be carried
    // into the tables.
    EXPECT_EQ(rendu(traduireSql(QString::fromUtf8(cas.access))), std::string(cas.sqlite));
}

// Names, texts and statement ends.
const CasTraduction Ecriture[] = {
    {"NomsEntreCrochetsAvecBlancs", "SELECT [Code personnel] FROM [Factures loyer]",
     "SELECT [Code personnel] FROM [Factures loyer]"},
    {"NomsAccentuesGardes",
     "SELECT Prénom, Début, Grade.[Libellé emploi] FROM Etablissement WHERE [Code établissement] "
     "= 1",
     "SELECT Prénom, Début, Grade.[Libellé emploi] FROM Etablissement WHERE [Code établissement] "
     "= 1"},
    {"ApostropheDansUnNomEntreCrochets", "SELECT [Nom d'usage] FROM Personnel",
     "SELECT [Nom d'usage] FROM Personnel"},
    {"GuillemetDansUnNomEntreCrochets", "SELECT [Dit \"Jo\"] FROM Personnel",
     "SELECT [Dit \"Jo\"] FROM Personnel"},
    {"TexteEntreGuillemetsDevientApostrophes", "SELECT * FROM Personnel WHERE Nom = \"Martin\"",
     "SELECT * FROM Personnel WHERE Nom = 'Martin'"},
    {"ApostropheDansUnTexteEntreGuillemetsDoublee",
     "SELECT * FROM Personnel WHERE Nom = \"D'Alembert\"",
     "SELECT * FROM Personnel WHERE Nom = 'D''Alembert'"},
    {"GuillemetsDoublesDansUnTexteEntreGuillemets",
     "UPDATE Personnel SET Commentaire = \"dit "
     "\"\"Jo\"\"\"",
     "UPDATE Personnel SET Commentaire = 'dit \"Jo\"'"},
    {"TexteEntreApostrophesGarde", "SELECT * FROM Personnel WHERE Nom = 'D''Alembert'",
     "SELECT * FROM Personnel WHERE Nom = 'D''Alembert'"},
    {"TexteVideEntreGuillemets", "UPDATE Personnel SET Insee = \"\"",
     "UPDATE Personnel SET Insee = ''"},
    {"PointVirguleFinalRetire",
     "SELECT Max(Personnel.[Code personnel]) AS [MaxDeCode] FROM "
     "Personnel;",
     "SELECT Max(Personnel.[Code personnel]) AS [MaxDeCode] FROM Personnel"},
    {"PointsVirgulesEtBlancsFinalsRetires",
     "DELETE FROM [Factures TEOM] WHERE [Numero "
     "personnel]=12 ; ;  \n",
     "DELETE FROM [Factures TEOM] WHERE [Numero personnel]=12"},
    {"CrochetEtDieseDansUnTexteGardes",
     "SELECT * FROM Personnel WHERE Commentaire = 'a [b' OR Commentaire = \"#1\"",
     "SELECT * FROM Personnel WHERE Commentaire = 'a [b' OR Commentaire = '#1'"},
    {"PointVirguleDansUnTexteGarde", "SELECT * FROM Personnel WHERE Commentaire = 'a;'",
     "SELECT * FROM Personnel WHERE Commentaire = 'a;'"},
    {"MotifLikeGarde",
     "SELECT [Numero facture] FROM [Factures loyer] WHERE [Numero facture] Like "
     "'3-%'",
     "SELECT [Numero facture] FROM [Factures loyer] WHERE [Numero facture] Like '3-%'"},
};
// Text in brackets is copied as it stands, quotes and apostrophes included. Text in double quotes
// is rewritten: the doubled quotes inside become single ones, and apostrophes are doubled, so
// \"D'Alembert\" gives 'D''Alembert'. A semicolon or a # inside a text is ordinary content, while
// semicolons and blanks at the end of the statement are removed, even when several follow one
// another.
INSTANTIATE_TEST_SUITE_P(Ecriture, Traduction, ::testing::ValuesIn(Ecriture), nomDuCas);

// DISTINCTROW and the yes/no constants.
const CasTraduction MotsDuDialecte[] = {
    {"DistinctrowRetire", "SELECT DISTINCTROW Personnel.Nom FROM Personnel",
     "SELECT Personnel.Nom FROM Personnel"},
    {"DistinctrowEnMinusculesRetire", "select distinctrow Nom from personnel",
     "select Nom from personnel"},
    {"DistinctrowSuiviDUnSautDeLigneRetire", "SELECT DISTINCTROW\n  Nom FROM Personnel",
     "SELECT Nom FROM Personnel"},
    {"VraiEtFauxEnNombres", "UPDATE Constantes SET nrj_commune = True WHERE Euro = False",
     "UPDATE Constantes SET nrj_commune = -1 WHERE Euro = 0"},
    {"VraiEtFauxEnMinuscules",
     "SELECT * FROM [Factures loyer] WHERE Regle=false OR "
     "ligne_libre_loyer=true",
     "SELECT * FROM [Factures loyer] WHERE Regle=0 OR ligne_libre_loyer=-1"},
    {"VraiEntreParentheses", "SELECT IIf(Regle,True,False) FROM [Factures loyer]",
     "SELECT IIf(Regle,-1,0) FROM [Factures loyer]"},
    {"ColonneNommeeTrueApresUnPointGardee", "SELECT Options.True, Options.False FROM Options",
     "SELECT Options.True, Options.False FROM Options"},
    {"ColonneTrueEntreCrochetsGardee", "SELECT [True], [Est False] FROM Options",
     "SELECT [True], [Est False] FROM Options"},
    {"TrueDansUnTexteGarde", "SELECT * FROM Personnel WHERE Nom = 'True' OR Prénom = \"False\"",
     "SELECT * FROM Personnel WHERE Nom = 'True' OR Prénom = 'False'"},
    {"MotsCommencantParTrueGardes", "SELECT Truelle, Falsetto FROM Outils",
     "SELECT Truelle, Falsetto FROM Outils"},
};
// True and False are replaced by -1 and 0 when they stand alone as words, whatever their case.
// They are kept after a dot, inside brackets, inside a text, and at the start of a longer word
// such as Truelle. DISTINCTROW goes together with the blanks after it: followed by a line break
// and two spaces, it leaves the one space that was before it.
INSTANTIATE_TEST_SUITE_P(MotsDuDialecte, Traduction, ::testing::ValuesIn(MotsDuDialecte), nomDuCas);

// #m/d/yyyy# literals become the stored text of the date.
const CasTraduction Dates[] = {
    {"MoisAvantJour", "DELETE FROM Personnel WHERE [fin]<#12/31/2024#",
     "DELETE FROM Personnel WHERE [fin]<'2024-12-31'"},
    {"MoisEtJourSurUnChiffre", "SELECT * FROM Personnel WHERE Début = #1/5/2024#",
     "SELECT * FROM Personnel WHERE Début = '2024-01-05'"},
    {"AvecHeure", "SELECT * FROM Systeme WHERE date_derniere_sauvegarde > #3/15/2024 14:30:05#",
     "SELECT * FROM Systeme WHERE date_derniere_sauvegarde > '2024-03-15 14:30:05'"},
    {"HeureSansSecondes", "SELECT #3/15/2024 14:30#", "SELECT '2024-03-15 14:30:00'"},
    {"HeureDeMinuitOmise", "SELECT #12/31/2024 00:00:00#", "SELECT '2024-12-31'"},
    {"HeureApresMidi", "SELECT #3/15/2024 2:30 PM#", "SELECT '2024-03-15 14:30:00'"},
    {"MidiEnPM", "SELECT #3/15/2024 12:15 pm#", "SELECT '2024-03-15 12:15:00'"},
    {"MinuitEnAM", "SELECT #3/15/2024 12:00:00 AM#", "SELECT '2024-03-15'"},
    {"MatinEnAM", "SELECT #3/15/2024 9:05 AM#", "SELECT '2024-03-15 09:05:00'"},
    {"JourBissextile", "SELECT #2/29/2024#", "SELECT '2024-02-29'"},
    {"AnneeSurDeuxChiffresRecente", "SELECT #1/5/24#", "SELECT '2024-01-05'"},
    {"AnneeSurDeuxChiffresAncienne", "SELECT #1/5/99#", "SELECT '1999-01-05'"},
    {"DieseDansUnTexteGarde", "SELECT * FROM Personnel WHERE Commentaire = '#12/31/2024#'",
     "SELECT * FROM Personnel WHERE Commentaire = '#12/31/2024#'"},
    {"DieseDansUnNomEntreCrochetsGarde", "SELECT [N#] FROM Personnel",
     "SELECT [N#] FROM Personnel"},
};
// Single digits are padded, so 1/5/2024 gives 2024-01-05, which keeps text order equal to date
// order. With PM, 2:30 becomes 14:30 but 12:15 stays 12:15; with AM, 12:00:00 becomes midnight.
// Midnight is then dropped, to match the form of a plain date, and missing seconds are written as
// 00. Years on two digits are completed: 24 gives 2024 and 99 gives 1999.
INSTANTIATE_TEST_SUITE_P(Dates, Traduction, ::testing::ValuesIn(Dates), nomDuCas);

// Column changes: one instruction per column, Jet types turned into the
// declared types of SQLite, and COUNTER left to the executor.
const CasTraduction ModificationsDeTable[] = {
    {"AjoutTexte", "ALTER TABLE [Factures loyer] ADD COLUMN [Notes] TEXT;",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Notes] TEXT COLLATE NOCASE"},
    {"AjoutDoubleSurTableSansCrochets", "ALTER TABLE Personnel ADD COLUMN [Prix_edf] DOUBLE;",
     "ALTER TABLE [Personnel] ADD COLUMN [Prix_edf] DOUBLE"},
    {"AjoutSingle", "ALTER TABLE [Constantes] ADD COLUMN [Icc] SINGLE;",
     "ALTER TABLE [Constantes] ADD COLUMN [Icc] SINGLE"},
    {"AjoutShort", "ALTER TABLE [Constantes] ADD COLUMN [Limite paiement] SHORT",
     "ALTER TABLE [Constantes] ADD COLUMN [Limite paiement] SHORT"},
    {"AjoutInteger", "ALTER TABLE [Personnel] ADD COLUMN [Type_calcul] INTEGER;",
     "ALTER TABLE [Personnel] ADD COLUMN [Type_calcul] INTEGER"},
    {"AjoutBitMajuscules", "ALTER TABLE [Constantes] ADD COLUMN [Facturer_prestation] BIT",
     "ALTER TABLE [Constantes] ADD COLUMN [Facturer_prestation] BIT"},
    {"AjoutBitCasseMixte", "ALTER TABLE [Constantes] ADD COLUMN [Chauffage_prorata] Bit",
     "ALTER TABLE [Constantes] ADD COLUMN [Chauffage_prorata] BIT"},
    {"AjoutDatetime", "ALTER TABLE [Factures loyer] ADD COLUMN [Date_reglement] DATETIME;",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Date_reglement] DATETIME"},
    {"AjoutDate", "ALTER TABLE [Personnel] ADD COLUMN [Date_derogation] DATE",
     "ALTER TABLE [Personnel] ADD COLUMN [Date_derogation] DATE"},
    {"AjoutSansLeMotColumn", "ALTER TABLE Personnel ADD [Salaire] SINGLE",
     "ALTER TABLE [Personnel] ADD COLUMN [Salaire] SINGLE"},
    {"AjoutNomSansCrochets", "ALTER TABLE Consommations ADD COLUMN Edf_hc_ancien_index DOUBLE",
     "ALTER TABLE [Consommations] ADD COLUMN [Edf_hc_ancien_index] DOUBLE"},
    {"TailleDuTexteIgnoree", "ALTER TABLE [Grade] ADD COLUMN [type_logement] TEXT(50)",
     "ALTER TABLE [Grade] ADD COLUMN [type_logement] TEXT COLLATE NOCASE"},
    {"ValeurParDefautTraduite", "ALTER TABLE [Constantes] ADD COLUMN [Euro2] BIT DEFAULT True",
     "ALTER TABLE [Constantes] ADD COLUMN [Euro2] BIT DEFAULT -1"},
    {"CompteurConfieALExecuteur", "ALTER TABLE [Factures loyer] ADD COLUMN [Numero Auto] COUNTER;",
     "compteur [Factures loyer].[Numero Auto]"},
    {"DeuxColonnesEnDeuxInstructions",
     "ALTER TABLE [Systeme] ADD COLUMN [date_derniere_sauvegarde] DATETIME, "
     "[date_dernier_compactage] DATETIME",
     "ALTER TABLE [Systeme] ADD COLUMN [date_derniere_sauvegarde] DATETIME\n"
     "ALTER TABLE [Systeme] ADD COLUMN [date_dernier_compactage] DATETIME"},
    {"QuatreColonnesEnQuatreInstructions",
     "ALTER TABLE [Etablissement] ADD COLUMN [Adresse appartement] TEXT, [Adresse2 appartement] "
     "TEXT, [Code postal appartement] TEXT, [Ville appartement] TEXT",
     "ALTER TABLE [Etablissement] ADD COLUMN [Adresse appartement] TEXT COLLATE NOCASE\n"
     "ALTER TABLE [Etablissement] ADD COLUMN [Adresse2 appartement] TEXT COLLATE NOCASE\n"
     "ALTER TABLE [Etablissement] ADD COLUMN [Code postal appartement] TEXT COLLATE NOCASE\n"
     "ALTER TABLE [Etablissement] ADD COLUMN [Ville appartement] TEXT COLLATE NOCASE"},
    {"TypesMelesDansUneInstruction",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Montant chauffage] SINGLE, [Libelle chauffage] "
     "TEXT",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Montant chauffage] SINGLE\n"
     "ALTER TABLE [Factures loyer] ADD COLUMN [Libelle chauffage] TEXT COLLATE NOCASE"},
    {"CompteurParmiDAutresColonnes",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Notes] TEXT, [Numero Auto] COUNTER, [Total] DOUBLE",
     "ALTER TABLE [Factures loyer] ADD COLUMN [Notes] TEXT COLLATE NOCASE\n"
     "compteur [Factures loyer].[Numero Auto]\n"
     "ALTER TABLE [Factures loyer] ADD COLUMN [Total] DOUBLE"},
    {"SuppressionDeColonne",
     "ALTER TABLE [Constantes] DROP COLUMN [Mode_calcul_date_limite_paiement_fixe]",
     "ALTER TABLE [Constantes] DROP COLUMN [Mode_calcul_date_limite_paiement_fixe]"},
    {"SuppressionDeDeuxColonnes", "ALTER TABLE Constantes DROP COLUMN [A], B;",
     "ALTER TABLE [Constantes] DROP COLUMN [A]\nALTER TABLE [Constantes] DROP COLUMN [B]"},
    {"CreationAvecCompteurEtContrainte",
     "CREATE TABLE T ([Code] COUNTER, [Nom] TEXT CHECK ([Nom] <> \"\"), [Actif] BIT DEFAULT "
     "False, CONSTRAINT [Lien] FOREIGN KEY ([Code]) REFERENCES [Autre] ([Code]));",
     "CREATE TABLE [T] ([Code] INTEGER PRIMARY KEY AUTOINCREMENT, [Nom] TEXT COLLATE NOCASE CHECK "
     "([Nom] <> "
     "''), [Actif] BIT DEFAULT 0, CONSTRAINT [Lien] FOREIGN KEY ([Code]) REFERENCES [Autre] "
     "([Code]))"},
};
// Table and column names come out in brackets even when the input had none. TEXT loses its size
// and gains COLLATE NOCASE, which makes comparisons ignore the case of ASCII letters. A counter is
// treated in two ways: CREATE TABLE turns it into an autoincrementing primary key, while ALTER
// TABLE hands it to the executor, at its place among the other columns. Defaults, checks and
// constraints go through the same translation of constants and texts, so False becomes 0 and \"\"
// becomes ''.
INSTANTIATE_TEST_SUITE_P(ModificationsDeTable, Traduction,
                         ::testing::ValuesIn(ModificationsDeTable), nomDuCas);

// Saved queries keep the names of their columns, listed after the view's
// name whenever every column has one of its own.
const CasTraduction Vues[] = {
    {"ColonnesNommeesParLeurNom",
     "CREATE VIEW [Etat] AS SELECT DISTINCTROW Personnel.Nom, [Factures loyer].fin, "
     "Grade.[Libellé emploi] FROM Personnel, [Factures loyer], Grade;",
     "CREATE VIEW [Etat] ([Nom], [fin], [Libellé emploi]) AS SELECT Personnel.Nom, [Factures "
     "loyer].fin, Grade.[Libellé emploi] FROM Personnel, [Factures loyer], Grade"},
    {"ColonnesNommeesParLeurAlias",
     "CREATE VIEW V AS SELECT Max(Personnel.[Code personnel]) AS [MaxDeCode], Nom FROM Personnel",
     "CREATE VIEW [V] ([MaxDeCode], [Nom]) AS SELECT Max(Personnel.[Code personnel]) AS "
     "[MaxDeCode], Nom FROM Personnel"},
    {"SousRequeteDansLaListe",
     "CREATE VIEW V AS SELECT Nom, (SELECT Max(Loyer) FROM [Factures loyer]) AS M FROM Personnel "
     "WHERE Fin < #12/31/2024#",
     "CREATE VIEW [V] ([Nom], [M]) AS SELECT Nom, (SELECT Max(Loyer) FROM [Factures loyer]) AS M "
     "FROM Personnel WHERE Fin < '2024-12-31'"},
    {"EtoileSansListe", "CREATE VIEW V AS SELECT * FROM Personnel",
     "CREATE VIEW V AS SELECT * FROM Personnel"},
    {"ExpressionSansNomSansListe", "CREATE VIEW V AS SELECT Loyer * 2 FROM Personnel",
     "CREATE VIEW V AS SELECT Loyer * 2 FROM Personnel"},
    {"NomsEnDoubleSansListe",
     "CREATE VIEW V AS SELECT DISTINCTROW Personnel.Fin, [Factures loyer].fin FROM Personnel, "
     "[Factures loyer]",
     "CREATE VIEW V AS SELECT Personnel.Fin, [Factures loyer].fin FROM Personnel, [Factures "
     "loyer]"},
};
// The name of a column is its alias if it has one, otherwise the last part of a qualified name.
// The list is left out for a star, for an expression without an alias, and for names that repeat.
// Fin and fin count as the same name, since case does not distinguish columns. The FROM inside a
// subquery does not end the list of columns, because it stands between parentheses. Without a
// list, the view's name is also left as written, with no brackets added.
INSTANTIATE_TEST_SUITE_P(Vues, Traduction, ::testing::ValuesIn(Vues), nomDuCas);

// The scale table as the schema upgrade writes it: sixteen Double columns,
// the eight one-room brackets first.
TEST(TraductionCreationTable, TableDuBaremeFiscal) {
    // The statement is built from pieces and has no final semicolon. It writes the table name
    // without brackets and the type as Double, so the translation has to add the first and put the
    // second in capitals.
    const QString access =
        QStringLiteral("CREATE TABLE Declaration_fiscale ") +
        QStringLiteral("([Tranche_1_Piece_1] Double, [Tranche_2_Piece_1] Double, "
                       "[Tranche_3_Piece_1] Double, [Tranche_4_Piece_1] Double, ") +
        QStringLiteral("[Tranche_5_Piece_1] Double, [Tranche_6_Piece_1] Double, "
                       "[Tranche_7_Piece_1] Double, [Tranche_8_Piece_1] Double, ") +
        QStringLiteral("[Tranche_1_Piece_x] Double, [Tranche_2_Piece_x] Double, "
                       "[Tranche_3_Piece_x] Double, [Tranche_4_Piece_x] Double, ") +
        QStringLiteral("[Tranche_5_Piece_x] Double, [Tranche_6_Piece_x] Double, "
                       "[Tranche_7_Piece_x] Double, [Tranche_8_Piece_x] Double)");
    QStringList colonnes;
    // The outer loop runs over the suffix and the inner one over the bracket number, which gives 1
    // to 8 for Piece_1 and then 1 to 8 for Piece_x. Swapping the loops would give the same sixteen
    // columns in an order that the comparison refuses.
    for (const char* genre : {"1", "x"}) {
        for (int n = 1; n <= 8; ++n)
            colonnes
                << QStringLiteral("[Tranche_%1_Piece_%2] DOUBLE").arg(n).arg(QLatin1String(genre));
    }
    // Joining puts the commas between the columns, with none after the last, and the result must
    // match as a single instruction.
    const QString attendu = QStringLiteral("CREATE TABLE [Declaration_fiscale] (%1)")
                                .arg(colonnes.join(QStringLiteral(", ")));
    EXPECT_EQ(rendu(traduireSql(access)), attendu.toStdString());
}

// A refused statement has no expected output, so this case holds the name and the input alone.
struct CasErreur {
    const char* nom;
    const char* access;
};

void PrintTo(const CasErreur& cas, std::ostream* sortie) {
    *sortie << cas.access;
}

// Kept apart from Traduction because its parameter has another type and its check is an exception
// instead of a text.
class TraductionRefusee : public ::testing::TestWithParam<CasErreur> {};

TEST_P(TraductionRefusee, LeveLogeraError) {
    // The error comes out of the translation call itself, before any instruction is returned. In a
    // list such as [A] TEXT, [B] GUID, the valid first column is therefore not handed over alone,
    // and a caller has nothing to run by halves.
    EXPECT_THROW(traduireSql(QString::fromUtf8(GetParam().access)), LogeraError);
}

// Dates are checked against the calendar, so 30 February and month 13 are refused. 31/12/2024 is
// refused too, not read with day and month swapped; a day of 12 or less in first place cannot be
// noticed and is taken as the month. In 'D'' the last two apostrophes stand for one inside the
// text, which leaves the text without an end. An unknown type, a missing type or an empty place in
// a list is an error, and so is a form of ALTER TABLE that is not handled, such as renaming a
// column.
const CasErreur Refus[] = {
    {"DateDuTrenteFevrier", "SELECT * FROM Personnel WHERE Fin = #2/30/2024#"},
    {"TreiziemeMois", "SELECT * FROM Personnel WHERE Fin = #13/1/2024#"},
    {"JourAvantMoisRefuseQuandImpossible", "SELECT * FROM Personnel WHERE Fin = #31/12/2024#"},
    {"HeureImpossible", "SELECT #12/31/2024 25:00#"},
    {"DateAvecTirets", "SELECT #12-31-2024#"},
    {"DateVide", "SELECT ##"},
    {"PasUneDate", "SELECT #demain#"},
    {"DieseNonFerme", "DELETE FROM Personnel WHERE [fin]<#12/31/2024"},
    {"CrochetNonFerme", "SELECT [Code personnel FROM Personnel"},
    {"ApostropheNonFermee", "SELECT * FROM Personnel WHERE Nom = 'Martin"},
    {"ApostropheDoubleeEnFinDeTexte", "SELECT * FROM Personnel WHERE Nom = 'D''"},
    {"GuillemetNonFerme", "SELECT * FROM Personnel WHERE Nom = \"Martin"},
    {"TypeInconnu", "ALTER TABLE Personnel ADD COLUMN [Photo] BLOB"},
    {"TypeInconnuDansUneListe", "ALTER TABLE Personnel ADD COLUMN [A] TEXT, [B] GUID"},
    {"TypeInconnuALaCreation", "CREATE TABLE T ([A] VARIANT)"},
    {"ColonneSansType", "ALTER TABLE Personnel ADD COLUMN [Photo]"},
    {"ColonneVideDansUneListe", "ALTER TABLE Personnel ADD COLUMN [A] TEXT, , [B] TEXT"},
    {"AlterSansColonne", "ALTER TABLE Personnel ADD"},
    {"AlterRenommage", "ALTER TABLE Personnel RENAME COLUMN [Nom] TO [Nom2]"},
    {"CreationSansParentheses", "CREATE TABLE T [A] TEXT"},
};
// nomDuCas accepts the other parameter type, so this suite needs a naming function of its own. The
// same limits on the characters of a name apply.
INSTANTIATE_TEST_SUITE_P(Refus, TraductionRefusee, ::testing::ValuesIn(Refus),
                         [](const ::testing::TestParamInfo<CasErreur>& info) {
                             return std::string(info.param.nom);
                         });

} // namespace
