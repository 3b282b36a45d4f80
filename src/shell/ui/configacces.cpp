/*
 * Lets the user choose the data source opened at start-up, a working file or a PostgreSQL server,
 * and saves it only after it has been opened successfully. Two radio buttons decide which group of
 * fields is enabled, and source() turns the fields into the SourceDonnees used by the connection
 * test, the creation on a server and OK. Those steps catch LogeraError, show it and return false,
 * which leaves the dialog open for correction. The test and OK work on named connections of their
 * own, closed on success and on failure.
 */
#include "configacces.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/majbase.h"
#include "db/sql.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("Config_acces");
const QString Titre = QStringLiteral("Configuration de l'accès aux données");
const QString FiltreBases =
    QStringLiteral("Bases Logera (lgr.mdb lgr.* *.mdb);;Tous les fichiers (*)");

QLineEdit* champ(const QString& nom, const QString& texte, QWidget* parent) {
    auto* c = new QLineEdit(texte, parent);
    c->setObjectName(nom);
    return c;
}

QPushButton* bouton(const QString& nom, const QString& texte, QWidget* parent) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would press the one
    // that has the focus; switched off, Enter goes to the default button, OK.
    b->setAutoDefault(false);
    return b;
}

// A label whose mnemonic gives the focus to `champ`.
QLabel* etiquette(const QString& texte, QWidget* champ, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    // Without a buddy a QLabel shows the "&" as plain text and offers no shortcut.
    l->setBuddy(champ);
    return l;
}
} // namespace

ConfigAcces::ConfigAcces(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Config_acces"));
    setWindowTitle(Titre);
    setModal(true);

    // Both groups are filled from this one reading, whichever kind of source is in use, so the
    // user can switch without losing what was stored.
    const SourceDonnees source = Configuration::sourceLogera();

    auto* nom = new QLabel(QStringLiteral("Logera"), this);
    nom->setObjectName(QStringLiteral("Nom_source"));

    // Radio buttons with the same parent exclude each other, so both must remain direct children
    // of the dialog.
    m_choixFichier = new QRadioButton(QStringLiteral("Fichier de &travail"), this);
    m_choixFichier->setObjectName(QStringLiteral("Fichier_de_travail"));
    m_choixServeur = new QRadioButton(QStringLiteral("&Serveur PostgreSQL"), this);
    m_choixServeur->setObjectName(QStringLiteral("Serveur_PostgreSQL"));

    // The fields are children of one widget, so enabling or disabling it acts on the path and the
    // browse button together.
    m_cadreFichier = new QWidget(this);
    m_fichier = champ(QStringLiteral("Fichier"), source.fichier, m_cadreFichier);
    m_fichier->setMinimumWidth(420);
    auto* parcourirBouton =
        bouton(QStringLiteral("Parcourir"), QStringLiteral("&Parcourir..."), m_cadreFichier);
    auto* ligneFichier = new QHBoxLayout(m_cadreFichier);
    ligneFichier->setContentsMargins(24, 0, 0, 0);
    ligneFichier->addWidget(m_fichier, 1);
    ligneFichier->addWidget(parcourirBouton);

    m_cadreServeur = new QWidget(this);
    m_hote = champ(QStringLiteral("Hote"), source.hote, m_cadreServeur);
    m_hote->setPlaceholderText(QStringLiteral("serveur.lycee.fr ou /var/run/postgresql"));
    m_port = new QSpinBox(m_cadreServeur);
    m_port->setObjectName(QStringLiteral("Port"));
    m_port->setRange(0, 65535);
    // Shown in place of the minimum: a port of 0 reads "par défaut (5432)", yet value() still
    // returns 0, and that is what source() passes on.
    m_port->setSpecialValueText(QStringLiteral("par défaut (5432)"));
    m_port->setValue(source.port);
    m_base = champ(QStringLiteral("Base"), source.base, m_cadreServeur);
    m_utilisateur = champ(QStringLiteral("Utilisateur"), source.utilisateur, m_cadreServeur);
    m_service = champ(QStringLiteral("Service"), source.service, m_cadreServeur);
    m_service->setPlaceholderText(QStringLiteral("facultatif : un service de pg_service.conf"));
    // Belongs to the server group, so it is greyed out while the file is chosen.
    m_tester = bouton(QStringLiteral("Tester_connexion"), QStringLiteral("Tester la &connexion"),
                      m_cadreServeur);
    auto* serveur = new QFormLayout(m_cadreServeur);
    serveur->setContentsMargins(24, 0, 0, 0);
    serveur->addRow(etiquette(QStringLiteral("&Hôte :"), m_hote, m_cadreServeur), m_hote);
    serveur->addRow(etiquette(QStringLiteral("P&ort :"), m_port, m_cadreServeur), m_port);
    serveur->addRow(etiquette(QStringLiteral("&Base :"), m_base, m_cadreServeur), m_base);
    serveur->addRow(etiquette(QStringLiteral("&Utilisateur :"), m_utilisateur, m_cadreServeur),
                    m_utilisateur);
    serveur->addRow(etiquette(QStringLiteral("Ser&vice :"), m_service, m_cadreServeur), m_service);
    auto* motDePasse = new QLabel(QStringLiteral("Le mot de passe n'est jamais enregistré par "
                                                 "Logera : PostgreSQL le lit dans son fichier "
                                                 "~/.pgpass ou dans le service."),
                                  m_cadreServeur);
    motDePasse->setWordWrap(true);
    serveur->addRow(motDePasse);
    auto* ligneTester = new QHBoxLayout;
    ligneTester->addWidget(m_tester);
    ligneTester->addStretch(1);
    serveur->addRow(QString(), ligneTester);

    auto* entete = new QFormLayout;
    entete->addRow(QStringLiteral("Source de données :"), nom);

    // The box's own accepted and rejected signals are not connected; each button's click is
    // connected below instead, so a role alone closes nothing.
    auto* boutons = new QDialogButtonBox(this);
    auto* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("cmdCancel"));
    auto* nouvelle =
        bouton(QStringLiteral("Nouvelle_base"), QStringLiteral("&Nouvelle base..."), this);
    boutons->addButton(nouvelle, QDialogButtonBox::ActionRole);

    auto* l = new QVBoxLayout(this);
    l->addLayout(entete);
    l->addWidget(m_choixFichier);
    l->addWidget(m_cadreFichier);
    l->addWidget(m_choixServeur);
    l->addWidget(m_cadreServeur);
    l->addWidget(new QLabel(QStringLiteral("Le logiciel ouvre cette base à son démarrage."), this));
    l->addWidget(boutons);

    (source.serveur() ? m_choixServeur : m_choixFichier)->setChecked(true);
    // Called directly because the toggled signal is connected only afterwards; without it both
    // groups would be enabled when the dialog opens.
    suivreChoix();

    // One connection is enough: choosing the server unchecks the file button, which then emits
    // toggled as well.
    connect(m_choixFichier, &QRadioButton::toggled, this, &ConfigAcces::suivreChoix);
    connect(parcourirBouton, &QPushButton::clicked, this, &ConfigAcces::parcourir);
    connect(m_tester, &QPushButton::clicked, this, &ConfigAcces::testerConnexion);
    connect(nouvelle, &QPushButton::clicked, this, &ConfigAcces::nouvelleBase);
    // The dialog closes only when valider() succeeds; otherwise the error has been shown and the
    // entries are still there to correct.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (valider())
            accept();
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfigAcces::suivreChoix() {
    m_cadreFichier->setEnabled(m_choixFichier->isChecked());
    m_cadreServeur->setEnabled(m_choixServeur->isChecked());
}

QString ConfigAcces::fichier() const {
    return m_fichier->text().trimmed();
}

void ConfigAcces::definirFichier(const QString& chemin) {
    m_fichier->setText(chemin);
    // Makes the new path the active choice as well, even if the server was selected before.
    m_choixFichier->setChecked(true);
}

SourceDonnees ConfigAcces::source() const {
    // An empty field stays empty and only a filled one goes through cheminAbsolu. This is done
    // before the branch because both kinds of source carry the path.
    const QString chemin = fichier().isEmpty() ? QString() : Connexion::cheminAbsolu(fichier());
    // Only the driver and the path are given here; server values typed in the other group are left
    // out of a file source.
    if (m_choixFichier->isChecked())
        return {QString::fromLatin1(Configuration::PiloteParDefaut), chemin};
    SourceDonnees s;
    s.pilote = QString::fromLatin1(PiloteServeur);
    // The file stays in the settings, for going back to it.
    s.fichier = chemin;
    s.hote = m_hote->text().trimmed();
    s.port = m_port->value();
    s.base = m_base->text().trimmed();
    s.utilisateur = m_utilisateur->text().trimmed();
    s.service = m_service->text().trimmed();
    return s;
}

// Fills the server fields from a source and selects the server, without touching the file path;
// the driver and file of the argument are not used.
void ConfigAcces::choisirServeur(const SourceDonnees& serveur) {
    m_hote->setText(serveur.hote);
    m_port->setValue(serveur.port);
    m_base->setText(serveur.base);
    m_utilisateur->setText(serveur.utilisateur);
    m_service->setText(serveur.service);
    m_choixServeur->setChecked(true);
}

void ConfigAcces::parcourir() {
    // Starts in the folder of the current path. Cancelling returns an empty string, and the field
    // then keeps its text.
    const QString chemin =
        QFileDialog::getOpenFileName(this, QStringLiteral("Choisir le fichier de travail"),
                                     QFileInfo(fichier()).absolutePath(), FiltreBases);
    if (!chemin.isEmpty())
        definirFichier(chemin);
}

void ConfigAcces::nouvelleBase() {
    // On a server the tables go into the database described by the fields, so no path is asked
    // for.
    if (m_choixServeur->isChecked()) {
        creerBaseServeur();
        return;
    }
    // Proposes lgr.mdb beside the current file: with /data/essai.mdb in the field, the proposal is
    // /data/lgr.mdb. Qt's overwrite question is turned off, so a path that already exists is
    // passed on to creerFichier.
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
    // Reached only when the creation has not thrown. The new file becomes the dialog's choice, but
    // the settings change only once OK succeeds.
    definirFichier(chemin);
    afficher(information(QStringLiteral("Information"),
                         QStringLiteral("La nouvelle base de données a été créée.")));
    return true;
}

bool ConfigAcces::creerBaseServeur() {
    // Returns the server's entries only while the server button is checked, which nouvelleBase has
    // made sure of; another caller must select the server first.
    const SourceDonnees serveur = source();
    try {
        CreationBase::creerSurServeur(serveur, {});
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Nouvelle_base_Click"),
                               Module);
        return false;
    }
    afficher(information(QStringLiteral("Information"),
                         QStringLiteral("Les tables de Logera ont été créées dans la %1.")
                             .arg(serveur.designation())));
    return true;
}

bool ConfigAcces::testerConnexion() {
    const SourceDonnees serveur = source();
    // A name of its own keeps the trial from replacing another connection, since Qt identifies
    // connections by name.
    const QString nom = QStringLiteral("essai-acces");
    QString bilan;
    try {
        // The handle lives only inside the try block, so it is gone before fermer(nom) runs; Qt
        // warns when a connection is removed while a copy of it is still in use.
        const QSqlDatabase db = Connexion::connecterServeur(serveur, nom);
        // A missing Systeme table is not a failure: the connection worked, and the message sends
        // the user to the button that creates the tables.
        bilan = Sql::tableExiste(db, QStringLiteral("Systeme"))
                    ? QStringLiteral("La connexion à la %1 a réussi ; elle contient une base "
                                     "Logera.")
                          .arg(serveur.designation())
                    : QStringLiteral("La connexion à la %1 a réussi ; elle ne contient pas encore "
                                     "de base Logera : « Nouvelle base... » y crée ses tables.")
                          .arg(serveur.designation());
    } catch (const LogeraError& e) {
        // The connection may already be open when the table check throws, so it is closed on this
        // path too, before the message box waits for the user.
        Connexion::fermer(nom);
        afficherErreurStandard(e.numero(), e.description(),
                               QStringLiteral("Tester_connexion_Click"), Module);
        return false;
    }
    Connexion::fermer(nom);
    afficher(information(Titre, bilan));
    return true;
}

bool ConfigAcces::valider() {
    const QString nom = QStringLiteral("verification-acces");
    const SourceDonnees choisie = source();
    try {
        // Opening comes before saving: if it throws, the settings keep the former source and the
        // next start is not affected.
        MajBase::ouvrirBase(choisie, nom);
        Connexion::fermer(nom);
        Configuration::enregistrerSourceLogera(choisie);
    } catch (const LogeraError& e) {
        // Also runs when the opening failed or when saving threw after the connection was closed,
        // so fermer has to accept a name that is no longer, or not yet, open.
        Connexion::fermer(nom);
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("cmdOK_Click"), Module);
        return false;
    }
    // Set only once the settings have been written, so it tells a completed choice from a failed
    // attempt.
    Ok = true;
    return true;
}
