#pragma once

#include "reports/lignesetat.h"

#include <QAbstractTableModel>
#include <QSet>

// A report's records as a read-only table, for the spreadsheet export: one
// column per column of the source, named as the base names it, each value
// typed by its declared column type (dates as dates, yes/no as booleans,
// numbers as numbers, Null as no value), the money columns marked with
// ExportTableur::RoleMonnaie.
namespace Etats {

class ModeleLignesEtat : public QAbstractTableModel {
public:
    explicit ModeleLignesEtat(LignesEtat lignes, QSet<qsizetype> monnaie = {},
                              QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    LignesEtat m_lignes;
    QSet<qsizetype> m_monnaie;
};

} // namespace Etats
