#pragma once

#include "reports/valeursnommees.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QComboBox;
class SaisieDate;

// The contract printouts: the concession contracts of the staff housed by
// necessity of service (report 17: proposal and board-meeting dates) and the
// precarious occupancy agreements (report 20: board-meeting date), for one
// person of the list or "Tout le monde (0)". The dates are typed or picked
// in the program's date boxes, today's date at first. The dialog stays open
// after "OK" for another printout.
class EtatContrat : public QDialog {
    Q_OBJECT
public:
    enum class Genre { Concession, OccupationPrecaire };

    // What "OK" does with the report number, its selection formula and the
    // dates: run the report (Impression) unless told otherwise.
    using Imprimer = std::function<void(EtatContrat&, int numero, const QString& formule,
                                        const Etats::DatesContrat& dates)>;

    EtatContrat(Genre genre, const QSqlDatabase& db, QWidget* parent = nullptr,
                Imprimer imprimer = {});

private:
    void Form_Load();
    void OKButton_Click();

    Genre m_genre;
    QSqlDatabase m_db;
    Imprimer m_imprimer;
    SaisieDate* m_proposition = nullptr;
    SaisieDate* m_conseil = nullptr;
    QComboBox* m_personnes = nullptr;
};
