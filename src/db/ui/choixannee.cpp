/*
 * Lists the bases found for the different years and records which one to work on. The constructor
 * fills the list from AnneesTravail::fichiers and ties the OK button to the selection. OK and a
 * double click both end in OKButton_Click, which hands the path to AnneesTravail::choisir, raises
 * the session's year-change flag and accepts; Annuler does neither.
 */
#include "choixannee.h"

#include "common/session.h"
#include "common/ui/rangeeboutons.h"
#include "db/anneestravail.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Choix_annee::Choix_annee(const QSqlDatabase& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Choix_annee"));
    setWindowTitle(QStringLiteral("Choissisez l'année sur laquelle vous voulez travailler"));
    setModal(true);

    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("Liste_annees"));
    for (const QString& fichier : AnneesTravail::fichiers(db)) {
        auto* element = new QListWidgetItem(QDir::toNativeSeparators(fichier), m_liste);
        // The row shows native separators, while the path as received is kept here for choisir().
        element->setData(Qt::UserRole, fichier);
    }
    m_liste->setMinimumWidth(420);
    // Measured on the first row, so the list must be filled before: a row of 20 pixels gives
    // heights from 160 to 244.
    m_liste->setMinimumHeight(m_liste->sizeHintForRow(0) * 8);
    m_liste->setMaximumHeight(m_liste->sizeHintForRow(0) * 12 + 4);

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_liste);
    l->addLayout(rangeeBoutons(
        this, {{QStringLiteral("OK"), QStringLiteral("OKButton"), [this] { OKButton_Click(); }},
               {QStringLiteral("Annuler"), QStringLiteral("CancelButton"), [this] { reject(); }}}));
    // rangeeBoutons creates the button, so it is found again by the object name given above; the
    // two names must stay the same.
    m_ok = findChild<QPushButton*>(QStringLiteral("OKButton"));
    m_ok->setEnabled(false);

    connect(m_liste, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_liste->selectedItems().isEmpty()); });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, &Choix_annee::OKButton_Click);
}

void Choix_annee::OKButton_Click() {
    const QList<QListWidgetItem*> choisis = m_liste->selectedItems();
    if (choisis.isEmpty())
        return;
    AnneesTravail::choisir(choisis.first()->data(Qt::UserRole).toString());
    Session::courante().Changement_annee = true;
    accept();
}
