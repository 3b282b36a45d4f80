#include "cataloguenoms.h"

#include "schemadef.h"

#include <QHash>
#include <QRegularExpression>

namespace CatalogueNoms {

namespace {

QHash<QString, QString> construire() {
    QHash<QString, QString> noms;
    auto ajouter = [&noms](const QString& nom) {
        const QString cle = nom.toLower();
        if (!noms.contains(cle))
            noms.insert(cle, nom);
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
        for (const auto& m : nomDeVue.globalMatch(v.sql))
            ajouter(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return noms;
}

} // namespace

QString orthographe(const QString& nom) {
    static const QHash<QString, QString> noms = construire();
    return noms.value(nom.toLower());
}

} // namespace CatalogueNoms
