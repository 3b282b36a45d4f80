#pragma once

#include <QDialog>
#include <QSqlDatabase>

// The about box: program title, version and build date, data-access
// versions (Qt, SQLite), database schema version, the installation's user
// and organisation.
class APropos : public QDialog {
    Q_OBJECT
public:
    APropos(const QSqlDatabase& db, QWidget* parent = nullptr);

    static QString texteAccesDonnees(const QSqlDatabase& db);
};
