#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <chrono>

class QLabel;

// The window shown while the program starts: product name, version, the
// installation's user and organisation, and the progress of a database
// update. It stays up long enough to be read, counted from the moment it
// is shown, so that the start-up work done meanwhile shortens the wait.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DureeLecture{1000};

    // The splash deletes itself once closed: create it with new. With a
    // parent it is still a window of its own, and goes with that parent.
    frmSplash(const QString& utilisateur, const QString& societe,
              std::chrono::milliseconds dureeLecture = DureeLecture, QWidget* parent = nullptr);

    // Writes the progress label and repaints at once.
    void afficherMaj(const QString& texte);

    // Closes the window once it has been shown for its reading time: at once
    // when that time is over, otherwise later, without waiting here.
    void fermerApresLecture();

    static QString texteVersion();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLabel* m_majBd;
    std::chrono::milliseconds m_dureeLecture;
    QElapsedTimer m_affichage;
};
