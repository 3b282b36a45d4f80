#include "formuleselection.h"

#include <algorithm>

namespace FormuleSelection {

FormuleIncorrecte::FormuleIncorrecte(int position, const QString& raison)
    : LogeraError(NumeroErreur::SaisieInvalide,
                  QStringLiteral("Formule de sélection incorrecte (position %1) : %2.")
                      .arg(position)
                      .arg(raison)) {}

namespace {

// How deep a formula may nest parentheses and NOT; how deep the condition
// it becomes may be (each comparison, NOT, AND and OR one level); how much
// of the engine's parser it may take (see Expression::pile). Well within
// what the engine parses and evaluates once the report's own selection is
// added around it, and far beyond what a person writes.
constexpr int ImbricationMax = 50;
constexpr int ProfondeurMax = 500;
constexpr int PileMax = 70;

// A piece of the condition, with its values in the order of its text. The
// text of a comparison or of a chain of AND or OR is in parentheses; a NOT
// is written before its operand.
struct Expression {
    QString texte;
    QVariantList valeurs;
    int profondeur = 1; // of the expression tree the engine builds
    // The room the engine's parser needs for the text: one place for each
    // parenthesis or NOT still open, two for the left operand and operator
    // of a chain while it reads the next term. A chain therefore starts
    // with its most demanding term.
    int pile = 1;
};

// Reads the formula from left to right and writes the condition as it goes.
class Lecteur {
public:
    Lecteur(const QString& formule, const QString& source, const QStringList& colonnes)
        : m_f(formule), m_source(source), m_colonnes(colonnes) {}

    Condition lire() {
        espaces();
        if (fin())
            return {};
        const Expression e = ou();
        espaces();
        if (!fin())
            erreur(QStringLiteral("« %1 » est en trop").arg(m_f.mid(m_i, 20)));
        return {e.texte, e.valeurs};
    }

private:
    [[noreturn]] void erreur(const QString& raison) const {
        throw FormuleIncorrecte(static_cast<int>(m_i) + 1, raison);
    }

    bool fin() const { return m_i >= m_f.size(); }

    void espaces() {
        while (!fin() && m_f[m_i].isSpace())
            ++m_i;
    }

    // The word at the current position (letters only), without moving.
    QString motCourant() const {
        qsizetype j = m_i;
        while (j < m_f.size() && m_f[j].isLetter())
            ++j;
        return m_f.mid(m_i, j - m_i);
    }

    bool motCle(const char* mot) {
        espaces();
        if (motCourant().compare(QLatin1String(mot), Qt::CaseInsensitive) != 0)
            return false;
        m_i += static_cast<qsizetype>(qstrlen(mot));
        return true;
    }

    // Counts one more level of parentheses or NOT around what follows.
    void entrer() {
        if (++m_imbrication > ImbricationMax)
            erreur(QStringLiteral("trop de parenthèses ou de NOT imbriqués (%1 au plus)")
                       .arg(ImbricationMax));
    }

    // The terms `lire` gives while `op` joins them: "(a OP b OP c)", one
    // level deeper than its deepest term for each term that follows, its
    // most demanding term first (AND and OR do not depend on the order).
    template <typename Lire> Expression chaine(const char* op, Lire lire) {
        QList<Expression> termes{lire()};
        int profondeur = termes.first().profondeur;
        while (motCle(op)) {
            termes << lire();
            profondeur = std::max(profondeur, termes.last().profondeur) + 1;
            if (profondeur > ProfondeurMax)
                erreur(QStringLiteral("la formule est trop longue ou trop imbriquée (%1 niveaux "
                                      "de conditions au plus)")
                           .arg(ProfondeurMax));
        }
        if (termes.size() == 1)
            return termes.first();
        std::stable_sort(termes.begin(), termes.end(),
                         [](const Expression& a, const Expression& b) { return a.pile > b.pile; });
        Expression e;
        e.profondeur = profondeur;
        QStringList textes;
        int suivants = 0;
        for (const Expression& t : termes) {
            textes << t.texte;
            e.valeurs << t.valeurs;
            if (&t != &termes.first())
                suivants = std::max(suivants, t.pile + 2);
        }
        e.texte = u'(' + textes.join(u' ' + QLatin1String(op) + u' ') + u')';
        e.pile = 1 + std::max(termes.first().pile, suivants);
        verifierPile(e);
        return e;
    }

    void verifierPile(const Expression& e) const {
        if (e.pile > PileMax)
            erreur(QStringLiteral("trop de parenthèses ou de NOT imbriqués"));
    }

    Expression ou() {
        return chaine("OR", [this] { return et(); });
    }

    Expression et() {
        return chaine("AND", [this] { return non(); });
    }

    Expression non() {
        espaces();
        if (motCourant().compare(QLatin1String("NOT"), Qt::CaseInsensitive) != 0)
            return primaire();
        entrer();
        motCle("NOT");
        Expression e = non();
        --m_imbrication;
        e.texte.prepend(QStringLiteral("NOT "));
        ++e.profondeur;
        ++e.pile;
        verifierPile(e);
        return e;
    }

    Expression primaire() {
        espaces();
        if (fin())
            erreur(QStringLiteral("une condition est attendue"));
        if (m_f[m_i] == u'(') {
            entrer();
            ++m_i;
            const Expression e = ou();
            espaces();
            if (fin() || m_f[m_i] != u')')
                erreur(QStringLiteral("une parenthèse fermante est attendue"));
            ++m_i;
            --m_imbrication;
            // Already in parentheses, or a NOT, which binds tighter than
            // AND and OR.
            return e;
        }
        // "(a op b)": the parenthesis, a and the operator wait while b is
        // read.
        Expression e{{}, {}, 2, 4};
        bool champ = false;
        const QString gauche = operande(champ, e.valeurs);
        const QString op = operateur();
        if (op.isEmpty()) {
            // A yes/no field alone holds when it is true.
            if (!champ)
                erreur(QStringLiteral("un opérateur de comparaison est attendu"));
            e.texte = QStringLiteral("(%1 <> 0)").arg(gauche);
            return e;
        }
        bool champDroit = false;
        e.texte = QStringLiteral("(%1 %2 %3)").arg(gauche, op, operande(champDroit, e.valeurs));
        return e;
    }

    QString operateur() {
        espaces();
        for (const char* op : {"<=", ">=", "<>", "=", "<", ">"}) {
            const QLatin1String o(op);
            if (m_f.mid(m_i, o.size()) == o) {
                m_i += o.size();
                return o;
            }
        }
        return {};
    }

    // A field, or a value added to `valeurs` and written "?".
    QString operande(bool& champ, QVariantList& valeurs) {
        espaces();
        if (fin())
            erreur(QStringLiteral("une valeur ou un champ est attendu"));
        const QChar c = m_f[m_i];
        champ = c == u'{';
        if (champ)
            return colonne();
        const auto valeur = [&](const QVariant& v) {
            valeurs << v;
            return QStringLiteral("?");
        };
        if (c == u'\'' || c == u'"')
            return valeur(texte(c));
        if (c.isDigit() || c == u'-' || c == u'.')
            return valeur(nombre());
        if (motCle("true"))
            return valeur(-1);
        if (motCle("false"))
            return valeur(0);
        erreur(QStringLiteral("« %1 » n'est ni un champ ni une valeur").arg(m_f.mid(m_i, 20)));
    }

    QString colonne() {
        const qsizetype debut = m_i;
        const qsizetype fermante = m_f.indexOf(u'}', m_i);
        if (fermante < 0)
            erreur(QStringLiteral("l'accolade du champ n'est pas fermée"));
        const QString interieur = m_f.mid(m_i + 1, fermante - m_i - 1);
        const qsizetype point = interieur.indexOf(u'.');
        if (point < 0)
            erreur(QStringLiteral("le champ « %1 » doit s'écrire {Source.Champ}").arg(interieur));
        const QString source = interieur.left(point).trimmed();
        const QString nom = interieur.mid(point + 1).trimmed();
        if (source.compare(m_source, Qt::CaseInsensitive) != 0)
            erreur(QStringLiteral("la source « %1 » n'est pas celle de l'état (%2)")
                       .arg(source, m_source));
        for (const QString& c : m_colonnes) {
            if (c.compare(nom, Qt::CaseInsensitive) == 0) {
                m_i = fermante + 1;
                QString s = c;
                return QLatin1Char('[') + s.replace(u']', QStringLiteral("]]")) + QLatin1Char(']');
            }
        }
        m_i = debut;
        erreur(QStringLiteral("« %1 » n'est pas un champ de %2").arg(nom, m_source));
    }

    // A text between quotes; the quote doubled stands for itself.
    QString texte(QChar guillemet) {
        const qsizetype debut = m_i;
        QString t;
        ++m_i;
        while (true) {
            if (fin()) {
                m_i = debut;
                erreur(QStringLiteral("le texte n'est pas fermé"));
            }
            if (m_f[m_i] == guillemet) {
                if (m_i + 1 < m_f.size() && m_f[m_i + 1] == guillemet) {
                    t += guillemet;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return t;
            }
            t += m_f[m_i++];
        }
    }

    QVariant nombre() {
        const qsizetype debut = m_i;
        if (m_f[m_i] == u'-')
            ++m_i;
        while (!fin() && (m_f[m_i].isDigit() || m_f[m_i] == u'.'))
            ++m_i;
        const QString t = m_f.mid(debut, m_i - debut);
        bool ok = false;
        if (!t.contains(u'.')) {
            const qlonglong n = t.toLongLong(&ok);
            if (ok)
                return n;
        } else {
            const double d = t.toDouble(&ok);
            if (ok)
                return d;
        }
        m_i = debut;
        erreur(QStringLiteral("« %1 » n'est pas un nombre").arg(t));
    }

    const QString& m_f;
    const QString& m_source;
    const QStringList& m_colonnes;
    qsizetype m_i = 0;
    int m_imbrication = 0;
};

} // namespace

Condition traduire(const QString& formule, const QString& source, const QStringList& colonnes) {
    return Lecteur(formule, source, colonnes).lire();
}

} // namespace FormuleSelection
