/*
 * Runs the main window: an MDI area whose children are opened from menu and toolbar commands, with
 * a status bar and a title fed from the session. connecterCommandes ties command names to actions,
 * most of them run through executer, which turns a LogeraError into a message. Children are found
 * again by object name, so opening one that is already there brings it forward instead of building
 * a second. A restore or a yearly rollover changes the data under the windows, and fermerEnfants
 * is what clears them away first. MDIForm_Load fills in what depends on the session and needs its
 * connection to be ready.
 */
#include "frmmain.h"

#include "benefits/recalcul.h"
#include "benefits/revisionloyer.h"
#include "benefits/ui/personnel.h"
#include "benefits/ui/recherchepersonne.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/progression.h"
#include "db/anneestravail.h"
#include "db/bascule.h"
#include "db/connexion.h"
#include "db/datasource.h"
#include "db/sauvegarde.h"
#include "db/ui/choixannee.h"
#include "db/ui/dialoguerestauration.h"
#include "db/ui/dialoguesauvegarde.h"
#include "db/ui/importationaccess.h"
#include "db/ui/toolbox.h"
#include "headcount/ui/fenetreeffectif.h"
#include "invoicing/ui/facturationchauffage.h"
#include "invoicing/ui/facturationloyer.h"
#include "invoicing/ui/facturationteom.h"
#include "invoicing/ui/relancesimpayes.h"
#include "reference/ui/constante.h"
#include "reference/ui/constantesdeclarationfiscale.h"
#include "reference/ui/gestionetablissementdetail.h"
#include "reference/ui/gestionetablissements.h"
#include "reference/ui/gestiongrades.h"
#include "reference/ui/indexgeneraux.h"
#include "shell/chargementsession.h"
#include "shell/ui/aide.h"
#include "shell/ui/apropos.h"
#include "shell/ui/commandesedition.h"
#include "shell/ui/commandesetats.h"
#include "shell/ui/configacces.h"
#include "shell/ui/dispositionfenetres.h"
#include "shell/ui/gestionutilisateurs.h"
#include "shell/ui/imprimante.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

const QString Module = QStringLiteral("frmMain");

// The desktop calculators looked for, in order.
const char* const Calculatrices[] = {"gnome-calculator", "kcalc",         "mate-calc",
                                     "galculator",       "qalculate-gtk", "xcalc"};

// Gives an empty string when the setting is absent; connecterCommandes relies on that to grey out
// the command that opens this address.
QString adresseAssistance() {
    return Configuration::reglages()->value(QStringLiteral("Installation/Assistance")).toString();
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Logera"));
    resize(1024, 720);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("zoneMdi"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // Every child, as it becomes active, has the children arranged in cascade.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The signal also comes with a null pointer, when no child is active any more.
        if (w)
            m_mdi->cascadeSubWindows();
    });

    // Must come before connecterCommandes, which looks every command, button and menu up in the
    // tables built here.
    m_actions = TableCommandes::construire(this);
    connecterCommandes();

    // F10 opens the menu bar on its first menu, from which the arrow keys
    // go on.
    auto* menus = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menus->setObjectName(QStringLiteral("F10"));
    connect(menus, &QShortcut::activated, this, [this] {
        const QList<QAction*> entrees = menuBar()->actions();
        const auto premiere = std::find_if(entrees.cbegin(), entrees.cend(), [](QAction* a) {
            return a->menu() && a->isVisible() && a->isEnabled();
        });
        if (premiere != entrees.cend())
            menuBar()->setActiveAction(*premiere);
    });

    // statusBar() creates the bar on its first call, which connecterCommandes has already made;
    // this is the same object, so the show and hide command connected there acts on it.
    QStatusBar* barre = statusBar();
    barre->setObjectName(QStringLiteral("sbStatusBar"));
    // The array counts from 0, the object names and panneau() from 1: sbStatusBar_Panel4 is
    // m_panneaux[3], the currency.
    for (int i = 0; i < 4; ++i) {
        m_panneaux[i] = new QLabel(this);
        m_panneaux[i]->setObjectName(QStringLiteral("sbStatusBar_Panel%1").arg(i + 1));
        m_panneaux[i]->setFrameShape(QFrame::StyledPanel);
        m_panneaux[i]->setFrameShadow(QFrame::Sunken);
        m_panneaux[i]->setMargin(2);
    }
    m_panneaux[0]->setText(QStringLiteral("Prêt"));
    m_panneaux[3]->setToolTip(QStringLiteral("Monnaie de tenue de compte"));
    // The stretch of 1 gives this panel all the spare width. The permanent ones stay at the right
    // and are not covered by temporary status messages.
    barre->addWidget(m_panneaux[0], 1);
    for (int i = 1; i < 4; ++i)
        barre->addPermanentWidget(m_panneaux[i]);

    // Called once by hand, since the timer's first tick comes only after a second. The panel shows
    // minutes, but ticking every second keeps it from lagging by more than about that when the
    // minute changes.
    mettreAJourHeure();
    auto* horloge = new QTimer(this);
    connect(horloge, &QTimer::timeout, this, &frmMain::mettreAJourHeure);
    horloge->start(1000);
}

// numero must be from 1 to 4: it is turned into an index as it stands.
QLabel* frmMain::panneau(int numero) const {
    return m_panneaux[numero - 1];
}

// An unknown name gives a null pointer. brancher and connecterCommandes use the result without a
// test, so each name they pass must exist in the command table.
QAction* frmMain::commande(const QString& nom) const {
    return m_actions.menu.value(nom);
}

QAction* frmMain::bouton(const QString& cle) const {
    return m_actions.barre.value(cle);
}

// procedure is the name given to the error message as the place of the failure. Only LogeraError
// stops here; an exception of another type goes on to the caller.
void frmMain::executer(const QString& procedure, const std::function<void()>& action) {
    try {
        action();
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), procedure, Module);
    }
}

void frmMain::connecterCommandes() {
    // The commands whose windows come later stay disabled until then.
    for (QAction* a : std::as_const(m_actions.menu))
        a->setEnabled(false);

    // Enables a command and connects it under a procedure name made from its own: an error in
    // "Config_data" is reported as "Config_data_Click". The inner lambda copies the name and the
    // action, because it runs long after this function has returned.
    auto brancher = [this](const char* nom, const std::function<void()>& action) {
        QAction* a = commande(QString::fromUtf8(nom));
        a->setEnabled(true);
        const QString procedure = QString::fromUtf8(nom) + QStringLiteral("_Click");
        connect(a, &QAction::triggered, this,
                [this, procedure, action] { executer(procedure, action); });
    };

    brancher("Config_impirmante", [this] { Imprimante::configurer(this); });
    // Toolbar buttons live in a table of their own, which brancher does not search, so this one is
    // connected by hand and wrapped in executer for the same error handling.
    QAction* sauvegarde = bouton(QStringLiteral("Sauvegarde"));
    connect(sauvegarde, &QAction::triggered, this, [this] {
        executer(QStringLiteral("Sauvegarde_Click"), [this] {
            DialogueSauvegarde dialogue(base(), this);
            dialogue.exec();
        });
    });
    brancher("Config_data", [this] { Config_data_Click(); });
    brancher("Gestion_bd", [this] { Gestion_bd_Click(); });
    brancher("Import_access",
             [this] { ImportationAccess::lancer(this, Declarations::recalculerOuLister); });
    brancher("M_travail_annee_diff", [this] { M_travail_annee_diff_Click(); });
    brancher("Bascule_annuelle", [this] { Bascule_annuelle_Click(); });
    brancher("mnuFileExit", [this] { mnuFileExit_Click(); });

    brancher("mnuEditUndo", [] {});
    brancher("mnuEditCut", [this] { CommandesEdition::couper(controleActif()); });
    brancher("mnuEditCopy", [this] { CommandesEdition::copier(controleActif()); });
    brancher("mnuEditPaste", [this] { CommandesEdition::coller(controleActif()); });

    brancher("utilisateur", [this] {
        ouvrirEnfant(QStringLiteral("Gestion_utilisateurs"),
                     [this] { return new Gestion_utilisateurs(base()); });
    });

    brancher("constantes", [this] {
        ouvrirEnfant(QStringLiteral("Constante"), [this] { return new Constante(base()); });
    });
    brancher("M_Param_decla_fiscale", [this] {
        ouvrirEnfant(QStringLiteral("Constantes_declaration_fiscale"),
                     [this] { return new Constantes_declaration_fiscale(base()); });
    });

    brancher("Gestion_etablissement", [this] { ouvrirEtablissements(); });
    brancher("Gestioncodegrade", [this] {
        ouvrirEnfant(QStringLiteral("Gestion_grades"),
                     [this] { return new Gestion_grades(base()); });
    });
    brancher("M_effectif", [this] {
        ouvrirEnfant(QStringLiteral("Effectif_pondere"),
                     [this] { return new Effectif_pondere(base()); });
    });

    brancher("gestion_personnel", [this] { ouvrirRecherche(); });
    brancher("M_revision_loyer", [this] { M_revision_loyer_Click(); });
    brancher("M_facturation_chauffage", [this] {
        ouvrirEnfant(QStringLiteral("Facturation_chauffage"),
                     [this] { return new Facturation_chauffage(base()); });
    });
    brancher("Remboursement_teom", [this] {
        ouvrirEnfant(QStringLiteral("Facturation_teom"),
                     [this] { return new Facturation_teom(base()); });
    });
    brancher("M_Facturation_loyer", [this] {
        ouvrirEnfant(QStringLiteral("Facturation_loyer"),
                     [this] { return new Facturation_loyer(base()); });
    });
    brancher("M_relances_impayes", [this] {
        ouvrirEnfant(QStringLiteral("Relances_impayes"),
                     [this] { return new Relances_impayes(base()); });
    });
    brancher("Recalc_all", [this] { Recalc_all_Click(); });
    // The action is copied into the lambda, because c lasts for one turn of the loop and the
    // command is triggered much later.
    for (const CommandesEtats::Commande& c : CommandesEtats::commandes())
        brancher(c.nom, [this, action = c.action] { action(this, base()); });

    // These two are switches and answer to toggled, not triggered, so they do not go through
    // brancher. They are checked before the connections below are made, so that the initial
    // setChecked calls no setVisible.
    for (const char* nom : {"mnuViewToolbar", "mnuViewStatusBar"}) {
        QAction* a = commande(QString::fromUtf8(nom));
        a->setEnabled(true);
        a->setCheckable(true);
        a->setChecked(true);
    }
    connect(commande(QStringLiteral("mnuViewToolbar")), &QAction::toggled, m_actions.barreOutils,
            &QToolBar::setVisible);
    connect(commande(QStringLiteral("mnuViewStatusBar")), &QAction::toggled, statusBar(),
            &QStatusBar::setVisible);

    brancher("mnuWindowCascade", [this] { m_mdi->cascadeSubWindows(); });
    brancher("mnuWindowTileHorizontal",
             [this] { DispositionFenetres::mosaique(m_mdi, Qt::Horizontal); });
    brancher("mnuWindowTileVertical",
             [this] { DispositionFenetres::mosaique(m_mdi, Qt::Vertical); });
    brancher("mnuWindowArrangeIcons", [this] { DispositionFenetres::reorganiserIcones(m_mdi); });
    // The list of open windows is rebuilt each time the menu is about to appear, which spares
    // every opening and closing from having to keep it up to date.
    connect(m_actions.menus.value(QStringLiteral("mnuWindow")), &QMenu::aboutToShow, this,
            &frmMain::remplirMenuFenetre);

    brancher("mnuHelpContents", [this] { Aide::afficherSommaire(this); });
    brancher("Assistance_ligne", [] { QDesktopServices::openUrl(QUrl(adresseAssistance())); });
    // Must follow brancher, which enables whatever it connects: with no address set, the command
    // would otherwise stay active and open an empty one.
    commande(QStringLiteral("Assistance_ligne"))->setEnabled(!adresseAssistance().isEmpty());
    brancher("mnuHelpAbout", [this] {
        APropos boite(base(), this);
        boite.exec();
    });

    QAction* calculatrice = bouton(QStringLiteral("Calculatrice"));
    connect(calculatrice, &QAction::triggered, this, &frmMain::Calculatrice_Click);
}

// The working base is opened once, at start-up: another one chosen here
// waits for the next start, and the user is told so.
void frmMain::Config_data_Click() {
    // Read before the dialog opens, because confirming it saves the new choice. Comparing the two
    // afterwards keeps the message away when the same source was confirmed again.
    const SourceDonnees avant = Configuration::sourceLogera();
    ConfigAcces dialogue(this);
    if (dialogue.exec() != QDialog::Accepted || !dialogue.Ok ||
        Configuration::sourceLogera() == avant)
        return;
    afficher(information(QStringLiteral("Configuration de l'accès aux données"),
                         Configuration::sourceLogera().serveur()
                             ? QStringLiteral("La base du serveur sera ouverte au prochain "
                                              "démarrage du logiciel.")
                             : QStringLiteral("Le nouveau fichier de travail sera ouvert au "
                                              "prochain démarrage du logiciel.")));
}

// The tool box does not open the backup or restore dialog itself: it reports the operation chosen
// through suite(), and this method carries it out once the box has gone. Leaving it without a
// choice ends in the default case.
void frmMain::Gestion_bd_Click() {
    Toolbox::Operation suite = Toolbox::Operation::Aucune;
    {
        // Gone before the next dialog, which may close the connection.
        Toolbox outils(base(), this);
        outils.exec();
        suite = outils.suite();
    }
    switch (suite) {
    case Toolbox::Operation::Sauvegarde: {
        DialogueSauvegarde dialogue(base(), this);
        dialogue.exec();
        break;
    }
    case Toolbox::Operation::Restauration:
        ouvrirRestauration();
        break;
    default:
        break;
    }
}

// The restored data replaces what every window shows: the children close
// first, and the session is read again from the restored file.
void frmMain::ouvrirRestauration() {
    // The first callback closes the children and returns false if one refuses. The second calls
    // base() again instead of reusing the value passed above, because the connection may have been
    // closed and reopened in the meantime. It reads the system data before MDIForm_Load, which
    // works from the session.
    DialogueRestauration dialogue(
        base(), [this] { return fermerEnfants(); },
        [this] {
            ChargementSession::lireSysteme(base(), Session::courante());
            MDIForm_Load();
        },
        this);
    dialogue.exec();
}

void frmMain::M_travail_annee_diff_Click() {
    Choix_annee dialogue(base(), this);
    dialogue.exec();
    // The session's flag decides whether to go on, not the value returned by exec().
    if (!Session::courante().Changement_annee)
        return;
    afficher(information(QStringLiteral("Logera"),
                         QStringLiteral("Pour pouvoir travailler sur l'année choisie, il faut "
                                        "impérativement redémarrer le logiciel.")));
    // Goes through closeEvent, so a child that refuses still keeps the program open.
    close();
}

// The rollover changes the data of every window: they close first, each
// asking about its unsaved edits; one that stays open calls the rollover off.
void frmMain::Bascule_annuelle_Click() {
    if (afficher(question(QStringLiteral("Lancement de la bascule annuelle"),
                          QStringLiteral("Etes vous certain de vouloir lancer la bascule "
                                         "annuelle ?"))) != Message::Reponse::Oui)
        return;
    if (!fermerEnfants())
        return;
    std::optional<Bascule::Bilan> bilan;
    {
        // Its boxes wait for the progress window to go.
        MessagesDifferes messages;
        // Declared after messages and therefore destroyed before it: the progress window is
        // already gone when the held boxes are let through. Swapping the two declarations would
        // reverse that.
        ProgressionTravail progression(this, QStringLiteral("Bascule annuelle"));
        // Each step's name goes both to the first status panel and to the progress window; the
        // panel is put back to its resting text after the block.
        bilan = Declarations::Bascule(base(), [&](const QString& etape) {
            m_panneaux[0]->setText(etape);
            progression.etape(etape);
        });
    }
    m_panneaux[0]->setText(QStringLiteral("Prêt"));
    // An empty result leaves the session's year and the title as they were.
    if (!bilan)
        return;
    // The session moves to the year after the one in the result, 2023 giving 2024. The title is
    // built from the session, so it is refreshed only after this assignment.
    Session::courante().annee_en_cours = bilan->annee + 1;
    afficherTitre(base());
    afficher(information(QStringLiteral("Changement d'année"), Bascule::messageFin(*bilan)));
}

// The title depends on the session and on whether db is an open archive, so it has to be set again
// whenever one of them changes.
void frmMain::afficherTitre(const QSqlDatabase& db) {
    setWindowTitle(ChargementSession::titreFenetrePrincipale(Session::courante(),
                                                             AnneesTravail::archiveOuverte(db)));
}

// The close box does not pass through this question. Answering Oui only asks for the closing:
// closeEvent still lets each child refuse.
void frmMain::mnuFileExit_Click() {
    if (afficher(question(QStringLiteral("Sortie du logiciel"),
                          QStringLiteral("Etes vous sûr de vouloir quitter le logiciel ?"))) ==
        Message::Reponse::Oui)
        close();
}

// Closing the main window (menu, toolbar or close box) first runs every
// child's own closing step, the front one first, each brought forward so the
// user sees which window asks. Nothing closes until all have agreed: one
// refusal keeps the program open with every window and edit as it was.
// The window's place and size are kept for the next start.
void frmMain::closeEvent(QCloseEvent* evenement) {
    // fermetureAcceptee is a step that only asks, unlike the fermerFenetre used by fermerEnfants.
    // Passing the closing one here would lose the windows already handled when a later one
    // refuses.
    if (!chaqueEnfant(fermetureAcceptee)) {
        evenement->ignore();
        return;
    }
    // Saved under the object name, the same key montrer reads back, and only once the closing is
    // certain.
    Configuration::enregistrerGeometrieFenetre(objectName(), saveGeometry());
    evenement->accept();
}

// Runs etape on each child from front to back and stops at the first refusal; with no child it
// returns true. StackingOrder lists the rearmost window first, hence the reverse walk. The list is
// a copy, so it is not disturbed when activating a child changes the stacking or when etape closes
// one.
bool frmMain::chaqueEnfant(const std::function<bool(QWidget*)>& etape) {
    const QList<QMdiSubWindow*> fenetres = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = fenetres.crbegin(); it != fenetres.crend(); ++it) {
        QMdiSubWindow* cadre = *it;
        if (!cadre->widget())
            continue;
        m_mdi->setActiveSubWindow(cadre);
        if (!etape(cadre->widget()))
            return false;
    }
    return true;
}

// Closes the children one after the other, so a refusal half way returns false with the earlier
// ones already closed. Callers must give up their operation on false, as a window still shows the
// old data.
bool frmMain::fermerEnfants() {
    if (!chaqueEnfant(fermerFenetre))
        return false;
    // Closed windows release their queries now, not at the next turn of the
    // event loop: the connection may be closed right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// restoreGeometry returns false when nothing usable was stored, as on a first start; the window
// then opens maximised.
void frmMain::montrer() {
    if (restoreGeometry(Configuration::geometrieFenetre(objectName()))) {
        show();
        return;
    }
    // The size it returns to when no longer maximised: centred on its screen.
    if (const QScreen* ecran = screen()) {
        // With the constructor's 1024 by 720 on a free area of 1920 by 1080 starting at 0,0, the
        // centres are 959,539 and 511,359, so the window goes to 448,180. On a smaller screen
        // boundedTo first cuts the size down to the free area.
        const QRect place = ecran->availableGeometry();
        resize(size().boundedTo(place.size()));
        move(place.center() - rect().center());
    }
    showMaximized();
}

// The search and the personnel form reach each other through callbacks held by this window: the
// search opens the form, the form goes back to the search, and ouvrirEnfant keeps a single one of
// each.
void frmMain::ouvrirRecherche() {
    ouvrirEnfant(QStringLiteral("Recherche_personne"),
                 [this] { return new Recherche_personne(base(), [this] { ouvrirFiche(); }); });
}

void frmMain::ouvrirFiche() {
    QMdiSubWindow* fenetre = ouvrirEnfant(QStringLiteral("Personnel"), [this] {
        return new Personnel(base(), [this] { ouvrirRecherche(); });
    });
    // Called whether the form was just built or was already open: in the second case no
    // constructor runs, so this call is what tells the form it has been asked for again.
    if (auto* fiche = qobject_cast<Personnel*>(fenetre->widget()))
        fiche->Form_Activate();
}

void frmMain::ouvrirEtablissements() {
    ouvrirEnfant(QStringLiteral("Gestion_etablissements"), [this] {
        return new Gestion_etablissements(
            base(), [this](int code) { ouvrirEtablissement(code); },
            [this](int code, const QString& libelle) { ouvrirIndexGeneraux(code, libelle); });
    });
}

void frmMain::ouvrirEtablissement(int code) {
    ouvrirEnfantPour(
        QStringLiteral("Gestion_etablissement_detail"),
        [code](QWidget* w) {
            // The cast rests on the object name: ouvrirEnfantPour passes the widget found under
            // that name, and the factory below gives this class to it. Another class opened under
            // the same name would break it.
            return static_cast<Gestion_etablissement_detail*>(w)->code() == code;
        },
        [this, code] {
            // The callback looks the list up when it runs instead of keeping a pointer, since the
            // list may have been closed while the form was open.
            return new Gestion_etablissement_detail(base(), code, [this] {
                // The list shows what the form saved.
                if (QMdiSubWindow* liste = enfant(QStringLiteral("Gestion_etablissements")))
                    static_cast<Gestion_etablissements*>(liste->widget())->Form_Activate();
            });
        });
}

void frmMain::ouvrirIndexGeneraux(int code, const QString& libelle) {
    ouvrirEnfantPour(
        QStringLiteral("Index_generaux"),
        [code](QWidget* w) { return static_cast<Index_generaux*>(w)->code() == code; },
        [this, code, libelle] { return new Index_generaux(base(), code, libelle); });
}

// Keeps one window per name, but for a given record. If establishment 3 is shown and 5 is asked
// for, the window for 3 is closed first and a new one built; if 3 is asked for again, affiche
// returns true and ouvrirEnfant just brings it forward. When the user refuses to close the old
// window it stays in front and the result is null, which a caller using the result must test.
QMdiSubWindow* frmMain::ouvrirEnfantPour(const QString& nom,
                                         const std::function<bool(QWidget*)>& affiche,
                                         const std::function<QWidget*()>& fabrique) {
    if (QMdiSubWindow* ouvert = enfant(nom); ouvert && !affiche(ouvert->widget())) {
        m_mdi->setActiveSubWindow(ouvert);
        if (!fermerFenetre(ouvert->widget()))
            return nullptr;
        // Closed, it is deleted later: it must not be found in its place.
        m_mdi->removeSubWindow(ouvert);
    }
    return ouvrirEnfant(nom, fabrique);
}

// Looked up at each call from the connection held in the session. A caller should not keep the
// result across a restore, which may close the connection.
QSqlDatabase frmMain::base() const {
    return Connexion::base(Session::courante().Connexion);
}

void frmMain::Recalc_all_Click() {
    Declarations::BilanTraitement b;
    try {
        // Lives inside the try block, so the progress window is destroyed before the error box or
        // the closing message appears.
        ProgressionTravail progression(this, QStringLiteral("Recalcul de toutes les fiches"));
        progression.etape(QStringLiteral("Recalcul des fiches du personnel..."));
        bool avances = false;
        // The second callback serves the advances on charges. Its first call marks the end of the
        // personnel records and changes the step's label, once only thanks to avances; every call
        // then passes its counts on to the same progress window.
        b = Declarations::recalculerTout(base(), progression.rappel(), [&](int fait, int total) {
            if (!avances) {
                progression.etape(QStringLiteral("Calcul des avances sur charges..."));
                avances = true;
            }
            progression.rappel()(fait, total);
        });
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Recalc_all_Click"),
                               QStringLiteral("frmMain"));
        return;
    }
    // A run stopped on a person is not a success: say where it stopped.
    if (b.interrompu) {
        afficher({Message::Icone::Avertissement,
                  Message::Boutons::Ok,
                  QStringLiteral("Informations"),
                  QStringLiteral("Le recalcul s'est arrêté à la fiche de %1 : aucune fiche n'a "
                                 "été modifiée.")
                      .arg(b.personne),
                  {}});
        return;
    }
    afficher(
        information(QStringLiteral("Informations"), QStringLiteral("Le recalcul est terminé.")));
}

// Ends in one of three ways: an exception shown by the catch, a run reported as interrupted, or
// success. The first two return early, so the success message cannot follow a failure.
void frmMain::M_revision_loyer_Click() {
    if (afficher(question(QStringLiteral("Révision du loyer"),
                          QStringLiteral("Etes vous certain de vouloir lancer la révision des "
                                         "loyers ?"))) != Message::Reponse::Oui)
        return;
    Declarations::BilanTraitement b;
    try {
        ProgressionTravail progression(this, QStringLiteral("Révision du loyer"));
        b = Declarations::Revision_loyer(base());
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(),
                               QStringLiteral("M_revision_loyer_Click"), QStringLiteral("frmMain"));
        return;
    }
    if (b.interrompu) {
        afficher({Message::Icone::Avertissement,
                  Message::Boutons::Ok,
                  QStringLiteral("Révision des loyers"),
                  QStringLiteral("La révision des loyers n'a pas été faite : aucun loyer n'a été "
                                 "modifié."),
                  {}});
        return;
    }
    afficher(information(QStringLiteral("Révision des loyers"),
                         QStringLiteral("La révision des loyers a été effectuée avec succès.")));
}

// findExecutable searches the PATH and gives an empty string for a program that is not installed.
// One that is found but does not start lets the loop try the next, and the message comes only when
// all have failed. Started detached, the calculator outlives this program.
void frmMain::Calculatrice_Click() {
    for (const char* nom : Calculatrices) {
        const QString programme = QStandardPaths::findExecutable(QString::fromLatin1(nom));
        if (!programme.isEmpty() && QProcess::startDetached(programme, {}))
            return;
    }
    afficher(information(QStringLiteral("Calculatrice"),
                         QStringLiteral("Aucune calculatrice n'est installée sur ce poste.")));
}

// focusWidget() of the child remembers which of its fields last had the focus, even while a menu
// holds the keyboard, so the edit commands reach the field the user was in. The result is null
// when no child is active or when none of its fields has had the focus.
QWidget* frmMain::controleActif() const {
    QMdiSubWindow* actif = m_mdi->activeSubWindow();
    return actif && actif->widget() ? actif->widget()->focusWidget() : nullptr;
}

QMdiSubWindow* frmMain::enfant(const QString& nom) const {
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (w->widget() && w->widget()->objectName() == nom)
            return w;
    }
    return nullptr;
}

// A window already open under this name is reused as it is and fabrique is not called, so anything
// new the factory would have passed in does not reach it.
QMdiSubWindow* frmMain::ouvrirEnfant(const QString& nom,
                                     const std::function<QWidget*()>& fabrique) {
    if (QMdiSubWindow* ouvert = enfant(nom)) {
        // Activating a minimised child would leave it an icon, so it is restored first.
        if (ouvert->isMinimized())
            ouvert->showNormal();
        m_mdi->setActiveSubWindow(ouvert);
        return ouvert;
    }
    QWidget* fenetre = fabrique();
    // This is the name enfant() searches by; without it the next call would build a second window.
    fenetre->setObjectName(nom);
    // A window of fixed size has neither minimise nor maximise button.
    const bool tailleFixe = DispositionFenetres::tailleFixe(fenetre);
    QMdiSubWindow* sousFenetre = m_mdi->addSubWindow(
        fenetre, tailleFixe ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                            : Qt::SubWindow);
    // Closing destroys the window instead of hiding it, so the next opening goes through the
    // factory and starts from a new object.
    sousFenetre->setAttribute(Qt::WA_DeleteOnClose);
    sousFenetre->setWindowTitle(fenetre->windowTitle());
    sousFenetre->show();
    m_mdi->setActiveSubWindow(sousFenetre);
    return sousFenetre;
}

void frmMain::remplirMenuFenetre() {
    QMenu* menu = m_actions.menus.value(QStringLiteral("mnuWindow"));
    // The entries added below carry the property listeFenetres, so this removes the previous list
    // and leaves the menu's fixed commands alone. actions() returns a copy, and deleting an action
    // takes it out of the menu, so the loop can delete as it goes.
    for (QAction* a : menu->actions()) {
        if (a->property("listeFenetres").toBool())
            delete a;
    }
    const QList<QMdiSubWindow*> fenetres = m_mdi->subWindowList();
    if (fenetres.isEmpty())
        return;
    QAction* separateur = menu->addSeparator();
    separateur->setProperty("listeFenetres", true);
    int rang = 1;
    for (QMdiSubWindow* w : fenetres) {
        // The ampersand makes the number the entry's keyboard shortcut within the menu: the first
        // window appears as "1" and its title, reached with the key 1.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(rang++).arg(w->windowTitle()));
        a->setProperty("listeFenetres", true);
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

void frmMain::mettreAJourHeure() {
    const QDateTime maintenant = QDateTime::currentDateTime();
    m_panneaux[1]->setText(maintenant.toString(QStringLiteral("dd/MM/yyyy")));
    m_panneaux[2]->setText(maintenant.toString(QStringLiteral("HH:mm")));
}

// Not called by the constructor, because the session must already hold its connection; it runs
// again after a restore. The constants are read first, as the currency's name is then taken from
// the session. An error at any step skips those after it, leaving the title unchanged.
void frmMain::MDIForm_Load() {
    Session& session = Session::courante();
    try {
        const QSqlDatabase db = Connexion::base(session.Connexion);
        ChargementSession::lireConstantes(db, session);
        m_panneaux[3]->setText(ChargementSession::nomMonnaie(session));
        ChargementSession::lireAffichageEuro(db, session);
        afficherTitre(db);
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("MDIForm_Load"), Module);
    }
}
