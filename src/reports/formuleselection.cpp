#include "formuleselection.h"

namespace FormuleSelection {

FormuleIncorrecte::FormuleIncorrecte(int position, const QString& raison)
    : LogeraError(NumeroErreur::SaisieInvalide,
                  QStringLiteral("Formule de sélection incorrecte (position %1) : %2.")
                      .arg(position)
                      .arg(raison)) {}

namespace {

// Reads the formula from left to right and writes the condition as it goes.
class Lecteur {
public:
    Lecteur(const QString& formule, const QString& source, const QStringList& colonnes)
        : m_f(formule), m_source(source), m_colonnes(colonnes) {}

    Condition lire() {
        espaces();
        if (fin())
            return {};
        Condition c;
        c.texte = ou();
        espaces();
        if (!fin())
            erreur(QStringLiteral("« %1 » est en trop").arg(m_f.mid(m_i, 20)));
        c.valeurs = m_valeurs;
        return c;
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

    QString ou() {
        QString s = et();
        while (motCle("OR"))
            s = QStringLiteral("(%1 OR %2)").arg(s, et());
        return s;
    }

    QString et() {
        QString s = non();
        while (motCle("AND"))
            s = QStringLiteral("(%1 AND %2)").arg(s, non());
        return s;
    }

    QString non() {
        if (motCle("NOT"))
            return QStringLiteral("(NOT %1)").arg(non());
        return primaire();
    }

    QString primaire() {
        espaces();
        if (fin())
            erreur(QStringLiteral("une condition est attendue"));
        if (m_f[m_i] == u'(') {
            ++m_i;
            const QString s = ou();
            espaces();
            if (fin() || m_f[m_i] != u')')
                erreur(QStringLiteral("une parenthèse fermante est attendue"));
            ++m_i;
            return QStringLiteral("(%1)").arg(s);
        }
        bool champ = false;
        const QString gauche = operande(champ);
        const QString op = operateur();
        if (op.isEmpty()) {
            // A yes/no field alone holds when it is true.
            if (!champ)
                erreur(QStringLiteral("un opérateur de comparaison est attendu"));
            return QStringLiteral("(%1 <> 0)").arg(gauche);
        }
        bool champDroit = false;
        return QStringLiteral("(%1 %2 %3)").arg(gauche, op, operande(champDroit));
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

    QString operande(bool& champ) {
        espaces();
        if (fin())
            erreur(QStringLiteral("une valeur ou un champ est attendu"));
        const QChar c = m_f[m_i];
        champ = c == u'{';
        if (champ)
            return colonne();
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

    QString valeur(const QVariant& v) {
        m_valeurs << v;
        return QStringLiteral("?");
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
    QVariantList m_valeurs;
};

} // namespace

Condition traduire(const QString& formule, const QString& source, const QStringList& colonnes) {
    return Lecteur(formule, source, colonnes).lire();
}

} // namespace FormuleSelection
