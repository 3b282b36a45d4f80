#pragma once

#include "common/logeraerror.h"
#include "db/connexion.h"
#include "invoicing/proprietesfacture.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <limits>

// What every verb of logera-cli shares: its arguments read, the currency
// of the session, the working file opened as the program opens it.
namespace Commandes {

[[noreturn]] void usage(const QString& texte);

// Reads "--name value" options and "--name" flags out of the arguments;
// what remains are the positional arguments.
struct Arguments {
    QStringList positionnels;
    QMap<QString, QString> options;
    QStringList drapeaux;
};

Arguments analyser(const QStringList& arguments, const QStringList& optionsAdmises,
                   const QStringList& drapeauxAdmis = {});

// The whole number given to an option, `defaut` without it; refused below
// `minimum` or above `maximum`.
int entier(const Arguments& a, const QString& option, int defaut, int minimum,
           int maximum = std::numeric_limits<int>::max());

// The year given to an option (the program's range of years), `defaut`
// without it.
int annee(const Arguments& a, const QString& option, int defaut);

// An amount written with digits and a comma or a full stop as decimal mark.
double montant(const QString& texte);

// The currency symbol, as the program reads it: the installation's choice,
// else the locale's; --symbole replaces it.
void appliquerSymbole(const Arguments& a);

// The options the invoice generation verbs share: "--numero TEXTE" (numbers
// typed by hand, from that one on), "--ligne-libre LIBELLE MONTANT" with
// "--personne CODE" (the line for that person only), "--symbole SYMBOLE"
// (applied to the session); `autres` are the verb's own options. A
// "--personne" without a free line shows `usageVerbe`.
struct ArgumentsGeneration {
    Arguments arguments;
    Facturation::Proprietes_facture options;
};

ArgumentsGeneration analyserGeneration(const QStringList& arguments, const QStringList& autres,
                                       const QString& usageVerbe);

// Every job on an existing file opens it as the program's start-up does,
// through the same checks.
QSqlDatabase ouvrirBase(const QString& chemin, const QString& nom);

// Runs a job on an existing working file (the one positional argument),
// on a connection of its own.
template <typename F>
int surLaBase(const QStringList& arguments, const QString& usageVerbe, F travail) {
    const Arguments a = analyser(arguments, {});
    if (a.positionnels.size() != 1)
        usage(usageVerbe);
    const QString nom = QStringLiteral("travail");
    try {
        QSqlDatabase db = ouvrirBase(a.positionnels[0], nom);
        const int code = travail(db);
        db = QSqlDatabase();
        Connexion::fermer(nom);
        return code;
    } catch (...) {
        Connexion::fermer(nom);
        throw;
    }
}

} // namespace Commandes
