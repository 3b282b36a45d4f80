#include "sqltranslator.h"

#include "cataloguenoms.h"
#include "common/logeraerror.h"
#include "dbvalues.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>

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

// Positions of the significant tokens (no blanks) of a statement.
std::vector<size_t> significatifs(const std::vector<Jeton>& jetons) {
    std::vector<size_t> r;
    for (size_t k = 0; k < jetons.size(); ++k) {
        if (jetons[k].genre != Genre::Blanc)
            r.push_back(k);
    }
    return r;
}

// The words of the dialect that are never names, even where the schema has
// a column of the same spelling.
bool estMotCle(const QString& mot) {
    static const QStringList motsCles = {
        QStringLiteral("ADD"), QStringLiteral("ALL"), QStringLiteral("ALTER"),
        QStringLiteral("AND"), QStringLiteral("AS"), QStringLiteral("ASC"),
        QStringLiteral("BETWEEN"), QStringLiteral("BY"), QStringLiteral("CASE"),
        QStringLiteral("CHECK"), QStringLiteral("COLLATE"), QStringLiteral("COLUMN"),
        QStringLiteral("CONSTRAINT"), QStringLiteral("CREATE"), QStringLiteral("CROSS"),
        QStringLiteral("DEFAULT"), QStringLiteral("DELETE"), QStringLiteral("DESC"),
        QStringLiteral("DISTINCT"), QStringLiteral("DROP"), QStringLiteral("ELSE"),
        QStringLiteral("END"), QStringLiteral("ESCAPE"), QStringLiteral("EXISTS"),
        QStringLiteral("FOREIGN"), QStringLiteral("FROM"), QStringLiteral("FULL"),
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("IN"),
        QStringLiteral("INDEX"), QStringLiteral("INNER"), QStringLiteral("INSERT"),
        QStringLiteral("INTO"), QStringLiteral("IS"), QStringLiteral("JOIN"), QStringLiteral("KEY"),
        QStringLiteral("LEFT"), QStringLiteral("LIKE"), QStringLiteral("LIMIT"),
        QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("OFFSET"),
        QStringLiteral("ON"), QStringLiteral("OR"), QStringLiteral("ORDER"),
        QStringLiteral("OUTER"), QStringLiteral("PRIMARY"), QStringLiteral("REFERENCES"),
        QStringLiteral("RIGHT"), QStringLiteral("SELECT"), QStringLiteral("SET"),
        QStringLiteral("TABLE"), QStringLiteral("THEN"), QStringLiteral("UNION"),
        QStringLiteral("UNIQUE"), QStringLiteral("UPDATE"), QStringLiteral("VALUES"),
        QStringLiteral("VIEW"), QStringLiteral("WHEN"), QStringLiteral("WHERE"),
        QStringLiteral("CAST"), QStringLiteral("NULLS"), QStringLiteral("FIRST"),
        QStringLiteral("LAST"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("USING"), QStringLiteral("NATURAL"), QStringLiteral("ANY"),
        QStringLiteral("SOME"), QStringLiteral("IF"), QStringLiteral("TEMPORARY"),
        QStringLiteral("TEMP"), QStringLiteral("WITH"), QStringLiteral("CURRENT_DATE"),
        QStringLiteral("CURRENT_TIMESTAMP"),
        // The server's types and the words of its column definitions.
        QStringLiteral("TEXT"), QStringLiteral("INTEGER"), QStringLiteral("SMALLINT"),
        QStringLiteral("REAL"), QStringLiteral("DOUBLE"), QStringLiteral("PRECISION"),
        QStringLiteral("NUMERIC"), QStringLiteral("VARCHAR"), QStringLiteral("BIGINT"),
        QStringLiteral("GENERATED"), QStringLiteral("IDENTITY"), QStringLiteral("ALWAYS"),
        QStringLiteral("NOCASE"), QStringLiteral("BINARY"), QStringLiteral("logera_fr"),
        QStringLiteral("TRIGGER"), QStringLiteral("BEFORE"), QStringLiteral("FOR"),
        QStringLiteral("EACH"), QStringLiteral("ROW"), QStringLiteral("EXECUTE"),
        QStringLiteral("FUNCTION")};
    return motsCles.contains(mot, Qt::CaseInsensitive);
}

// The significant token after position k, or null.
const Jeton* suivantSignificatif(const std::vector<Jeton>& jetons, size_t k) {
    for (size_t i = k + 1; i < jetons.size(); ++i) {
        if (jetons[i].genre != Genre::Blanc)
            return &jetons[i];
    }
    return nullptr;
}

// Whether the word at k names a table whose columns follow in parentheses:
// after INTO, TABLE, ON (an index) or REFERENCES.
bool avantColonnes(const std::vector<Jeton>& jetons, size_t k) {
    for (size_t i = k; i-- > 0;) {
        if (jetons[i].genre == Genre::Blanc)
            continue;
        return estMot(jetons[i], "INTO") || estMot(jetons[i], "TABLE") || estMot(jetons[i], "ON") ||
               estMot(jetons[i], "REFERENCES");
    }
    return false;
}

// Names as the server keeps them: double-quoted, in the schema's spelling.
// A name the schema spells two ways takes the spelling of the table that
// qualifies it, else of the one table of the statement that has it, else
// the one the statement wrote when it is one of them. A name the schema
// does not know (an alias, an index) is folded as the server folds it
// unquoted, so that it names the same however a statement writes it.
class Noms {
public:
    // The tables the statement names, which tell how it spells a column
    // the schema spells two ways.
    explicit Noms(const std::vector<Jeton>& jetons) {
        for (const Jeton& j : jetons) {
            const QString nom = j.genre == Genre::Crochets ? j.texte.mid(1, j.texte.size() - 2)
                                : j.genre == Genre::Mot    ? j.texte
                                                           : QString();
            if (!nom.isEmpty() && CatalogueNoms::estTable(nom))
                m_tables << nom;
        }
    }
    QString cite(const QString& nom, const QString& qualifiant = {}) {
        return QLatin1Char('"') +
               QString(ecriture(nom, qualifiant)).replace(u'"', QStringLiteral("\"\"")) +
               QLatin1Char('"');
    }
    // A bare word that names a column or table of the schema, quoted; any
    // other word (a keyword, a function, an alias) unchanged, for the server
    // to fold.
    QString mot(const std::vector<Jeton>& jetons, size_t k, const QString& qualifiant) {
        const QString& mot = jetons[k].texte;
        if ((qualifiant.isNull() && estMotCle(mot)) || mot.front().isDigit())
            return mot;
        // A word before a parenthesis is a function, unless a table's
        // columns follow it.
        const Jeton* suite = suivantSignificatif(jetons, k);
        if (suite && suite->texte == QLatin1String("(") && !avantColonnes(jetons, k))
            return mot;
        if (CatalogueNoms::orthographes(mot).isEmpty())
            return mot;
        return cite(mot, qualifiant);
    }

private:
    QString ecriture(const QString& nom, const QString& qualifiant) {
        const QStringList schema = CatalogueNoms::orthographes(nom);
        if (schema.size() == 1)
            return schema.front();
        if (schema.size() > 1) {
            const QString dansLaTable = CatalogueNoms::orthographeDans(qualifiant, nom);
            if (!dansLaTable.isEmpty())
                return dansLaTable;
            QStringList dansLesTables;
            for (const QString& table : std::as_const(m_tables)) {
                const QString e = CatalogueNoms::orthographeDans(table, nom);
                if (!e.isEmpty() && !dansLesTables.contains(e))
                    dansLesTables << e;
            }
            if (dansLesTables.size() == 1)
                return dansLesTables.front();
            return schema.contains(nom) ? nom : schema.front();
        }
        // As the server folds a name it is not given quoted: ASCII capitals
        // only.
        QString plie = nom;
        for (QChar& c : plie) {
            if (c >= u'A' && c <= u'Z')
                c = c.toLower();
        }
        return plie;
    }

    QStringList m_tables;
};

// The name before the '.' that precedes position k ("Personnel" in
// "Personnel.Nom"); a null text when the name at k is not qualified.
QString qualifiantDe(const std::vector<Jeton>& jetons, size_t k) {
    if (k < 2 || jetons[k - 1].texte != QLatin1String("."))
        return {};
    const Jeton& q = jetons[k - 2];
    if (q.genre == Genre::Crochets)
        return q.texte.mid(1, q.texte.size() - 2);
    return q.genre == Genre::Mot ? q.texte : QStringLiteral("");
}

// One operand of LIKE, from `debut` (a significant token) going the way of
// `pas`: a name with its qualifiers, a parameter, a text, or a bracketed
// expression with the function named before it. Gives the position of its
// other end.
size_t bornerOperande(const std::vector<Jeton>& jetons, size_t debut, int pas) {
    const auto ouvrante = pas < 0 ? QLatin1String(")") : QLatin1String("(");
    const auto fermante = pas < 0 ? QLatin1String("(") : QLatin1String(")");
    size_t k = debut;
    auto avancer = [&](size_t i) -> std::optional<size_t> {
        for (long j = static_cast<long>(i) + pas; j >= 0 && j < static_cast<long>(jetons.size());
             j += pas) {
            if (jetons[static_cast<size_t>(j)].genre != Genre::Blanc)
                return static_cast<size_t>(j);
        }
        return std::nullopt;
    };
    if (pas > 0 && jetons[k].genre == Genre::Mot) {
        // A function's name, then its arguments.
        const auto suite = avancer(k);
        if (suite && jetons[*suite].texte == QLatin1String("("))
            k = *suite;
    }
    if (jetons[k].texte == ouvrante) {
        int profondeur = 0;
        for (;;) {
            if (jetons[k].texte == ouvrante)
                ++profondeur;
            else if (jetons[k].texte == fermante && --profondeur == 0)
                break;
            const auto suite = avancer(k);
            if (!suite)
                erreurSyntaxe(QStringLiteral("parenthèse non fermée autour de LIKE"));
            k = *suite;
        }
        if (pas < 0) {
            const auto nom = avancer(k);
            if (nom && jetons[*nom].genre == Genre::Mot && !estMotCle(jetons[*nom].texte))
                k = *nom;
        }
        return k;
    }
    // name . name . name
    for (;;) {
        const auto point = avancer(k);
        if (!point || jetons[*point].texte != QLatin1String("."))
            return k;
        const auto nom = avancer(*point);
        if (!nom)
            return k;
        k = *nom;
    }
}

// On a server, LIKE ignores case and accents as on the working file: both
// sides are compared folded (lower case, no accents) in the byte order.
std::vector<Jeton> plierRessemblances(const std::vector<Jeton>& jetons) {
    std::vector<size_t> ouvertures, fermetures, collations;
    const std::vector<size_t> s = significatifs(jetons);
    for (size_t i = 0; i < s.size(); ++i) {
        if (!estMot(jetons[s[i]], "LIKE"))
            continue;
        size_t gauche = i;
        if (gauche > 0 && estMot(jetons[s[gauche - 1]], "NOT"))
            --gauche;
        if (gauche == 0 || i + 1 >= s.size())
            erreurSyntaxe(QStringLiteral("LIKE sans opérande"));
        const size_t finGauche = s[gauche - 1];
        ouvertures.push_back(bornerOperande(jetons, finGauche, -1));
        fermetures.push_back(finGauche);
        collations.push_back(finGauche);
        const size_t debutDroite = s[i + 1];
        ouvertures.push_back(debutDroite);
        fermetures.push_back(bornerOperande(jetons, debutDroite, 1));
    }
    if (ouvertures.empty())
        return jetons;
    std::vector<Jeton> r;
    for (size_t k = 0; k < jetons.size(); ++k) {
        for (size_t o : ouvertures) {
            if (o == k)
                r.push_back({Genre::Autre, QStringLiteral("logera_pli(")});
        }
        r.push_back(jetons[k]);
        for (size_t f : fermetures) {
            if (f == k)
                r.push_back({Genre::Autre, QStringLiteral(")")});
        }
        for (size_t c : collations) {
            if (c == k)
                r.push_back({Genre::Autre, QStringLiteral(" COLLATE \"C\"")});
        }
    }
    return r;
}

// Word-level rewriting: dates, DISTINCTROW, True/False, double-quoted
// texts; on a server, names quoted and LIKE folded.
QString reecrire(const std::vector<Jeton>& source, Moteur moteur = Moteur::Sqlite) {
    const bool serveur = moteur == Moteur::PostgreSql;
    const std::vector<Jeton> jetons = serveur ? plierRessemblances(source) : source;
    Noms noms(jetons);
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
            // The server's pass reads the file's form, where the program's
            // double-quoted texts are already single-quoted: what remains
            // double-quoted is the server's own (a collation's name).
            if (serveur) {
                sortie += j.texte;
                break;
            }
            QString corps = j.texte.mid(1, j.texte.size() - 2);
            corps.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            corps.replace(QStringLiteral("'"), QStringLiteral("''"));
            sortie += QLatin1Char('\'') + corps + QLatin1Char('\'');
            break;
        }
        case Genre::Crochets:
            sortie += serveur
                          ? noms.cite(j.texte.mid(1, j.texte.size() - 2), qualifiantDe(jetons, k))
                          : j.texte;
            break;
        case Genre::Mot:
            if (!apresPoint && estMot(j, "DISTINCTROW")) {
                if (k + 1 < jetons.size() && jetons[k + 1].genre == Genre::Blanc)
                    ++k;
            } else if (!apresPoint && (estMot(j, "True") || estMot(j, "Yes"))) {
                sortie += QStringLiteral("-1");
            } else if (!apresPoint && (estMot(j, "False") || estMot(j, "No"))) {
                sortie += QStringLiteral("0");
            } else if (serveur && estMot(j, "BINARY") && k >= 2 &&
                       estMot(jetons[k - 2], "COLLATE")) {
                sortie += QStringLiteral("\"C\"");
            } else {
                sortie += serveur ? noms.mot(jetons, k, qualifiantDe(jetons, k)) : j.texte;
            }
            break;
        default:
            sortie += j.texte;
        }
    }
    return sortie;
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

// A column "INTEGER PRIMARY KEY" is the row's own number on the file,
// given to a row written without it; on a server, an identity column does
// the same.
bool estNumeroDeLigne(const DefinitionColonne& d) {
    return d.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
           d.reste.simplified().startsWith(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive);
}

QString colonneMoteur(const DefinitionColonne& d, Moteur moteur) {
    QString s = entreCrochets(d.nom) + QLatin1Char(' ') +
                (moteur == Moteur::PostgreSql && estNumeroDeLigne(d)
                     ? QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY")
                     : typeMoteur(d.type, moteur));
    if (!d.reste.isEmpty())
        s += QLatin1Char(' ') + reecrire(decouper(d.reste));
    return s;
}

InstructionSql sql(const QString& texte) {
    return {InstructionSql::Nature::Sql, texte, {}, {}};
}

// On a server, a row written with its number keeps its table's counter
// above that number, as on the file (the trigger's function is made with
// the base).
InstructionSql suiviDuCompteur(const QString& table, const QString& colonne) {
    return sql(QStringLiteral("CREATE TRIGGER logera_compteur BEFORE INSERT ON %1 FOR EACH ROW "
                              "EXECUTE FUNCTION logera_compteur(%2)")
                   .arg(entreCrochets(table), entreCrochets(colonne)));
}

std::vector<InstructionSql> traduireAlter(const Jetons& jetons, Moteur moteur) {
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
        // The file's engine cannot add a numbered key in place; a server
        // can.
        if (estCompteur(d.type) && moteur == Moteur::Sqlite) {
            r.push_back({InstructionSql::Nature::AjoutCompteur, {}, table, d.nom});
        } else {
            r.push_back(sql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(entreCrochets(table), colonneMoteur(d, moteur))));
            if (estCompteur(d.type))
                r.push_back(suiviDuCompteur(table, d.nom));
        }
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

std::vector<InstructionSql> traduireCreateTable(const Jetons& jetons, Moteur moteur) {
    // CREATE TABLE <t> ( defs )
    const Jetons j = sansFin(jetons);
    const std::vector<size_t> s = significatifs(j);
    if (s.size() < 5 || j[s[3]].texte != QLatin1String("(") ||
        j[s.back()].texte != QLatin1String(")"))
        erreurSyntaxe(QStringLiteral("CREATE TABLE incomplet"));
    const QString table = nomSans(j[s[2]]);
    QStringList colonnes;
    QString compteur;
    for (const Jetons& partie : separerVirgules(tranche(j, s[3] + 1, s.back()))) {
        if (estContrainte(partie)) {
            colonnes << reecrire(partie).trimmed();
            continue;
        }
        const DefinitionColonne d = lireDefinition(partie);
        if (estCompteur(d.type) || estNumeroDeLigne(d))
            compteur = d.nom;
        colonnes << colonneMoteur(d, moteur);
    }
    if (moteur == Moteur::Sqlite)
        return {sql(QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(entreCrochets(table), colonnes.join(QStringLiteral(", "))))};
    // A row of the file has its number (rowid) even in a table without a
    // counter or a column of that number; the program names rows by it. On
    // a server, such a table gets that number as a column of its own.
    if (compteur.isEmpty()) {
        compteur = QStringLiteral("rowid");
        colonnes << QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY");
    }
    return {sql(QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(entreCrochets(table), colonnes.join(QStringLiteral(", ")))),
            suiviDuCompteur(table, compteur)};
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

namespace {

// The file's own declared type for a Jet column type; empty for an unknown one.
QString typeFichier(const QString& typeJet) {
    const QString t = typeJet.toUpper();
    auto est = [&t](std::initializer_list<const char*> noms) {
        for (const char* nom : noms) {
            if (t == QLatin1String(nom))
                return true;
        }
        return false;
    };
    // Texts compare as French users expect, through the collation installed
    // on every connection.
    if (est({"TEXT", "VARCHAR", "CHAR", "MEMO", "LONGTEXT", "STRING"}))
        return QStringLiteral("TEXT COLLATE NOCASE");
    if (est({"CURRENCY", "MONEY"}))
        return QStringLiteral("CURRENCY");
    if (est({"DOUBLE", "FLOAT", "NUMBER"}))
        return QStringLiteral("DOUBLE");
    if (est({"SINGLE", "REAL"}))
        return QStringLiteral("SINGLE");
    // Yes/no values are stored as -1 and 0.
    if (est({"SHORT", "SMALLINT"}))
        return QStringLiteral("SHORT");
    if (est({"BYTE"}))
        return QStringLiteral("BYTE");
    if (est({"BIT", "YESNO", "LOGICAL"}))
        return QStringLiteral("BIT");
    if (est({"INTEGER", "INT"}))
        return QStringLiteral("INTEGER");
    if (est({"LONG", "DATETIME", "DATE"}))
        return t;
    if (estCompteur(t))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    return {};
}

} // namespace

const QList<std::pair<QString, QString>>& domainesServeur() {
    // Dates keep the stored form of the file ("yyyy-MM-dd", with " HH:mm:ss"
    // when the time is not midnight), compared byte by byte: they are read
    // back, shown and compared as on the file. Single-precision values are
    // kept as the file keeps them, so that a base copied there and back is
    // the same to the last digit.
    static const QList<std::pair<QString, QString>> domaines = {
        {QStringLiteral("logera_text"), QStringLiteral("text COLLATE logera_fr")},
        {QStringLiteral("logera_currency"), QStringLiteral("double precision")},
        {QStringLiteral("logera_double"), QStringLiteral("double precision")},
        {QStringLiteral("logera_single"), QStringLiteral("double precision")},
        {QStringLiteral("logera_short"), QStringLiteral("smallint")},
        {QStringLiteral("logera_byte"), QStringLiteral("smallint")},
        {QStringLiteral("logera_bit"), QStringLiteral("smallint")},
        {QStringLiteral("logera_integer"), QStringLiteral("integer")},
        {QStringLiteral("logera_long"), QStringLiteral("integer")},
        {QStringLiteral("logera_datetime"), QStringLiteral("text COLLATE \"C\"")},
        {QStringLiteral("logera_date"), QStringLiteral("text COLLATE \"C\"")},
    };
    return domaines;
}

QString typeMoteur(const QString& typeJet, Moteur moteur) {
    const QString fichier = typeFichier(typeJet);
    if (fichier.isEmpty())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Type de colonne inconnu : ") + typeJet);
    if (moteur == Moteur::Sqlite)
        return fichier;
    if (estCompteur(typeJet))
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // A server column is of the domain named after the file's type, so that
    // a column keeps its declared type, through the saved queries too.
    return QStringLiteral("logera_") + fichier.section(QLatin1Char(' '), 0, 0).toLower();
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

namespace {

std::vector<InstructionSql> traduireForme(const Jetons& jetons, Moteur moteur) {
    const std::vector<size_t> s = significatifs(jetons);
    auto commencePar = [&](const char* a, const char* b) {
        return s.size() >= 2 && estMot(jetons[s[0]], a) && estMot(jetons[s[1]], b);
    };
    if (commencePar("ALTER", "TABLE"))
        return traduireAlter(jetons, moteur);
    if (commencePar("CREATE", "TABLE"))
        return traduireCreateTable(jetons, moteur);
    if (commencePar("CREATE", "VIEW"))
        return {traduireCreateView(jetons)};
    return {sql(reecrire(sansFin(jetons)).trimmed())};
}

// An index on a server keeps the column's own collation, so that the
// lookups of the program's statements, made in that collation, use it.
Jetons sansCollationBinaire(const Jetons& jetons) {
    Jetons r;
    for (size_t k = 0; k < jetons.size(); ++k) {
        if (estMot(jetons[k], "COLLATE") && k + 2 < jetons.size() &&
            estMot(jetons[k + 2], "BINARY")) {
            if (!r.empty() && r.back().genre == Genre::Blanc)
                r.pop_back();
            k += 2;
            continue;
        }
        r.push_back(jetons[k]);
    }
    return r;
}

} // namespace

std::vector<InstructionSql> traduireSql(const QString& sqlAccess, Moteur moteur) {
    Jetons jetons = decouper(sqlAccess);
    const std::vector<size_t> s = significatifs(jetons);
    if (moteur == Moteur::PostgreSql && s.size() >= 2 && estMot(jetons[s[0]], "CREATE") &&
        (estMot(jetons[s[1]], "INDEX") || estMot(jetons[s[1]], "UNIQUE")))
        jetons = sansCollationBinaire(jetons);
    std::vector<InstructionSql> instructions = traduireForme(jetons, moteur);
    if (moteur != Moteur::PostgreSql)
        return instructions;
    // The file's form, with its bracketed names, is then given the server's
    // names and comparisons.
    for (InstructionSql& i : instructions)
        i.sql = reecrire(decouper(i.sql), moteur);
    if (s.size() >= 3 && estMot(jetons[s[0]], "CREATE") && estMot(jetons[s[1]], "VIEW")) {
        // The server keeps a view's statement in its own words; the
        // program's is kept beside it, to tell a saved query written by
        // another build.
        QString texte = instructions.front().sql;
        texte.replace(QLatin1Char('\''), QStringLiteral("''"));
        instructions.push_back(
            sql(QStringLiteral("COMMENT ON VIEW %1 IS '%2'")
                    .arg(reecrire(tranche(jetons, s[2], s[2] + 1), moteur), texte)));
    }
    return instructions;
}
