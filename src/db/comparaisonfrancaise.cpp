/*
 * Turns UTF-8 text into sequences of base letter plus accent, and gives SQLite a collation and a
 * LIKE built on them. Bytes pass through lireUtf8, then ajouter, which attaches combining marks or
 * looks the letter up in a table built on first use. comparer ranks by base letters and uses
 * accents only to break ties; ressemble looks at base letters alone, against the elements motifLu
 * makes of the pattern. SQLite keeps such registrations per connection, so installer must run on
 * each connection whose SQL relies on these rules.
 */
#include "comparaisonfrancaise.h"

#include "moteursqlite.h"

#include <QString>
#include <QVariant>
#include <array>
#include <sqlite3.h>
#include <vector>

namespace ComparaisonFrancaise {

namespace {

// One letter as compared: its base letter in lower case, and its accent
// (0 for none).
struct Lettre {
    char32_t base;
    // Usually a combining mark, but for ligatures, ß and ø the original code point: "œ" and "oe"
    // thus share their base letters and still differ in the accent pass.
    char32_t accent;
};

using Lettres = std::vector<Lettre>;

bool estMarqueCombinante(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || QChar::category(c) == QChar::Mark_NonSpacing;
}

// Base letters and accents of a code point, decomposition followed to
// its end; ligatures give two letters.
void decomposer(char32_t c, Lettres& sortie) {
    switch (c) {
    case U'Æ':
    case U'æ':
        sortie.push_back({U'a', c});
        sortie.push_back({U'e', c});
        return;
    case U'Œ':
    case U'œ':
        sortie.push_back({U'o', c});
        sortie.push_back({U'e', c});
        return;
    case U'ß':
        sortie.push_back({U's', c});
        sortie.push_back({U's', c});
        return;
    case U'Ø':
    case U'ø':
        sortie.push_back({U'o', c});
        return;
    default:
        break;
    }
    char32_t base = c;
    char32_t accent = 0;
    // A decomposition may itself decompose: ế (U+1EBF) gives ê and U+0301, then ê gives e and
    // U+0302. The base ends as e and the first accent met, U+0301, is kept.
    while (QChar::decompositionTag(base) == QChar::Canonical) {
        const QString d = QChar::decomposition(base);
        const QList<uint> points = d.toUcs4();
        if (points.isEmpty())
            break;
        base = points.front();
        if (points.size() > 1 && accent == 0)
            accent = points[1];
    }
    // Folding comes after decomposition, so É, reduced to E, ends on the same base as é.
    sortie.push_back({QChar::toCaseFolded(base), accent});
}

// The Latin letters of French names, decomposed once.
struct TableLatine {
    static constexpr char32_t Fin = 0x250;
    std::array<Lettres, Fin> lettres;
    TableLatine() {
        for (char32_t c = 0; c < Fin; ++c)
            decomposer(c, lettres[c]);
    }
};

// Built on the first call; C++ makes the initialisation of a local static thread-safe, and the
// table is only read afterwards.
const TableLatine& table() {
    static const TableLatine t;
    return t;
}

// Reads one code point of UTF-8; a malformed byte stands for itself.
char32_t lireUtf8(const unsigned char*& p, const unsigned char* fin) {
    // Needs p < fin. At least this byte is consumed, so the callers' loops always end. Example: C3
    // A9 starts with c = 3, then (3 << 6) | 0x29 = 0xE9, "é".
    const unsigned char b = *p++;
    int suite = 0;
    char32_t c = b;
    if (b >= 0xF0 && b < 0xF8) {
        suite = 3;
        c = b & 0x07;
    } else if (b >= 0xE0) {
        suite = 2;
        c = b & 0x0F;
    } else if (b >= 0xC0) {
        suite = 1;
        c = b & 0x1F;
    } else {
        return b;
    }
    // On a cut or broken sequence p stays just after the first byte, so the bytes that follow are
    // read again on their own.
    if (fin - p < suite)
        return b;
    for (int i = 0; i < suite; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += suite;
    return c;
}

void ajouter(char32_t c, Lettres& sortie) {
    // A mark with no letter before it falls through and counts as a letter itself.
    if (estMarqueCombinante(c) && !sortie.empty()) {
        if (sortie.back().accent == 0)
            sortie.back().accent = c;
        return;
    }
    if (c < TableLatine::Fin) {
        const Lettres& l = table().lettres[c];
        sortie.insert(sortie.end(), l.begin(), l.end());
    } else {
        decomposer(c, sortie);
    }
}

// `depuis` is a byte offset and must fall on the start of a character.
void lettres(QByteArrayView texte, qsizetype depuis, Lettres& sortie) {
    sortie.clear();
    auto p = reinterpret_cast<const unsigned char*>(texte.data()) + depuis;
    const auto fin = reinterpret_cast<const unsigned char*>(texte.data()) + texte.size();
    while (p < fin)
        ajouter(lireUtf8(p, fin), sortie);
}

unsigned char minuscule(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

int signe(long long d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// One element of a LIKE pattern.
struct Element {
    enum class Nature { Lettre, Une, Plusieurs } nature;
    char32_t base = 0;
};

// The escape character makes the next code point an ordinary letter, even % or _; as the pattern's
// last character it has nothing to escape and is read like any other. "c_t%" gives letter c, Une,
// letter t, Plusieurs.
std::vector<Element> motifLu(QByteArrayView motif, char32_t echappement) {
    std::vector<Element> elements;
    Lettres l;
    auto p = reinterpret_cast<const unsigned char*>(motif.data());
    const auto fin = p + motif.size();
    while (p < fin) {
        char32_t c = lireUtf8(p, fin);
        if (echappement != 0 && c == echappement && p < fin) {
            c = lireUtf8(p, fin);
        } else if (c == U'%') {
            elements.push_back({Element::Nature::Plusieurs});
            continue;
        } else if (c == U'_') {
            elements.push_back({Element::Nature::Une});
            continue;
        }
        l.clear();
        ajouter(c, l);
        // A ligature becomes two elements, as it does in the text, so "oeuvre" finds "œuvre".
        for (const Lettre& x : l)
            elements.push_back({Element::Nature::Lettre, x.base});
    }
    return elements;
}

// ---- SQLite glue ----

int collation(void*, int n1, const void* s1, int n2, const void* s2) {
    return comparer(QByteArrayView(static_cast<const char*>(s1), n1),
                    QByteArrayView(static_cast<const char*>(s2), n2));
}

QByteArrayView texteArgument(sqlite3_value* v) {
    // The text must be asked for before its size: sqlite3_value_text may convert the value, and
    // sqlite3_value_bytes then gives the length of the result.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArrayView(t, t ? sqlite3_value_bytes(v) : 0);
}

void fonctionLike(sqlite3_context* contexte, int n, sqlite3_value** arguments) {
    // As in standard SQL, a NULL operand makes the result NULL, not false.
    for (int i = 0; i < n; ++i) {
        if (sqlite3_value_type(arguments[i]) == SQLITE_NULL) {
            sqlite3_result_null(contexte);
            return;
        }
    }
    char32_t echappement = 0;
    if (n == 3) {
        const QByteArrayView e = texteArgument(arguments[2]);
        auto p = reinterpret_cast<const unsigned char*>(e.data());
        const auto fin = p + e.size();
        if (p < fin)
            echappement = lireUtf8(p, fin);
        // Bytes left over mean more than one character; 0 covers an empty text, and is also the
        // value ressemble takes for "no escape".
        if (p != fin || echappement == 0) {
            sqlite3_result_error(contexte, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // like(X, Y) is "Y LIKE X": the pattern comes first.
    sqlite3_result_int(
        contexte,
        ressemble(texteArgument(arguments[0]), texteArgument(arguments[1]), echappement) ? 1 : 0);
}

} // namespace

int comparer(QByteArrayView a, QByteArrayView b) {
    // Plain ASCII, the common case, needs no decoding.
    const qsizetype commun = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < commun; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            break;
        if (minuscule(x) != minuscule(y))
            return minuscule(x) < minuscule(y) ? -1 : 1;
    }
    if (i == commun)
        return signe(a.size() - b.size());

    // The rest letter by letter, from the last ASCII letter on (an accent
    // written as a combining mark belongs to the letter before it); the
    // equal start before it has no accent.
    if (i > 0)
        --i;
    thread_local Lettres la, lb;
    lettres(a, i, la);
    lettres(b, i, lb);
    const size_t n = std::min(la.size(), lb.size());
    for (size_t k = 0; k < n; ++k) {
        if (la[k].base != lb[k].base)
            return la[k].base < lb[k].base ? -1 : 1;
    }
    if (la.size() != lb.size())
        return la.size() < lb.size() ? -1 : 1;
    // Reached only when all letters agree: "cote" comes before "coté" (0 < U+0301), but "côte"
    // before "cotes" by length, whatever its accent.
    for (size_t k = 0; k < n; ++k) {
        if (la[k].accent != lb[k].accent)
            return la[k].accent < lb[k].accent ? -1 : 1;
    }
    return 0;
}

bool ressemble(QByteArrayView motif, QByteArrayView texte, char32_t echappement) {
    const std::vector<Element> m = motifLu(motif, echappement);
    thread_local Lettres t;
    lettres(texte, 0, t);
    // Matching with one point of return for the last % seen.
    size_t im = 0, it = 0;
    // `etoile` equal to m.size() means no % seen yet.
    size_t etoile = m.size(), reprise = 0;
    while (it < t.size()) {
        if (im < m.size() && m[im].nature == Element::Nature::Plusieurs) {
            etoile = im++;
            reprise = it;
        } else if (im < m.size() &&
                   (m[im].nature == Element::Nature::Une || m[im].base == t[it].base)) {
            ++im;
            ++it;
        } else if (etoile < m.size()) {
            // Lets the last % swallow one more letter and retries what follows it. With "%ab" on
            // "aab", b fails against the second a, reprise goes from 0 to 1, and "ab" then
            // matches. Earlier % need no retry, since they already matched at the earliest place.
            im = etoile + 1;
            it = ++reprise;
        } else {
            return false;
        }
    }
    // The text is used up; only % can match nothing, so "a%" accepts "a" and "a_" does not.
    while (im < m.size() && m[im].nature == Element::Nature::Plusieurs)
        ++im;
    return im == m.size();
}

bool installer(const QSqlDatabase& db) {
    sqlite3* base = moteurSqlite(db);
    if (!base)
        return false;
    const int drapeaux = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // One function serves both forms of like, told apart by its argument count. Registration stops
    // at the first failure, and what was already registered stays in place.
    return sqlite3_create_collation(base, "NOCASE", SQLITE_UTF8, nullptr, collation) == SQLITE_OK &&
           sqlite3_create_function(base, "like", 2, drapeaux, nullptr, fonctionLike, nullptr,
                                   nullptr) == SQLITE_OK &&
           sqlite3_create_function(base, "like", 3, drapeaux, nullptr, fonctionLike, nullptr,
                                   nullptr) == SQLITE_OK;
}

} // namespace ComparaisonFrancaise
