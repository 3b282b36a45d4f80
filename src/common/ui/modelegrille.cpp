/*
 * Shows query rows with each value formatted by the kind recorded for its column name. data()
 * reads the raw value first, returns it as is for editing, and otherwise picks alignment or text
 * from the kind; null values and plain text fall back to the base model.
 */
#include "modelegrille.h"

#include "common/nombreexporte.h"
#include "common/session.h"
#include "db/dbvalues.h"

#include <QSqlRecord>

void ModeleGrille::definirNature(const QString& colonne, Nature nature) {
    m_natures.insert(colonne, nature);
}

void ModeleGrille::queryChange() {
    // The base model loads rows in batches, so one call may not be enough.
    while (canFetchMore())
        fetchMore();
}

ModeleGrille::Nature ModeleGrille::nature(int colonne) const {
    // Kinds are looked up by exact field name at each call, so they can be given before or after
    // the query is set.
    return m_natures.value(record().fieldName(colonne), Nature::Texte);
}

QVariant ModeleGrille::data(const QModelIndex& index, int role) const {
    const QVariant brut = QSqlQueryModel::data(index, Qt::EditRole);
    if (role == Qt::EditRole)
        return brut;
    const Nature n = nature(index.column());
    if (role == Qt::TextAlignmentRole && (n == Nature::Montant || n == Nature::Nombre))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || n == Nature::Texte || brut.isNull())
        return QSqlQueryModel::data(index, role);
    const Session& s = Session::courante();
    if (n == Nature::Date)
        return Session::formatDate(ValeursBase::date(brut));
    if (n == Nature::Booleen)
        return ValeursBase::booleen(brut) ? QStringLiteral("Oui") : QStringLiteral("Non");
    try {
        const std::optional<double> v = ValeursBase::nombreLu(brut);
        if (!v)
            return QVariant();
        // A plain number as it was entered: a rate of 0,0952 stays whole.
        return n == Nature::Montant ? s.formatMonnaie(*v)
                                    : NombreExporte::texte(*v, s.Separateur_decimal);
    } catch (const ValeursBase::NombreIllisible&) {
        return brut; // shown as stored, for the user to see and correct
    }
}
