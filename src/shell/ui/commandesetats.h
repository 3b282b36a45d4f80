#pragma once

#include <QList>
#include <QSqlDatabase>
#include <functional>

class QWidget;

// The main window's commands that print: each runs its report, or opens the
// print-option dialog that does, after bringing the charges advanced by
// every person up to date where the document prints them.
namespace CommandesEtats {

struct Commande {
    const char* nom; // the menu entry
    std::function<void(QWidget* fenetre, const QSqlDatabase& db)> action;
};

const QList<Commande>& commandes();

} // namespace CommandesEtats
