#include "dialoguefacture.h"

#include "invoicing/recherchecode.h"
#include "invoicing/ui/cadrelignelibre.h"
#include "invoicing/ui/cadrenumerotation.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

QHBoxLayout* boutonsContinuerFermer(QDialog* dialogue, const std::function<void()>& continuer,
                                    const std::function<void()>& fermer) {
    auto* c = new QPushButton(QStringLiteral("Continuer"), dialogue);
    c->setObjectName(QStringLiteral("Continuer"));
    c->setDefault(true);
    auto* f = new QPushButton(QStringLiteral("Fermer"), dialogue);
    f->setObjectName(QStringLiteral("Fermer"));
    f->setAutoDefault(false);
    QObject::connect(c, &QPushButton::clicked, dialogue, continuer);
    QObject::connect(f, &QPushButton::clicked, dialogue, fermer);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(c);
    boutons->addWidget(f);
    return boutons;
}

qint32 personneChoisie(const QListWidget* liste) {
    const QList<QListWidgetItem*> choisies = liste->selectedItems();
    return choisies.isEmpty() ? 0 : Facturation::recherche_code(choisies.first()->text()).toInt();
}

Facturation::Proprietes_facture optionsSaisies(Facturation::Proprietes_facture options,
                                               const CadreNumerotation& numerotation,
                                               const CadreLigneLibre& ligneLibre, qint32 code) {
    options.Numerotation_automatique = numerotation.automatique();
    if (!options.Numerotation_automatique)
        options.Numero_manuel = numerotation.numeroSaisi();
    options.Ligne_libre_demandee = ligneLibre.demandee();
    if (options.Ligne_libre_demandee) {
        options.Montant_ligne_saisi = ligneLibre.montant();
        options.Libelle_ligne_saisi = ligneLibre.libelle();
        options.Code_personne_ligne = code;
        if (const std::optional<bool> sousTotal = ligneLibre.sousTotal())
            options.Sous_total_loyer = *sousTotal;
    }
    return options;
}
