#include "proprietefacture.h"

#include "common/ui/decimalentry.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "db/sql.h"
#include "invoicing/recherchecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Description {
    const char* nom;
    const char* titre;
};

Description description(ProprieteFacture::Famille f) {
    switch (f) {
    case ProprieteFacture::Famille::Chauffage:
        return {"Propriete_facture_chauffage", "Propriétés de la facturation du chauffage"};
    case ProprieteFacture::Famille::Teom:
        return {"Propriete_facture_teom", "Propriétés de la facturation de la T.E.O.M."};
    case ProprieteFacture::Famille::Loyer:
        break;
    }
    return {"Propriete_facture_loyer", "Propriétés de la facturation du loyer"};
}

Facturation::Proprietes_facture& proprietes(ProprieteFacture::Famille f) {
    switch (f) {
    case ProprieteFacture::Famille::Chauffage:
        return Facturation::Proprietes_chauffage();
    case ProprieteFacture::Famille::Teom:
        return Facturation::Proprietes_teom();
    case ProprieteFacture::Famille::Loyer:
        break;
    }
    return Facturation::Proprietes_loyer();
}

} // namespace

ProprieteFacture::ProprieteFacture(const QSqlDatabase& db, Famille famille, QWidget* parent)
    : QDialog(parent), m_db(db), m_famille(famille),
      m_module(QString::fromLatin1(description(famille).nom)), m_proprietes(proprietes(famille)) {
    setObjectName(m_module);
    setWindowTitle(QString::fromUtf8(description(famille).titre));
    setModal(true);

    auto* numerotation = new QGroupBox(QStringLiteral("Numérotation des factures"), this);
    m_numerotationAuto = new QCheckBox(QStringLiteral("Numérotation automatique"), numerotation);
    m_numerotationAuto->setObjectName(QStringLiteral("Numerotation_auto"));
    m_numerotationAuto->setChecked(true);
    m_numerotationManuelle = new QLineEdit(numerotation);
    m_numerotationManuelle->setObjectName(QStringLiteral("Numerotation_manuelle"));
    m_numerotationManuelle->hide();
    auto* ln = new QHBoxLayout(numerotation);
    ln->addWidget(m_numerotationAuto);
    ln->addWidget(m_numerotationManuelle, 1);

    auto* ligne =
        new QGroupBox(QStringLiteral("Insertion d'une ligne libre dans la facture"), this);
    m_insertion = new QCheckBox(QStringLiteral("Insertion d'une ligne libre pour :"), ligne);
    m_insertion->setObjectName(QStringLiteral("Insertion"));
    m_personnes = new QComboBox(ligne);
    m_personnes->setObjectName(QStringLiteral("Liste_personnel"));
    m_libelleEtiquette = new QLabel(QStringLiteral("Libellé de la ligne"), ligne);
    m_montantEtiquette = new QLabel(QStringLiteral("Montant"), ligne);
    m_libelle = new QLineEdit(ligne);
    m_libelle->setObjectName(QStringLiteral("Libelle_ligne"));
    m_montant = new QLineEdit(ligne);
    m_montant->setObjectName(QStringLiteral("Montant_ligne"));
    m_montant->setAlignment(Qt::AlignRight);
    auto* g = new QGridLayout(ligne);
    g->addWidget(m_insertion, 0, 0);
    g->addWidget(m_personnes, 0, 1, 1, 2);
    g->addWidget(m_libelleEtiquette, 1, 0);
    g->addWidget(m_montantEtiquette, 1, 2);
    g->addWidget(m_libelle, 2, 0, 1, 2);
    g->addWidget(m_montant, 2, 2);
    if (famille == Famille::Loyer) {
        m_sousTotal = new QCheckBox(QStringLiteral("Sous-total loyer"), ligne);
        m_sousTotal->setObjectName(QStringLiteral("Check1"));
        g->addWidget(m_sousTotal, 3, 0);
    }

    auto* continuer = new QPushButton(QStringLiteral("Continuer"), this);
    continuer->setObjectName(QStringLiteral("Continuer"));
    continuer->setDefault(true);
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    fermer->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(continuer);
    boutons->addWidget(fermer);

    auto* l = new QVBoxLayout(this);
    l->addWidget(numerotation);
    l->addWidget(ligne);
    l->addLayout(boutons);

    connect(m_numerotationAuto, &QCheckBox::toggled, m_numerotationManuelle,
            [this](bool automatique) { m_numerotationManuelle->setVisible(!automatique); });
    connect(m_insertion, &QCheckBox::toggled, this, &ProprieteFacture::afficherLigneLibre);
    connect(continuer, &QPushButton::clicked, this, &ProprieteFacture::Continuer_Click);
    connect(fermer, &QPushButton::clicked, this, &ProprieteFacture::Fermer_Click);
    SaisieDecimale::appliquer(m_montant, {SaisieDecimale::Separateur::Session, true, QString()});
    m_montant->installEventFilter(this);
    Form_Load();
    afficherLigneLibre();
}

void ProprieteFacture::Form_Load() {
    try {
        m_personnes->addItem(QStringLiteral("Tout le monde (0)"));
        QSqlQuery q = Sql::executer(m_db, QStringLiteral("Select * from personnel order by Nom"));
        while (q.next()) {
            m_personnes->addItem(QStringLiteral("%1 %2 (%3)")
                                     .arg(q.value(QStringLiteral("Nom")).toString(),
                                          q.value(QStringLiteral("Prénom")).toString(),
                                          q.value(QStringLiteral("Code personnel")).toString()));
        }
        m_montant->setText(Session::courante().formatMonnaie(0));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), m_module);
    }
}

void ProprieteFacture::afficherLigneLibre() {
    const bool visible = m_insertion->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(m_personnes), static_cast<QWidget*>(m_libelleEtiquette),
          static_cast<QWidget*>(m_montantEtiquette), static_cast<QWidget*>(m_libelle),
          static_cast<QWidget*>(m_montant)})
        w->setVisible(visible);
    if (m_sousTotal)
        m_sousTotal->setVisible(visible);
}

bool ProprieteFacture::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == m_montant && evenement->type() == QEvent::FocusOut)
        Montant_ligne_LostFocus();
    return QDialog::eventFilter(objet, evenement);
}

// Leaving the amount: a number is shown with three decimals, an empty box
// gets its zero back; other text stays for the user to correct.
void ProprieteFacture::Montant_ligne_LostFocus() {
    const Session& s = Session::courante();
    if (m_montant->text().trimmed().isEmpty()) {
        m_montant->setText(s.formatMonnaie(0));
        return;
    }
    const std::optional<double> v =
        lireNombre(m_montant->text(), s.Separateur_decimal, s.Symbole_monnaie);
    if (v)
        m_montant->setText(s.formatMonnaie3(*v));
}

void ProprieteFacture::Continuer_Click() {
    // A manual numbering needs its number: without one, no invoice could be
    // numbered, so the dialog stays open on the box to fill in.
    if (!m_numerotationAuto->isChecked() && m_numerotationManuelle->text().trimmed().isEmpty()) {
        afficher(information(QStringLiteral("Numérotation des factures"),
                             QStringLiteral("Indiquez le numéro de la facture, ou cochez "
                                            "« Numérotation automatique ».")));
        m_numerotationManuelle->setFocus();
        return;
    }
    try {
        const Session& s = Session::courante();
        // Read everything first: a wrong amount changes no option.
        std::optional<double> montant;
        if (m_insertion->isChecked()) {
            montant = lireNombre(m_montant->text(), s.Separateur_decimal, s.Symbole_monnaie);
            if (!montant)
                throw LogeraError(
                    NumeroErreur::SaisieInvalide,
                    QStringLiteral("Le montant de la ligne libre « %1 » n'est pas un nombre.")
                        .arg(m_montant->text()));
        }
        m_proprietes.Numerotation_automatique = m_numerotationAuto->isChecked();
        if (!m_numerotationAuto->isChecked())
            m_proprietes.Numero_manuel = m_numerotationManuelle->text();
        m_proprietes.Ligne_libre_demandee = m_insertion->isChecked();
        if (montant) {
            m_proprietes.Libelle_ligne_saisi = m_libelle->text();
            m_proprietes.Montant_ligne_saisi = *montant;
            m_proprietes.Code_personne_ligne =
                Facturation::recherche_code(m_personnes->currentText()).toInt();
            if (m_sousTotal)
                m_proprietes.Sous_total_loyer = m_sousTotal->isChecked();
        }
        Ok = true;
        accept();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Continuer_Click"),
                               m_module);
    }
}

void ProprieteFacture::Fermer_Click() {
    Ok = false;
    reject();
}
