#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class QSqlDatabase;

// "Choissisez l'année sur laquelle vous voulez travailler": the archives of
// past years beside the working file, then the working file itself; the one
// chosen is opened at the next start.
class Choix_annee : public QDialog {
    Q_OBJECT
public:
    // `db`: the base the program works on now.
    explicit Choix_annee(const QSqlDatabase& db, QWidget* parent = nullptr);

    QListWidget* liste() const { return m_liste; }
    void OKButton_Click();

private:
    QListWidget* m_liste;
    QPushButton* m_ok;
};
