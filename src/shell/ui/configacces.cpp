#include "configacces.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/datasource.h"
#include "db/majbase.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("Config_acces");
const QString FiltreBases =
    QStringLiteral("Bases Logera (lgr.mdb lgr.* *.mdb);;Tous les fichiers (*)");
} // namespace

ConfigAcces::ConfigAcces(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Config_acces"));
    setWindowTitle(QStringLiteral("Configuration de l'accès aux données"));
    setModal(true);

    const SourceDonnees source = Configuration::sourceLogera();

    auto* nom = new QLabel(QStringLiteral("Logera"), this);
    nom->setObjectName(QStringLiteral("Nom_source"));
    m_pilote = new QLabel(source.pilote + QStringLiteral(" (base de données intégrée)"), this);
    m_pilote->setObjectName(QStringLiteral("Pilote"));
    m_fichier = new QLineEdit(source.fichier, this);
    m_fichier->setObjectName(QStringLiteral("Fichier"));
    m_fichier->setMinimumWidth(420);

    auto* parcourirBouton = new QPushButton(QStringLiteral("&Parcourir..."), this);
    parcourirBouton->setObjectName(QStringLiteral("Parcourir"));
    parcourirBouton->setAutoDefault(false);
    auto* nouvelle = new QPushButton(QStringLiteral("&Nouvelle base..."), this);
    nouvelle->setObjectName(QStringLiteral("Nouvelle_base"));
    nouvelle->setAutoDefault(false);

    auto* ligneFichier = new QHBoxLayout;
    ligneFichier->addWidget(m_fichier, 1);
    ligneFichier->addWidget(parcourirBouton);

    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Source de données :"), nom);
    formulaire->addRow(QStringLiteral("Pilote :"), m_pilote);
    auto* etiquette = new QLabel(QStringLiteral("&Fichier de travail :"), this);
    etiquette->setBuddy(m_fichier);
    formulaire->addRow(etiquette, ligneFichier);

    auto* boutons = new QDialogButtonBox(this);
    auto* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("cmdCancel"));
    boutons->addButton(nouvelle, QDialogButtonBox::ActionRole);

    auto* l = new QVBoxLayout(this);
    l->addLayout(formulaire);
    l->addWidget(new QLabel(QStringLiteral("Le logiciel ouvre ce fichier de travail à son "
                                           "démarrage."),
                            this));
    l->addWidget(boutons);

    connect(parcourirBouton, &QPushButton::clicked, this, &ConfigAcces::parcourir);
    connect(nouvelle, &QPushButton::clicked, this, &ConfigAcces::nouvelleBase);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (valider())
            accept();
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

QString ConfigAcces::fichier() const {
    return m_fichier->text().trimmed();
}

void ConfigAcces::definirFichier(const QString& chemin) {
    m_fichier->setText(chemin);
}

void ConfigAcces::parcourir() {
    const QString chemin =
        QFileDialog::getOpenFileName(this, QStringLiteral("Choisir le fichier de travail"),
                                     QFileInfo(fichier()).absolutePath(), FiltreBases);
    if (!chemin.isEmpty())
        definirFichier(chemin);
}

void ConfigAcces::nouvelleBase() {
    const QString chemin = QFileDialog::getSaveFileName(
        this, QStringLiteral("Créer une nouvelle base"),
        QFileInfo(fichier()).absolutePath() + QStringLiteral("/lgr.mdb"), FiltreBases, nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (!chemin.isEmpty())
        creerBase(chemin);
}

bool ConfigAcces::creerBase(const QString& chemin) {
    try {
        CreationBase::creerFichier(chemin, {});
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Nouvelle_base_Click"),
                               Module);
        return false;
    }
    definirFichier(chemin);
    afficher(information(QStringLiteral("Information"),
                         QStringLiteral("La nouvelle base de données a été créée.")));
    return true;
}

bool ConfigAcces::valider() {
    const QString nom = QStringLiteral("verification-acces");
    try {
        const QString pilote = QString::fromLatin1(Configuration::PiloteParDefaut);
        MajBase::ouvrirBase({pilote, fichier()}, nom);
        Connexion::fermer(nom);
        Configuration::enregistrerSourceLogera({pilote, Connexion::cheminAbsolu(fichier())});
    } catch (const LogeraError& e) {
        Connexion::fermer(nom);
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("cmdOK_Click"), Module);
        return false;
    }
    Ok = true;
    return true;
}
