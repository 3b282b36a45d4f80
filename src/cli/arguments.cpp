#include "arguments.h"

#include "common/session.h"
#include "db/datasource.h"
#include "db/majbase.h"

#include <QLocale>
#include <QRegularExpression>

namespace Commandes {

[[noreturn]] void usage(const QString& texte) {
    throw LogeraError(NumeroErreur::Generique, QStringLiteral("Usage : logera-cli ") + texte);
}

Arguments analyser(const QStringList& arguments, const QStringList& optionsAdmises,
                   const QStringList& drapeauxAdmis) {
    Arguments a;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& x = arguments[i];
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
            a.options.insert(x, arguments[++i]);
        } else {
            a.positionnels << x;
        }
    }
    return a;
}

int entier(const Arguments& a, const QString& option, int defaut, int minimum) {
    if (!a.options.contains(option))
        return defaut;
    bool ok = false;
    const int v = a.options.value(option).toInt(&ok);
    if (!ok || v < minimum)
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("%1 attend un nombre entier d'au moins %2.").arg(option).arg(minimum));
    return v;
}

double montant(const QString& texte) {
    static const QRegularExpression motif(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    if (!motif.match(texte).hasMatch())
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("Montant invalide : « %1 » (des chiffres, et un point "
                                         "comme séparateur décimal).")
                              .arg(texte));
    return texte.toDouble();
}

void appliquerSymbole(const Arguments& a) {
    Session& session = Session::courante();
    session.appliquerLocale(QLocale::system(), Configuration::symboleMonnaie());
    if (a.options.contains(QStringLiteral("--symbole")))
        session.appliquerSymbole(a.options.value(QStringLiteral("--symbole")));
}

QSqlDatabase ouvrirBase(const QString& chemin, const QString& nom) {
    return MajBase::ouvrirBase({QString::fromLatin1(Configuration::PiloteParDefaut), chemin}, nom);
}

} // namespace Commandes
