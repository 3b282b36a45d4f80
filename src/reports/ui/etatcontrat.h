#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QDateEdit;

// The contract printouts: the concession contracts of the staff housed by
// necessity of service (report 17: proposal and board-meeting dates) and the
// precarious occupancy agreements (report 20: board-meeting date), for one
// person of the list or "Tout le monde (0)". The dialog stays open after
// "OK" for another printout.
class EtatContrat : public QDialog {
    Q_OBJECT
public:
    enum class Genre { Concession, OccupationPrecaire };

    EtatContrat(Genre genre, const QSqlDatabase& db, QWidget* parent = nullptr);

private:
    void Form_Load();
    void OKButton_Click();

    Genre m_genre;
    QSqlDatabase m_db;
    QDateEdit* m_proposition = nullptr;
    QDateEdit* m_conseil = nullptr;
    QComboBox* m_personnes = nullptr;
};
