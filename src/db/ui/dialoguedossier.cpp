/*
 * Builds the folder dialog from the texts of a Modele and leaves the operation itself to the
 * derived class. The constructor proposes a folder, Parcourir_Click or typing replaces it, and
 * OKButton_Click passes the trimmed text to the virtual lancer(). A true result accepts the
 * dialog; false, or a LogeraError shown in a box, leaves it open with the folder still in the
 * field.
 */
#include "dialoguedossier.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/rangeeboutons.h"
#include "db/sql.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

DialogueDossier::DialogueDossier(const QSqlDatabase& db, const Modele& modele, QWidget* parent)
    : QDialog(parent), m_db(db), m_modele(modele) {
    setObjectName(modele.nom);
    setWindowTitle(modele.titre);
    setModal(true);

    auto* cadre = new QGroupBox(modele.cadre, this);
    m_dossier = new QLineEdit(cadre);
    m_dossier->setObjectName(QStringLiteral("Lbldir"));
    m_dossier->setMinimumWidth(360);
    auto* parcourir = new QPushButton(QStringLiteral("Parcourir"), cadre);
    parcourir->setObjectName(QStringLiteral("Parcourir"));
    // Buttons of a QDialog are auto-default, so without this Enter could open the folder dialog
    // instead of starting the operation.
    parcourir->setAutoDefault(false);
    auto* ligne = new QHBoxLayout(cadre);
    ligne->addWidget(m_dossier, 1);
    ligne->addWidget(parcourir);

    auto* l = new QVBoxLayout(this);
    l->addWidget(cadre);
    l->addLayout(rangeeBoutons(
        this, {{modele.lancer, QStringLiteral("OKButton"), [this] { OKButton_Click(); }},
               {QStringLiteral("Annuler"), QStringLiteral("CancelButton"), [this] { reject(); }}}));

    connect(parcourir, &QPushButton::clicked, this, &DialogueDossier::Parcourir_Click);

    // A failed read is reported here and does not leave the constructor: the dialog still opens,
    // with an empty field.
    try {
        const QString chemin =
            Sql::valeur(db, QStringLiteral("SELECT [Chemin sauvegarde] FROM Systeme")).toString();
        m_dossier->setText(chemin.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : chemin);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"),
                               modele.nom);
    }
}

void DialogueDossier::Parcourir_Click() {
    const QString choisi =
        QFileDialog::getExistingDirectory(this, m_modele.parcourir, m_dossier->text());
    // A cancelled folder dialog returns an empty text, and the folder already in the field is then
    // kept.
    if (!choisi.isEmpty())
        m_dossier->setText(QDir::toNativeSeparators(choisi));
}

void DialogueDossier::OKButton_Click() {
    try {
        if (lancer(m_dossier->text().trimmed()))
            accept();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("OKButton_Click"),
                               m_modele.nom);
    }
}
