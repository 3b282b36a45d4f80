/*
 * Creates the controls of the person window, lays them out and returns pointers to them in one
 * structure. construireControlesPersonnel builds three tabs through the onglet functions, wraps
 * each in a scrolling area, adds the row of buttons and finally sets the keyboard order, which
 * needs the controls to exist already. Qt parents own the widgets, so the structure only refers to
 * them and is valid as long as the window lives. No signal is connected and no data is loaded
 * here; Personnel does both with the pointers it receives.
 */
#include "personnelcontroles.h"

#include "common/ui/saisiedate.h"
#include "common/ui/saisiemultiligne.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The position is the calculation mode: entry i labels Option1[i], and Personnel stores i as the
// mode. Reordering the entries would change the meaning of stored records.
const char* const LibellesModes[6] = {
    "0 - Pas de calcul",
    "1 - 70% de la valeur locative brut + valeur réelle des avantages accessoires",
    "2 - 66% de la valeur locative brut + valeur réelle des avantages accessoires",
    "3 - Forfait déterminée par l'Urssaf",
    "4 - En fonction du nombre de pièces et du prix de la pièce",
    "5 - Logement par utilité de service",
};

// The list position plus 1 is the bracket stored by Personnel: the entry from 0.6 to 0.7 is at
// position 2 and is saved as 3. The order must therefore stay as it is.
const char* const LibellesTranches[8] = {
    "< 0,5 x le plafond",           ">= 0,5 et < 0,6 x le plafond", ">= 0,6 et < 0,7 x le plafond",
    ">= 0,7 et < 0,9 x le plafond", ">= 0,9 et < 1,1 x le plafond", ">= 1,1 et < 1,3 x le plafond",
    ">= 1,3 et < 1,5 x le plafond", ">= 1,5 x le plafond",
};

namespace {

// The captions contain accented letters, so the bytes are decoded explicitly as UTF-8.
QString t(const char* texte) {
    return QString::fromUtf8(texte);
}

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. The names matter beyond styling: Personnel builds the procedure name of a meter
// error from them.
template <typename W> W* nomme(W* w, const char* nom) {
    w->setObjectName(t(nom));
    return w;
}

// Makes a right-aligned box for figures. A read-only one also refuses the focus, so neither a
// click nor the Tab key stops on a computed result.
QLineEdit* boite(QWidget* parent, const char* nom, bool lectureSeule = false) {
    auto* b = nomme(new QLineEdit(parent), nom);
    b->setReadOnly(lectureSeule);
    if (lectureSeule)
        b->setFocusPolicy(Qt::NoFocus);
    b->setAlignment(Qt::AlignRight);
    return b;
}

QLineEdit* texte(QWidget* parent, const char* nom) {
    return nomme(new QLineEdit(parent), nom);
}

SaisieDate* date(QWidget* parent, const char* nom) {
    return nomme(new SaisieDate(parent), nom);
}

QComboBox* liste(QWidget* parent, const char* nom, const QStringList& entrees) {
    auto* l = nomme(new QComboBox(parent), nom);
    l->addItems(entrees);
    return l;
}

// Entries 1 to 10 in order, so the index is the number of rooms minus 1. Combo and Combo2 both use
// this list, which is what lets Personnel copy the index from one to the other.
QStringList pieces() {
    QStringList p;
    for (int i = 1; i <= 10; ++i)
        p << QString::number(i);
    return p;
}

// Builds the administrative tab as six frames in a grid of two columns. Controls are children of
// their frame, and the form layouts only place them; the pointers go into c for the window to fill
// and read.
QWidget* ongletFiche(QWidget* parent, ControlesPersonnel& c) {
    auto* onglet = new QWidget(parent);

    auto* occupant = new QGroupBox(t("Informations sur l'occupant"), onglet);
    // Nouvelle_personne selects a title by position, index 1 being Mme, so moving an entry changes
    // the default of a creation.
    c.Civilite = liste(occupant, "Civilite", {t("Mlle"), t("Mme"), t("M."), t(" ")});
    // An editable list accepts a stored title that is not among its entries; with a fixed list,
    // setCurrentText would leave the selection unchanged in that case.
    c.Civilite->setEditable(true);
    c.Prenom = texte(occupant, "Prenom");
    c.Nom = texte(occupant, "Nom");
    c.Insee = texte(occupant, "Insee");
    c.Etablissement = nomme(new QComboBox(occupant), "Etablissement");
    c.Grade = nomme(new QComboBox(occupant), "Grade");
    c.Cb_Employeur = liste(occupant, "Cb_Employeur", {t("Etat"), t("Région"), t("Département")});
    c.Abattement = boite(occupant, "Abattement");
    // The box has no row in the form and stays hidden, yet it exists because Personnel still fills
    // it and reads it back with the record.
    c.Abattement->hide();
    c.code_personnel = nomme(new QLabel(occupant), "code_personnel");
    // Hidden as well; Personnel writes the person's code into it.
    c.code_personnel->hide();
    auto* fo = new QFormLayout(occupant);
    fo->addRow(t("Civilité"), c.Civilite);
    fo->addRow(t("Prénom"), c.Prenom);
    fo->addRow(t("Nom"), c.Nom);
    fo->addRow(t("N° Insee"), c.Insee);
    fo->addRow(t("Etablissement"), c.Etablissement);
    fo->addRow(t("Grade"), c.Grade);
    fo->addRow(t("Employeur"), c.Cb_Employeur);

    auto* appartement = new QGroupBox(t("Informations sur l'appartement"), onglet);
    c.Numero_appartement = texte(appartement, "Numero_appartement");
    c.Surface = boite(appartement, "Surface");
    // Twin of Combo2 on the benefits tab. Personnel connects the two, so a choice in one shows in
    // the other.
    c.Combo = liste(appartement, "Combo", pieces());
    c.Text1 = texte(appartement, "Text1");
    c.Text4 = texte(appartement, "Text4");
    c.Text5 = texte(appartement, "Text5");
    c.Text3 = texte(appartement, "Text3");
    c.Text6 = texte(appartement, "Text6");
    auto* surface = new QHBoxLayout;
    surface->addWidget(c.Surface);
    surface->addWidget(new QLabel(t("M²"), appartement));
    surface->addSpacing(12);
    surface->addWidget(new QLabel(t("Nbre pièces :"), appartement));
    surface->addWidget(c.Combo);
    auto* ville = new QHBoxLayout;
    // The postal code and town share one row, with the spare width split 1 to 3 between them.
    ville->addWidget(c.Text3, 1);
    ville->addWidget(c.Text6, 3);
    auto* fa = new QFormLayout(appartement);
    fa->addRow(t("Numéro d'appartement"), c.Numero_appartement);
    fa->addRow(t("Surface"), surface);
    fa->addRow(t("Nom éventuel d'un second locataire"), c.Text1);
    // A label alone in addRow spans both columns, which makes it a heading for the address rows
    // below.
    fa->addRow(new QLabel(t("Adresse de l'appartement si différente de celle de l'établissement"),
                          appartement));
    fa->addRow(t("Adresse"), c.Text4);
    fa->addRow(t("Complément d'adresse"), c.Text5);
    fa->addRow(t("Code postal - Ville"), ville);

    auto* periode = new QGroupBox(t("Période d'occupation"), onglet);
    c.Date_debut = date(periode, "Date_debut");
    c.Date_fin = date(periode, "Date_fin");
    c.Date_entree_lieux = date(periode, "Date_entree_lieux");
    c.DTPicker1 = date(periode, "DTPicker1");
    auto* fp = new QFormLayout(periode);
    fp->addRow(t("Début"), c.Date_debut);
    fp->addRow(t("Fin"), c.Date_fin);
    fp->addRow(t("Date d'entrée dans les lieux"), c.Date_entree_lieux);
    fp->addRow(t("Date d'autorisation de dérogation à l'obligation de se loger"), c.DTPicker1);

    auto* chauffage = new QGroupBox(t("Chauffage"), onglet);
    // Personnel maps these positions to the heating codes, position 0 being code 1 and position 1
    // code 2.
    c.Type_chauffage = liste(chauffage, "Type_chauffage", {t("Collectif"), t("Individuel")});
    c.Radiateur = boite(chauffage, "Radiateur");
    // The caption is kept in the structure because chargerListes can replace it with the volume of
    // the flat. The box beside it stays the same.
    c.libelleRadiateur = new QLabel(t("Nombre de radiateurs"), chauffage);
    auto* fc = new QFormLayout(chauffage);
    fc->addRow(t("Type de chauffage"), c.Type_chauffage);
    fc->addRow(c.libelleRadiateur, c.Radiateur);

    auto* loyer = new QGroupBox(t("Loyer"), onglet);
    c.Loyer = boite(loyer, "Loyer");
    c.Charge = boite(loyer, "Charge");
    c.Garage = boite(loyer, "Garage");
    c.Icc_precedent = boite(loyer, "Icc_precedent");
    c.Icc = boite(loyer, "Icc");
    // Both index captions are kept for the same reason: a setting in the constants can reword them
    // for another index.
    c.libelleIccPrecedent = new QLabel(
        t("Moyenne associée à l'indice du coût à la construction de l'année précédente"), loyer);
    c.libelleIcc = new QLabel(t("Moyenne associée à l'indice du coût à la construction"), loyer);
    // The captions are long sentences; without wrapping they would set the minimum width of the
    // whole column.
    for (QLabel* l : {c.libelleIccPrecedent, c.libelleIcc})
        l->setWordWrap(true);
    c.Soumis_teom = nomme(new QCheckBox(t("Soumis à la T.E.O.M"), loyer), "Soumis_teom");
    auto* fl = new QFormLayout(loyer);
    fl->addRow(t("Loyer"), c.Loyer);
    fl->addRow(t("Provision sur charges"), c.Charge);
    fl->addRow(t("Loyer du garage"), c.Garage);
    fl->addRow(c.libelleIccPrecedent, c.Icc_precedent);
    fl->addRow(c.libelleIcc, c.Icc);
    fl->addRow(c.Soumis_teom);

    auto* commentaire = new QGroupBox(t("Commentaire"), onglet);
    c.Commentaire = nomme(new QPlainTextEdit(commentaire), "Commentaire");
    SaisieMultiligne::appliquer(c.Commentaire);
    (new QVBoxLayout(commentaire))->addWidget(c.Commentaire);

    auto* g = new QGridLayout(onglet);
    g->addWidget(occupant, 0, 0);
    g->addWidget(appartement, 0, 1);
    g->addWidget(periode, 1, 0);
    g->addWidget(chauffage, 1, 1);
    g->addWidget(loyer, 2, 0);
    g->addWidget(commentaire, 2, 1);
    return onglet;
}

// Builds the block for one meter: two indexes, the consumption, the unit price and the amount,
// with captions in the first row and boxes in the second. The consumption and amount are read-only
// because afficherConsommations computes them. The frame owns the boxes and labels, and the
// returned structure is just a set of pointers that can be copied.
BlocCompteur compteur(QWidget* parent, const QString& titre, const char* prefixe, const char* prix,
                      const char* montant, const QString& libelleMontant = t("Montant")) {
    BlocCompteur b;
    const QByteArray p(prefixe);
    b.cadre = new QGroupBox(titre, parent);
    // The index and consumption names are formed from the prefix, so Edf gives Edf_ancien_index.
    // The price and amount names follow no common pattern and are passed whole. The joined text is
    // temporary, but it lasts until the call ends and boite copies it into a QString.
    b.ancien = boite(b.cadre, (p + "_ancien_index").constData());
    b.nouvel = boite(b.cadre, (p + "_nouvel_index").constData());
    b.consommation = boite(b.cadre, (p + "_consommation").constData(), true);
    b.prix = boite(b.cadre, prix);
    b.montant = boite(b.cadre, montant, true);
    b.libelleConsommation = new QLabel(t("Consommation"), b.cadre);
    auto* g = new QGridLayout(b.cadre);
    g->addWidget(new QLabel(t("Ancien Index"), b.cadre), 0, 0);
    g->addWidget(new QLabel(t("Nouvel index"), b.cadre), 0, 1);
    g->addWidget(b.libelleConsommation, 0, 2);
    g->addWidget(new QLabel(t("Prix unitaire"), b.cadre), 0, 3);
    g->addWidget(new QLabel(libelleMontant, b.cadre), 0, 4);
    g->addWidget(b.ancien, 1, 0);
    g->addWidget(b.nouvel, 1, 1);
    g->addWidget(b.consommation, 1, 2);
    g->addWidget(b.prix, 1, 3);
    g->addWidget(b.montant, 1, 4);
    return b;
}

// Builds five meters with the same block, then the totals. The titles of the two water frames and
// the caption of the gas consumption are only defaults, which chargerListes replaces from the
// constants.
QWidget* ongletConsommations(QWidget* parent, ControlesPersonnel& c) {
    auto* onglet = new QWidget(parent);
    c.edf = compteur(onglet, t("Electricité Heures pleines"), "Edf", "Edf_prix_unitaire",
                     "Total_hp", t("Total heures pleines"));
    c.edfHc = compteur(onglet, t("Electricité Heures creuses"), "Edf_hc", "Edf_prix_unitaire_hc",
                       "Total_hc", t("Total heures creuses"));
    c.gaz = compteur(onglet, t("Gaz"), "Gaz", "Gaz_prix_unitaire", "Prix_gaz");
    c.eau1 = compteur(onglet, t("Eau froide"), "Eau_1", "Eau_1_prix_unitaire", "Eau_1_total");
    c.eau2 = compteur(onglet, t("Eau chaude"), "Eau_2", "Eau_2_prix_unitaire", "Eau_2_total");

    auto* total = new QGroupBox(t("Total Electricité"), onglet);
    // Sum of the two electricity blocks, filled by Affiche_prix_total; read-only for that reason.
    c.totalElectricite = boite(total, "Prix_edf", true);
    auto* ft = new QFormLayout(total);
    ft->addRow(t("Montant"), c.totalElectricite);

    auto* divers = new QGroupBox(t("Divers"), onglet);
    c.Autres_prestations = boite(divers, "Autres_prestations");
    c.Prix_total = nomme(new QLabel(divers), "Prix_total");
    // font returns a copy, so the bold version has to be set back on the label.
    QFont gras = c.Prix_total->font();
    gras.setBold(true);
    c.Prix_total->setFont(gras);
    auto* fd = new QFormLayout(divers);
    fd->addRow(t("Autres prestations"), c.Autres_prestations);
    fd->addRow(t("Montant total des prestations consommées : "), c.Prix_total);

    auto* l = new QVBoxLayout(onglet);
    // The electricity total is placed directly below the two meters it adds up, before gas and
    // water. This order is only visual; the Tab key order is set in ordreTabulation.
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.edf.cadre, c.edfHc.cadre, total, c.gaz.cadre, c.eau1.cadre, c.eau2.cadre, divers})
        l->addWidget(w);
    l->addStretch();
    return onglet;
}

// Builds the benefits tab: the parameters, the choice of mode, the button that saves and
// recalculates, and one column for each simulated mode.
QWidget* ongletAvantages(QWidget* parent, ControlesPersonnel& c) {
    auto* onglet = new QWidget(parent);
    auto* parametres = new QGroupBox(t("Paramètres de calcul"), onglet);
    c.Vlb = boite(parametres, "Vlb");
    c.Combo2 = liste(parametres, "Combo2", pieces());
    QStringList tranches;
    for (const char* libelle : LibellesTranches)
        tranches << t(libelle);
    c.Tranche_salaire = liste(parametres, "Tranche_salaire", tranches);
    c.Salaire_annuel = boite(parametres, "Salaire_annuel");
    auto* fp = new QFormLayout(parametres);
    fp->addRow(t("Valeur locative brut"), c.Vlb);
    fp->addRow(t("Nombre de pièces"), c.Combo2);
    fp->addRow(t("Tranche de salaire"), c.Tranche_salaire);
    fp->addRow(t("Salaire anuel"), c.Salaire_annuel);

    auto* modes = new QGroupBox(t("Choix du mode de calcul"), onglet);
    auto* lm = new QVBoxLayout(modes);
    // Radio buttons with the same parent exclude one another, so Personnel only has to check the
    // current mode and the others are released.
    for (int i = 0; i < 6; ++i) {
        c.Option1[i] = new QRadioButton(t(LibellesModes[i]), modes);
        c.Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        lm->addWidget(c.Option1[i]);
    }

    auto* montant = new QGroupBox(t("Montant de l'avantage en nature"), onglet);
    c.Recalcul_avantage =
        nomme(new QPushButton(t("Afficher les résultats"), montant), "Recalcul_avantage");
    (new QVBoxLayout(montant))->addWidget(c.Recalcul_avantage);

    auto* simulation = new QGroupBox(t("Simulation des différents modes de calcul"), onglet);
    auto* gs = new QGridLayout(simulation);
    // Modes 1 to 5 only: column 0 shows mode 1. Mode 0 means no calculation and has no column.
    for (int i = 0; i < 5; ++i) {
        gs->addWidget(new QLabel(QStringLiteral("Mode de calcul n°%1").arg(i + 1), simulation), 0,
                      i);
        c.Montant[i] = new QLabel(simulation);
        c.Montant[i]->setObjectName(QStringLiteral("Montant%1").arg(i + 1));
        c.Montant[i]->setAlignment(Qt::AlignCenter);
        gs->addWidget(c.Montant[i], 1, i);
    }

    auto* l = new QVBoxLayout(onglet);
    l->addWidget(parametres);
    l->addWidget(modes);
    l->addWidget(montant);
    l->addWidget(simulation);
    l->addStretch();
    return onglet;
}

// A tab's contents, scrolled when the window is smaller than they are. Its
// preferred size is theirs, so that the window opens whole where there is
// room.
class Defilement : public QScrollArea {
public:
    // setWidget takes ownership of the contents, whatever parent they were created with. They are
    // stretched to fill the area when there is room, and the area itself takes no focus, so the
    // Tab key goes straight to the controls.
    Defilement(QWidget* contenu, QWidget* parent) : QScrollArea(parent) {
        setWidget(contenu);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
    }
    // The base class limits its preferred size to a modest number of text lines, which would open
    // the window with scroll bars. Asking for the size of the contents avoids that, and
    // Personnel::sizeHint then caps it to the main window.
    QSize sizeHint() const override {
        const int cadre = 2 * frameWidth();
        return widget()->sizeHint() + QSize(cadre, cadre);
    }
};

// Reading order: the tabs, each tab's controls frame by frame, then the
// buttons.
void ordreTabulation(const ControlesPersonnel& c) {
    // The tab bar comes first, then the controls in the order they are read. The hidden Abattement
    // box and the read-only results are left out, as the user has nothing to type there.
    QList<QWidget*> ordre{c.SSTab1->tabBar(),
                          c.Civilite,
                          c.Prenom,
                          c.Nom,
                          c.Insee,
                          c.Etablissement,
                          c.Grade,
                          c.Cb_Employeur,
                          c.Numero_appartement,
                          c.Surface,
                          c.Combo,
                          c.Text1,
                          c.Text4,
                          c.Text5,
                          c.Text3,
                          c.Text6,
                          c.Date_debut,
                          c.Date_fin,
                          c.Date_entree_lieux,
                          c.DTPicker1,
                          c.Type_chauffage,
                          c.Radiateur,
                          c.Loyer,
                          c.Charge,
                          c.Garage,
                          c.Icc_precedent,
                          c.Icc,
                          c.Soumis_teom,
                          c.Commentaire};
    // Only the boxes that can be typed in are listed for each meter: old index, new index and
    // price.
    for (const BlocCompteur* m : {&c.edf, &c.edfHc, &c.gaz, &c.eau1, &c.eau2})
        ordre << m->ancien << m->nouvel << m->prix;
    ordre << c.Autres_prestations << c.Vlb << c.Combo2 << c.Tranche_salaire << c.Salaire_annuel;
    for (QRadioButton* option : c.Option1)
        ordre << option;
    ordre << c.Recalcul_avantage << c.Cmdadd << c.Supprimer << c.Enregistrer << c.Autre << c.Fermer;
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs. Both
    // widgets of a pair must belong to the same window, which is why this runs after the tabs are
    // in place.
    for (qsizetype i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);
}

} // namespace

// Runs from the initializer list of Personnel, so it may rely only on the QWidget part of the
// window. It installs the window's layout and must be called once for each window.
ControlesPersonnel construireControlesPersonnel(QWidget* fenetre) {
    // The braces set the pointers to null, so a control not yet created is never a random address.
    ControlesPersonnel c{};
    c.SSTab1 = nomme(new QTabWidget(fenetre), "SSTab1");
    // The contents are built with the tab widget as parent and then handed to the scrolling area.
    // The tabs must be added in this order: Personnel tells them apart by index, 0 for the record,
    // 1 for consumption and 2 for benefits.
    c.SSTab1->addTab(new Defilement(ongletFiche(c.SSTab1, c), c.SSTab1), t("Fiche administrative"));
    c.SSTab1->addTab(new Defilement(ongletConsommations(c.SSTab1, c), c.SSTab1),
                     t("Consommations"));
    c.SSTab1->addTab(new Defilement(ongletAvantages(c.SSTab1, c), c.SSTab1),
                     t("&Avantages en nature"));

    c.Cmdadd = nomme(new QPushButton(t("&Ajouter"), fenetre), "Cmdadd");
    c.Supprimer = nomme(new QPushButton(t("Supprimer"), fenetre), "Supprimer");
    c.Enregistrer = nomme(new QPushButton(t("Enregistrer"), fenetre), "Enregistrer");
    c.Autre = nomme(new QPushButton(t("Choisir une autre personne"), fenetre), "Autre");
    c.Fermer = nomme(new QPushButton(t("Fermer"), fenetre), "Fermer");
    c.Actualiser = nomme(new QPushButton(t("Actualiser"), fenetre), "Actualiser");
    // Hidden and outside the layout, but Personnel still connects it; the reload it stands for is
    // called directly after a save.
    c.Actualiser->hide();
    auto* boutons = new QHBoxLayout;
    // Enter presses the button that has the focus.
    for (QPushButton* b :
         {c.Recalcul_avantage, c.Cmdadd, c.Supprimer, c.Enregistrer, c.Autre, c.Fermer})
        b->setAutoDefault(true);
    for (QPushButton* b : {c.Cmdadd, c.Supprimer, c.Enregistrer, c.Autre})
        boutons->addWidget(b);
    // The stretch takes the free width, which pushes the Fermer button to the right edge, away
    // from the others.
    boutons->addStretch();
    boutons->addWidget(c.Fermer);

    auto* l = new QVBoxLayout(fenetre);
    // The factor 1 gives extra height to the tabs, while the row of buttons keeps its own.
    l->addWidget(c.SSTab1, 1);
    l->addLayout(boutons);
    // Comes last because it reads nearly the whole structure; a pointer not yet filled would reach
    // setTabOrder as null.
    ordreTabulation(c);
    return c;
}
