/*
 * Finds how the schema spells a name, whatever the case it is given in. orthographes looks it up
 * in an index built once, on the first call, from the tables, columns, relations and views;
 * estTable and orthographeDans walk the schema's tables directly.
 */
#include "cataloguenoms.h"

#include "schemadef.h"

#include <QHash>
#include <QRegularExpression>

namespace CatalogueNoms {

namespace {

// Each lower-case key holds the distinct spellings in the order met, so "Fin" and "fin" would
// share one entry. Tables are read first, which puts their spellings ahead of those of the views.
QHash<QString, QStringList> construire() {
    QHash<QString, QStringList> noms;
    auto ajouter = [&noms](const QString& nom) {
        QStringList& ecritures = noms[nom.toLower()];
        if (!ecritures.contains(nom))
            ecritures << nom;
    };
    for (const Schema::TableDef& t : Schema::tables()) {
        ajouter(t.nom);
        for (const Schema::ColonneDef& c : t.colonnes)
            ajouter(c.nom);
    }
    for (const Schema::RelationDef& r : Schema::relations())
        ajouter(r.nom);
    // The saved queries' own names for their columns: every bracketed name
    // and every alias of their texts.
    static const QRegularExpression nomDeVue(QStringLiteral(R"(\[([^\]]+)\]|\bAS\s+(\w+))"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
    for (const Schema::VueDef& v : Schema::vues()) {
        ajouter(v.nom);
        // Only one group is filled per match: "[Code personnel]" fills the first, "AS Total" the
        // second.
        for (const auto& m : nomDeVue.globalMatch(v.sql))
            ajouter(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return noms;
}

} // namespace

QStringList orthographes(const QString& nom) {
    static const QHash<QString, QStringList> noms = construire();
    // An unknown name gives an empty list.
    return noms.value(nom.toLower());
}

bool estTable(const QString& nom) {
    for (const Schema::TableDef& t : Schema::tables()) {
        if (t.nom.compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString orthographeDans(const QString& table, const QString& colonne) {
    for (const Schema::TableDef& t : Schema::tables()) {
        if (t.nom.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const Schema::ColonneDef* c = t.colonne(colonne);
        // An unknown column gives an empty string, just as an unknown table does below.
        return c ? c->nom : QString();
    }
    return {};
}

} // namespace CatalogueNoms
