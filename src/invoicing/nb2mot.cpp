/*
 * Writes an amount of money in French words. The number is first turned into decimal digits, which
 * are split into groups of three; each group is worded from hundreds down to units and followed by
 * its scale word. Every piece goes through Redaction::Ajoute, which alone decides on spaces, so
 * the order of the calls is the order of the text. Nb2Mot wraps this for the user interface, with
 * the session's currency and a message in place of an exception.
 */
#include "nb2mot.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"

#include <array>
#include <cmath>

namespace Declarations {

namespace {

constexpr int ErreurIndice = 9;
constexpr int ErreurDepassement = 6;

// The words of small numbers; 17, 18 and 19 are said "dix-sept" … and have
// none of their own.
const std::array<const char16_t*, 25> Mots = {
    u"",     u"un",  u"deux",  u"trois",  u"quatre",   u"cinq",      u"six",      u"sept",  u"huit",
    u"neuf", u"dix", u"onze",  u"douze",  u"treize",   u"quatorze",  u"quinze",   u"seize", u"",
    u"",     u"",    u"vingt", u"trente", u"quarante", u"cinquante", u"soixante",
};

// The values count groups from the right, starting at 0; TraduireEntier casts a group's position
// to this type, so the order must not change.
enum class Rang { Unites, Milliers, Millions, Milliards };

// 1 to 99. "quatre-vingts" takes its plural mark only when `pluriel80`.
void dizainesEtUnites(int n, bool pluriel80, Redaction& r) {
    // Expects 1 to 99: Equivalent refuses 0, so groupe calls this just for a non-zero remainder.
    const int dizaine = n / 10;
    const int unite = n % 10;
    if (n <= 16) {
        r.Ajoute(Equivalent(n));
    } else if (n < 20) {
        // 17 to 19 are composed: "dix", "-", "sept" are joined without spaces into "dix-sept".
        r.Ajoute(QStringLiteral("dix"));
        r.Ajoute(QStringLiteral("-"));
        r.Ajoute(Equivalent(unite));
    } else if (dizaine <= 6) {
        r.Ajoute(Equivalent(dizaine * 10));
        if (unite == 1) {
            r.Ajoute(QStringLiteral("et"));
            r.Ajoute(Equivalent(1));
        } else if (unite > 1) {
            r.Ajoute(QStringLiteral("-"));
            r.Ajoute(Equivalent(unite));
        }
    } else if (dizaine == 7) {
        // soixante et onze, soixante-douze … soixante-dix-neuf
        r.Ajoute(QStringLiteral("soixante"));
        r.Ajoute(unite == 1 ? QStringLiteral("et") : QStringLiteral("-"));
        // Passes on 10 to 19, as the seventies count on from sixty: 75 gives "soixante-" and then
        // 15, "quinze"; 79 gives 19, "dix-neuf".
        dizainesEtUnites(n - 60, pluriel80, r);
    } else {
        r.Ajoute(QStringLiteral("quatre-vingt"));
        if (n == 80) {
            if (pluriel80)
                r.Ajoute(QStringLiteral("s"));
        } else {
            r.Ajoute(QStringLiteral("-"));
            // Passes on 1 to 19, so 91 becomes "quatre-vingt-" and "onze". No "et" is used here:
            // 81 is "quatre-vingt-un".
            dizainesEtUnites(n - 80, pluriel80, r);
        }
    }
}

// One group of three digits and its scale word. A multiplied "cent" ending
// its group and a "quatre-vingt" ending it take the plural mark, except
// before "mille", which belongs to the number: "millions" and "milliards"
// are nouns and do not take the mark away ("deux cents millions un").
void groupe(int valeur, Rang rang, Redaction& r) {
    // An empty group drops its scale word as well: 1 000 005 reads "un million cinq".
    if (valeur == 0)
        return;
    const int centaine = valeur / 100;
    const int reste = valeur % 100;
    const bool milliers = rang == Rang::Milliers;
    // A single hundred is "cent", without "un" before it.
    if (centaine >= 2)
        r.Ajoute(Equivalent(centaine));
    if (centaine >= 1) {
        r.Ajoute(QStringLiteral("cent"));
        // 200 gives "deux cents", 201 "deux cent un" and 200 000 "deux cent mille".
        if (centaine >= 2 && reste == 0 && !milliers)
            r.Ajoute(QStringLiteral("s"));
    }
    // "mille", not "un mille"; but "vingt et un mille", "cent un mille".
    if (reste > 0 && !(milliers && valeur == 1))
        dizainesEtUnites(reste, !milliers, r);
    switch (rang) {
    case Rang::Unites:
        break;
    case Rang::Milliers:
        r.Ajoute(QStringLiteral("mille"));
        break;
    case Rang::Millions:
    case Rang::Milliards:
        r.Ajoute(rang == Rang::Millions ? QStringLiteral("million") : QStringLiteral("milliard"));
        if (valeur > 1)
            r.Ajoute(QStringLiteral("s"));
        break;
    }
}

// |montant| in decimal, on its 15 significant digits (0.1 + 0.2 is 0.3):
// the integer digits without leading zeros ("0" for none), the decimals
// without trailing zeros.
struct Chiffres {
    QString entiers;
    QString decimales;
};

Chiffres ecrire(double valeurAbsolue) {
    // One digit before the point and 14 after it make 15 significant digits. 1.15, held in binary
    // as slightly less, is thus written 1.15000000000000, and cutting its decimals later still
    // gives 15.
    const QString s = QString::number(valeurAbsolue, 'e', 14);
    const qsizetype e = s.indexOf(u'e');
    QString chiffres = s.left(1) + s.mid(2, e - 2);
    // The exponent plus one is the count of integer digits: 1234.5 is 1.2345e+03, so 4 digits,
    // "1234", with "5" as decimals.
    qsizetype longueurEntiere = s.mid(e + 1).toInt() + 1;
    if (longueurEntiere <= 0) {
        // Below 1 the missing zeros are put back: 0.05 has exponent -2, so a length of -1, and two
        // zeros are added. The digits start "005", which gives "0" and "05".
        chiffres.prepend(QString(1 - longueurEntiere, u'0'));
        longueurEntiere = 1;
    }
    if (chiffres.size() < longueurEntiere)
        chiffres.append(QString(longueurEntiere - chiffres.size(), u'0'));
    Chiffres c{chiffres.left(longueurEntiere), chiffres.mid(longueurEntiere)};
    while (c.entiers.size() > 1 && c.entiers.startsWith(u'0'))
        c.entiers.remove(0, 1);
    while (c.decimales.endsWith(u'0'))
        c.decimales.chop(1);
    return c;
}

} // namespace

// The pieces "s" and "-" attach to what precedes them, and whatever follows a hyphen attaches to
// it; other pieces get a space. A plural mark must therefore be passed as "s" by itself.
void Redaction::Ajoute(const QString& mot) {
    if (m_texte.isEmpty()) {
        m_texte = mot;
    } else if (!m_texte.endsWith(u'-') && mot != QLatin1String("s") && mot != QLatin1String("-")) {
        m_texte += u' ' + mot;
    } else {
        m_texte += mot;
    }
}

QString Equivalent(int valeur) {
    // 1 to 20 are their own index; higher tens are packed after them, so 30 is at 30 ÷ 10 + 18 =
    // 21. 70 gives 25, past the end of the table, and is refused.
    const bool dizaine = valeur > 20 && valeur % 10 == 0;
    const int indice = dizaine ? valeur / 10 + 18 : valeur;
    // The range tests come first because the last one reads the table; it refuses 17 to 19, whose
    // entries are blank.
    if (valeur < 1 || (valeur > 20 && !dizaine) || indice >= static_cast<int>(Mots.size()) ||
        *Mots[static_cast<size_t>(indice)] == u'\0')
        throw LogeraError(
            ErreurIndice,
            QStringLiteral("Le nombre %1 n'a pas de mot qui lui soit propre.").arg(valeur));
    return QString::fromUtf16(Mots[static_cast<size_t>(indice)]);
}

// The checks on digits and length come before any word is added, so a refused number leaves
// `redaction` as it was. Leading zeros are ignored.
void TraduireEntier(const QString& chiffres, const QString& monnaie, Redaction& redaction) {
    if (chiffres.isEmpty())
        return;
    for (QChar c : chiffres) {
        if (c < u'0' || c > u'9')
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("« %1 » n'est pas un nombre entier.").arg(chiffres));
    }
    QString utiles = chiffres;
    while (utiles.startsWith(u'0'))
        utiles.remove(0, 1);
    if (utiles.isEmpty()) {
        // Zero brings its currency with it, whereas for other numbers the caller adds it.
        redaction.Ajoute(QStringLiteral("zéro ") + monnaie);
        return;
    }
    // Twelve digits make four groups, as many as Rang has values; a longer number would have no
    // scale word.
    if (utiles.size() > 12)
        throw LogeraError(ErreurDepassement,
                          QStringLiteral("Nombre trop grand pour être écrit en lettres : %1. Les "
                                         "montants doivent rester inférieurs à mille milliards.")
                              .arg(utiles));
    // Pads on the left to a multiple of three: "1234567" becomes "001234567", read as 1 million,
    // 234 thousand and 567.
    utiles = utiles.rightJustified((utiles.size() + 2) / 3 * 3, u'0');
    const qsizetype groupes = utiles.size() / 3;
    for (qsizetype g = 0; g < groupes; ++g)
        groupe(utiles.mid(g * 3, 3).toInt(), static_cast<Rang>(groupes - 1 - g), redaction);
}

QString motMonnaie(const QString& symboleMonnaie) {
    return symboleMonnaie == QLatin1String("DZD") ? QStringLiteral("Dinar")
                                                  : QStringLiteral("Euro");
}

QString montantEnLettres(double montant, const QString& symboleMonnaie) {
    // NaN and infinity have no decimal digits for ecrire to cut up.
    if (!std::isfinite(montant))
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Le montant à écrire en lettres n'est pas un nombre."));
    const Chiffres c = ecrire(std::fabs(montant));
    // Decimals are cut, not rounded: 12.349 gives 34. A single one is padded on the right, so ".5"
    // means 50 centimes and not 5.
    const QString deuxDecimales = c.decimales.left(2).leftJustified(2, u'0');
    const int centimes = deuxDecimales.toInt();
    const bool entierNul = c.entiers == QLatin1String("0");
    // An amount that reads zero ("-0,004") is not said negative.
    const bool negatif = montant < 0 && !(entierNul && centimes == 0);
    const QString monnaie = motMonnaie(symboleMonnaie);

    Redaction r;
    if (negatif)
        r.Ajoute(QStringLiteral("moins"));
    TraduireEntier(c.entiers, monnaie, r);
    // The currency is already written when the integer part is zero: 0.5 reads "zéro Euro
    // cinquante Centimes".
    if (!entierNul) {
        r.Ajoute(monnaie);
        if (c.entiers != QLatin1String("1"))
            r.Ajoute(QStringLiteral("s"));
    }
    if (centimes > 0) {
        // "et" joins the two parts of a positive amount of 1 or more: 21.05 is "vingt et un Euros
        // et cinq Centimes", but -2.10 is "moins deux Euros dix Centimes".
        if (!entierNul && !negatif)
            r.Ajoute(QStringLiteral("et"));
        TraduireEntier(deuxDecimales, monnaie, r);
        r.Ajoute(QStringLiteral("Centime"));
        if (centimes > 1)
            r.Ajoute(QStringLiteral("s"));
    }
    return r.texte();
}

// The user is told of a failure here, and the caller sees it just as an empty string. Exceptions
// other than LogeraError pass through.
QString Nb2Mot(double montant) {
    try {
        return montantEnLettres(montant, Session::courante().Symbole_monnaie);
    } catch (const LogeraError& e) {
        afficher(Message{Message::Icone::Aucune,
                         Message::Boutons::Ok,
                         QString(),
                         e.description() + u'\n' +
                             QStringLiteral("Procédure : Nb2Mot du module : Declarations"),
                         {}});
        return {};
    }
}

} // namespace Declarations
