#pragma once

#include <QObject>

class QLineEdit;

// The entry conventions of numeric boxes: a typed full stop becomes the
// decimal separator (the session's, or a comma for the boxes that always
// take one; kept as typed in boxes of whole numbers or text), the whole text is selected when the
// box gets the focus, and an emptied box gets its zero back when left.
class SaisieDecimale : public QObject {
    Q_OBJECT
public:
    enum class Separateur { Session, Virgule, Aucun };
    struct Options {
        Separateur separateur = Separateur::Session;
        bool selectionnerAuFocus = true;
        QString valeurSiVide = QStringLiteral("0"); // empty: leave the box empty
    };

    // Attaches the behaviour to a box; it lives as long as the box.
    static SaisieDecimale* appliquer(QLineEdit* boite, const Options& options);
    static SaisieDecimale* appliquer(QLineEdit* boite) { return appliquer(boite, Options()); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    SaisieDecimale(QLineEdit* boite, const Options& options);
    QString separateur() const;

    QLineEdit* m_boite;
    Options m_options;
};
