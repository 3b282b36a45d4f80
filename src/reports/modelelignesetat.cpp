/*
 * Presents records already loaded as a flat Qt table, converting each value when it is asked for
 * rather than in advance. The model owns its records, and the declared column type, not the stored
 * value's type, decides how a cell is converted.
 */
#include "modelelignesetat.h"

#include "common/exporttableur.h"
#include "db/dbvalues.h"

namespace Etats {

ModeleLignesEtat::ModeleLignesEtat(LignesEtat lignes, QSet<qsizetype> monnaie, QObject* parent)
    : QAbstractTableModel(parent), m_lignes(std::move(lignes)), m_monnaie(std::move(monnaie)) {}

int ModeleLignesEtat::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.lignes.size());
}

int ModeleLignesEtat::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.colonnes.size());
}

QVariant ModeleLignesEtat::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant& v = m_lignes.lignes[index.row()][index.column()];
    if (v.isNull())
        return {};
    // The base stores dates as text and yes/no as -1 / 0.
    const QString& type = m_lignes.colonnes[index.column()].type;
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")) {
        const QDateTime dt = ValeursBase::dateHeure(v);
        // A text that does not read as a date is shown as stored instead of being lost.
        if (!dt.isValid())
            return v;
        // Midnight is taken as a date without a time: 1 March at 00:00 gives a date, at 14:30 a
        // date and time.
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    if (type == QLatin1String("BIT"))
        return ValeursBase::booleen(v);
    return v;
}

QVariant ModeleLignesEtat::headerData(int section, Qt::Orientation orientation, int role) const {
    // `m_monnaie` holds column positions counted from 0, in the order of the source's columns.
    if (orientation == Qt::Horizontal && role == ExportTableur::RoleMonnaie)
        return m_monnaie.contains(section);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_lignes.colonnes.size())
        return m_lignes.colonnes[section].nom;
    // Row headers and the other roles keep Qt's defaults, which number rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace Etats
