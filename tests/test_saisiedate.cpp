/*
 * Drives a SaisieDate box with simulated keys and checks the date it keeps, the text it shows, its
 * signals, its messages and where the focus goes. The fixture places it between two plain boxes,
 * so the focus tells whether an entry was accepted (it moves on) or refused (it stays). Two tables
 * of typed texts feed the parameterised tests, one of dates to accept, one of dates to refuse.
 * Messages are recorded rather than shown, except in the last test, which installs the real boxes
 * and must put the recorder back.
 */
#include "common/ui/qtmessageservice.h"
#include "common/ui/saisiedate.h"
#include "fenetresmodales.h"
#include "messagesenregistres.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a date box between two other boxes, active, the focus in
// the date box and its date selected, as after a Tab.
class BoiteDate : public ::testing::Test {
protected:
    void SetUp() override {
        auto* l = new QVBoxLayout(&fenetre);
        // Qt's default tab order follows the order of creation, so the three boxes must be created
        // in this order for Tab to go from avant to date to apres.
        avant = new QLineEdit(&fenetre);
        date = new SaisieDate(&fenetre);
        apres = new QLineEdit(&fenetre);
        // The casts give the list a single element type, without which the loop does not compile.
        for (QWidget* w : {static_cast<QWidget*>(avant), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(apres)})
            l->addWidget(w);
        // The starting date of every test, and the one a refused entry must bring back.
        date->setDate(QDate(2024, 1, 1));
        fenetre.show();
        QApplication::setActiveWindow(&fenetre);
        // The focus and key checks need an active window, and activation is not immediate.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
        // The box is entered with a real Tab rather than setFocus, since the tests rely on the
        // selection this makes: the first key typed replaces the whole date.
        avant->setFocus();
        QTest::keyClick(avant, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), date);
        ASSERT_EQ(date->selectedText(), QStringLiteral("01/01/2024"));
    }

    // Types over the selected date, then leaves the box with Tab.
    void taperPuisSortir(const QString& texte) {
        QTest::keyClicks(date, texte);
        QTest::keyClick(date, Qt::Key_Tab);
    }

    // Declared before the window, so destroyed after it: it is still there while the boxes go
    // away.
    MessagesEnregistres messages;
    // Owns the three boxes below through Qt's parent link, so their plain pointers are not deleted
    // by hand.
    QWidget fenetre;
    QLineEdit* avant = nullptr;
    SaisieDate* date = nullptr;
    QLineEdit* apres = nullptr;
};

struct CasDate {
    const char* nom;
    const char* tape;
    QDate attendue;
};

// Makes Google Test print the case's name instead of the raw bytes of the structure. It is found
// through the type's namespace, so it must stay in the same one as CasDate.
void PrintTo(const CasDate& c, std::ostream* os) {
    *os << c.nom;
}

// The same day in several shapes: separators are optional, one digit is enough for a day or month
// between bars, and a year of 26 means 2026. 29.02.2024 exists because 2024 is a leap year.
const CasDate DatesCompletes[] = {
    {"avec_barres", "15/03/2026", QDate(2026, 3, 15)},
    {"sans_separateur", "15032026", QDate(2026, 3, 15)},
    {"annee_sur_deux_chiffres", "15/3/26", QDate(2026, 3, 15)},
    {"jour_et_mois_sur_un_chiffre", "1/3/2026", QDate(2026, 3, 1)},
    {"six_chiffres", "150326", QDate(2026, 3, 15)},
    {"points", "29.02.2024", QDate(2024, 2, 29)},
};

// WithParamInterface and not TestWithParam, because BoiteDate already derives from Test and a
// second Test base would be ambiguous.
class DateTapee : public BoiteDate, public ::testing::WithParamInterface<CasDate> {};

TEST_P(DateTapee, DonneCetteDate) {
    const CasDate& c = GetParam();
    // Created after SetUp has set its date, so it counts only what the typing causes.
    QSignalSpy changements(date, &SaisieDate::dateChanged);
    taperPuisSortir(QString::fromLatin1(c.tape));
    EXPECT_EQ(date->date(), c.attendue);
    // Whatever was typed, the box shows the full form: 15/3/26 becomes 15/03/2026.
    EXPECT_EQ(date->text(), c.attendue.toString(QStringLiteral("dd/MM/yyyy")));
    // One signal for the whole entry, not one per key. ASSERT, because the next line reads the
    // first element.
    ASSERT_EQ(changements.size(), 1);
    EXPECT_EQ(changements[0][0].toDate(), c.attendue);
    EXPECT_EQ(QApplication::focusWidget(), apres);
    EXPECT_TRUE(messages.recus.empty());
}

INSTANTIATE_TEST_SUITE_P(Formes, DateTapee, ::testing::ValuesIn(DatesCompletes),
                         [](const auto& info) { return std::string(info.param.nom); });

// Besides days that do not exist, the list has a date without a year, one of seven digits, which
// cannot be split into day, month and year, and a day 0.
const char* const DatesImpossibles[] = {"31/02/2026", "99/99/9999", "29/02/2025",
                                        "15/03",      "1503202",    "00/01/2026"};

class DateImpossible : public BoiteDate, public ::testing::WithParamInterface<const char*> {};

TEST_P(DateImpossible, RefuseeEnQuittantLaBoite) {
    const QString tape = QString::fromLatin1(GetParam());
    taperPuisSortir(tape);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Avertissement);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Date impossible"));
    EXPECT_TRUE(messages.recus[0].texte.startsWith(QStringLiteral("« %1 »").arg(tape)));
    // The previous date is back, selected, and the box keeps the focus.
    EXPECT_EQ(date->date(), QDate(2024, 1, 1));
    EXPECT_EQ(date->selectedText(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(QApplication::focusWidget(), date);
    // Checked again (a save), the date put back passes without a message.
    EXPECT_TRUE(date->valider());
    EXPECT_EQ(messages.recus.size(), 1u);
}

// No name function here: slashes are not allowed in test names, so the cases keep their numbers, 0
// to 5.
INSTANTIATE_TEST_SUITE_P(Saisies, DateImpossible, ::testing::ValuesIn(DatesImpossibles));

// An empty box is a valid entry, unlike an incomplete one: it gives a null date without a message.
// A single Delete is enough, as the date is selected.
TEST_F(BoiteDate, ViderLaBoiteDonneUneDateNulle) {
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_FALSE(date->date().isValid());
    EXPECT_TRUE(date->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), apres);
    EXPECT_TRUE(messages.recus.empty());
    // An empty box is left with Shift+Tab too.
    QTest::keyClick(apres, Qt::Key_Backtab);
    QTest::keyClick(date, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), avant);
}

// Return checks the entry without leaving the box: April has 30 days, so the date is refused just
// as it is with Tab.
TEST_F(BoiteDate, EntreeRefuseUneDateImpossible) {
    QTest::keyClicks(date, QStringLiteral("31/04/2026"));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(date->date(), QDate(2024, 1, 1));
    EXPECT_EQ(QApplication::focusWidget(), date);
}

// The letters are dropped one by one and the rest reads 15/03/2026.
TEST_F(BoiteDate, LettresIgnorees) {
    taperPuisSortir(QStringLiteral("1a5/0b3/2c026"));
    EXPECT_EQ(date->date(), QDate(2026, 3, 15));
}

TEST_F(BoiteDate, CalendrierAuClavier) {
    // Alt+Down opens the calendar here and F4 does so further down.
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    auto* calendrier = date->findChild<QCalendarWidget*>(QStringLiteral("calendrier"));
    ASSERT_NE(calendrier, nullptr);
    ASSERT_TRUE(calendrier->isVisible());
    EXPECT_EQ(calendrier->selectedDate(), QDate(2024, 1, 1));
    // Emits the signal QCalendarWidget sends when a day is chosen, which avoids having to aim a
    // click at a cell.
    emit calendrier->activated(QDate(2024, 5, 8));
    EXPECT_FALSE(calendrier->isVisible());
    EXPECT_EQ(date->date(), QDate(2024, 5, 8));
    EXPECT_EQ(QApplication::focusWidget(), date);

    // Escape closes it without changing the date.
    QTest::keyClick(date, Qt::Key_F4);
    ASSERT_TRUE(calendrier->isVisible());
    // Sent to whichever widget has the focus, as the open calendar may have taken it from the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calendrier->isVisible());
    EXPECT_EQ(date->date(), QDate(2024, 5, 8));
    EXPECT_TRUE(messages.recus.empty());
}

// With the real message boxes: after the box, the focus is back where it
// was; after a date refused, in the date box.
TEST_F(BoiteDate, FocusRenduApresUnMessage) {
    QtMessageService service;
    MessageService::installer(&service);
    int boites = 0;
    auto repondre = [&boites](QMessageBox* b) {
        ++boites;
        b->defaultButton()->click();
    };
    apres->setFocus();
    // Must be set up before the message is shown, since the call below returns only once the box
    // has been answered.
    quandOuverte<QMessageBox>(repondre);
    afficher(information(QStringLiteral("Information"), QStringLiteral("Bonjour")));
    EXPECT_EQ(boites, 1);
    // The window is active again once the box has gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == apres; }));

    date->setFocus();
    date->selectAll();
    quandOuverte<QMessageBox>(repondre);
    taperPuisSortir(QStringLiteral("31/02/2026"));
    EXPECT_EQ(boites, 2);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == date; }));
    EXPECT_EQ(date->date(), QDate(2024, 1, 1));
    // service is a local object, so the recorder has to be back before it is destroyed. The checks
    // above are all EXPECT: an ASSERT that failed would return before this line.
    MessageService::installer(&messages);
}

} // namespace
