#include "common/session.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/sql.h"
#include "fenetreprincipale.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reference/ui/gestionetablissementdetail.h"
#include "shell/chargementsession.h"
#include "shell/comptesutilisateurs.h"
#include "shell/ui/configacces.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/gestionutilisateurs.h"
#include "shell/ui/modelecomptes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

class FenetrePrincipale : public AvecFenetrePrincipale {
protected:
    FenetrePrincipale() : AvecFenetrePrincipale(2) {}

    // The menu's entries in order, separators as "-".
    QString suite(const char* menu) const {
        QStringList noms;
        for (QAction* a : fenetre->findChild<QMenu*>(QString::fromLatin1(menu))->actions())
            noms << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return noms.join(u'|');
    }

    // A child window holding one text box, which has the focus.
    QLineEdit* boiteDansUnEnfant() {
        QLineEdit* boite = nullptr;
        fenetre->ouvrirEnfant(QStringLiteral("Essai"), [&] {
            auto* w = new QWidget;
            boite = new QLineEdit(w);
            (new QVBoxLayout(w))->addWidget(boite);
            return w;
        });
        boite->setFocus();
        return boite;
    }
};

TEST_F(FenetrePrincipale, MenusDansLOrdreAvecLeursSeparateurs) {
    QStringList titres;
    for (QAction* a : fenetre->menuBar()->actions())
        titres << a->text();
    EXPECT_EQ(titres.join(u'|'), QStringLiteral("Fichier|Edition|Personnel|Gestion des loyers|"
                                                "Outils|Affichage|Fenêtre|?"));
    EXPECT_EQ(suite("mnuFile"),
              QStringLiteral("Config_impirmante|-|Gestion_bd|Config_data|Import_access|-|"
                             "M_travail_annee_diff|-|mnuFileExit"));
    EXPECT_EQ(suite("mnuEdit"),
              QStringLiteral("mnuEditUndo|-|mnuEditCut|mnuEditCopy|mnuEditPaste"));
    EXPECT_EQ(suite("Mnupersonnel"),
              QStringLiteral("gestion_personnel|M_impression_personnels|-|Edition1|Edition2|"
                             "Edition3|Edition5|-|Edition6|-|Edition4|"
                             "avantages_nature_individuelle|-|Relevé_compteur"));
    EXPECT_EQ(suite("M_Gestion_loyer"),
              QStringLiteral("M_Facturation_loyer|M_Etat_recap_loyer|M_facture_personne|"
                             "M_relances_impayes|-|"
                             "M_impression_cop|M_revision_loyer|-|Facturation_charge|"
                             "M_facturation_chauffage|Remboursement_teom"));
    EXPECT_EQ(suite("Mnuoutils"),
              QStringLiteral("constantes|Gestioncodegrade|Gestion_etablissement|"
                             "M_Param_decla_fiscale|-|utilisateur|-|Bascule_annuelle|-|"
                             "M_effectif|-|Recalc_all"));
    EXPECT_EQ(suite("mnuView"), QStringLiteral("mnuViewToolbar|mnuViewStatusBar"));
    EXPECT_EQ(suite("mnuWindow"), QStringLiteral("mnuWindowCascade|mnuWindowTileHorizontal|"
                                                 "mnuWindowTileVertical|mnuWindowArrangeIcons"));
    EXPECT_EQ(suite("mnuHelp"), QStringLiteral("mnuHelpContents|mnuHelpSearchForHelpOn|-|"
                                               "Assistance_ligne|-|mnuHelpAbout"));
}

struct CasCommande {
    const char* nom;
    const char* libelle;
    const char* raccourci;
    bool active;
};

void PrintTo(const CasCommande& c, std::ostream* os) {
    *os << c.nom;
}

// Every entry with its caption, shortcut and whether it works yet.
const CasCommande Commandes[] = {
    {"Config_impirmante", "Configuration de l'imprimante", "", true},
    {"Gestion_bd", "Gestion avancée de la base de données", "", true},
    {"Import_access", "Importer une base Access…", "", true},
    {"Config_data", "Configuration de l'accès aux données", "", true},
    {"M_travail_annee_diff", "Travailler sur une année différente", "", true},
    {"mnuFileExit", "Quitter", "", true},
    {"mnuEditUndo", "Annuler", "", true},
    {"mnuEditCut", "Couper", "Ctrl+X", true},
    {"mnuEditCopy", "Copier", "Ctrl+C", true},
    {"mnuEditPaste", "Coller", "Ctrl+V", true},
    {"gestion_personnel", "Gestion du personnel", "", true},
    {"M_impression_personnels", "Impression de la liste des personnels", "", true},
    {"Edition1", "Brouillon des relevés", "", true},
    {"Edition2", "Décompte des prestations servies", "", true},
    {"Edition3", "Registre des prestations en nature", "", true},
    {"Edition5", "Extrait du registre des prestations en nature", "", true},
    {"Edition6", "Impression des contrats de concession", "", true},
    {"Edition4", "Etats récapitulatifs des avantages en nature de l'académie", "", true},
    {"avantages_nature_individuelle", "Etats récapitulatifs des avantages en nature individuel", "",
     true},
    {"Relevé_compteur", "Tableau de relevé des compteurs", "", true},
    {"M_Facturation_loyer", "Facturation du loyer", "", true},
    {"M_Etat_recap_loyer", "Etat récapitulatif des factures de loyer", "", true},
    {"M_facture_personne", "Liste des factures non réglées par personne", "", true},
    {"M_relances_impayes", "Relances des impayés", "", true},
    {"M_impression_cop", "Impression des conventions d'occupation précaire", "", true},
    {"M_revision_loyer", "Révision du loyer", "", true},
    {"Facturation_charge", "Etat des sommes dues au titre des charges", "", true},
    {"M_facturation_chauffage", "Facturation du chauffage", "", true},
    {"Remboursement_teom", "Remboursement T.E.O.M.", "", true},
    {"constantes", "Gestion des constantes", "", true},
    {"Gestioncodegrade", "Gestion des codes grades", "", true},
    {"Gestion_etablissement", "Gestion des établissements", "", true},
    {"M_Param_decla_fiscale", "Paramètres de la déclaration fiscale", "", true},
    {"utilisateur", "Gestion des utilisateurs", "", true},
    {"Bascule_annuelle", "Bascule annuelle", "", true},
    {"M_effectif", "Calcul de l'effectif pondéré", "", true},
    {"Recalc_all", "Recalcul de toutes les fiches", "", true},
    {"mnuViewToolbar", "Barre d'outils", "", true},
    {"mnuViewStatusBar", "Barre d'état", "", true},
    {"mnuWindowCascade", "En cascade", "", true},
    {"mnuWindowTileHorizontal", "Mosaique horizontale", "", true},
    {"mnuWindowTileVertical", "Mosaique verticale", "", true},
    {"mnuWindowArrangeIcons", "Réorganiser les icônes", "", true},
    {"mnuHelpContents", "Sommaire", "", true},
    {"mnuHelpSearchForHelpOn", "Aide sur...", "", false},
    {"Assistance_ligne", "Assistance en ligne", "", false},
    {"mnuHelpAbout", "A propos de", "", true},
};

class EntreeDeMenu : public FenetrePrincipale, public ::testing::WithParamInterface<CasCommande> {};

TEST_P(EntreeDeMenu, LibelleRaccourciEtEtat) {
    const CasCommande& c = GetParam();
    QAction* a = fenetre->commande(QString::fromUtf8(c.nom));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(c.libelle));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(c.raccourci)));
    EXPECT_EQ(a->isEnabled(), c.active);
}

INSTANTIATE_TEST_SUITE_P(TableDesCommandes, EntreeDeMenu, ::testing::ValuesIn(Commandes),
                         [](const auto& info) {
                             std::string n = info.param.nom;
                             for (char& ch : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return n;
                         });

TEST_F(FenetrePrincipale, BarreDOutils) {
    const struct {
        const char* cle;
        const char* bulle;
        const char* description;
        bool active;
    } boutons[] = {
        {"Imprimer", "Parametage de l'impirmante", "Paramétrage de l'imprimante", true},
        {"Quitter", "Quitter", "Quitter", true},
        {"Sauvegarde", "Lancer la sauvegarde", "Lancer la sauvegarde", true},
        {"Personnel", "Gestion du personnel", "Gestion du personnel", true},
        {"Recalcul", "Recalcul de toutes les fiches", "Recalcul de toutes les fiches", true},
        {"Etablissement", "Gestion des etablissements", "Gestion des établissements", true},
        {"Grade", "Gestion des codes grades", "Gestion des codes grades", true},
        {"Constantes", "Gestion des constantes", "Gestion des constantes", true},
        {"Utilisateur", "Gestion des utilisateurs du logiciel",
         "Gestion des utilisateurs du logiciel", true},
        {"Calculatrice", "Calculatrice", "Calculatrice", true},
    };
    auto* barre = fenetre->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(barre, nullptr);
    QStringList ordre;
    for (QAction* a : barre->actions())
        ordre << a->objectName();
    QStringList attendu;
    for (const auto& b : boutons) {
        attendu << QString::fromLatin1(b.cle);
        QAction* a = fenetre->bouton(QString::fromLatin1(b.cle));
        ASSERT_NE(a, nullptr) << b.cle;
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.bulle)) << b.cle;
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(b.description)) << b.cle;
        EXPECT_EQ(a->isEnabled(), b.active) << b.cle;
    }
    EXPECT_EQ(ordre, attendu);
}

// What the pointer shows over a toolbar button: its tip and the status
// bar's description.
struct Indications {
    QString bulle;
    QString description;
};

Indications indicationsSous(frmMain& fenetre, const QString& cle) {
    auto* barre = fenetre.findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    QWidget* bouton = barre->widgetForAction(fenetre.bouton(cle));
    const QPoint centre = bouton->rect().center();
    fenetre.statusBar()->clearMessage();
    // A tip still fading out from the previous button would be read again.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label"))
            w->hide();
    }
    QEnterEvent entree(centre, bouton->mapTo(&fenetre, centre), bouton->mapToGlobal(centre));
    QApplication::sendEvent(bouton, &entree);
    QHelpEvent bulle(QEvent::ToolTip, centre, bouton->mapToGlobal(centre));
    QApplication::sendEvent(bouton, &bulle);
    Indications vu{QToolTip::isVisible() ? QToolTip::text() : QString(),
                   fenetre.statusBar()->currentMessage()};
    QToolTip::hideText();
    return vu;
}

// A disabled button says nothing, and speaks again once enabled.
TEST_F(FenetrePrincipale, BoutonInactifSansBulleNiDescription) {
    const struct {
        const char* nom;
        const char* cle;
        std::function<void()> avant;
        const char* bulle;
        const char* description;
    } cas[] = {
        {"bouton_desactive", "Sauvegarde",
         [this] { fenetre->bouton(QStringLiteral("Sauvegarde"))->setEnabled(false); }, "", ""},
        {"active", "Personnel", [] {}, "Gestion du personnel", "Gestion du personnel"},
        {"commande_desactivee", "Personnel",
         [this] { fenetre->commande(QStringLiteral("gestion_personnel"))->setEnabled(false); }, "",
         ""},
        {"commande_reactivee", "Personnel",
         [this] { fenetre->commande(QStringLiteral("gestion_personnel"))->setEnabled(true); },
         "Gestion du personnel", "Gestion du personnel"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        c.avant();
        const Indications vu = indicationsSous(*fenetre, QString::fromLatin1(c.cle));
        EXPECT_EQ(vu.bulle, QString::fromUtf8(c.bulle));
        EXPECT_EQ(vu.description, QString::fromUtf8(c.description));
    }
}

// Every button as wide and high as the others, its label under an icon of
// the same size, so that the labels line up.
TEST_F(FenetrePrincipale, BoutonsDeLaBarreAlignes) {
    fenetre->resize(1366, 768);
    QApplication::processEvents();
    auto* barre = fenetre->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    EXPECT_EQ(barre->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QSet<int> largeurs, hauteurs, ordonnees;
    for (QAction* a : barre->actions()) {
        auto* b = qobject_cast<QToolButton*>(barre->widgetForAction(a));
        ASSERT_NE(b, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();
        EXPECT_EQ(b->iconSize(), barre->iconSize());
        EXPECT_GE(b->width(), b->sizeHint().width()) << a->objectName().toStdString();
        largeurs << b->width();
        hauteurs << b->height();
        ordonnees << b->y();
    }
    EXPECT_EQ(largeurs.size(), 1);
    EXPECT_EQ(hauteurs.size(), 1);
    EXPECT_EQ(ordonnees.size(), 1);
}

// The printer set-up only chooses a printer; its button says so.
TEST_F(FenetrePrincipale, ConfigurationImprimanteBoutonChoisir) {
    QString titre, libelle;
    quandOuverte<QPrintDialog>([&](QPrintDialog* boite) {
        titre = boite->windowTitle();
        if (auto* boutons =
                boite->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
            libelle = boutons->button(QDialogButtonBox::Ok)->text();
        boite->reject();
    });
    declencher("Config_impirmante");
    EXPECT_EQ(titre, QStringLiteral("Configuration de l'imprimante"));
    EXPECT_EQ(libelle, QStringLiteral("Choisir"));
}

// Another working file chosen while the program runs is opened at the next
// start, and the user is told so; the same file, or a cancelled dialog,
// says nothing.
TEST_F(FenetrePrincipale, AutreFichierDeTravailPrisAuProchainDemarrage) {
    const QString autre = QDir(base.dossier()).filePath(QStringLiteral("autre.mdb"));
    CreationBase::creerFichier(autre, {2025, {}, {}});
    Configuration::enregistrerSourceLogera({QStringLiteral("QSQLITE"), base.chemin()});
    const struct {
        const char* nom;
        bool autreFichier;
        bool valide;
        bool message;
    } cas[] = {
        {"meme_fichier", false, true, false},
        {"annule", true, false, false},
        {"autre_fichier", true, true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        messages.recus.clear();
        quandOuverte<ConfigAcces>([&](ConfigAcces* dialogue) {
            dialogue->definirFichier(c.autreFichier ? autre : base.chemin());
            if (!c.valide) {
                dialogue->reject();
                return;
            }
            ASSERT_TRUE(dialogue->valider());
            dialogue->accept();
        });
        declencher("Config_data");
        ASSERT_EQ(messages.recus.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
            EXPECT_EQ(messages.recus[0].titre,
                      QStringLiteral("Configuration de l'accès aux données"));
            EXPECT_EQ(messages.recus[0].texte,
                      QStringLiteral("Le nouveau fichier de travail sera ouvert au prochain "
                                     "démarrage du logiciel."));
        }
    }
    EXPECT_EQ(Configuration::sourceLogera().fichier, autre);
    // The session keeps working on the file it opened.
    EXPECT_EQ(
        Sql::valeur(base.db(), QStringLiteral("SELECT Annee_en_cours FROM Constantes")).toInt(),
        2024);
}

// Tiling leaves every window whole: a fixed-size one keeps its size, a
// resizable one gets at least its minimum, none covers another, and what
// does not fit is reached with the client area's scroll bars.
TEST_F(FenetrePrincipale, MosaiqueGardeChaqueFenetreEntiere) {
    fenetre->showNormal();
    fenetre->resize(800, 500);
    const QSize fixe(520, 400);
    QWidget* boutonFixe = nullptr;
    fenetre->ouvrirEnfant(QStringLiteral("Fixe"), [&] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addStretch();
        boutonFixe = new QPushButton(QStringLiteral("Enregistrer"), w);
        l->addWidget(boutonFixe);
        w->setFixedSize(fixe);
        return w;
    });
    fenetre->ouvrirEnfant(QStringLiteral("Souple"), [] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* contenu = new QWidget(w);
        contenu->setMinimumSize(300, 180);
        l->addWidget(contenu);
        return w;
    });
    boiteDansUnEnfant();
    for (const auto sens : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(sens == Qt::Horizontal ? "horizontale" : "verticale");
        declencher(sens == Qt::Horizontal ? "mnuWindowTileHorizontal" : "mnuWindowTileVertical");
        QApplication::processEvents();
        const QList<QMdiSubWindow*> cadres = fenetre->zoneMdi()->subWindowList();
        ASSERT_EQ(cadres.size(), 3);
        for (QMdiSubWindow* cadre : cadres) {
            SCOPED_TRACE(cadre->widget()->objectName().toStdString());
            EXPECT_TRUE(cadre->rect().contains(cadre->widget()->geometry()));
            EXPECT_GE(cadre->widget()->width(), cadre->widget()->minimumSizeHint().width());
            EXPECT_GE(cadre->widget()->height(), cadre->widget()->minimumSizeHint().height());
            for (QMdiSubWindow* autre : cadres)
                EXPECT_TRUE(autre == cadre || !autre->geometry().intersects(cadre->geometry()));
        }
        const QMdiSubWindow* cadreFixe = fenetre->enfant(QStringLiteral("Fixe"));
        EXPECT_EQ(cadreFixe->widget()->size(), fixe);
        EXPECT_TRUE(cadreFixe->widget()->rect().contains(boutonFixe->geometry()));
        const QScrollBar* defilement = sens == Qt::Horizontal
                                           ? fenetre->zoneMdi()->verticalScrollBar()
                                           : fenetre->zoneMdi()->horizontalScrollBar();
        EXPECT_GT(defilement->maximum(), 0);
    }
}

TEST_F(FenetrePrincipale, QuitterReponduNonNeChangeRien) {
    for (const char* source : {"menu", "barre"}) {
        messages.recus.clear();
        messages.reponses = {Message::Reponse::Non};
        if (QLatin1String(source) == QLatin1String("menu"))
            declencher("mnuFileExit");
        else
            fenetre->bouton(QStringLiteral("Quitter"))->trigger();
        ASSERT_EQ(messages.recus.size(), 1u) << source;
        EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Sortie du logiciel"));
        EXPECT_EQ(messages.recus[0].texte,
                  QStringLiteral("Etes vous sûr de vouloir quitter le logiciel ?"));
        EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question);
        EXPECT_TRUE(fenetre->isVisible()) << source;
    }
    messages.reponses = {Message::Reponse::Oui};
    declencher("mnuFileExit");
    EXPECT_FALSE(fenetre->isVisible());
}

// Quitting with an unsaved account: the quit question (menu and toolbar
// only), then the accounts window's own question; "Annuler" keeps the
// program open with every window and what was typed.
struct CasSortie {
    const char* nom;
    const char* source; // "menu", "barre" or "case" (the window's close box)
    std::vector<Message::Reponse> reponses;
    size_t questions;
    bool questionDesComptes; // the last question is the accounts window's
    bool fermee;
    bool enregistre;
};

void PrintTo(const CasSortie& c, std::ostream* os) {
    *os << c.nom;
}

class SortieAvecSaisieEnCours : public FenetrePrincipale,
                                public ::testing::WithParamInterface<CasSortie> {};

TEST_P(SortieAvecSaisieEnCours, ChaqueFenetreEstConsultee) {
    const CasSortie& c = GetParam();
    declencher("utilisateur");
    auto* comptes = qobject_cast<Gestion_utilisateurs*>(
        fenetre->enfant(QStringLiteral("Gestion_utilisateurs"))->widget());
    ASSERT_NE(comptes, nullptr);
    ModeleComptes* modele = comptes->modele();
    ASSERT_TRUE(modele->setData(modele->index(0, ModeleComptes::Nom), QStringLiteral("Marie")));
    ASSERT_TRUE(
        modele->setData(modele->index(0, ModeleComptes::Password), QStringLiteral("Secret-1")));
    // Another window in front, with nothing to save: asked first, it must
    // not go while the quit can still be called off.
    boiteDansUnEnfant();

    messages.reponses.assign(c.reponses.begin(), c.reponses.end());
    const QString source = QString::fromLatin1(c.source);
    if (source == QLatin1String("menu"))
        declencher("mnuFileExit");
    else if (source == QLatin1String("barre"))
        fenetre->bouton(QStringLiteral("Quitter"))->trigger();
    else
        fenetre->close();

    ASSERT_EQ(messages.recus.size(), c.questions);
    if (source != QLatin1String("case")) {
        EXPECT_EQ(messages.recus.front().titre, QStringLiteral("Sortie du logiciel"));
    }
    EXPECT_EQ(messages.recus.back().titre == QLatin1String("Gestion des utilisateurs") &&
                  messages.recus.back().boutons == Message::Boutons::OuiNonAnnuler,
              c.questionDesComptes);
    EXPECT_EQ(fenetre->isVisible(), !c.fermee);
    const QList<ComptesUtilisateurs::Compte> stockes = ComptesUtilisateurs::charger(base.db());
    ASSERT_EQ(stockes.size(), c.enregistre ? 1 : 0);
    if (c.enregistre) {
        EXPECT_EQ(ComptesUtilisateurs::verifierConnexion(base.db(), QStringLiteral("Marie"),
                                                         QStringLiteral("Secret-1")),
                  ComptesUtilisateurs::ResultatConnexion::Acceptee);
    }
    if (!c.fermee) {
        EXPECT_NE(fenetre->enfant(QStringLiteral("Essai")), nullptr);
        ASSERT_NE(fenetre->enfant(QStringLiteral("Gestion_utilisateurs")), nullptr);
        EXPECT_TRUE(fenetre->enfant(QStringLiteral("Gestion_utilisateurs"))->isVisible());
        ASSERT_EQ(modele->rowCount(), 2);
        EXPECT_EQ(modele->data(modele->index(0, ModeleComptes::Nom), Qt::DisplayRole).toString(),
                  QStringLiteral("Marie"));
    }
}

using R = Message::Reponse;
INSTANTIATE_TEST_SUITE_P(
    Cas, SortieAvecSaisieEnCours,
    ::testing::Values(
        CasSortie{"quitter_repondu_non", "menu", {R::Non}, 1, false, false, false},
        CasSortie{"menu_annuler", "menu", {R::Oui, R::Annuler}, 2, true, false, false},
        CasSortie{"barre_annuler", "barre", {R::Oui, R::Annuler}, 2, true, false, false},
        CasSortie{"case_annuler", "case", {R::Annuler}, 1, true, false, false},
        CasSortie{"menu_non", "menu", {R::Oui, R::Non}, 2, true, true, false},
        CasSortie{"case_non", "case", {R::Non}, 1, true, true, false},
        CasSortie{"menu_oui", "menu", {R::Oui, R::Oui}, 2, true, true, true},
        CasSortie{"case_oui", "case", {R::Oui}, 1, true, true, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// A save refused at the question keeps the program open.
TEST_F(FenetrePrincipale, SortieArreteeParUnEnregistrementRefuse) {
    declencher("utilisateur");
    auto* comptes = qobject_cast<Gestion_utilisateurs*>(
        fenetre->enfant(QStringLiteral("Gestion_utilisateurs"))->widget());
    ModeleComptes* modele = comptes->modele();
    ASSERT_TRUE(
        modele->setData(modele->index(0, ModeleComptes::Password), QStringLiteral("Sans-nom")));
    messages.reponses = {Message::Reponse::Oui};
    fenetre->close();
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(messages.recus[1].titre.startsWith(QStringLiteral("Erreur n°")));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_NE(fenetre->enfant(QStringLiteral("Gestion_utilisateurs")), nullptr);
}

TEST_F(FenetrePrincipale, CouperSansSelectionLaisseLaBoiteEtVideLePressePapiers) {
    QLineEdit* boite = boiteDansUnEnfant();
    boite->setText(QStringLiteral("Bonjour"));
    boite->deselect();
    QApplication::clipboard()->setText(QStringLiteral("avant"));
    declencher("mnuEditCut");
    EXPECT_EQ(boite->text(), QStringLiteral("Bonjour"));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(FenetrePrincipale, CouperCopierColler) {
    QLineEdit* boite = boiteDansUnEnfant();
    boite->setText(QStringLiteral("Bonjour"));
    boite->setSelection(0, 3);
    declencher("mnuEditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bon"));
    EXPECT_EQ(boite->text(), QStringLiteral("Bonjour"));
    declencher("mnuEditCut");
    EXPECT_EQ(boite->text(), QStringLiteral("jour"));
    boite->setCursorPosition(4);
    declencher("mnuEditPaste");
    EXPECT_EQ(boite->text(), QStringLiteral("jourBon"));
    declencher("mnuEditUndo");
    EXPECT_EQ(boite->text(), QStringLiteral("jourBon"));
}

// F10 opens the menu bar on its first menu, even from a box of a child
// window; the arrow keys go on to the next menu, Escape leaves.
TEST_F(FenetrePrincipale, F10OuvreLaBarreDeMenus) {
    QApplication::setActiveWindow(fenetre.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    QLineEdit* boite = boiteDansUnEnfant();
    QTest::keyClick(boite, Qt::Key_F10);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuFile"));
    ASSERT_NE(fenetre->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(fenetre->menuBar()->activeAction()->text(), QStringLiteral("Fichier"));
    QTest::keyClick(menu, Qt::Key_Right);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuEdit"));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(FenetrePrincipale, EditionSansFenetreActiveNeFaitRien) {
    QApplication::clipboard()->setText(QStringLiteral("avant"));
    declencher("mnuEditCut");
    declencher("mnuEditPaste");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_TRUE(messages.recus.empty());
}

TEST_F(FenetrePrincipale, UneFenetreOuverteDeuxFoisNExisteQuUneFois) {
    declencher("utilisateur");
    fenetre->bouton(QStringLiteral("Utilisateur"))->trigger();
    int nombre = 0;
    for (QMdiSubWindow* w : fenetre->zoneMdi()->subWindowList())
        nombre += w->widget()->objectName() == QLatin1String("Gestion_utilisateurs");
    EXPECT_EQ(nombre, 1);
    EXPECT_EQ(fenetre->zoneMdi()->activeSubWindow(),
              fenetre->enfant(QStringLiteral("Gestion_utilisateurs")));

    QMenu* menu = fenetre->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    emit menu->aboutToShow();
    QStringList libelles;
    for (QAction* a : menu->actions())
        libelles << a->text();
    EXPECT_TRUE(libelles.contains(QStringLiteral("&1 Gestion des utilisateurs")));
}

// The detail form shows one establishment: asked for another, it gives way
// once it has agreed to close, and stays with its edits when the user calls
// that off.
TEST_F(FenetrePrincipale, FormulaireDEtablissementRemplacePourUnAutre) {
    const auto formulaire = [&] {
        QMdiSubWindow* w = fenetre->enfant(QStringLiteral("Gestion_etablissement_detail"));
        return w ? static_cast<Gestion_etablissement_detail*>(w->widget()) : nullptr;
    };
    fenetre->ouvrirEtablissement(1);
    ASSERT_NE(formulaire(), nullptr);
    formulaire()->boite(QStringLiteral("Libelle"))->setText(QStringLiteral("Nouveau nom"));

    messages.reponses = {Message::Reponse::Annuler};
    fenetre->ouvrirEtablissement(2);
    EXPECT_EQ(formulaire()->code(), 1);
    EXPECT_EQ(formulaire()->boite(QStringLiteral("Libelle"))->text(),
              QStringLiteral("Nouveau nom"));

    messages.reponses = {Message::Reponse::Non};
    fenetre->ouvrirEtablissement(2);
    EXPECT_EQ(formulaire()->code(), 2);
    int nombre = 0;
    for (QMdiSubWindow* w : fenetre->zoneMdi()->subWindowList())
        nombre += w->widget()->objectName() == QLatin1String("Gestion_etablissement_detail");
    EXPECT_EQ(nombre, 1);
}

TEST_F(FenetrePrincipale, BarresAffichablesEtMasquables) {
    auto* barre = fenetre->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    QAction* outils = fenetre->commande(QStringLiteral("mnuViewToolbar"));
    QAction* etat = fenetre->commande(QStringLiteral("mnuViewStatusBar"));
    EXPECT_TRUE(outils->isChecked());
    EXPECT_TRUE(etat->isChecked());
    outils->trigger();
    etat->trigger();
    EXPECT_FALSE(outils->isChecked());
    EXPECT_FALSE(barre->isVisible());
    EXPECT_FALSE(fenetre->statusBar()->isVisible());
    outils->trigger();
    EXPECT_TRUE(barre->isVisible());
}

TEST_F(FenetrePrincipale, SommaireAbsentSignale) {
    declencher("mnuHelpContents");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Impossible d'afficher le sommaire de l'Aide. Aucune Aide n'est "
                             "associée à ce projet."));
}

TEST_F(FenetrePrincipale, AProposDonneLesVersions) {
    QString texte;
    quandOuverte<QDialog>([&](QDialog* boite) {
        for (QLabel* l : boite->findChildren<QLabel*>())
            texte += l->text() + QLatin1Char('\n');
        boite->close();
    });
    declencher("mnuHelpAbout");
    EXPECT_TRUE(texte.contains(QStringLiteral("Logera")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Version ") + QStringLiteral(LOGERA_VERSION)));
    EXPECT_TRUE(texte.contains(QStringLiteral("Version de la base de données : 10.2")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Qt ")));
    EXPECT_TRUE(texte.contains(QStringLiteral("SQLite 3.")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Service d'intendance")));
}

TEST_F(FenetrePrincipale, RecalculDepuisLaBarreSansQuestion) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Attribut = 999"));
    fenetre->bouton(QStringLiteral("Recalcul"))->trigger();
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].icone, Message::Icone::Information);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Informations"));
    EXPECT_EQ(messages.recus[0].texte, QStringLiteral("Le recalcul est terminé."));
    EXPECT_EQ(Sql::valeur(base.db(), QStringLiteral("Select count(*) from Personnel where "
                                                    "Attribut = 999"))
                  .toInt(),
              0);
}

// A run that stopped on a person is not reported as done.
TEST_F(FenetrePrincipale, RecalculInterrompuDitOuIlSEstArrete) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Fin = NULL, Nom = 'ZOLA' WHERE "
                                            "[Code personnel] = 2"));
    declencher("Recalc_all");
    ASSERT_EQ(messages.recus.size(), 2u);
    EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("Personne : ZOLA")));
    EXPECT_EQ(messages.recus[1].icone, Message::Icone::Avertissement);
    EXPECT_TRUE(messages.recus[1].texte.contains(QStringLiteral("ZOLA")));
    EXPECT_FALSE(messages.recus[1].texte.contains(QStringLiteral("terminé")));
}

TEST_F(FenetrePrincipale, RevisionDuLoyerApresConfirmation) {
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Loyer = 400, Icc = 1650, "
                                            "[Icc precedent] = 1600"));
    messages.reponses = {Message::Reponse::Non};
    declencher("M_revision_loyer");
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Révision du loyer"));
    EXPECT_EQ(messages.recus[0].texte,
              QStringLiteral("Etes vous certain de vouloir lancer la révision des loyers ?"));
    const QString somme = QStringLiteral("SELECT Sum(Loyer) FROM Personnel");
    EXPECT_DOUBLE_EQ(Sql::valeur(base.db(), somme).toDouble(), 800);

    messages.reponses = {Message::Reponse::Oui};
    declencher("M_revision_loyer");
    ASSERT_EQ(messages.recus.size(), 3u);
    EXPECT_EQ(messages.recus[2].titre, QStringLiteral("Révision des loyers"));
    EXPECT_EQ(messages.recus[2].texte,
              QStringLiteral("La révision des loyers a été effectuée avec succès."));
    EXPECT_DOUBLE_EQ(Sql::valeur(base.db(), somme).toDouble(), 825);
}

TEST(AssistanceEnLigne, ActiveQuandUneAdresseEstConfiguree) {
    BaseTemporaire base;
    Session::reinitialiser();
    EXPECT_FALSE(frmMain().commande(QStringLiteral("Assistance_ligne"))->isEnabled());
    Configuration::reglages()->setValue(QStringLiteral("Installation/Assistance"),
                                        QStringLiteral("https://assistance.example.org/"));
    EXPECT_TRUE(frmMain().commande(QStringLiteral("Assistance_ligne"))->isEnabled());
}

} // namespace
