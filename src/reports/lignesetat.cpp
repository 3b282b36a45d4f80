/*
 * Loads a report's records into memory and orders them. lireLignes takes the columns from the
 * declared schema, turns the two formulas into one WHERE clause with bound values, then copies the
 * rows; trier reorders those rows in place afterwards. A column is known by its position, which is
 * the same in `colonnes` and in every row, so the index found by name serves to read the values.
 */
#include "lignesetat.h"

#include "common/logeraerror.h"
#include "db/comparaisonfrancaise.h"
#include "db/sql.h"
#include "reports/formuleselection.h"

#include <QSqlRecord>

#include <algorithm>

namespace Etats {

namespace {

QList<Colonne> colonnesDeLaSource(const QSqlDatabase& db, const Etat& etat) {
    // An empty column list is taken to mean that the source is absent, so the error names the
    // source and the report before any SELECT is attempted.
    const QList<Colonne> colonnes = Sql::colonnesDeclarees(db, etat.source);
    if (colonnes.isEmpty())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("La source de données « %1 » de l'état n°%2 n'existe pas "
                                         "dans la base.")
                              .arg(etat.source)
                              .arg(etat.numero));
    return colonnes;
}

} // namespace

LignesEtat lireLignes(const QSqlDatabase& db, const Etat& etat, const QString& formule,
                      const QString& selectionModele) {
    LignesEtat r;
    r.colonnes = colonnesDeLaSource(db, etat);
    QStringList noms;
    for (const Colonne& c : r.colonnes)
        noms << c.nom;
    QStringList conditions;
    QVariantList valeurs;
    // The template's selection comes first, then the caller's. Conditions and values are appended
    // in the same pass, so the bound values stay in the order of their placeholders.
    for (const QString& f : {selectionModele, formule}) {
        const FormuleSelection::Condition c =
            FormuleSelection::traduire(f, nomDansLesFormules(etat.source), noms);
        if (c.texte.isEmpty())
            continue;
        // The parentheses keep an OR inside one formula from mixing with the AND that joins the
        // two: (A OR B) AND (C).
        conditions << QStringLiteral("(%1)").arg(c.texte);
        valeurs << c.valeurs;
    }
    // Values are read by position below, so SELECT * has to return the columns in the order of
    // `r.colonnes`. The brackets allow a source name that holds spaces.
    QString sql = QStringLiteral("SELECT * FROM [%1]").arg(etat.source);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QSqlQuery q = Sql::executer(db, sql, valeurs);
    while (Sql::suivant(q)) {
        // This list is one record's values; it hides the outer `valeurs`, which holds the bound
        // parameters.
        QVariantList valeurs;
        valeurs.reserve(r.colonnes.size());
        for (int i = 0; i < r.colonnes.size(); ++i) {
            QVariant v = q.value(i);
            // A text the record above has in the same column (an address,
            // a wording, a date) is shared with it, not held again: a year
            // of invoices is read whole.
            if (!r.lignes.isEmpty() && v.typeId() == QMetaType::QString) {
                // constLast() reads the previous record without detaching the list.
                const QVariant& dessus = r.lignes.constLast()[i];
                // Both sides must be texts, so a number is never replaced by a text that merely
                // compares equal. The assignment makes both records share one string buffer.
                if (dessus.typeId() == QMetaType::QString && dessus == v)
                    v = dessus;
            }
            valeurs << std::move(v);
        }
        r.lignes << valeurs;
    }
    return r;
}

qsizetype indiceColonne(const LignesEtat& lignes, const QString& colonne) {
    for (qsizetype i = 0; i < lignes.colonnes.size(); ++i)
        if (lignes.colonnes[i].nom.compare(colonne, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype colonneRequise(const LignesEtat& lignes, const QString& source, const QString& colonne) {
    const qsizetype i = indiceColonne(lignes, colonne);
    // Turns the -1 into an exception, so callers can index a record with the result directly.
    if (i < 0)
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("La requête « %1 » n'a pas la colonne « %2 ».").arg(source, colonne));
    return i;
}

namespace {

bool estChiffre(QChar c) {
    // Only ASCII digits count, because comparerNombres relies on character order being numeric
    // order.
    return c >= u'0' && c <= u'9';
}

// The run of digits, or of other characters, that starts at `debut`.
QStringView morceau(const QString& t, qsizetype debut) {
    // `debut` must be inside the text. The run then holds at least one character, which guarantees
    // that comparerTextes advances. In "Bat 12b", the run from 4 is "12".
    const bool nombre = estChiffre(t[debut]);
    qsizetype fin = debut;
    while (fin < t.size() && estChiffre(t[fin]) == nombre)
        ++fin;
    return QStringView(t).mid(debut, fin - debut);
}

// Two runs of digits by their value: leading zeros aside, the longer is the
// greater.
int comparerNombres(QStringView x, QStringView y) {
    // One digit is always left, so "000" becomes "0" and equals "0".
    while (x.size() > 1 && x.front() == u'0')
        x = x.mid(1);
    while (y.size() > 1 && y.front() == u'0')
        y = y.mid(1);
    // No conversion to an integer takes place, so a long run of digits cannot overflow. "007"
    // against "12" becomes "7" against "12", and the shorter is the smaller.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

int comparerTextes(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    // Both texts advance run by run until two runs differ. For "2-50" and "2-6", the runs "2" and
    // "-" are equal, then 50 is greater than 6. A run of digits facing other characters is
    // compared as French text.
    while (i < a.size() && j < b.size()) {
        const QStringView x = morceau(a, i);
        const QStringView y = morceau(b, j);
        i += x.size();
        j += y.size();
        const int ordre = estChiffre(x.front()) && estChiffre(y.front())
                              ? comparerNombres(x, y)
                              : ComparaisonFrancaise::comparer(x.toUtf8(), y.toUtf8());
        if (ordre != 0)
            return ordre < 0 ? -1 : 1;
    }
    // All shared runs are equal here: the text with something left comes after, so "A" precedes
    // "A2". Zero does not mean identical texts: "07" and "7" also give 0.
    return (i < a.size() ? 1 : 0) - (j < b.size() ? 1 : 0);
}

void trier(LignesEtat& lignes, const QStringList& colonnes) {
    // Every column is resolved before sorting starts, so an unknown name throws with the records
    // still in their first order.
    QList<qsizetype> indices;
    for (const QString& c : colonnes) {
        indices << indiceColonne(lignes, c);
        if (indices.last() < 0)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Le modèle trie les lignes sur « %1 », qui n'est "
                                             "pas une colonne de sa source.")
                                  .arg(c));
    }
    const auto avant = [&](const QVariantList& a, const QVariantList& b) {
        for (const qsizetype i : indices) {
            const QVariant& x = a[i];
            const QVariant& y = b[i];
            int ordre = 0;
            // One text is enough for both values to be compared as texts. A Null facing a text
            // becomes an empty string and comes first.
            if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString)
                ordre = comparerTextes(x.toString(), y.toString());
            else
                ordre = QVariant::compare(x, y) == QPartialOrdering::Less      ? -1
                        : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1
                                                                               : 0;
            if (ordre != 0)
                return ordre < 0;
        }
        // std::stable_sort needs a strict order, so equal records must answer false in both
        // directions.
        return false;
    };
    std::stable_sort(lignes.lignes.begin(), lignes.lignes.end(), avant);
}

} // namespace Etats
