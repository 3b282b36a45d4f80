/*
 * Asks for a user name and password and checks them against the accounts in the database it was
 * given. The OK button hands both texts to ComptesUtilisateurs::verifierConnexion; an accepted
 * answer closes the dialog with Ok set, while an unknown user or a wrong password brings a message
 * and leaves the dialog open for another try. There is no limit on the number of tries here.
 */
#include "frmlogin.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/saisiemotdepasse.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void messageLogin(const QString& texte) {
    afficher({Message::Icone::Aucune, Message::Boutons::Ok, QStringLiteral("Login"), texte, {}});
}

} // namespace

frmLogin::frmLogin(const QSqlDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Ouverture de session"));
    setModal(true);
    setMinimumWidth(380);

    m_nom = new QLineEdit(this);
    m_nom->setObjectName(QStringLiteral("txtUserName"));
    m_motDePasse = new QLineEdit(this);
    m_motDePasse->setObjectName(QStringLiteral("txtPassword"));
    masquerMotDePasse(m_motDePasse);

    auto* etiquetteNom = new QLabel(QStringLiteral("&Utilisateur:"), this);
    etiquetteNom->setObjectName(QStringLiteral("lblLabels0"));
    etiquetteNom->setBuddy(m_nom);
    auto* etiquetteMotDePasse = new QLabel(QStringLiteral("&Mot de passe:"), this);
    etiquetteMotDePasse->setObjectName(QStringLiteral("lblLabels1"));
    etiquetteMotDePasse->setBuddy(m_motDePasse);

    auto* formulaire = new QFormLayout;
    formulaire->addRow(etiquetteNom, m_nom);
    formulaire->addRow(etiquetteMotDePasse, m_motDePasse);

    auto* boutons = new QDialogButtonBox(this);
    QPushButton* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* annuler =
        boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("cmdCancel"));
    // The box's own accepted signal is not used: OK must pass the check first, and accept() is
    // called from there.
    connect(ok, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(annuler, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    auto* l = new QVBoxLayout(this);
    l->addLayout(formulaire);
    l->addWidget(boutons);
    setTabOrder(m_nom, m_motDePasse);
    setTabOrder(m_motDePasse, ok);
    setTabOrder(ok, annuler);
    m_nom->setFocus();
}

// A LogeraError raised by the check is shown and the dialog stays open, with Ok unchanged.
void frmLogin::cmdOK_Click() {
    using R = ComptesUtilisateurs::ResultatConnexion;
    try {
        switch (ComptesUtilisateurs::verifierConnexion(m_db, m_nom->text(), m_motDePasse->text())) {
        case R::UtilisateurInconnu:
            messageLogin(QStringLiteral("L'utilisateur n'existe pas !"));
            return;
        case R::MotDePasseIncorrect:
            messageLogin(QStringLiteral("Mot de passe incorrect, essayez encore !"));
            // The name is kept and the rejected password selected, so that typing replaces it at
            // once.
            m_motDePasse->setFocus();
            m_motDePasse->selectAll();
            return;
        case R::Acceptee:
            Ok = true;
            accept();
            return;
        }
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("cmdOK_Click"),
                               QStringLiteral("frmLogin"));
    }
}

// Escape and the close box reach reject() without passing here; Ok then keeps the false it started
// with.
void frmLogin::cmdCancel_Click() {
    Ok = false;
    reject();
}
