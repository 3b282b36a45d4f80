/*
 * Keeps a single session object, built on the first request, that carries the display settings and
 * formats amounts, numbers and dates. The locale sets the decimal separator, then the currency
 * symbol, from which the two money formats are built once and reused by the formatting methods.
 */
#include "session.h"

#include "moneyformat.h"

namespace {
std::unique_ptr<Session> g_session;
}

Session& Session::courante() {
    if (!g_session)
        reinitialiser();
    return *g_session;
}

void Session::reinitialiser() {
    // References obtained earlier from courante() dangle after this, so callers must ask again.
    g_session.reset(new Session());
}

Session::Session() : Nom_mois(nomsDesMois()) {
    appliquerLocale(QLocale::system());
}

void Session::appliquerLocale(const QLocale& locale, const QString& symboleImpose) {
    Separateur_decimal = locale.decimalPoint();
    appliquerSymbole(symboleImpose.isEmpty() ? locale.currencySymbol(QLocale::CurrencySymbol)
                                             : symboleImpose);
}

void Session::appliquerSymbole(const QString& symbole) {
    // A symbol never holds a NUL; cut there as the system call's buffer would.
    const qsizetype nul = symbole.indexOf(QChar(u'\0'));
    // The length and both formats are derived from this symbol, so a new symbol must come through
    // this method; with "€" they become 1, "# ##0.00 €" and "# ##0.000 €".
    Symbole_monnaie = nul < 0 ? symbole : symbole.left(nul);
    Longueur_symbole_monnaie = static_cast<qint16>(Symbole_monnaie.size());
    Format_monnaie = QStringLiteral("# ##0.00 ") + Symbole_monnaie;
    Format_monnaie_3 = QStringLiteral("# ##0.000 ") + Symbole_monnaie;
}

QString Session::formatMonnaie(double valeur) const {
    return formaterNombre(valeur, Format_monnaie, Separateur_decimal);
}

QString Session::formatMonnaie3(double valeur) const {
    return formaterNombre(valeur, Format_monnaie_3, Separateur_decimal);
}

QString Session::formatNombre(double valeur) const {
    return formaterNombre(valeur, QStringLiteral("# ##0.###"), Separateur_decimal);
}

QString Session::formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QStringList nomsDesMois() {
    // The empty first entry lets a month number index the list directly: 1 gives "Janvier".
    return {QString(),
            QStringLiteral("Janvier"),
            QStringLiteral("Février"),
            QStringLiteral("Mars"),
            QStringLiteral("Avril"),
            QStringLiteral("Mai"),
            QStringLiteral("Juin"),
            QStringLiteral("Juillet"),
            QStringLiteral("Aout"),
            QStringLiteral("Septembre"),
            QStringLiteral("Octobre"),
            QStringLiteral("Novembre"),
            QStringLiteral("Décembre")};
}
