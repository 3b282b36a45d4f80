/*
 * Records the payment of one rent invoice, either as settled in full or as a deposit. The
 * arguments are checked before the database is opened; then one transaction covers the reading of
 * the invoice, the writing and the commit. The balance returned by the write is what gets printed,
 * after the commit.
 */
#include "reglementcli.h"

#include "arguments.h"

#include "common/logeraerror.h"
#include "common/session.h"
#include "db/transaction.h"
#include "invoicing/reglement.h"

#include <QDate>
#include <optional>

namespace Commandes {

int payer(const QStringList& arguments, QTextStream& sortie) {
    const QString usageVerbe =
        QStringLiteral("pay CHEMIN --facture NUMERO_AUTO (--regle | --acompte MONTANT) [--mode "
                       "TEXTE] [--date JJ/MM/AAAA]");
    const QString facture = QStringLiteral("--facture");
    const QString acompte = QStringLiteral("--acompte");
    const QString mode = QStringLiteral("--mode");
    const QString date = QStringLiteral("--date");
    const QString regle = QStringLiteral("--regle");
    const Arguments a = analyser(arguments, {facture, acompte, mode, date}, {regle});
    // The comparison below is true when both options are given and when neither is, so each of
    // these cases shows the usage; exactly one must be present.
    const bool reglee = a.drapeaux.contains(regle);
    // Settled, or a deposit: one of the two.
    if (a.positionnels.size() != 1 || !a.options.contains(facture) ||
        reglee == a.options.contains(acompte))
        usage(usageVerbe);
    const qint64 numeroAuto = entier(a, facture, 0, 1);
    // Left empty when --date is absent, so that the two branches below can each choose their own
    // default.
    std::optional<QDate> dateReglement;
    if (a.options.contains(date)) {
        dateReglement = QDate::fromString(a.options.value(date), QStringLiteral("dd/MM/yyyy"));
        if (!dateReglement->isValid())
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("--date attend une date JJ/MM/AAAA : « %1 » n'en "
                                             "est pas une.")
                                  .arg(a.options.value(date)));
    }
    appliquerSymbole(a);
    return surLaBase(a.positionnels, usageVerbe, [&](const QSqlDatabase& db) {
        // What is kept is what was recorded when the payment is written.
        Transaction transaction(db);
        // Read inside the transaction, before the write. For --regle it supplies the values the
        // user did not give: means, date, deadline and notes are passed back as they were, since
        // the call takes the whole set. A deposit takes nothing from it: an absent --mode is
        // passed as an empty text and an absent --date as an invalid date.
        const Facturation::DetailFactureLoyer f =
            Facturation::lireDetailFactureLoyer(db, numeroAuto);
        // A deposit is money received, added to what was paid before; the
        // invoice is settled with --regle.
        const double solde =
            reglee ? Facturation::enregistrerReglement(db, numeroAuto,
                                                       {true,
                                                        {},
                                                        a.options.value(mode, f.moyen),
                                                        dateReglement.value_or(f.dateReglement),
                                                        f.dateLimite,
                                                        f.notes})
                   : Facturation::ajouterVersement(db, numeroAuto, a.options.value(acompte),
                                                   a.options.value(mode),
                                                   dateReglement.value_or(QDate()));
        // Reached only if the write did not throw, so the line below is never printed for a
        // payment that failed.
        transaction.valider();
        sortie << QStringLiteral("Facture %1 : solde dû %2\n")
                      .arg(f.numero, Session::courante().formatMonnaie(solde).trimmed());
        return 0;
    });
}

} // namespace Commandes
