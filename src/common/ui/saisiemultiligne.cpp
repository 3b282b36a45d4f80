/*
 * Filters the events of a text box to change what Tab and Ctrl+Tab do in it. The filter stays on
 * the box for good, and is added to the application between the box's FocusIn and FocusOut, to see
 * keys before other application filters.
 */
#include "saisiemultiligne.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

SaisieMultiligne::SaisieMultiligne(QPlainTextEdit* boite) : QObject(boite), m_boite(boite) {
    boite->setTabChangesFocus(true);
    boite->installEventFilter(this);
}

SaisieMultiligne* SaisieMultiligne::appliquer(QPlainTextEdit* boite) {
    return new SaisieMultiligne(boite);
}

bool SaisieMultiligne::eventFilter(QObject* objet, QEvent* evenement) {
    switch (evenement->type()) {
    case QEvent::FocusIn:
        // Watched from the application while the box has the focus: an
        // application filter installed later runs before the main window's.
        if (objet == m_boite)
            QCoreApplication::instance()->installEventFilter(this);
        break;
    case QEvent::FocusOut:
        if (objet == m_boite)
            QCoreApplication::instance()->removeEventFilter(this);
        break;
    case QEvent::KeyPress: {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // The application filter sees every object's keys, hence the test on objet. Returning true
        // consumes the key, so no later filter acts on it.
        if (objet == m_boite && touche->key() == Qt::Key_Tab &&
            touche->modifiers() == Qt::ControlModifier) {
            m_boite->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
