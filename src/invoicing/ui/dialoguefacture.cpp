/*
 * Supplies the common pieces of the dialogs that make one invoice: reading the person chosen,
 * laying out the numbering and free-line frames, and running "Continuer". A dialog first calls
 * disposerFactureIndividuelle and keeps the two frames it returns. Its "Continuer" callback is
 * then expected to get a code from personneExigee and hand it to creerFactureIndividuelle, which
 * gathers the options through optionsSaisies. The family's record is the state carried from one
 * invoice to the next, and it is replaced only once an invoice has been made.
 */
#include "dialoguefacture.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "invoicing/recherchecode.h"
#include "invoicing/ui/cadrelignelibre.h"
#include "invoicing/ui/cadrenumerotation.h"

#include "common/ui/rangeeboutons.h"
#include <QDialog>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QHBoxLayout* boutonsContinuerFermer(QDialog* dialogue, const std::function<void()>& continuer,
                                    const std::function<void()>& fermer) {
    return rangeeBoutons(dialogue,
                         {{QStringLiteral("Continuer"), QStringLiteral("Continuer"), continuer},
                          {QStringLiteral("Fermer"), QStringLiteral("Fermer"), fermer}});
}

// toInt gives 0 for text that is not a number, so an entry without a readable code counts as no
// choice too.
qint32 personneChoisie(const QListWidget* liste) {
    const QList<QListWidgetItem*> choisies = liste->selectedItems();
    return choisies.isEmpty() ? 0 : Facturation::recherche_code(choisies.first()->text()).toInt();
}

Facturation::Proprietes_facture optionsSaisies(Facturation::Proprietes_facture options,
                                               const CadreNumerotation& numerotation,
                                               const CadreLigneLibre& ligneLibre, qint32 code) {
    options.Numerotation_automatique = numerotation.automatique();
    // Under automatic numbering Numero_manuel keeps the value it had in the record passed in. The
    // fields of the free line below are likewise left alone when no free line is asked for.
    if (!options.Numerotation_automatique)
        options.Numero_manuel = numerotation.numeroSaisi();
    options.Ligne_libre_demandee = ligneLibre.demandee();
    if (options.Ligne_libre_demandee) {
        options.Montant_ligne_saisi = ligneLibre.montant();
        options.Libelle_ligne_saisi = ligneLibre.libelle();
        options.Code_personne_ligne = code;
        // An empty optional means the frame gives no answer on the subtotal, and Sous_total_loyer
        // then stays as received.
        if (const std::optional<bool> sousTotal = ligneLibre.sousTotal())
            options.Sous_total_loyer = *sousTotal;
    }
    return options;
}

CadresIndividuels disposerFactureIndividuelle(QDialog* dialogue, QWidget* choix, bool sousTotal,
                                              const std::function<void()>& continuer) {
    CadresIndividuels c{new CadreNumerotation(dialogue),
                        new CadreLigneLibre(QStringLiteral("Insere_ligne_libre"),
                                            QStringLiteral("Inserer une ligne libre "
                                                           "supplémentaire"),
                                            nullptr, sousTotal, dialogue)};
    // The layout installs itself on the dialog, which must not have one yet. The stretch of 1
    // gives spare height to `choix`, so a list of persons grows with the window while the two
    // frames keep their size.
    auto* l = new QVBoxLayout(dialogue);
    l->addWidget(choix, 1);
    l->addWidget(c.numerotation);
    l->addWidget(c.ligneLibre);
    l->addLayout(boutonsContinuerFermer(dialogue, continuer, [dialogue] { dialogue->reject(); }));
    return c;
}

qint32 personneExigee(QListWidget* liste, const QString& titre) {
    const qint32 code = personneChoisie(liste);
    // The code is returned even when it is refused, so the caller must stop on any value of 0 or
    // less.
    if (code <= 0) {
        afficher(information(titre, QStringLiteral("Choisissez dans la liste la personne à "
                                                   "facturer.")));
        liste->setFocus();
    }
    return code;
}

bool creerFactureIndividuelle(
    const CadresIndividuels& cadres, qint32 code, Facturation::Proprietes_facture& famille,
    const QString& module,
    const std::function<bool(const Facturation::Proprietes_facture&)>& creer) {
    if (!cadres.numerotation->numeroDonne())
        return false;
    try {
        // The options take effect only with the invoice they made.
        const Facturation::Proprietes_facture options =
            optionsSaisies(famille, *cadres.numerotation, *cadres.ligneLibre, code);
        if (!creer(options))
            return false;
        famille = options;
        afficher(information(QStringLiteral("Génération terminée"),
                             QStringLiteral("La facture a bien été générée.")));
        return true;
    } catch (const LogeraError& e) {
        // `famille` is still unchanged here, so the dialog can be corrected and tried again.
        // Exceptions of other types pass through to the caller.
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               module);
        return false;
    }
}
