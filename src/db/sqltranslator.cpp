#include "sqltranslator.h"

#include "common/logeraerror.h"
#include "dbvalues.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

enum class Genre { Blanc, Mot, Crochets, Texte, TexteDouble, Date, Autre };

struct Jeton {
    Genre genre;
    QString texte;
};

[[noreturn]] void erreurSyntaxe(const QString& detail) {
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Instruction SQL incorrecte : ") + detail);
}

// Cuts a statement into words, bracketed names, quoted texts, date literals
// and single characters, keeping every character.
std::vector<Jeton> decouper(const QString& sql) {
    std::vector<Jeton> jetons;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto jusqua = [&](QChar fin, bool doublable) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == fin) {
                if (doublable && j + 1 < n && sql[j + 1] == fin) {
                    j += 2;
                    continue;
                }
                return j;
            }
            ++j;
        }
        erreurSyntaxe(QStringLiteral("« %1 » non fermé").arg(sql[i]));
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            jetons.push_back({Genre::Blanc, sql.mid(i, j - i)});
            i = j;
        } else if (c == u'[') {
            const qsizetype j = jusqua(u']', false);
            jetons.push_back({Genre::Crochets, sql.mid(i, j - i + 1)});
            i = j + 1;
        } else if (c == u'\'') {
            const qsizetype j = jusqua(u'\'', true);
            jetons.push_back({Genre::Texte, sql.mid(i, j - i + 1)});
            i = j + 1;
        } else if (c == u'"') {
            const qsizetype j = jusqua(u'"', true);
            jetons.push_back({Genre::TexteDouble, sql.mid(i, j - i + 1)});
            i = j + 1;
        } else if (c == u'#') {
            const qsizetype j = jusqua(u'#', false);
            jetons.push_back({Genre::Date, sql.mid(i, j - i + 1)});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            jetons.push_back({Genre::Mot, sql.mid(i, j - i)});
            i = j;
        } else {
            jetons.push_back({Genre::Autre, QString(c)});
            ++i;
        }
    }
    return jetons;
}

bool estMot(const Jeton& j, const char* mot) {
    return j.genre == Genre::Mot && j.texte.compare(QLatin1String(mot), Qt::CaseInsensitive) == 0;
}

// Word-level rewriting: dates, DISTINCTROW, True/False, double-quoted texts.
QString reecrire(const std::vector<Jeton>& jetons) {
    QString sortie;
    for (size_t k = 0; k < jetons.size(); ++k) {
        const Jeton& j = jetons[k];
        const bool apresPoint = k > 0 && jetons[k - 1].texte == QLatin1String(".");
        switch (j.genre) {
        case Genre::Date: {
            const QString d = dateLitterale(j.texte.mid(1, j.texte.size() - 2));
            if (d.isEmpty())
                erreurSyntaxe(QStringLiteral("date %1 incorrecte").arg(j.texte));
            sortie += QLatin1Char('\'') + d + QLatin1Char('\'');
            break;
        }
        case Genre::TexteDouble: {
            QString corps = j.texte.mid(1, j.texte.size() - 2);
            corps.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            corps.replace(QStringLiteral("'"), QStringLiteral("''"));
            sortie += QLatin1Char('\'') + corps + QLatin1Char('\'');
            break;
        }
        case Genre::Mot:
            if (!apresPoint && estMot(j, "DISTINCTROW")) {
                if (k + 1 < jetons.size() && jetons[k + 1].genre == Genre::Blanc)
                    ++k;
            } else if (!apresPoint && (estMot(j, "True") || estMot(j, "Yes"))) {
                sortie += QStringLiteral("-1");
            } else if (!apresPoint && (estMot(j, "False") || estMot(j, "No"))) {
                sortie += QStringLiteral("0");
            } else {
                sortie += j.texte;
            }
            break;
        default:
            sortie += j.texte;
        }
    }
    return sortie;
}

// Positions of the significant tokens (no blanks) of a statement.
std::vector<size_t> significatifs(const std::vector<Jeton>& jetons) {
    std::vector<size_t> r;
    for (size_t k = 0; k < jetons.size(); ++k) {
        if (jetons[k].genre != Genre::Blanc)
            r.push_back(k);
    }
    return r;
}

QString nomSans(const Jeton& j) {
    return j.genre == Genre::Crochets ? j.texte.mid(1, j.texte.size() - 2) : j.texte;
}

QString entreCrochets(const QString& nom) {
    return QLatin1Char('[') + nom + QLatin1Char(']');
}

using Jetons = std::vector<Jeton>;

Jetons tranche(const Jetons& jetons, size_t debut, size_t fin) {
    return Jetons(jetons.begin() + static_cast<long>(debut),
                  jetons.begin() + static_cast<long>(fin));
}

QString texteBrut(const Jetons& jetons) {
    QString r;
    for (const Jeton& j : jetons)
        r += j.texte;
    return r.trimmed();
}

// Splits tokens at top-level commas.
std::vector<Jetons> separerVirgules(const Jetons& jetons) {
    std::vector<Jetons> parties(1);
    int profondeur = 0;
    for (const Jeton& j : jetons) {
        if (j.texte == QLatin1String("("))
            ++profondeur;
        if (j.texte == QLatin1String(")"))
            --profondeur;
        if (profondeur == 0 && j.texte == QLatin1String(",")) {
            parties.emplace_back();
            continue;
        }
        parties.back().push_back(j);
    }
    return parties;
}

// Drops trailing semicolons and blanks.
Jetons sansFin(Jetons jetons) {
    while (!jetons.empty() &&
           (jetons.back().genre == Genre::Blanc || jetons.back().texte == QLatin1String(";")))
        jetons.pop_back();
    return jetons;
}

// One column definition "<name> <type>[(n)] [rest]".
struct DefinitionColonne {
    QString nom;
    QString type; // Jet type, without size
    QString reste;
};

DefinitionColonne lireDefinition(const Jetons& def) {
    const std::vector<size_t> s = significatifs(def);
    if (s.size() < 2)
        erreurSyntaxe(QStringLiteral("définition de colonne incomplète"));
    DefinitionColonne d;
    d.nom = nomSans(def[s[0]]);
    d.type = def[s[1]].texte;
    size_t k = s[1] + 1;
    size_t i = 2;
    if (i < s.size() && def[s[i]].texte == QLatin1String("(")) {
        while (i < s.size() && def[s[i]].texte != QLatin1String(")"))
            ++i;
        k = i < s.size() ? s[i] + 1 : def.size();
    }
    d.reste = texteBrut(tranche(def, k, def.size()));
    return d;
}

bool estCompteur(const QString& type) {
    return type.compare(QLatin1String("COUNTER"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0;
}

QString colonneSqlite(const DefinitionColonne& d) {
    QString s = entreCrochets(d.nom) + QLatin1Char(' ') + typeSqlite(d.type);
    if (!d.reste.isEmpty())
        s += QLatin1Char(' ') + reecrire(decouper(d.reste));
    return s;
}

InstructionSql sql(const QString& texte) {
    return {InstructionSql::Nature::Sql, texte, {}, {}};
}

std::vector<InstructionSql> traduireAlter(const Jetons& jetons) {
    // ALTER TABLE <t> ADD [COLUMN] defs | DROP [COLUMN] names
    const std::vector<size_t> s = significatifs(jetons);
    if (s.size() < 5)
        erreurSyntaxe(QStringLiteral("ALTER TABLE incomplet"));
    const QString table = nomSans(jetons[s[2]]);
    const bool ajout = estMot(jetons[s[3]], "ADD");
    if (!ajout && !estMot(jetons[s[3]], "DROP"))
        erreurSyntaxe(QStringLiteral("seuls ADD et DROP sont reconnus dans ALTER TABLE"));
    size_t debut = s[3] + 1;
    if (estMot(jetons[s[4]], "COLUMN"))
        debut = s[4] + 1;
    std::vector<InstructionSql> r;
    for (const Jetons& partie : separerVirgules(sansFin(tranche(jetons, debut, jetons.size())))) {
        const std::vector<size_t> p = significatifs(partie);
        if (p.empty())
            erreurSyntaxe(QStringLiteral("colonne vide dans ALTER TABLE"));
        if (!ajout) {
            r.push_back(sql(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                .arg(entreCrochets(table), entreCrochets(nomSans(partie[p[0]])))));
            continue;
        }
        const DefinitionColonne d = lireDefinition(partie);
        if (estCompteur(d.type))
            r.push_back({InstructionSql::Nature::AjoutCompteur, {}, table, d.nom});
        else
            r.push_back(sql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(entreCrochets(table), colonneSqlite(d))));
    }
    return r;
}

bool estContrainte(const Jetons& partie) {
    const std::vector<size_t> p = significatifs(partie);
    if (p.empty())
        return false;
    const Jeton& j = partie[p[0]];
    return estMot(j, "CONSTRAINT") || estMot(j, "PRIMARY") || estMot(j, "FOREIGN") ||
           estMot(j, "UNIQUE") || estMot(j, "CHECK");
}

InstructionSql traduireCreateTable(const Jetons& jetons) {
    // CREATE TABLE <t> ( defs )
    const Jetons j = sansFin(jetons);
    const std::vector<size_t> s = significatifs(j);
    if (s.size() < 5 || j[s[3]].texte != QLatin1String("(") ||
        j[s.back()].texte != QLatin1String(")"))
        erreurSyntaxe(QStringLiteral("CREATE TABLE incomplet"));
    QStringList colonnes;
    for (const Jetons& partie : separerVirgules(tranche(j, s[3] + 1, s.back()))) {
        colonnes << (estContrainte(partie) ? reecrire(partie).trimmed()
                                           : colonneSqlite(lireDefinition(partie)));
    }
    return sql(QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(entreCrochets(nomSans(j[s[2]])), colonnes.join(QStringLiteral(", "))));
}

// The names Jet gives the result columns of a select list: the alias, else
// the column's own name. Empty when an item is neither (an expression, *) or
// when two items share a name: SQLite then names them itself.
QStringList nomsResultat(const Jetons& liste) {
    QStringList noms;
    for (const Jetons& element : separerVirgules(liste)) {
        const std::vector<size_t> p = significatifs(element);
        if (p.empty())
            return {};
        const Jeton& dernier = element[p.back()];
        if (dernier.genre != Genre::Mot && dernier.genre != Genre::Crochets)
            return {};
        bool colonne = p.size() % 2 == 1; // name . name . name
        for (size_t k = 0; colonne && k < p.size(); ++k) {
            const Jeton& j = element[p[k]];
            colonne = k % 2 == 0 ? (j.genre == Genre::Mot || j.genre == Genre::Crochets)
                                 : j.texte == QLatin1String(".");
        }
        const bool alias = p.size() >= 3 && estMot(element[p[p.size() - 2]], "AS");
        if (!colonne && !alias)
            return {};
        const QString nom = nomSans(dernier);
        if (noms.contains(nom, Qt::CaseInsensitive))
            return {};
        noms << nom;
    }
    return noms;
}

InstructionSql traduireCreateView(const Jetons& jetons) {
    // CREATE VIEW <v> AS SELECT [DISTINCTROW] <list> FROM ...
    // SQLite names a column after its place in a parenthesised join, which
    // makes "fin:1" of "fin" when two joined tables have a "fin"; the saved
    // queries' columns keep their own names by being listed after the view.
    const Jetons j = sansFin(jetons);
    const std::vector<size_t> s = significatifs(j);
    if (s.size() < 6 || !estMot(j[s[3]], "AS") || !estMot(j[s[4]], "SELECT"))
        return sql(reecrire(j).trimmed());
    size_t debut = 5;
    if (estMot(j[s[debut]], "DISTINCTROW") || estMot(j[s[debut]], "DISTINCT"))
        ++debut;
    int profondeur = 0;
    size_t fin = 0;
    for (size_t k = debut; k < s.size() && fin == 0; ++k) {
        const Jeton& t = j[s[k]];
        if (t.texte == QLatin1String("("))
            ++profondeur;
        else if (t.texte == QLatin1String(")"))
            --profondeur;
        else if (profondeur == 0 && estMot(t, "FROM"))
            fin = k;
    }
    const QStringList noms = fin > debut && debut < s.size()
                                 ? nomsResultat(tranche(j, s[debut], s[fin]))
                                 : QStringList();
    if (noms.isEmpty())
        return sql(reecrire(j).trimmed());
    QStringList colonnes;
    for (const QString& nom : noms)
        colonnes << entreCrochets(nom);
    return sql(QStringLiteral("CREATE VIEW %1 (%2) AS %3")
                   .arg(entreCrochets(nomSans(j[s[2]])), colonnes.join(QStringLiteral(", ")),
                        reecrire(tranche(j, s[4], j.size())).trimmed()));
}

} // namespace

QString typeSqlite(const QString& typeJet) {
    const QString t = typeJet.toUpper();
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR") ||
        t == QLatin1String("MEMO") || t == QLatin1String("LONGTEXT") ||
        t == QLatin1String("STRING"))
        // Texts compare as French users expect (the collation is installed
        // on every connection).
        return QStringLiteral("TEXT COLLATE NOCASE");
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("NUMBER"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL"))
        return QStringLiteral("SINGLE");
    if (t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT"))
        return QStringLiteral("SHORT");
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("LONG"))
        return QStringLiteral("LONG");
    if (t == QLatin1String("BYTE"))
        return QStringLiteral("BYTE");
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return QStringLiteral("CURRENCY");
    if (t == QLatin1String("BIT") || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL"))
        return QStringLiteral("BIT");
    if (t == QLatin1String("DATETIME"))
        return QStringLiteral("DATETIME");
    if (t == QLatin1String("DATE"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT"))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("Type de colonne inconnu : ") + typeJet);
}

QString dateLitterale(const QString& corps) {
    static const QRegularExpression motif(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = motif.match(corps);
    if (!m.hasMatch())
        return {};
    int annee = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        annee += annee < 30 ? 2000 : 1900;
    const QDate d(annee, m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid())
        return {};
    int heure = m.captured(4).toInt();
    const QString ampm = m.captured(7).toUpper();
    if (ampm == QLatin1String("PM") && heure < 12)
        heure += 12;
    if (ampm == QLatin1String("AM") && heure == 12)
        heure = 0;
    const QTime t(heure, m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return {};
    return ValeursBase::texteDateHeure(QDateTime(d, t));
}

std::vector<InstructionSql> traduireSql(const QString& sqlAccess) {
    const Jetons jetons = decouper(sqlAccess);
    const std::vector<size_t> s = significatifs(jetons);
    auto commencePar = [&](const char* a, const char* b) {
        return s.size() >= 2 && estMot(jetons[s[0]], a) && estMot(jetons[s[1]], b);
    };
    if (commencePar("ALTER", "TABLE"))
        return traduireAlter(jetons);
    if (commencePar("CREATE", "TABLE"))
        return {traduireCreateTable(jetons)};
    if (commencePar("CREATE", "VIEW"))
        return {traduireCreateView(jetons)};
    return {sql(reecrire(sansFin(jetons)).trimmed())};
}
