/*
 * Watches a line edit through an event filter and steps in on three events: a typed full stop, the
 * arrival of the focus and its loss. Only the full stop is consumed; the other events go on to the
 * box, so its normal handling still runs.
 */
#include "decimalentry.h"

#include "common/session.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

SaisieDecimale::SaisieDecimale(QLineEdit* boite, const Options& options)
    : QObject(boite), m_boite(boite), m_options(options) {
    boite->installEventFilter(this);
}

SaisieDecimale* SaisieDecimale::appliquer(QLineEdit* boite, const Options& options) {
    // The box is the parent and deletes this object, so callers need not keep the pointer.
    return new SaisieDecimale(boite, options);
}

QString SaisieDecimale::separateur() const {
    if (m_options.separateur == Separateur::Virgule)
        return QStringLiteral(",");
    const QString s = Session::courante().Separateur_decimal;
    return s.isEmpty() ? QStringLiteral(",") : s.left(1);
}

bool SaisieDecimale::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet != m_boite)
        return false;
    switch (evenement->type()) {
    case QEvent::KeyPress: {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        if (m_options.separateur != Separateur::Aucun && touche->text() == QLatin1String(".")) {
            // insert() replaces the selection, so a full stop typed while the whole of "12,5" is
            // selected leaves just the separator.
            m_boite->insert(separateur());
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (m_options.selectionnerAuFocus) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_boite, [b = m_boite] { b->selectAll(); });
        }
        break;
    case QEvent::FocusOut:
        if (!m_options.valeurSiVide.isEmpty() && m_boite->text().trimmed().isEmpty()) {
            // The user emptied the box: the value put back is the user's.
            m_boite->setText(m_options.valeurSiVide);
            // setText() clears the modified flag, so the flag has to be set after it.
            m_boite->setModified(true);
        }
        break;
    default:
        break;
    }
    return false;
}
