/*
 * Types into a real QLineEdit fitted by SaisieDecimale::appliquer and sends it focus events, then
 * checks the text or selection that results. The parameterised test covers the decimal point key
 * under several separators, and the two plain tests cover entering and leaving the box. The
 * separator comes partly from the shared Session, so the parameterised test resets it before and
 * after its work.
 */
#include "common/ui/decimalentry.h"
#include "common/session.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct CasPoint {
    const char* nom;
    const char* separateurSession;
    SaisieDecimale::Separateur mode;
    const char* attendu;
};

void PrintTo(const CasPoint& c, std::ostream* os) {
    *os << c.nom;
}

// In the third case the session holds a point, yet 12.5 must become 12,5: the Virgule mode wins
// over the session.
const CasPoint CasDePoint[] = {
    {"virgule_de_la_session", ",", SaisieDecimale::Separateur::Session, "12,5"},
    {"point_de_la_session", ".", SaisieDecimale::Separateur::Session, "12.5"},
    {"virgule_imposee", ".", SaisieDecimale::Separateur::Virgule, "12,5"},
};

class PointTape : public ::testing::TestWithParam<CasPoint> {};

TEST_P(PointTape, DevientLeSeparateur) {
    const CasPoint& c = GetParam();
    Session::reinitialiser();
    Session::courante().Separateur_decimal = QString::fromUtf8(c.separateurSession);
    QLineEdit boite;
    SaisieDecimale::Options options;
    options.separateur = c.mode;
    SaisieDecimale::appliquer(&boite, options);
    QTest::keyClicks(&boite, QStringLiteral("12.5"));
    EXPECT_EQ(boite.text(), QString::fromUtf8(c.attendu));
    Session::reinitialiser();
}

INSTANTIATE_TEST_SUITE_P(Separateurs, PointTape, ::testing::ValuesIn(CasDePoint),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(SaisieDecimale, ZeroRemisQuandLaBoiteEstVideeEtTexteSelectionne) {
    QLineEdit boite;
    SaisieDecimale::appliquer(&boite);
    boite.setText(QStringLiteral("123,45"));
    QFocusEvent entree(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&boite, &entree);
    // Pending events run before the selection is read, so a selection postponed by the focus
    // handler counts too.
    QApplication::processEvents();
    EXPECT_EQ(boite.selectedText(), QStringLiteral("123,45"));

    boite.clear();
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&boite, &sortie);
    EXPECT_EQ(boite.text(), QStringLiteral("0"));
}

TEST(SaisieDecimale, BoiteSansValeurParDefautResteVide) {
    QLineEdit boite;
    SaisieDecimale::Options options;
    // Emptying valeurSiVide replaces the default, which the previous test sees as 0.
    options.valeurSiVide.clear();
    SaisieDecimale::appliquer(&boite, options);
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&boite, &sortie);
    EXPECT_TRUE(boite.text().isEmpty());
}

} // namespace
