#pragma once

#include <QSet>
#include <QString>

class QTableView;

// Any grid of the program saved as a spreadsheet (.xlsx or .csv): the
// columns it shows, in its order, each value typed (amounts as money,
// dates as dates, switches as yes/no when the grid knows them).
namespace ExportGrille {

// Asks for the file, writes it and says so; a failure shows the standard
// box. `titre` names the sheet and the proposed file; `exclues` are model
// columns never written (a password column).
void exporter(QTableView* grille, const QString& titre, const QSet<int>& exclues = {});

// Gives the grid the context menu "Exporter…", which calls exporter().
void permettre(QTableView* grille, const QString& titre, const QSet<int>& exclues = {});

} // namespace ExportGrille
