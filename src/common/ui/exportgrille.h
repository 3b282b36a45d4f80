#pragma once

#include <QSet>
#include <QString>
#include <functional>

class QPushButton;
class QTableView;
class QWidget;

// Any grid of the program saved as a spreadsheet (.xlsx or .csv): the
// columns it shows, in its order, each value typed (amounts as money,
// dates as dates, switches as yes/no when the grid knows them).
namespace ExportGrille {

// Asks for the file, writes it and says so; a failure shows the standard
// box. `titre` names the sheet and the proposed file; `exclues` are model
// columns never written (a password column).
void exporter(QTableView* grille, const QString& titre, const QSet<int>& exclues = {});

// Asks where to write a spreadsheet named after `titre` (.xlsx or .csv, the
// extension added from the chosen type when the name has none), and whether
// to replace the file when it exists; empty when the user cancels.
QString choisirFichier(QWidget* parent, const QString& titre);

// Tells the user how many rows went into the file.
void annoncer(int lignes, const QString& fichier);

// The button "Exporter…" of a window's button row: exports the grid the
// function gives when it is clicked (the current tab's, for instance).
QPushButton* bouton(QWidget* parent, const std::function<QTableView*()>& grille,
                    const QString& titre, const QSet<int>& exclues = {});

// Gives the grid the context menu "Exporter…", which calls exporter().
void permettre(QTableView* grille, const QString& titre, const QSet<int>& exclues = {});

} // namespace ExportGrille
