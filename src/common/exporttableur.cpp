/*
 * Exports any Qt item model to a CSV or XLSX file. Each cell is first reduced to a kind and a
 * value, which both writers share, so the formats agree on what is a number, a date or a text. The
 * writers work on a provisional file beside the destination, and only a complete one is renamed
 * over it; on failure an exception leaves the destination as it was. Money columns are marked by
 * the model's headers, and their format comes from the current session.
 */
#include "exporttableur.h"

#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "common/nombreexporte.h"
#include "common/session.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace ExportTableur {

namespace {

// What a spreadsheet cell receives.
enum class Genre { Vide, Nombre, Date, DateHeure, Booleen, Texte };

struct Cellule {
    // The kind tells how to read the value; for Vide the value is not used.
    Genre genre = Genre::Vide;
    QVariant valeur;
};

bool estEntier(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The edit role is asked first because it gives the typed value, where the display role often
// gives formatted text. The display role serves only models that return nothing for editing.
Cellule cellule(const QAbstractItemModel& modele, int ligne, int colonne) {
    const QModelIndex index = modele.index(ligne, colonne);
    QVariant v = modele.data(index, Qt::EditRole);
    if (!v.isValid())
        v = modele.data(index, Qt::DisplayRole);
    // Tested before the type: a typed null, as Qt SQL returns for a database NULL, still has a
    // number's type and would come out as 0.
    if (v.isNull())
        return {};
    if (estEntier(v))
        return {Genre::Nombre, v};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return {Genre::Nombre, v};
    case QMetaType::QDate:
        return {Genre::Date, v};
    case QMetaType::QDateTime: {
        // A date and time at midnight is a plain date, as the base stores it.
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return {Genre::Date, dt.date()};
        return {Genre::DateHeure, v};
    }
    case QMetaType::Bool:
        return {Genre::Booleen, v};
    default:
        return {Genre::Texte, v.toString()};
    }
}

QString entete(const QAbstractItemModel& modele, int colonne) {
    return modele.headerData(colonne, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Collected once per export, so that the header is not asked again for each cell.
QSet<int> colonnesMonnaie(const QAbstractItemModel& modele) {
    QSet<int> r;
    for (int c = 0, n = modele.columnCount(); c < n; ++c) {
        if (modele.headerData(c, Qt::Horizontal, RoleMonnaie).toBool())
            r.insert(c);
    }
    return r;
}

// The number a cell goes out with: money to the cent, other numbers
// without the noise of their binary form.
double nombre(const QVariant& v, bool monnaie) {
    return estEntier(v) ? v.toDouble() : NombreExporte::valeur(v.toDouble(), monnaie);
}

// A text a spreadsheet would read as a formula (or as the start of one, for
// the tab and carriage return some of them skip) gets a leading apostrophe,
// the usual mark of a literal text, so that opening a CSV file never runs
// what a user typed in a name or a comment. Numbers are never texts here, so
// negative amounts keep their sign.
QString pareFormule(const QString& texte) {
    // Only the first character counts: "=A1" becomes "'=A1", while "a=b" is left alone.
    if (!texte.isEmpty() && QStringView(u"=+-@\t\r").contains(texte.front()))
        return u'\'' + texte;
    return texte;
}

QString texteNombre(const QVariant& v, bool monnaie) {
    if (estEntier(v))
        return v.toString();
    // 1234.5 gives "1234,5": the decimal comma is why the CSV fields are separated by semicolons.
    const double d = nombre(v, monnaie);
    // NaN and infinities have no numeric form in a spreadsheet, so a visible mark is written, the
    // same in both formats.
    if (!std::isfinite(d))
        return QStringLiteral("#NOMBRE!");
    // The shortest text that reads back as the same double, never with an
    // exponent nor a thousands separator.
    return QString::number(d, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

QString texteDateHeure(const QDateTime& dt) {
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The name under which the export is written, in the destination's folder
// (so that the final rename stays on one file system), then renamed over the
// destination; dropped if the export fails.
class FichierProvisoire {
public:
    // For "/home/a/loyers.csv" the template is "/home/a/.loyers.csv.XXXXXX", in which
    // QTemporaryFile replaces the X's with a unique ending. Opening it at once shows an unwritable
    // folder before any export work is done.
    explicit FichierProvisoire(const QString& destination)
        : m_destination(destination),
          m_provisoire(QFileInfo(destination).absolutePath() + QStringLiteral("/.") +
                       QFileInfo(destination).fileName() + QStringLiteral(".XXXXXX")) {
        if (!m_provisoire.open())
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Impossible d'écrire « %1 » : le dossier n'existe "
                                             "pas ou n'est pas accessible en écriture.")
                                  .arg(QDir::toNativeSeparators(destination)));
        // From here on the writers open the file by its name. This object still owns it and
        // removes it when destroyed, unless it has been renamed by then.
        m_provisoire.close();
    }

    QString chemin() const { return m_provisoire.fileName(); }

    void remplacerDestination() {
        const QFileInfo ancien(m_destination);
        // A temporary file is readable by its owner alone. The rights are set before the rename,
        // so the destination never appears with the wrong ones: those of the file replaced, or
        // rw-r--r-- for a new one.
        m_provisoire.setPermissions(ancien.exists() ? ancien.permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadGroup | QFile::ReadOther);
        std::error_code erreur;
        // Replaces an existing destination in one step, which QFile::rename refuses to do. The
        // error_code form reports failure without an exception of its own, and its value is the
        // errno that CauseSysteme explains.
        std::filesystem::rename(QFile::encodeName(chemin()).toStdString(),
                                QFile::encodeName(m_destination).toStdString(), erreur);
        if (erreur)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Impossible de remplacer « %1 » : %2.")
                                  .arg(QDir::toNativeSeparators(m_destination),
                                       CauseSysteme::erreur(erreur.value())));
    }

private:
    QString m_destination;
    QTemporaryFile m_provisoire;
};

// Builds the error without throwing it; callers throw. It is given the destination, as the
// provisional name would mean nothing to the user.
LogeraError echecEcriture(const QString& fichier, const QString& cause) {
    return LogeraError(NumeroErreur::Generique, QStringLiteral("L'export vers « %1 » a échoué : %2")
                                                    .arg(QDir::toNativeSeparators(fichier), cause));
}

// ---- CSV

QString champCsv(const Cellule& c, bool monnaie = false) {
    // Only texts go on to the quoting at the end; the other kinds return from the switch.
    QString t;
    switch (c.genre) {
    case Genre::Vide:
        return {};
    case Genre::Nombre:
        return texteNombre(c.valeur, monnaie);
    case Genre::Date:
        return Session::formatDate(c.valeur.toDate());
    case Genre::DateHeure:
        return texteDateHeure(c.valeur.toDateTime());
    case Genre::Booleen:
        return c.valeur.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    case Genre::Texte:
        t = pareFormule(c.valeur.toString());
        break;
    }
    // Inner quotes are doubled before the outer ones are added: a;"b" becomes "a;""b""". The
    // apostrophe of pareFormule is already in place, so it ends up inside the quotes.
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\r') || t.contains(u'\n'))
        t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return t;
}

// Writes to `chemin`, the provisional file, and uses `fichier`, the destination, only in error
// messages.
void ecrireCsv(const QAbstractItemModel& modele, const QString& chemin, const QString& fichier) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw echecEcriture(fichier, CauseSysteme::fichier(f));
    const int colonnes = modele.columnCount();
    const QSet<int> monnaie = colonnesMonnaie(modele);
    // The UTF-8 byte order mark, by which spreadsheets recognize the encoding and show accents
    // correctly.
    QByteArray tampon("\xEF\xBB\xBF");
    QString ligne;
    const auto finDeLigne = [&] {
        ligne += QStringLiteral("\r\n");
        tampon += ligne.toUtf8();
        ligne.clear();
        // Lines are gathered and written in blocks of at least 65536 bytes. A write shorter than
        // asked counts as a failure.
        if (tampon.size() >= (1 << 16)) {
            if (f.write(tampon) != tampon.size())
                throw echecEcriture(fichier, CauseSysteme::fichier(f));
            tampon.clear();
        }
    };
    for (int c = 0; c < colonnes; ++c) {
        if (c > 0)
            ligne += u';';
        // Headers pass through the same formula guard and quoting as the cells.
        ligne += champCsv({Genre::Texte, entete(modele, c)});
    }
    finDeLigne();
    for (int r = 0, n = modele.rowCount(); r < n; ++r) {
        for (int c = 0; c < colonnes; ++c) {
            if (c > 0)
                ligne += u';';
            ligne += champCsv(cellule(modele, r, c), monnaie.contains(c));
        }
        finDeLigne();
    }
    // Writes what is left below the block size. The flush matters: QFile buffers too, and a full
    // disk may show only then, too late to be reported after close().
    if (f.write(tampon) != tampon.size() || !f.flush())
        throw echecEcriture(fichier, CauseSysteme::fichier(f));
    f.close();
}

// ---- XLSX

struct FermeClasseur {
    // Serves the paths where an exception is thrown: closing frees the workbook with its sheets
    // and formats. The error code is ignored because another error is already on its way.
    void operator()(lxw_workbook* classeur) const { workbook_close(classeur); }
};
using Classeur = std::unique_ptr<lxw_workbook, FermeClasseur>;

// Each library call that returns a code goes through here, so the first failure stops the export.
void verifier(lxw_error e, const QString& fichier) {
    switch (e) {
    case LXW_NO_ERROR:
        return;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        throw echecEcriture(fichier, QStringLiteral("le fichier ne peut pas être créé (droits "
                                                    "d'accès, dossier absent, disque plein ?)"));
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        throw echecEcriture(fichier, QStringLiteral("la mémoire manque"));
    default:
        throw echecEcriture(fichier, QStringLiteral("le classeur n'a pas pu être écrit (erreur "
                                                    "n° %1 de l'écriture des classeurs)")
                                         .arg(static_cast<int>(e)));
    }
}

lxw_datetime dateTableur(const QDate& d, const QTime& t = {0, 0}) {
    // Milliseconds become a fraction of the seconds: 5 s and 250 ms give 5.25. Without a time the
    // result is midnight.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Column widths in characters: the longest text shown, within bounds.
constexpr double LargeurMin = 6;
constexpr double LargeurMax = 60;

void ecrireXlsx(const QAbstractItemModel& modele, const QString& chemin, const QString& fichier,
                const Options& options) {
    const int lignes = modele.rowCount();
    const int colonnes = modele.columnCount();
    // The header takes one row, hence the + 1, and the message gives the limit for data rows.
    // Checked before the workbook is created.
    if (lignes + 1 > LXW_ROW_MAX || colonnes > LXW_COL_MAX)
        throw echecEcriture(fichier, QStringLiteral("le tableau dépasse la taille d'une feuille "
                                                    "(%1 lignes, %2 colonnes au plus).")
                                         .arg(LXW_ROW_MAX - 1)
                                         .arg(LXW_COL_MAX));
    const QByteArray nomFichier = QFile::encodeName(chemin);
    Classeur classeur(workbook_new(nomFichier.constData()));
    if (!classeur)
        throw echecEcriture(fichier, QStringLiteral("mémoire insuffisante."));
    const QByteArray feuille = options.feuille.toUtf8();
    // The name is checked rather than corrected; nomDeFeuille makes a title acceptable beforehand.
    if (workbook_validate_sheet_name(classeur.get(), feuille.constData()) != LXW_NO_ERROR)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("« %1 » ne peut pas nommer une feuille : 31 caractères "
                                         "au plus, sans [ ] : * ? / \\.")
                              .arg(options.feuille));
    lxw_worksheet* ws = workbook_add_worksheet(classeur.get(), feuille.constData());
    const QSet<int> monnaie = colonnesMonnaie(modele);

    // The formats belong to the workbook and are freed with it, so none is released here.
    lxw_format* gras = workbook_add_format(classeur.get());
    format_set_bold(gras);
    lxw_format* date = workbook_add_format(classeur.get());
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateHeure = workbook_add_format(classeur.get());
    format_set_num_format(dateHeure, "dd/mm/yyyy hh:mm:ss");
    lxw_format* formatMonnaie = workbook_add_format(classeur.get());
    const QByteArray motifMonnaie =
        formatMonnaieTableur(Session::courante().Format_monnaie).toUtf8();
    format_set_num_format(formatMonnaie, motifMonnaie.constData());

    std::vector<double> largeurs(colonnes, LargeurMin);
    const auto elargir = [&](int c, qsizetype caracteres) {
        // Two characters of margin: a 10-character date asks for a width of 12. Columns only grow,
        // starting from LargeurMin.
        largeurs[c] = std::max(largeurs[c], static_cast<double>(caracteres) + 2);
    };
    const auto texte = [&](int r, int c, const QString& t, lxw_format* f) {
        elargir(c, t.size());
        // The library refuses a text above 32767 characters, which ends the export with an error.
        verifier(worksheet_write_string(ws, r, c, t.toUtf8().constData(), f), fichier);
    };

    for (int c = 0; c < colonnes; ++c)
        texte(0, c, entete(modele, c), gras);
    for (int r = 0; r < lignes; ++r) {
        for (int c = 0; c < colonnes; ++c) {
            const Cellule v = cellule(modele, r, c);
            // Row 0 holds the headers, so model row 0 goes to sheet row 1.
            const lxw_row_t ligne = r + 1;
            switch (v.genre) {
            case Genre::Vide:
                break;
            case Genre::Nombre: {
                const bool argent = monnaie.contains(c);
                const double d = nombre(v.valeur, argent);
                if (!std::isfinite(d)) {
                    texte(ligne, c, QStringLiteral("#NOMBRE!"), nullptr);
                    break;
                }
                // Measured on the text as shown, with the currency symbol and separators for
                // money, not on the bare number.
                elargir(c, argent ? Session::courante().formatMonnaie(d).size()
                                  : texteNombre(v.valeur, false).size());
                verifier(worksheet_write_number(ws, ligne, c, d, argent ? formatMonnaie : nullptr),
                         fichier);
                break;
            }
            case Genre::Date: {
                lxw_datetime dt = dateTableur(v.valeur.toDate());
                elargir(c, 10);
                verifier(worksheet_write_datetime(ws, ligne, c, &dt, date), fichier);
                break;
            }
            case Genre::DateHeure: {
                const QDateTime q = v.valeur.toDateTime();
                lxw_datetime dt = dateTableur(q.date(), q.time());
                // The length of "dd/mm/yyyy hh:mm:ss".
                elargir(c, 19);
                verifier(worksheet_write_datetime(ws, ligne, c, &dt, dateHeure), fichier);
                break;
            }
            case Genre::Booleen:
                elargir(c, 4);
                verifier(worksheet_write_boolean(ws, ligne, c, v.valeur.toBool(), nullptr),
                         fichier);
                break;
            case Genre::Texte:
                // Always a string cell, never a formula, whatever it starts with.
                texte(ligne, c, v.valeur.toString(), nullptr);
                break;
            }
        }
    }
    // Widths are set once all cells are known. A 100-character text asks for 102 and is held to
    // 60.
    for (int c = 0; c < colonnes; ++c)
        worksheet_set_column(ws, c, c, std::min(largeurs[c], LargeurMax), nullptr);
    // Keeps the header row in view while the data scrolls.
    worksheet_freeze_panes(ws, 1, 0);
    // The library assembles the file at this call, so a full disk shows only here. release() takes
    // the workbook from the pointer first; otherwise it would be closed a second time on leaving.
    verifier(workbook_close(classeur.release()), fichier);
}

} // namespace

// Only the last suffix counts, in either case: "loyers.2024.XLSX" is a workbook. A name without a
// suffix is refused.
Format formatDuFichier(const QString& fichier) {
    const QString extension = QFileInfo(fichier).suffix().toLower();
    if (extension == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (extension == QLatin1String("csv"))
        return Format::Csv;
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("« %1 » : l'export écrit un fichier .xlsx ou .csv.")
                          .arg(QDir::toNativeSeparators(fichier)));
}

// Translates the program's currency pattern into a spreadsheet number format. "# ##0.00 €" has its
// digits from index 0 to 7; they become "#,##0.00", the rest becomes a blank and a quoted symbol,
// giving #,##0.00 "€".
QString formatMonnaieTableur(const QString& motif) {
    static const QString chiffres = QStringLiteral("#0");
    qsizetype debut = -1;
    qsizetype fin = -1;
    for (qsizetype i = 0; i < motif.size(); ++i)
        if (chiffres.contains(motif[i])) {
            if (debut < 0)
                debut = i;
            fin = i;
        }
    // A pattern without a placeholder, an empty one included, falls back to the spreadsheet's
    // default format.
    if (debut < 0)
        return QStringLiteral("General");
    // Between the placeholders a blank groups thousands and '.' is the
    // decimal point, which the spreadsheet shows in the reader's own way.
    QString nombre = motif.mid(debut, fin - debut + 1);
    nombre.replace(u' ', u',');
    // Text around the digits is shown as it stands: quoted, its outer blanks
    // kept outside the quotes.
    const auto litteral = [](const QString& t, bool avant) {
        const QString coeur = t.trimmed();
        if (coeur.isEmpty())
            return t;
        // Blanks from both ends are counted together and put back on the side of the digits.
        // Quotes inside the text are removed, as one would end the quoted part early.
        const qsizetype blancs = t.size() - coeur.size();
        const QString cite = u'"' + QString(coeur).remove(u'"') + u'"';
        return avant ? cite + QString(blancs, u' ') : QString(blancs, u' ') + cite;
    };
    return litteral(motif.left(debut), true) + nombre + litteral(motif.mid(fin + 1), false);
}

QString nomDeFeuille(const QString& titre) {
    static const QRegularExpression interdits(QStringLiteral(R"([:\\/?*\[\]])"));
    // Trimmed last, so that the cut at 31 characters cannot leave a trailing blank. "Loyers
    // 2024/2025" gives "Loyers 20242025"; a title made only of forbidden characters gives an empty
    // name.
    return QString(titre).remove(interdits).left(31).trimmed();
}

void ecrire(const QAbstractItemModel& modele, const QString& fichier, Format format,
            const Options& options) {
    // If a writer throws, this object is destroyed on the way out and removes the partial file,
    // before the destination has been touched. The options concern only the workbook.
    FichierProvisoire provisoire(fichier);
    if (format == Format::Xlsx)
        ecrireXlsx(modele, provisoire.chemin(), fichier, options);
    else
        ecrireCsv(modele, provisoire.chemin(), fichier);
    provisoire.remplacerDestination();
}

} // namespace ExportTableur
