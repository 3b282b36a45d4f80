/*
 * Shows a rent invoice and lets its payment be edited and stored. The invoice is read once and
 * spread over the widgets by montrer, which also keeps the total as a number. While the user
 * types, afficherSolde works out the balance from that total, the settled box and the deposit
 * text. Saving checks the two dates, then sends the same deposit text with the other payment
 * fields to enregistrerReglement. Errors end in a message, or in an empty balance while typing,
 * and the dialog stays open.
 */
#include "detailfactureloyer.h"
#include "etiquettesdetail.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "common/ui/saisiedate.h"
#include "common/ui/saisiemultiligne.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name of the dialog, also given as the module in error messages.
const QString Module = QStringLiteral("Detail_facture_loyer");

} // namespace

// The order matters at the end: the widgets are created and laid out, the entry conventions are
// applied, the invoice is loaded, and only then are the signals that recompute the balance
// connected.
Detail_facture_loyer::Detail_facture_loyer(const QSqlDatabase& db, qint64 numeroAuto,
                                           QWidget* parent)
    : QDialog(parent), m_db(db), m_numeroAuto(numeroAuto) {
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Détail de la facture de loyer"));
    setModal(true);

    auto* entete = new QGroupBox(QStringLiteral("Entête de facture"), this);
    m_numero = etiquetteValeur("Numero_facture", entete);
    m_dateFacture = etiquetteValeur("Date_generation", entete);
    m_nom = etiquetteValeur("Nom", entete);
    m_periode = etiquetteValeur("Periode", entete);
    auto* ge = new QGridLayout(entete);
    ge->addWidget(new QLabel(QStringLiteral("N° de facture : "), entete), 0, 0);
    ge->addWidget(m_numero, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Créée le : "), entete), 0, 2);
    ge->addWidget(m_dateFacture, 0, 3);
    ge->addWidget(m_nom, 1, 0, 1, 4);
    ge->addWidget(m_periode, 2, 0, 1, 4);
    ge->setColumnStretch(1, 1);

    auto* lignes = new QGroupBox(QStringLiteral("Lignes de facture"), this);
    m_loyer = etiquetteMontant("Montant_loyer", lignes);
    m_libelleCharge = etiquetteValeur("Libelle_charge", lignes);
    m_montantCharge = etiquetteMontant("Montant_charge", lignes);
    m_libelleChauffage = etiquetteValeur("Libelle_chauffage", lignes);
    m_montantChauffage = etiquetteMontant("Montant_chauffage", lignes);
    m_libelleLibre = etiquetteValeur("Commentaire_ligne_libre", lignes);
    m_montantLibre = etiquetteMontant("Montant_ligne_libre", lignes);
    m_total = etiquetteMontant("Total_facture", lignes);
    // Only the wordings wrap, as they come from the invoice and may be long; the amounts beside
    // them stay on one line.
    for (QLabel* l : {m_libelleCharge, m_libelleChauffage, m_libelleLibre})
        l->setWordWrap(true);
    auto* gl = new QGridLayout(lignes);
    gl->addWidget(new QLabel(QStringLiteral("Montant du loyer"), lignes), 0, 0);
    gl->addWidget(m_loyer, 0, 1);
    gl->addWidget(m_libelleCharge, 1, 0);
    gl->addWidget(m_montantCharge, 1, 1);
    gl->addWidget(m_libelleChauffage, 2, 0);
    gl->addWidget(m_montantChauffage, 2, 1);
    gl->addWidget(m_libelleLibre, 3, 0);
    gl->addWidget(m_montantLibre, 3, 1);
    auto* total = new QLabel(QStringLiteral("Total"), lignes);
    QFont gras = total->font();
    gras.setBold(true);
    total->setFont(gras);
    m_total->setFont(gras);
    gl->addWidget(total, 4, 0);
    gl->addWidget(m_total, 4, 1);
    gl->setColumnStretch(0, 1);

    auto* reglement = new QGroupBox(QStringLiteral("Réglement"), this);
    m_regle = new QCheckBox(QStringLiteral("Reglée :"), reglement);
    m_regle->setObjectName(QStringLiteral("Regler"));
    // Right to left puts the box after its caption, so that "Reglée :" reads like the other
    // captions of the group.
    m_regle->setLayoutDirection(Qt::RightToLeft);
    m_acompte = new QLineEdit(reglement);
    m_acompte->setObjectName(QStringLiteral("Acompte"));
    m_acompte->setAlignment(Qt::AlignRight);
    m_solde = etiquetteMontant("Label2", reglement);
    m_moyen = new QComboBox(reglement);
    m_moyen->setObjectName(QStringLiteral("Combo1"));
    // The list only suggests: another means of payment can be typed, and a stored one that is not
    // in the list can still be shown.
    m_moyen->setEditable(true);
    m_moyen->addItems({QStringLiteral("Chèque"), QStringLiteral("Espèces"),
                       QStringLiteral("Prélevement"), QStringLiteral("Carte bleue"),
                       QStringLiteral("Virement")});
    m_dateReglement = new SaisieDate(reglement);
    m_dateReglement->setObjectName(QStringLiteral("DTPicker1"));
    m_dateLimite = new SaisieDate(reglement);
    m_dateLimite->setObjectName(QStringLiteral("DTPicker2"));
    auto* gr = new QGridLayout(reglement);
    gr->addWidget(m_regle, 0, 0, Qt::AlignLeft);
    gr->addWidget(new QLabel(QStringLiteral("Acompte :"), reglement), 1, 0);
    gr->addWidget(m_acompte, 1, 1);
    gr->addWidget(new QLabel(QStringLiteral("Solde dû :"), reglement), 2, 0);
    gr->addWidget(m_solde, 2, 1);
    gr->addWidget(new QLabel(QStringLiteral("Mode de règlement :"), reglement), 3, 0);
    gr->addWidget(m_moyen, 3, 1);
    gr->addWidget(new QLabel(QStringLiteral("Date du règlement :"), reglement), 4, 0);
    gr->addWidget(m_dateReglement, 4, 1);
    gr->addWidget(new QLabel(QStringLiteral("Date limite du paiement :"), reglement), 5, 0);
    gr->addWidget(m_dateLimite, 5, 1);

    auto* observations = new QGroupBox(QStringLiteral("Observations"), this);
    m_notes = new QPlainTextEdit(observations);
    m_notes->setObjectName(QStringLiteral("Text1"));
    (new QVBoxLayout(observations))->addWidget(m_notes);

    auto* enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer->setObjectName(QStringLiteral("Enregistrer"));
    // Makes Enter save from a field that does not use the key itself.
    enregistrer->setDefault(true);
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    // Without this, Qt would make "Fermer" the default button whenever it has the focus.
    fermer->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);

    auto* colonnes = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(entete);
    gauche->addWidget(lignes);
    gauche->addStretch();
    auto* droite = new QVBoxLayout;
    droite->addWidget(reglement);
    // The notes take the spare height on the right, as the stretch under the lines does on the
    // left.
    droite->addWidget(observations, 1);
    // The factors 3 and 2 share the width: of 1000 spare pixels, about 600 go to the invoice and
    // 400 to the payment, within the widgets' size limits.
    colonnes->addLayout(gauche, 3);
    colonnes->addLayout(droite, 2);
    auto* l = new QVBoxLayout(this);
    l->addLayout(colonnes);
    l->addLayout(boutons);

    SaisieDecimale::appliquer(m_acompte);
    SaisieMultiligne::appliquer(m_notes);
    connect(enregistrer, &QPushButton::clicked, this, &Detail_facture_loyer::Enregistrer_Click);
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    // Loading precedes the two connections below. Otherwise setting the settled box would call
    // afficherSolde before the deposit box is filled, and a balance would be worked out from the
    // wrong text.
    Form_Load();
    connect(m_regle, &QCheckBox::toggled, this, &Detail_facture_loyer::afficherSolde);
    // `textEdited` follows the user's typing only, not a setText made by the program.
    connect(m_acompte, &QLineEdit::textEdited, this, &Detail_facture_loyer::afficherSolde);
}

// When the read fails, montrer is not called: `m_montantTotal` keeps its 0 and the fields are left
// as the constructor made them.
void Detail_facture_loyer::Form_Load() {
    try {
        montrer(Facturation::lireDetailFactureLoyer(m_db, m_numeroAuto));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
}

void Detail_facture_loyer::montrer(const Facturation::DetailFactureLoyer& f) {
    const Session& s = Session::courante();
    // Kept as a number so that afficherSolde need not read it back from a formatted label.
    m_montantTotal = f.total;
    m_numero->setText(f.numero);
    m_dateFacture->setText(Session::formatDate(f.dateFacture));
    m_nom->setText(f.factureA);
    m_periode->setText(f.periode);
    m_loyer->setText(s.formatMonnaie(f.loyer));
    // A line of no amount is not shown.
    const struct {
        // One entry for each line that can be hidden; the rent and the total are outside the table
        // and stay visible. `texte` is a reference into `f`, which outlives the array, so the
        // wordings are not copied.
        QLabel* libelle;
        QLabel* montant;
        const QString& texte;
        double valeur;
    } lignes[] = {{m_libelleCharge, m_montantCharge, f.libelleCharge, f.montantCharge},
                  {m_libelleChauffage, m_montantChauffage, f.libelleChauffage, f.montantChauffage},
                  {m_libelleLibre, m_montantLibre, f.libelleLibre, f.montantLibre}};
    for (const auto& ligne : lignes) {
        ligne.libelle->setText(ligne.texte);
        ligne.montant->setText(s.formatMonnaie(ligne.valeur));
        // The amount alone decides: a wording with an amount of 0 is hidden with it, while a
        // negative amount is shown.
        ligne.libelle->setVisible(ligne.valeur != 0);
        ligne.montant->setVisible(ligne.valeur != 0);
    }
    m_total->setText(s.formatMonnaie(f.total));
    m_regle->setChecked(f.regle);
    m_acompte->setText(s.formatMonnaie(f.acompte));
    // The balance as read with the invoice; it is worked out again only once the user changes the
    // settled box or the deposit.
    m_solde->setText(s.formatMonnaie(f.solde));
    // findText gives -1 for a means that is not listed, which selects nothing. The text is set
    // afterwards because a change of index replaces it: "Virement" selects index 4, whereas
    // "Mandat" gives -1 and then appears as plain text.
    m_moyen->setCurrentIndex(m_moyen->findText(f.moyen));
    m_moyen->setEditText(f.moyen);
    m_dateReglement->setDate(f.dateReglement);
    m_dateLimite->setDate(f.dateLimite);
    m_notes->setPlainText(f.notes);
}

void Detail_facture_loyer::afficherSolde() {
    try {
        // Takes the deposit as typed, the same text that saving sends, together with the total
        // kept at loading.
        m_solde->setText(Session::courante().formatMonnaie(
            Facturation::montantsRegles(m_montantTotal, m_regle->isChecked(), m_acompte->text())
                .solde));
    } catch (const LogeraError&) {
        // Half-typed text is normal here, so the balance is blanked instead of a message appearing
        // at each key.
        m_solde->clear();
    }
}

// The dates are checked one after the other, and a refusal of the first leaves the second
// unchecked, so at most one of them is refused at a time. Nothing has been stored at that point.
void Detail_facture_loyer::Enregistrer_Click() {
    // A date typed but not yet taken is taken, or refused with its message.
    if (!m_dateReglement->valider() || !m_dateLimite->valider())
        return;
    try {
        // The braces fill the payment by position, so their order must follow the fields of that
        // type. The means is sent as text and not as an index, which lets a typed one be stored.
        Facturation::enregistrerReglement(m_db, m_numeroAuto,
                                          {m_regle->isChecked(), m_acompte->text(),
                                           m_moyen->currentText(), m_dateReglement->date(),
                                           m_dateLimite->date(), m_notes->toPlainText()});
        // Reached only when storing has not thrown, and set before the dialog closes so that the
        // caller finds it ready. After a failure it stays false and the dialog keeps what was
        // typed.
        Ok = true;
        accept();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Enregistrer_Click"),
                               Module);
    }
}
