/*
 * Shows a progress dialog without a cancel button, and a wait cursor, for the lifetime of the
 * object. etape() starts a stage with a busy bar, then the function from rappel() turns it into a
 * measured one.
 */
#include "progression.h"

#include <QApplication>
#include <QProgressDialog>

ProgressionTravail::ProgressionTravail(QWidget* parent, const QString& titre)
    : m_dialogue(std::make_unique<QProgressDialog>(parent)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialogue->setObjectName(QStringLiteral("Progression"));
    m_dialogue->setWindowTitle(titre);
    m_dialogue->setCancelButton(nullptr);
    m_dialogue->setWindowModality(Qt::WindowModal);
    m_dialogue->setMinimumDuration(300);
    // With these two on, reaching the total would reset and hide the dialog before the next stage.
    m_dialogue->setAutoClose(false);
    m_dialogue->setAutoReset(false);
}

ProgressionTravail::~ProgressionTravail() {
    m_dialogue->close();
    QApplication::restoreOverrideCursor();
}

void ProgressionTravail::etape(const QString& libelle) {
    m_dialogue->setLabelText(libelle);
    // A busy bar until the stage says how far it has gone.
    m_dialogue->setRange(0, 0);
}

std::function<void(int, int)> ProgressionTravail::rappel() {
    QProgressDialog* d = m_dialogue.get();
    // The function holds a plain pointer, so it must not be called once this object is destroyed.
    return [d](int fait, int total) {
        // About a hundred repaints for the whole job.
        const int pas = std::max(1, total / 100);
        // With a total of 1000 every tenth count passes; below 200 they all do. The final count
        // passes in both cases, so the bar ends full.
        if (fait % pas != 0 && fait != total)
            return;
        d->setMaximum(total);
        d->setValue(fait);
    };
}
