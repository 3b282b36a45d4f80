#include "choixannee.h"

#include "common/session.h"
#include "db/anneestravail.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Choix_annee::Choix_annee(const QString& ouvert, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Choix_annee"));
    setWindowTitle(QStringLiteral("Choissisez l'année sur laquelle vous voulez travailler"));
    setModal(true);

    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("Liste_annees"));
    for (const QString& fichier : AnneesTravail::fichiers(ouvert)) {
        auto* element = new QListWidgetItem(QDir::toNativeSeparators(fichier), m_liste);
        element->setData(Qt::UserRole, fichier);
    }
    m_liste->setMinimumWidth(420);
    m_liste->setMinimumHeight(m_liste->sizeHintForRow(0) * 8);
    m_liste->setMaximumHeight(m_liste->sizeHintForRow(0) * 12 + 4);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    annuler->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(m_ok);
    boutons->addWidget(annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_liste);
    l->addLayout(boutons);

    connect(m_liste, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_liste->selectedItems().isEmpty()); });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, &Choix_annee::OKButton_Click);
    connect(m_ok, &QPushButton::clicked, this, &Choix_annee::OKButton_Click);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void Choix_annee::OKButton_Click() {
    const QList<QListWidgetItem*> choisis = m_liste->selectedItems();
    if (choisis.isEmpty())
        return;
    AnneesTravail::choisir(choisis.first()->data(Qt::UserRole).toString());
    Session::courante().Changement_annee = true;
    accept();
}
