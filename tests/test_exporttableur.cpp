/*
 * Checks what ends up on disk when a table is written as CSV or as an .xlsx workbook. Small
 * in-memory tables go through ExportTableur::ecrire, the helper conversions are tried on their
 * own, and the command-line program is run as a child process on a demonstration base. Workbooks
 * are unzipped and their XML is matched with regular expressions, so cells, styles and widths are
 * judged as written. The in-memory tests set a French session with the euro before writing, while
 * the command-line tests share one base built once for their suite.
 */
#include "common/exporttableur.h"
#include "common/localenumerique.h"
#include "common/logeraerror.h"
#include "common/nombreexporte.h"
#include "common/session.h"
#include "db/comparaisonfrancaise.h"
#include "db/connexion.h"
#include "reports/lignesetat.h"
#include "reports/tableetats.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using ExportTableur::Format;

// A plain table model: one row per list, one column per header; an invalid
// QVariant is a cell without data (a Null).
class Tableau : public QAbstractTableModel {
public:
    Tableau(QStringList entetes, QList<QVariantList> lignes)
        : m_entetes(std::move(entetes)), m_lignes(std::move(lignes)) {}
    // Column numbers from 0, so {1} marks column B of the workbook. Set after construction and
    // before the export, which learns of it through headerData.
    QSet<int> monnaie; // the columns marked as money
    int rowCount(const QModelIndex& = {}) const override { return m_lignes.size(); }
    int columnCount(const QModelIndex& = {}) const override { return m_entetes.size(); }
    QVariant data(const QModelIndex& i, int role) const override {
        // Answers the edit role alone, so an export that asked for display text would get nothing.
        // A row shorter than the headers gives invalid values for its missing cells.
        return role == Qt::EditRole ? m_lignes[i.row()].value(i.column()) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Tested first, because the return below answers nothing to roles other than DisplayRole.
        if (o == Qt::Horizontal && role == ExportTableur::RoleMonnaie)
            return monnaie.contains(section);
        return o == Qt::Horizontal && role == Qt::DisplayRole ? m_entetes.value(section)
                                                              : QVariant();
    }

private:
    QStringList m_entetes;
    QList<QVariantList> m_lignes;
};

// Returns a pointer because Qt models cannot be copied. In a call such as ecrire(*loyers(), ...)
// the temporary model lives until the call has ended.
std::unique_ptr<Tableau> modele(const QStringList& entetes, const QList<QVariantList>& lignes) {
    return std::make_unique<Tableau>(entetes, lignes);
}

// Returns an empty array when the file cannot be opened, which no expected content in these tests
// equals.
QByteArray lire(const QString& fichier) {
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One part of an .xlsx file, as unzip reads it.
QString partie(const QString& xlsx, const QString& nom) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    EXPECT_FALSE(unzip.isEmpty()) << "unzip est nécessaire";
    QProcess p;
    // With -p, unzip sends the bytes of the part to standard output and creates no file. A part
    // that is absent gives an empty string.
    p.start(unzip, {QStringLiteral("-p"), xlsx, nom});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A number as a spreadsheet's XML holds it: decimal point, no grouping.
bool enNotationC(const QString& nombre) {
    // Accepts 1234.5, -942.3 or 1E-05 and refuses 1234,5 or 1 234.5. The anchors make the whole
    // text count, so a valid beginning is not enough.
    static const QRegularExpression notation(QStringLiteral(R"(^-?\d+(\.\d+)?(E[+-]\d+)?$)"));
    return notation.match(nombre).hasMatch();
}

// The rows, cells and styles of a written workbook's only sheet.
struct Classeur {
    // Reads the raw parts into the members first, then builds from them the list of shared strings
    // and the map of cells that the query methods below rely on.
    explicit Classeur(const QString& xlsx)
        : feuille(partie(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"))),
          styles(partie(xlsx, QStringLiteral("xl/styles.xml"))),
          classeur(partie(xlsx, QStringLiteral("xl/workbook.xml"))) {
        // A string cell holds a position in this list, so the entries must stay in file order and
        // each must be a plain text entry: one that did not match would shift the positions after
        // it. The dot matches line breaks too, for texts of several lines.
        static const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"),
                                           QRegularExpression::DotMatchesEverythingOption);
        for (auto it = si.globalMatch(partie(xlsx, QStringLiteral("xl/sharedStrings.xml")));
             it.hasNext();)
            chaines << it.next().captured(1);
        // Matches both forms of a cell: <c r="B2" s="2"><v>1234.5</v></c> gives B2 with its
        // attributes and content, and a self-closed one gives an empty content but still enters
        // the map. The raw string needs its own delimiter because the pattern contains quotes and
        // parentheses.
        static const QRegularExpression c(
            QStringLiteral(R"re(<c r="([A-Z]+\d+)"([^>]*?)(/>|>(.*?)</c>))re"));
        for (auto it = c.globalMatch(feuille); it.hasNext();) {
            const auto m = it.next();
            cellules.insert(m.captured(1), {m.captured(2), m.captured(4)});
        }
    }

    struct Cellule {
        QString attributs; // ` s="2" t="s"`
        QString contenu;   // `<v>3</v>`
    };

    // Gives an empty string for a missing attribute as well as for a cell that does not exist. The
    // word boundary keeps a one-letter name such as s from matching the end of a longer name.
    QString attribut(const QString& ref, const QString& nom) const {
        const auto m = QRegularExpression(QStringLiteral(R"re(\b%1="([^"]*)")re").arg(nom))
                           .match(cellules.value(ref).attributs);
        return m.captured(1);
    }
    // The text between the <v> tags as it stands: the number itself for a number cell, but a
    // position in the shared strings for a text cell, which texte() resolves.
    QString valeur(const QString& ref) const {
        return QRegularExpression(QStringLiteral("<v>([^<]*)</v>"))
            .match(cellules.value(ref).contenu)
            .captured(1);
    }
    // A number cell: no type or type "n", and a value.
    bool nombre(const QString& ref) const {
        const QString t = attribut(ref, QStringLiteral("t"));
        return cellules.contains(ref) && (t.isEmpty() || t == QLatin1String("n")) &&
               !valeur(ref).isEmpty();
    }
    // A cell of another type gives a marker instead of an empty string, so a text written as a
    // number shows up plainly in the failure message.
    QString texte(const QString& ref) const {
        if (attribut(ref, QStringLiteral("t")) != QLatin1String("s"))
            return QStringLiteral("<pas une chaîne>");
        return chaines.value(valeur(ref).toInt());
    }
    // The <xf> of the cell's style in cellXfs.
    QString xf(const QString& ref) const {
        // The cellXfs block is isolated first because the stylesheet can hold other <xf> elements,
        // which would upset the count. The s attribute is a position from 0 in that block; a cell
        // without one converts to 0, the default style.
        const QString xfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>"))
                                .match(styles)
                                .captured(1);
        static const QRegularExpression unXf(QStringLiteral("<xf [^>]*>"));
        QStringList liste;
        for (auto it = unXf.globalMatch(xfs); it.hasNext();)
            liste << it.next().captured(0);
        return liste.value(attribut(ref, QStringLiteral("s")).toInt());
    }
    // Follows two links: the cell's <xf> gives a numFmtId, and that number names a <numFmt> entry
    // holding the pattern. Built-in formats have no such entry, so an empty result means the cell
    // has no custom format. Quotes escaped in the XML are put back, as in #,##0.00 "€".
    QString formatNombre(const QString& ref) const {
        const QString id = QRegularExpression(QStringLiteral(R"re(numFmtId="(\d+)")re"))
                               .match(xf(ref))
                               .captured(1);
        return QRegularExpression(
                   QStringLiteral(R"re(<numFmt numFmtId="%1" formatCode="([^"]*)")re").arg(id))
            .match(styles)
            .captured(1)
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    }
    // The fontId of the cell's <xf> is a position among the <font> elements, counted from 0, and
    // the font is bold when it holds a <b/> tag.
    bool gras(const QString& ref) const {
        const int police = QRegularExpression(QStringLiteral(R"re(fontId="(\d+)")re"))
                               .match(xf(ref))
                               .captured(1)
                               .toInt();
        static const QRegularExpression font(QStringLiteral("<font>(.*?)</font>"));
        QStringList polices;
        for (auto it = font.globalMatch(styles); it.hasNext();)
            polices << it.next().captured(1);
        return polices.value(police).contains(QStringLiteral("<b/>"));
    }
    // The value of every number cell (dates included) and every column
    // width, as written.
    QStringList nombresEtLargeurs() const {
        // Texts and booleans stay out because nombre() refuses their types. The order is that of
        // the map's keys followed by the widths, so callers can count and check the values but not
        // tie one to its cell.
        QStringList r;
        for (auto it = cellules.cbegin(); it != cellules.cend(); ++it)
            if (nombre(it.key()))
                r << valeur(it.key());
        static const QRegularExpression largeur(QStringLiteral(R"re(<col [^>]*width="([^"]*)")re"));
        for (auto m = largeur.globalMatch(feuille); m.hasNext();)
            r << m.next().captured(1);
        return r;
    }
    // The width given to a column, 1-based.
    double largeur(int colonne) const {
        // arg() fills both %1, so the column must have a <col> entry of its own with equal min and
        // max. Without one the result is 0, which fails a check for a minimum width.
        return QRegularExpression(
                   QStringLiteral(R"re(<col min="%1" max="%1" width="([\d.]+)")re").arg(colonne))
            .match(feuille)
            .captured(1)
            .toDouble();
    }

    QString feuille, styles, classeur;
    QStringList chaines;
    QMap<QString, Cellule> cellules;
};

// Named apart from the suite ExportTableur, since googletest does not allow TEST and TEST_F to
// share a suite name.
class ExportTableur_ : public ::testing::Test {
protected:
    void SetUp() override {
        Session::reinitialiser();
        // The decimal comma, the day-first dates and the euro in the expected results all come
        // from these session settings.
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
    }
    void TearDown() override { Session::reinitialiser(); }

    // googletest builds a new fixture for each test, so the folder starts empty and two tests may
    // use the same file name.
    QString fichier(const QString& nom) const { return dossier.filePath(nom); }

    // Texts with accents and of every risky start, an amount, a plain
    // number, a date, a date and time, a yes/no and a Null.
    std::unique_ptr<Tableau> loyers() const {
        // Columns A to H of a sheet, on rows 2 and 3. The number -5.5 and the text "-5 €" are both
        // there so that a guard meant for texts can be seen to leave numbers alone.
        return modele(
            {QStringLiteral("Nom"), QStringLiteral("Montant dû"), QStringLiteral("Échéance"),
             QStringLiteral("Réglé"), QStringLiteral("Remarque"), QStringLiteral("Écart"),
             QStringLiteral("Relance"), QStringLiteral("Vide")},
            {{QStringLiteral("Hélène Dupré"), 1234.5, QDate(2024, 3, 15), true,
              QStringLiteral("=SOMME(A1)"), -5.5, QDateTime(QDate(2024, 4, 2), QTime(8, 30)),
              QVariant()},
             {QStringLiteral("Zoé Lefèvre"), 0.1, QVariant(), false, QStringLiteral("-5 €"),
              1000000, QDateTime(QDate(2024, 4, 3), QTime(0, 0)), QVariant()}});
    }

    QTemporaryDir dossier;
};

TEST_F(ExportTableur_, CsvAuxConventionsFrancaises) {
    const QString csv = fichier(QStringLiteral("loyers.csv"));
    ExportTableur::ecrire(*loyers(), csv, Format::Csv);
    // The apostrophe guards the texts =SOMME(A1) and -5 €, but not the number -5,5. A time of
    // midnight is left out, so the second reminder reads 03/04/2024. A Null leaves its field
    // empty, which is why both rows end with a separator.
    EXPECT_EQ(lire(csv),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("Nom;Montant dû;Échéance;Réglé;Remarque;Écart;Relance;Vide\r\n"
                                 "Hélène Dupré;1234,5;15/03/2024;Oui;'=SOMME(A1);-5,5;"
                                 "02/04/2024 08:30:00;\r\n"
                                 "Zoé Lefèvre;0,1;;Non;'-5 €;1000000;03/04/2024;\r\n")
                      .toUtf8());
}

TEST_F(ExportTableur_, CsvProtegeLesTextes) {
    struct Cas {
        QString texte;
        QString champ;
    };
    // A separator, a quote or a line break puts the field in quotes, and inner quotes are doubled.
    // A leading =, + or @ gets an apostrophe before the quoting is done, so =1;2 becomes '=1;2 and
    // then "'=1;2". The same signs further inside a text change nothing.
    const Cas cas[] = {
        {QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {QStringLiteral("dit \"oui\""), QStringLiteral("\"dit \"\"oui\"\"\"")},
        {QStringLiteral("ligne\ndeux"), QStringLiteral("\"ligne\ndeux\"")},
        {QStringLiteral("fin\r"), QStringLiteral("\"fin\r\"")},
        {QStringLiteral("+33 6 12"), QStringLiteral("'+33 6 12")},
        {QStringLiteral("@SOMME(A1)"), QStringLiteral("'@SOMME(A1)")},
        {QStringLiteral("=1;2"), QStringLiteral("\"'=1;2\"")},
        {QStringLiteral("a=b-c"), QStringLiteral("a=b-c")},
        {QStringLiteral("1,5"), QStringLiteral("1,5")},
    };
    for (const Cas& c : cas) {
        const QString csv = fichier(QStringLiteral("texte.csv"));
        ExportTableur::ecrire(*modele({QStringLiteral("T")}, {{c.texte}}), csv, Format::Csv);
        // Skips the three bytes of the UTF-8 mark. The same file is rewritten for each case, so
        // only the current text may appear.
        EXPECT_EQ(QString::fromUtf8(lire(csv).mid(3)),
                  QStringLiteral("T\r\n") + c.champ + QStringLiteral("\r\n"))
            << c.texte.toStdString();
    }
}

TEST_F(ExportTableur_, XlsxGardeLesTypes) {
    const QString xlsx = fichier(QStringLiteral("loyers.xlsx"));
    ExportTableur::Options options;
    options.feuille = QStringLiteral("Loyers dûs");
    const std::unique_ptr<Tableau> tableau = loyers();
    tableau->monnaie = {1};
    ExportTableur::ecrire(*tableau, xlsx, Format::Xlsx, options);
    const Classeur c(xlsx);

    // Headers: bold strings, the sheet frozen under them.
    EXPECT_EQ(c.texte(QStringLiteral("B1")), QStringLiteral("Montant dû"));
    EXPECT_TRUE(c.gras(QStringLiteral("A1")));
    EXPECT_FALSE(c.gras(QStringLiteral("A2")));
    EXPECT_TRUE(c.feuille.contains(QStringLiteral(R"re(<pane ySplit="1")re")));
    EXPECT_TRUE(c.feuille.contains(QStringLiteral(R"re(state="frozen")re")));
    EXPECT_TRUE(c.classeur.contains(QStringLiteral(R"re(<sheet name="Loyers dûs")re")));

    EXPECT_EQ(c.texte(QStringLiteral("A2")), QStringLiteral("Hélène Dupré"));
    // Formula-looking texts stay strings, unchanged; no formula anywhere.
    EXPECT_EQ(c.texte(QStringLiteral("E2")), QStringLiteral("=SOMME(A1)"));
    // No apostrophe here, unlike in the CSV: a cell typed as a string is not evaluated by a
    // spreadsheet.
    EXPECT_EQ(c.texte(QStringLiteral("E3")), QStringLiteral("-5 €"));
    EXPECT_FALSE(c.feuille.contains(QStringLiteral("<f>")));

    // Numbers as numbers, the amount in the session's money format.
    ASSERT_TRUE(c.nombre(QStringLiteral("B2")));
    EXPECT_EQ(c.valeur(QStringLiteral("B2")), QStringLiteral("1234.5"));
    // A stored format code uses the comma for grouping and the point for decimals whatever the
    // locale; the spreadsheet shows it in the reader's own notation. The currency is quoted so
    // that it is taken as literal text.
    EXPECT_EQ(c.formatNombre(QStringLiteral("B2")), QStringLiteral("#,##0.00 \"€\""));
    ASSERT_TRUE(c.nombre(QStringLiteral("F2")));
    EXPECT_EQ(c.valeur(QStringLiteral("F2")), QStringLiteral("-5.5"));
    // Column F holds numbers but is not marked as money, so it keeps the general format.
    EXPECT_TRUE(c.formatNombre(QStringLiteral("F2")).isEmpty());

    // Dates as serial numbers with a date format.
    ASSERT_TRUE(c.nombre(QStringLiteral("C2")));
    // Serial numbers count days: 1 January 2024 is 45292, and 15 March comes 74 days later, at
    // 45366.
    EXPECT_EQ(c.valeur(QStringLiteral("C2")), QStringLiteral("45366"));
    EXPECT_EQ(c.formatNombre(QStringLiteral("C2")), QStringLiteral("dd/mm/yyyy"));
    // 2 April 2024 is day 45384 and 8:30 is 8.5 / 24 = 0.354166... of a day. Nine characters are
    // compared, so the last digits of the fraction do not matter.
    EXPECT_EQ(c.valeur(QStringLiteral("G2")).left(9), QStringLiteral("45384.354"));
    EXPECT_EQ(c.formatNombre(QStringLiteral("G2")), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    // The value is a date and time, but at midnight, so it gets the format without hours, as in
    // the CSV.
    EXPECT_EQ(c.formatNombre(QStringLiteral("G3")), QStringLiteral("dd/mm/yyyy"));

    EXPECT_EQ(c.attribut(QStringLiteral("D2"), QStringLiteral("t")), QStringLiteral("b"));
    EXPECT_EQ(c.valeur(QStringLiteral("D2")), QStringLiteral("1"));
    // A Null writes no cell at all, rather than an empty one: neither in the empty column H nor
    // for the missing due date in C3.
    EXPECT_FALSE(c.cellules.contains(QStringLiteral("H2")));
    EXPECT_FALSE(c.cellules.contains(QStringLiteral("C3")));

    // The name column is wide enough for its longest text.
    EXPECT_GE(c.largeur(1), QStringLiteral("Hélène Dupré").size());
}

TEST_F(ExportTableur_, UnEchecLaisseLAncienFichier) {
    const QString xlsx = fichier(QStringLiteral("ancien.xlsx"));
    {
        // The block closes the file, and so flushes it, before the export is tried over it.
        QFile f(xlsx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    ExportTableur::Options options;
    options.feuille = QStringLiteral("Loyers/2024"); // no sheet may hold a slash
    EXPECT_THROW(ExportTableur::ecrire(*loyers(), xlsx, Format::Xlsx, options), LogeraError);
    EXPECT_EQ(lire(xlsx), QByteArray("ancien"));
    // Hidden files are listed too, so a temporary file left behind by the failed export would be
    // found.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ancien.xlsx")});

    // The folder "absent" does not exist, so the file cannot be created.
    const QString ailleurs = fichier(QStringLiteral("absent/loyers.csv"));
    // A try block instead of EXPECT_THROW, because the message has to be examined as well: it must
    // name the file.
    try {
        ExportTableur::ecrire(*loyers(), ailleurs, Format::Csv);
        ADD_FAILURE() << "pas d'erreur";
    } catch (const LogeraError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("loyers.csv")))
            << e.description().toStdString();
    }
}

TEST_F(ExportTableur_, RemplaceUnFichierExistant) {
    const QString csv = fichier(QStringLiteral("loyers.csv"));
    // The first content is much longer than the second, so bytes left over from it would show up
    // in the comparison.
    ExportTableur::ecrire(*modele({QStringLiteral("Long")}, {{QString(500, u'x')}}), csv,
                          Format::Csv);
    ExportTableur::ecrire(*modele({QStringLiteral("T")}, {{1}}), csv, Format::Csv);
    EXPECT_EQ(lire(csv), QByteArray("\xEF\xBB\xBFT\r\n1\r\n"));
}

// Numbers go out as the program means them: money to the cent as printed,
// single-precision values without their binary noise, other values on the
// digits a double holds.
TEST(ExportTableur, NombreExporte) {
    struct Cas {
        const char* nom;
        double brut;
        bool monnaie;
        double attendu;
    };
    const double infini = std::numeric_limits<double>::infinity();
    // 1069.19f widens to 1069.18994140625 and must come back as 1069.19. As a double 2.675 lies
    // just under the half cent, yet 2.68 is expected, and the negative amount mirrors it. 0.1 +
    // 0.2 is 0.30000000000000004 and becomes 0.3 on 15 digits. 1073741824 is 2 to the power 30,
    // which a single holds exactly; cut to the shortest digits of a single it would become
    // 1073741800, so it must stay whole.
    const Cas cas[] = {
        {"montant en simple précision", double(1069.19f), true, 1069.19},
        {"montant au demi-centime", 2.675, true, 2.68},
        {"montant négatif au demi-centime", -2.675, true, -2.68},
        {"montant juste", 1234.5, true, 1234.5},
        {"montant entier", 420, true, 420},
        {"taux en simple précision", double(0.0952f), false, 0.0952},
        {"taux en double précision", 0.0952, false, 0.0952},
        {"index en simple précision", double(942.3f), false, 942.3},
        {"somme de doubles", 0.1 + 0.2, false, 0.3},
        {"tiers", 1.0 / 3, false, 0.333333333333333},
        {"entier au-delà des simples", 1073741824.0, false, 1073741824.0},
        {"négatif en simple précision", double(-5.55f), false, -5.55},
        {"infini", infini, false, infini},
    };
    // EXPECT_EQ compares doubles exactly, so the result must be the very double the literal stands
    // for, not a near one.
    for (const Cas& c : cas)
        EXPECT_EQ(NombreExporte::valeur(c.brut, c.monnaie), c.attendu) << c.nom;
}

// Under a French locale of the C library, as the application object sets
// it from the environment, a workbook still holds its numbers and widths in
// the notation every spreadsheet reads, once the program has kept the C
// library's numbers at "C".
class ClasseurSousLocaleFrancaise : public ExportTableur_ {
protected:
    void SetUp() override {
        ExportTableur_::SetUp();
        // Copied into a string because a later setlocale call may overwrite the text the pointer
        // leads to. It is saved before the assertion, as googletest runs TearDown even when SetUp
        // fails.
        m_avant = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr)
            << "la locale fr_FR.UTF-8 manque (scripts/dependances.sh la crée)";
        // Has to follow the call above, which sets every category and so turns the number notation
        // French as well.
        LocaleNumerique::garderNotationC();
    }
    void TearDown() override {
        // Restores all categories, the number notation included, because the locale belongs to the
        // whole process and later tests would inherit it.
        std::setlocale(LC_ALL, m_avant.c_str());
        ExportTableur_::TearDown();
    }

private:
    std::string m_avant;
};

TEST_F(ClasseurSousLocaleFrancaise, NombresEtLargeursEnNotationC) {
    struct Cas {
        const char* nom;
        QVariant valeur;
        bool monnaie;
        double lu; // what a spreadsheet reads
    };
    // Each case becomes one column of a single row. The value in lu is what the stored text must
    // convert to, so the date is expected as its serial number, 45366.
    const Cas cas[] = {
        {"montant", double(1113.12f), true, 1113.12},
        {"montant négatif", -942.3, true, -942.3},
        {"taux", double(0.0952f), false, 0.0952},
        {"index", 12345.678, false, 12345.678},
        {"entier", 7, false, 7},
        {"date", QDate(2024, 3, 15), false, 45366},
    };
    QStringList entetes;
    QVariantList ligne;
    QSet<int> monnaie;
    for (const Cas& c : cas) {
        // The size before the header is added is the number of the column about to be created.
        if (c.monnaie)
            monnaie.insert(int(entetes.size()));
        entetes << QString::fromUtf8(c.nom);
        ligne << c.valeur;
    }
    const std::unique_ptr<Tableau> tableau = modele(entetes, {ligne});
    tableau->monnaie = monnaie;
    const QString xlsx = fichier(QStringLiteral("francais.xlsx"));
    ExportTableur::ecrire(*tableau, xlsx, Format::Xlsx);
    const Classeur c(xlsx);
    for (qsizetype i = 0; i < std::ssize(cas); ++i) {
        // Case 0 is cell A2 and case 5 is F2. One letter is enough up to 26 cases.
        const QString cellule = QString(QChar(u'A' + int(i))) + QStringLiteral("2");
        ASSERT_TRUE(c.nombre(cellule)) << cas[i].nom;
        EXPECT_EQ(c.valeur(cellule).toDouble(), cas[i].lu)
            << cas[i].nom << " : " << c.valeur(cellule).toStdString();
    }
    // Every number and width reads as a number in the C notation.
    const QStringList ecrits = c.nombresEtLargeurs();
    // Six number cells and six column widths make at least 12 values. Without this floor, patterns
    // that matched nothing would let the loop below pass unnoticed.
    EXPECT_GE(ecrits.size(), 2 * std::ssize(cas));
    for (const QString& e : ecrits)
        EXPECT_TRUE(enNotationC(e)) << e.toStdString();
}

TEST(ExportTableur, FormatDuFichier) {
    // The case of the extension does not matter.
    EXPECT_EQ(ExportTableur::formatDuFichier(QStringLiteral("/tmp/Liste.XLSX")), Format::Xlsx);
    EXPECT_EQ(ExportTableur::formatDuFichier(QStringLiteral("liste.csv")), Format::Csv);
    // An unknown extension, or none, is refused rather than replaced by a default, and .xls is not
    // taken for .xlsx.
    for (const char* nom : {"liste.pdf", "liste", "liste.xls"})
        EXPECT_THROW(ExportTableur::formatDuFichier(QString::fromUtf8(nom)), LogeraError) << nom;
}

TEST(ExportTableur, NomDeFeuille) {
    // The characters / [ ] : * ? are dropped and the space left at the end goes with them, so the
    // second title becomes "Loyers2024 mars". The third is cut at 31 characters, the longest name
    // Excel accepts for a sheet.
    const std::pair<const char*, const char*> cas[] = {
        {"Relances des impayés", "Relances des impayés"},
        {"Loyers/2024 [mars]: *?", "Loyers2024 mars"},
        {"Recapitulatif des factures de loyer non réglées", "Recapitulatif des factures de l"},
    };
    for (const auto& [titre, attendu] : cas)
        EXPECT_EQ(ExportTableur::nomDeFeuille(QString::fromUtf8(titre)), QString::fromUtf8(attendu))
            << titre;
}

TEST(ExportTableur, FormatMonnaieTableur) {
    // The grouping space becomes a comma and the digits after the point are kept. Whatever
    // surrounds the number is quoted as one literal, on either side and with its inner space, as
    // in "F CFA". A pattern without currency stays as it is.
    const std::pair<const char*, const char*> cas[] = {
        {"# ##0.00 €", "#,##0.00 \"€\""},
        {"# ##0.000 €", "#,##0.000 \"€\""},
        {"€ # ##0.00", "\"€\" #,##0.00"},
        {"# ##0.00 F CFA", "#,##0.00 \"F CFA\""},
        {"0.00", "0.00"},
    };
    for (const auto& [motif, attendu] : cas)
        EXPECT_EQ(ExportTableur::formatMonnaieTableur(QString::fromUtf8(motif)),
                  QString::fromUtf8(attendu))
            << motif;
}

// logera-cli report … --csv / --xlsx on a demonstration base.
class ExportRapport : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share this base: they read it and write their exports
    // under names of their own.
    static void SetUpTestSuite() {
        dossier = new QTemporaryDir;
        ASSERT_EQ(lancer({QStringLiteral("demo"), base(), QStringLiteral("--persons"),
                          QStringLiteral("6"), QStringLiteral("--annee"), QStringLiteral("2024")}),
                  0);
    }
    static void TearDownTestSuite() {
        // Deleting the object removes the folder with the base and the exported files.
        delete dossier;
        dossier = nullptr;
    }
    static QString base() { return dossier->filePath(QStringLiteral("lgr.mdb")); }
    static QString fichier(const QString& nom) { return dossier->filePath(nom); }

    // Runs the command-line program to its end and returns its exit code. A crash gives -1, so it
    // cannot be mistaken for the 0 of a success.
    static int lancer(const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the configuration file inside the suite's folder, away from that of the user
        // running the tests.
        env.insert(QStringLiteral("LOGERA_CONFIG"), fichier(QStringLiteral("logera.conf")));
        // As users run it: French.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
        // The child inherits neither a platform choice nor a display, so the reports have to work
        // without a graphical session.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LOGERA_CLI), arguments);
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The rows of the rent invoices of March, as the report reads them.
    static qsizetype facturesDeMars() {
        const QString nom = QStringLiteral("export-rapport");
        qsizetype n = 0;
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(base(), nom);
            n = Etats::lireLignes(db, *Etats::etat(6), Formule).lignes.size();
        }
        // Qt wants no copy of a connection left when it is removed by name, hence the inner block
        // that destroys db first. The count is held in n, outside that block.
        Connexion::fermer(nom);
        return n;
    }

    // Given both to the command and to lireLignes, so that the export and the expected count are
    // based on the same selection.
    static inline const QString Formule = QStringLiteral("{Etat_facture_loyer.Mois}=3");
    static QTemporaryDir* dossier;
};

QTemporaryDir* ExportRapport::dossier = nullptr;

TEST_F(ExportRapport, EcritLesLignesDeLaFormule) {
    const QString csv = fichier(QStringLiteral("mars.csv"));
    const QString xlsx = fichier(QStringLiteral("mars.xlsx"));
    // One run writes both files, so the CSV and the workbook checked below come from the same
    // command.
    ASSERT_EQ(
        lancer({QStringLiteral("report"), base(), QStringLiteral("6"), QStringLiteral("--formule"),
                Formule, QStringLiteral("--csv"), csv, QStringLiteral("--xlsx"), xlsx}),
        0);
    const qsizetype attendues = facturesDeMars();
    // With no invoice in March the loops below would check nothing and still pass.
    ASSERT_GT(attendues, 0);

    const QByteArray octets = lire(csv);
    ASSERT_TRUE(octets.startsWith("\xEF\xBB\xBF"));
    QStringList lignes = QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.takeLast(), QString());
    ASSERT_EQ(lignes.size(), attendues + 1);
    const qsizetype mois = lignes[0].split(u';').indexOf(QStringLiteral("Mois"));
    ASSERT_GE(mois, 0) << lignes[0].toStdString();
    static const QRegularExpression dateIso(QStringLiteral(R"(\d{4}-\d\d-\d\d)"));
    for (const QString& l : lignes.mid(1)) {
        EXPECT_EQ(l.split(u';').value(mois), QStringLiteral("3")) << l.toStdString();
        // A date that skipped the French formatting would appear as 2024-03-15.
        EXPECT_FALSE(l.contains(dateIso)) << l.toStdString();
    }

    const Classeur c(xlsx);
    // Counts the header row too. The space in the pattern limits the match to the opening tags of
    // rows.
    EXPECT_EQ(c.feuille.count(QStringLiteral("<row ")), attendues + 1);
    // Under the French locale, every number and width in the C notation,
    // the amounts to the cent.
    for (const QString& e : c.nombresEtLargeurs())
        EXPECT_TRUE(enNotationC(e)) << e.toStdString();
    const qsizetype total = lignes[0].split(u';').indexOf(QStringLiteral("Total"));
    ASSERT_GE(total, 0);
    // Sheet rows count from 1 and the first holds the headers, so the data runs from 2 to
    // attendues + 1.
    for (qsizetype r = 2; r <= attendues + 1; ++r) {
        const QString montant = c.valeur(QChar(u'A' + int(total)) + QString::number(r));
        // section() returns what follows the decimal point: "1069.19" gives two digits and "420"
        // gives none. Single-precision noise such as 1069.18994140625 would give eleven.
        EXPECT_LE(montant.section(u'.', 1).size(), 2) << montant.toStdString();
    }
}

// The unsettled-invoices list: the template keeps only the invoices not
// settled and sorts them by name; its amounts are money in the workbook.
TEST_F(ExportRapport, SuitLeModeleDeLEtat) {
    const QString csv = fichier(QStringLiteral("non-reglees.csv"));
    const QString xlsx = fichier(QStringLiteral("non-reglees.xlsx"));
    ASSERT_EQ(lancer({QStringLiteral("report"), base(), QStringLiteral("14"),
                      QStringLiteral("--csv"), csv, QStringLiteral("--xlsx"), xlsx}),
              0);
    qsizetype toutes = 0;
    {
        const QString nom = QStringLiteral("export-modele");
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(base(), nom);
            // Read without any formula, this is the count the exported list must stay below once
            // the template has kept the unsettled invoices alone.
            toutes = Etats::lireLignes(db, *Etats::etat(14), {}).lignes.size();
        }
        Connexion::fermer(nom);
    }
    QStringList lignes = QString::fromUtf8(lire(csv).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.takeLast(), QString());
    const QStringList entetes = lignes.takeFirst().split(u';');
    const qsizetype regle = entetes.indexOf(QStringLiteral("Regle"));
    const qsizetype nom = entetes.indexOf(QStringLiteral("Nom"));
    const qsizetype solde = entetes.indexOf(QStringLiteral("Solde"));
    const qsizetype mois = entetes.indexOf(QStringLiteral("Mois"));
    // The four columns are looked up by header, and a missing one stops the test here, before its
    // position is used to read fields.
    ASSERT_TRUE(regle >= 0 && nom >= 0 && solde >= 0 && mois >= 0);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_LT(lignes.size(), toutes); // the demonstration has settled invoices
    QString precedent;
    for (const QString& l : lignes) {
        const QStringList champs = l.split(u';');
        EXPECT_EQ(champs.value(regle), QStringLiteral("Non")) << l.toStdString();
        // Each name is compared with the one before it by French rules rather than by bytes, which
        // would put accented letters after z. Equal names are allowed, as one person may have
        // several invoices, and the first is compared with an empty string.
        EXPECT_LE(ComparaisonFrancaise::comparer(precedent.toUtf8(), champs.value(nom).toUtf8()), 0)
            << l.toStdString();
        precedent = champs.value(nom);
    }

    const Classeur c(xlsx);
    const auto colonne = [](qsizetype i) { return QString(QChar(u'A' + int(i))); };
    // The money format follows the machine's currency; it is there.
    const QString monnaie = c.formatNombre(colonne(solde) + QStringLiteral("2"));
    EXPECT_TRUE(monnaie.contains(QStringLiteral("0.00"))) << monnaie.toStdString();
    // The month is a number but not an amount, so it must not take the money format.
    EXPECT_TRUE(c.formatNombre(colonne(mois) + QStringLiteral("2")).isEmpty());
}

TEST_F(ExportRapport, UneFormuleIncorrecteNeTouchePasAuFichier) {
    const QString csv = fichier(QStringLiteral("garde.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garde");
    }
    // The formula stops after its equals sign. The command must report failure through its exit
    // code and leave the earlier content of the CSV file as it was.
    EXPECT_NE(
        lancer({QStringLiteral("report"), base(), QStringLiteral("6"), QStringLiteral("--formule"),
                QStringLiteral("{Etat_facture_loyer.Mois}="), QStringLiteral("--csv"), csv}),
        0);
    EXPECT_EQ(lire(csv), QByteArray("garde"));
}

} // namespace
