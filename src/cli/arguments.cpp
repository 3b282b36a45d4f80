/*
 * Turns the words of the command line into checked values for the verbs. analyser() sorts them
 * into flags, options with one value and positional arguments; entier(), annee() and montant()
 * then convert and check single values. analyserGeneration() chains these for the verbs that
 * generate invoices: it first takes out the free line, which analyser() could not read, then fills
 * the invoice options and sets the currency symbol in the session. Bad input ends in a LogeraError
 * whose text tells the user what was expected.
 */
#include "arguments.h"

#include "common/annees.h"
#include "common/session.h"
#include "db/datasource.h"
#include "db/majbase.h"

#include <QLocale>
#include <QRegularExpression>

namespace Commandes {

// Leaves by an exception, so a caller needs no return after it.
[[noreturn]] void usage(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, QStringLiteral("Usage : logera-cli ") + texte);
}

// With --numero admitted, the words "base --numero 12" give the positional "base" and the option
// --numero with value "12". A word with a single dash, such as -5, is positional.
Arguments analyser(const QStringList& arguments, const QStringList& optionsAdmises,
                   const QStringList& drapeauxAdmis) {
    Arguments a;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& x = arguments[i];
        // Flags are tested before options because they take no value; a repeated flag is kept
        // once.
        if (drapeauxAdmis.contains(x)) {
            if (!a.drapeaux.contains(x))
                a.drapeaux << x;
        } else if (x.startsWith(QLatin1String("--"))) {
            if (!optionsAdmises.contains(x))
                throw LogeraError(NumeroErreur::Generique,
                                  QStringLiteral("Option inconnue : ") + x);
            if (i + 1 >= arguments.size())
                throw LogeraError(NumeroErreur::Generique,
                                  QStringLiteral("Valeur manquante après ") + x);
            // The next word is taken as the value whatever it looks like, even if it begins with
            // --, and the increment keeps it from being read again. When an option is repeated,
            // the last value is the one read.
            a.options.insert(x, arguments[++i]);
        } else {
            a.positionnels << x;
        }
    }
    return a;
}

// The default is returned without being checked against the bounds. An empty, non-numeric or
// overflowing text fails toInt and gets the same message as a value out of range. A maximum equal
// to the largest int means no upper limit, and the message then gives only the minimum.
int entier(const Arguments& a, const QString& option, int defaut, int minimum, int maximum) {
    if (!a.options.contains(option))
        return defaut;
    bool ok = false;
    const int v = a.options.value(option).toInt(&ok);
    if (ok && v >= minimum && v <= maximum)
        return v;
    if (maximum == std::numeric_limits<int>::max())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("%1 attend un nombre entier d'au moins %2.").arg(option).arg(minimum));
    throw LogeraError(NumeroErreur::Generique,
                      QStringLiteral("%1 attend un nombre entier de %2 à %3.")
                          .arg(option)
                          .arg(minimum)
                          .arg(maximum));
}

int annee(const Arguments& a, const QString& option, int defaut) {
    return entier(a, option, defaut, Annees::Premiere, Annees::Derniere);
}

double montant(const QString& texte) {
    static const QRegularExpression motif(QStringLiteral(R"(^-?\d+([.,]\d+)?$)"));
    if (!motif.match(texte.trimmed()).hasMatch())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Montant invalide : « %1 » (des chiffres, avec une "
                                         "virgule ou un point comme séparateur décimal).")
                              .arg(texte));
    return QString(texte.trimmed()).replace(u',', u'.').toDouble();
}

void appliquerSymbole(const Arguments& a) {
    Session& session = Session::courante();
    // The system locale and the configured symbol come first, so that --symbole, when given, has
    // the last word.
    session.appliquerLocale(QLocale::system(), Configuration::symboleMonnaie());
    if (a.options.contains(QStringLiteral("--symbole")))
        session.appliquerSymbole(a.options.value(QStringLiteral("--symbole")));
}

namespace {

// Takes "--ligne-libre LIBELLE MONTANT" out of the arguments; gives back
// the rest.
QStringList ligneLibre(const QStringList& arguments, Facturation::Proprietes_facture& options) {
    // This option takes two values where analyser() allows one, so it has to be removed
    // beforehand. "base --ligne-libre Badge -12,5 --numero 7" leaves "base --numero 7", with
    // "Badge" and -12.5 stored in the options. If it is repeated, the last one wins.
    const QString option = QStringLiteral("--ligne-libre");
    QStringList reste;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            reste << arguments[i];
            continue;
        }
        if (i + 2 >= arguments.size())
            throw LogeraError(NumeroErreur::Generique,
                              option + QStringLiteral(" attend un libellé et un montant."));
        options.Ligne_libre_demandee = true;
        options.Libelle_ligne_saisi = arguments[i + 1];
        options.Montant_ligne_saisi = montant(arguments[i + 2]);
        i += 2;
    }
    return reste;
}

} // namespace

ArgumentsGeneration analyserGeneration(const QStringList& arguments, const QStringList& autres,
                                       const QString& usageVerbe) {
    ArgumentsGeneration g;
    g.arguments =
        analyser(ligneLibre(arguments, g.options),
                 autres + QStringList{QStringLiteral("--numero"), QStringLiteral("--personne"),
                                      QStringLiteral("--symbole")});
    const Arguments& a = g.arguments;
    // A person is accepted only together with a free line; ligneLibre() has already set this field
    // during the parsing above.
    if (a.options.contains(QStringLiteral("--personne")) && !g.options.Ligne_libre_demandee)
        usage(usageVerbe);
    if (a.options.contains(QStringLiteral("--numero"))) {
        // Giving a first number turns automatic numbering off. It is kept as text, exactly as
        // typed; trimming serves only to refuse a blank one.
        g.options.Numerotation_automatique = false;
        g.options.Numero_manuel = a.options.value(QStringLiteral("--numero"));
        if (g.options.Numero_manuel.trimmed().isEmpty())
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("--numero attend le premier numéro des factures : un "
                                             "numéro vide n'en est pas un."));
    }
    // Without --personne the code is 0, and a negative one is refused.
    g.options.Code_personne_ligne = entier(a, QStringLiteral("--personne"), 0, 0);
    appliquerSymbole(a);
    return g;
}

// The argument is read by depuisArgument, as in the `use` verb, so it can name a server source as
// well as a file.
QSqlDatabase ouvrirBase(const QString& chemin, const QString& nom) {
    return MajBase::ouvrirBase(SourceDonnees::depuisArgument(chemin), nom);
}

} // namespace Commandes
