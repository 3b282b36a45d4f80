#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The program's main window: child windows in its client area, the
// working year in its title, and the status bar.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The load step, before the window is shown: working year, energy-price
    // switch, currency panel, consumption display switch and title. A
    // failure is reported and the window still opens.
    void MDIForm_Load();

    QMdiArea* zoneMdi() const { return m_mdi; }
    QLabel* panneau(int numero) const; // 1 to 4

private:
    void mettreAJourHeure();

    QMdiArea* m_mdi;
    QLabel* m_panneaux[4];
};
