#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

// The date box of every window: the date is typed whole ("15/03/2026",
// "15032026", "15/3/26"; a two-digit year is 20xx) or picked in the
// calendar that drops down from the box (its button, Alt+Bas or F4). An
// empty box is a date left Null. A date that does not exist is refused
// when the box is left: one message, the previous date back, the focus
// kept in the box.
class SaisieDate : public QLineEdit {
    Q_OBJECT
public:
    explicit SaisieDate(QWidget* parent = nullptr);

    // The date shown; invalid (Null) when the box is empty. While a date is
    // being typed, the typed date once it is complete and possible.
    QDate date() const;
    void setDate(const QDate& date);

    // The typed text read as a date: an invalid QDate for an empty text,
    // nothing when the text is no possible date.
    static std::optional<QDate> lireDate(const QString& texte);

    // Takes the typed date, or refuses it as on leaving the box; false when
    // it was refused (the user has been told).
    bool valider();

signals:
    // A date typed and taken, picked in the calendar or set.
    void dateChanged(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* evenement) override;
    void focusOutEvent(QFocusEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    void retenir(const QDate& date);
    void ouvrirCalendrier();

    QDate m_date;
    QCalendarWidget* m_calendrier = nullptr;
};
