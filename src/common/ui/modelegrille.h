#pragma once

#include <QHash>
#include <QSqlQueryModel>

// A query's rows as a grid shows them: each column displays its kind of
// value the way the rest of the program does (the session's money format,
// plain numbers with a decimal comma, dates as dd/MM/yyyy, switches as
// Oui/Non), numbers aligned on the right. The values themselves are unchanged for the code
// that reads them (Qt::EditRole).
//
// Every row of the query is read as soon as it is set, so that the count,
// the totals and the export of a grid cover the whole list and not the
// first rows a view would fetch on its own.
class ModeleGrille : public QSqlQueryModel {
    Q_OBJECT
public:
    enum class Nature { Texte, Montant, Nombre, Date, Booleen };

    using QSqlQueryModel::QSqlQueryModel;

    // The kind of the column of that name in the query's result.
    void definirNature(const QString& colonne, Nature nature);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The kind of a column (Texte when it was not given one).
    Nature nature(int colonne) const;

protected:
    void queryChange() override;

private:
    QHash<QString, Nature> m_natures;
};
