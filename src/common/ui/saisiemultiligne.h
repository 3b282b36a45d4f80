#pragma once

#include <QObject>

class QPlainTextEdit;

// The keys of a multi-line box: Tab and Shift+Tab move to the next or
// previous control, as everywhere else; Ctrl+Tab types a tab (the main
// window's Ctrl+Tab, which goes to the next child window, waits while the
// box has the focus).
class SaisieMultiligne : public QObject {
    Q_OBJECT
public:
    // Attaches the behaviour to a box; it lives as long as the box.
    static SaisieMultiligne* appliquer(QPlainTextEdit* boite);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    explicit SaisieMultiligne(QPlainTextEdit* boite);

    QPlainTextEdit* m_boite;
};
