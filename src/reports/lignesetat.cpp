#include "lignesetat.h"

#include "db/comparaisonfrancaise.h"
#include "db/sql.h"
#include "reports/formuleselection.h"

#include <QSqlRecord>

#include <algorithm>

namespace Etats {

namespace {

QList<Colonne> colonnesDeLaSource(const QSqlDatabase& db, const Etat& etat) {
    QList<Colonne> colonnes;
    QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"),
                                {etat.source});
    while (Sql::suivant(q))
        colonnes.append({q.value(0).toString(), q.value(1).toString().toUpper()});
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
    for (const QString& f : {selectionModele, formule}) {
        const FormuleSelection::Condition c =
            FormuleSelection::traduire(f, nomDansLesFormules(etat.source), noms);
        if (c.texte.isEmpty())
            continue;
        conditions << QStringLiteral("(%1)").arg(c.texte);
        valeurs << c.valeurs;
    }
    QString sql = QStringLiteral("SELECT * FROM [%1]").arg(etat.source);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QSqlQuery q = Sql::executer(db, sql, valeurs);
    while (Sql::suivant(q)) {
        QVariantList valeurs;
        valeurs.reserve(r.colonnes.size());
        for (int i = 0; i < r.colonnes.size(); ++i)
            valeurs << q.value(i);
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

void trier(LignesEtat& lignes, const QStringList& colonnes) {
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
            if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString)
                ordre =
                    ComparaisonFrancaise::comparer(x.toString().toUtf8(), y.toString().toUtf8());
            else
                ordre = QVariant::compare(x, y) == QPartialOrdering::Less      ? -1
                        : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1
                                                                               : 0;
            if (ordre != 0)
                return ordre < 0;
        }
        return false;
    };
    std::stable_sort(lignes.lignes.begin(), lignes.lignes.end(), avant);
}

} // namespace Etats
