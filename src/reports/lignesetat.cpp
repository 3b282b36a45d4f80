#include "lignesetat.h"

#include "db/sql.h"
#include "reports/formuleselection.h"

#include <QSqlRecord>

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

LignesEtat lireLignes(const QSqlDatabase& db, const Etat& etat, const QString& formule) {
    LignesEtat r;
    r.colonnes = colonnesDeLaSource(db, etat);
    QStringList noms;
    for (const Colonne& c : r.colonnes)
        noms << c.nom;
    const FormuleSelection::Condition condition =
        FormuleSelection::traduire(formule, nomDansLesFormules(etat.source), noms);
    QString sql = QStringLiteral("SELECT * FROM [%1]").arg(etat.source);
    if (!condition.texte.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.texte;
    QSqlQuery q = Sql::executer(db, sql, condition.valeurs);
    while (Sql::suivant(q)) {
        QVariantList valeurs;
        valeurs.reserve(r.colonnes.size());
        for (int i = 0; i < r.colonnes.size(); ++i)
            valeurs << q.value(i);
        r.lignes << valeurs;
    }
    return r;
}

} // namespace Etats
