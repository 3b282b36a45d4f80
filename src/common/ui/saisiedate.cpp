/*
 * A line edit that keeps the last accepted date in m_date beside the text being typed. Enter or
 * leaving the box runs valider, which reads the text with lireDate and either passes the date to
 * retenir or restores m_date. The calendar and setDate go straight to retenir, the one place where
 * m_date changes and dateChanged is emitted.
 */
#include "saisiedate.h"

#include "common/messageservice.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {

const QString Format = QStringLiteral("dd/MM/yyyy");

// An invalid date becomes an empty text, which lireDate reads back as an invalid date.
QString texte(const QDate& date) {
    return date.isValid() ? date.toString(Format) : QString();
}

} // namespace

// The validator limits only the characters and the length, ten being enough for "15/03/2026";
// whether the date exists is checked later by lireDate.
SaisieDate::SaisieDate(QWidget* parent) : QLineEdit(parent) {
    // Digits and the separators a date may be typed with, nothing else.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9/.\\- ]{0,10}")), this));
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QAction* calendrier =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendrier->setToolTip(QStringLiteral("Calendrier (Alt+Bas)"));
    connect(calendrier, &QAction::triggered, this, &SaisieDate::ouvrirCalendrier);
}

// An unreadable text falls back to m_date, but an empty one gives an invalid date. A year half
// typed can already count: "15/03/20", on the way to 2026, reads as 2020.
QDate SaisieDate::date() const {
    const std::optional<QDate> tapee = lireDate(text());
    return tapee ? *tapee : m_date;
}

void SaisieDate::setDate(const QDate& date) {
    retenir(date.isValid() ? date : QDate());
}

std::optional<QDate> SaisieDate::lireDate(const QString& texteTape) {
    const QString t = texteTape.trimmed();
    if (t.isEmpty())
        return QDate();
    // Day, month and year, with separators ("15/3/26") or without, the
    // day and month then on two digits each ("15032026").
    static const QRegularExpression avecSeparateurs(
        QStringLiteral("^(\\d{1,2})[/.\\- ](\\d{1,2})[/.\\- ](\\d{2}|\\d{4})$"));
    // Tried only when the first pattern fails. "150326" splits into 15, 03 and 26, while the seven
    // digits of "1532026" match nothing and are refused.
    static const QRegularExpression sansSeparateur(
        QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = avecSeparateurs.match(t);
    if (!m.hasMatch())
        m = sansSeparateur.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    int annee = m.captured(3).toInt();
    // The number of digits decides, not the value: "26" gives 2026 and "99" gives 2099, but "0026"
    // stays the year 26.
    if (m.captured(3).size() == 2)
        annee += 2000;
    // The patterns accept any digits, so QDate does the calendar check: "31/02/2026" matches but
    // is invalid, and is refused.
    const QDate d(annee, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool SaisieDate::valider() {
    const std::optional<QDate> tapee = lireDate(text());
    if (tapee) {
        retenir(*tapee);
        return true;
    }
    // The refused text is copied for the message before the previous date overwrites it.
    const QString refuse = text().trimmed();
    // The previous date is restored before the message opens, so a valider run meanwhile reads
    // that date instead of refusing the same text again.
    setText(texte(m_date));
    ::afficher({Message::Icone::Avertissement,
                Message::Boutons::Ok,
                QStringLiteral("Date impossible"),
                QStringLiteral("« %1 » n'est pas une date possible.\nTapez la date sous la forme "
                               "jj/mm/aaaa, par exemple 15/03/2026.")
                    .arg(refuse),
                {}});
    // When the box was being left, the focus has already gone elsewhere and must be brought back.
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

// The text is rewritten even when the date is the same, so "15/3/26" becomes "15/03/2026". The
// signal goes out only on a change, and after m_date is set: a slot that sets the same date again
// causes no loop.
void SaisieDate::retenir(const QDate& date) {
    setText(texte(date));
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(date);
}

void SaisieDate::focusInEvent(QFocusEvent* evenement) {
    QLineEdit::focusInEvent(evenement);
    // The date is selected, so that a date typed replaces it; after a click,
    // once the click has placed the cursor.
    if (evenement->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    else
        selectAll();
}

void SaisieDate::focusOutEvent(QFocusEvent* evenement) {
    QLineEdit::focusOutEvent(evenement);
    // The calendar, a message or another program taking the focus is not
    // leaving the box; nor is the window going away.
    const Qt::FocusReason raison = evenement->reason();
    if (raison == Qt::PopupFocusReason || raison == Qt::ActiveWindowFocusReason || !isVisible())
        return;
    valider();
}

void SaisieDate::keyPressEvent(QKeyEvent* evenement) {
    const int touche = evenement->key();
    if (touche == Qt::Key_F4 ||
        (touche == Qt::Key_Down && evenement->modifiers().testFlag(Qt::AltModifier))) {
        ouvrirCalendrier();
        return;
    }
    // A refused date stops Enter here, so that it does not also press the dialog's default button;
    // an accepted one goes on to QLineEdit.
    if ((touche == Qt::Key_Return || touche == Qt::Key_Enter) && !valider())
        return;
    QLineEdit::keyPressEvent(evenement);
}

void SaisieDate::ouvrirCalendrier() {
    if (!m_calendrier) {
        m_calendrier = new QCalendarWidget(this);
        m_calendrier->setObjectName(QStringLiteral("calendrier"));
        m_calendrier->setWindowFlags(Qt::Popup);
        // One choice may send both clicked and activated. The second call finds the date already
        // in m_date, and retenir emits nothing more.
        auto choisir = [this](const QDate& d) {
            m_calendrier->hide();
            retenir(d);
            setFocus(Qt::PopupFocusReason);
            selectAll();
        };
        connect(m_calendrier, &QCalendarWidget::clicked, this, choisir);
        connect(m_calendrier, &QCalendarWidget::activated, this, choisir);
        connect(new QShortcut(QKeySequence(Qt::Key_Escape), m_calendrier), &QShortcut::activated,
                m_calendrier, &QWidget::hide);
    }
    const QDate montree = date();
    m_calendrier->setSelectedDate(montree.isValid() ? montree : QDate::currentDate());
    // The size must be settled before the position is worked out from it.
    m_calendrier->adjustSize();
    // Under the box, or above it when the screen ends first.
    QPoint position = mapToGlobal(QPoint(0, height()));
    if (const QScreen* ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        // With the box's top at 1000, a height of 25 and a calendar 200 high, 1025 + 200 passes a
        // screen bottom of 1039, so the calendar goes up to 1000 - 200 = 800.
        if (position.y() + m_calendrier->height() > zone.bottom())
            position.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendrier->height());
        position.setX(std::min(position.x(), zone.right() - m_calendrier->width()));
    }
    m_calendrier->move(position);
    m_calendrier->show();
    m_calendrier->setFocus(Qt::PopupFocusReason);
}
