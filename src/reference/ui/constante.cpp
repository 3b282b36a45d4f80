/*
 * Builds the constants window, fills it from the database and writes back what the user changed.
 * The constructor creates the widgets from the GestionConstantes lists, then Form_Load fills them
 * and keeps in m_lues what they show. Saving and closing both compare saisies() with that
 * snapshot, so it is taken again after a successful save. Entry boxes are reached by index and
 * switches by column name, and both have to exist before the signals are connected and the values
 * loaded.
 */
#include "constante.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/nombreexporte.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "db/dbvalues.h"
#include "reference/constantes.h"
#include "reference/parametres.h"
#include "reference/ui/caselongue.h"
#include "reference/ui/enregistrementfenetre.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Passed with the name of the procedure when an error is reported or a save is run.
const QString Module = QStringLiteral("Constante");
const QString Titre = QStringLiteral("Gestion des constantes");
const QString LimitePaiement = QStringLiteral("Limite paiement");
const QString ModeDateFixe = QStringLiteral("Mde_calc_date_limit_paiment_fix");
const QString IntervalleChauffage = QStringLiteral("Intervalle facturation");
// The two billing intervals are distinct columns whose names differ by a space and an underscore:
// this one is for the rent, the one above for the heating. Swapping them would load and save each
// choice in the other's column.
const QString IntervalleLoyer = QStringLiteral("Intervalle_facturation");
const QString LibelleCharge = QStringLiteral("Libelle charge");
const QString LibelleTropPercu = QStringLiteral("Libelle_regularisation_charge");

// Frames in the order they are laid out, in three columns, and the width of
// each column: the window fits a main window of 1024 pixels.
constexpr int LargeurColonnes[] = {320, 370, 270};
// The titles are also the keys under which the constructor stores each frame's grid, so they have
// to match the `cadre` of the boxes and switches exactly. A title without a match would give a
// null grid, which is then dereferenced. nullptr fills the columns that hold two frames.
const char* const Cadres[][3] = {
    {"Année", "Energies", "Taxes"},
    {"Chauffage", "Loyer", nullptr},
    {"Provision sur charge", "Options pour les calculs", nullptr},
};

// The order of the boxes and switches inside their frames.
const QList<int> OrdreBoites = {0, 5, 10, 7, 8, 2, 6, 11, 9, 3, 4, 1};

// The text a box shows for a stored value; Null gives an empty box. The column of each box must be
// among GestionConstantes::parametres(), since the result of the search is used without a test.
QString texteBoite(const GestionConstantes::Boite& b, const QVariant& valeur) {
    if (valeur.isNull())
        return {};
    const Parametres::Parametre* p =
        Parametres::trouver(GestionConstantes::parametres(), b.colonne);
    const Session& s = Session::courante();
    switch (p->nature) {
    case Parametres::Nature::Nombre: {
        const double v = ValeursBase::nombre(valeur);
        // A plain number as it was entered: shown with fewer decimals than
        // stored, it would be saved back rounded (a rate of 0,0952 as 0,095).
        return b.monnaie3 ? s.formatMonnaie3(v) : NombreExporte::texte(v, s.Separateur_decimal);
    }
    // Years and wordings need no number format and are shown as stored.
    default:
        return valeur.toString();
    }
}

QLineEdit* boiteTexte(const QString& nom, QWidget* parent) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(nom);
    return b;
}

} // namespace

Constante::Constante(const QSqlDatabase& db, QWidget* parent) : QWidget(parent), m_db(db) {
    setObjectName(QStringLiteral("Constante"));
    setWindowTitle(Titre);

    // Frame title to grid, filled while the frames are created and used afterwards to place each
    // widget in its frame.
    QHash<QString, QGridLayout*> grilles;
    auto* colonnes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* pile = new QVBoxLayout;
        for (const char* cadre : Cadres[i]) {
            if (!cadre)
                continue;
            auto* groupe = new QGroupBox(QString::fromUtf8(cadre), this);
            groupe->setFixedWidth(LargeurColonnes[i]);
            auto* grille = new QGridLayout(groupe);
            grille->setColumnStretch(1, 1);
            grilles.insert(groupe->title(), grille);
            pile->addWidget(groupe);
        }
        pile->addStretch();
        colonnes->addLayout(pile);
    }
    // The next free row is the current row count, so a widget must be added before the count is
    // asked again, or two would share a row. A new grid already counts one row, which leaves row 0
    // empty.
    const auto ligneSuivante = [](QGridLayout* g) { return g->rowCount(); };
    // Creates the switch of that column in the frame its own record names, which need not be the
    // frame of the box being placed. The order of the calls is the order on screen, and a column
    // missing from cases() adds nothing.
    const auto ajouterCase = [&](const QString& colonne) {
        for (const GestionConstantes::Case& c : GestionConstantes::cases()) {
            if (c.colonne != colonne)
                continue;
            QGridLayout* g = grilles.value(c.cadre);
            m_cases.insert(c.colonne, caseLongue(c.libelle, c.controle, this, g, ligneSuivante(g)));
        }
    };

    // The entry boxes, each under its caption.
    for (int indice : OrdreBoites) {
        const GestionConstantes::Boite& b = GestionConstantes::boites().at(indice);
        QGridLayout* g = grilles.value(b.cadre);
        if (indice == 1) // the heating price comes after the choice of its unit
            ajouterCase(QStringLiteral("Chauffage_radiateur"));
        if (indice == 5) {
            ajouterCase(QStringLiteral("nrj_commune"));
            ajouterCase(QStringLiteral("Euro"));
        }
        // The caption takes columns 0 and 1 and the box column 2. Column 1 has the stretch, so the
        // boxes line up on the right of the frame.
        auto* libelle = new QLabel(b.libelle, this);
        libelle->setWordWrap(true);
        // The index, not the position on screen, makes the object name: box 5 is placed second and
        // is still Texte_constante_5.
        auto* boite = boiteTexte(QStringLiteral("Texte_constante_%1").arg(indice), this);
        libelle->setBuddy(boite);
        const int ligne = ligneSuivante(g);
        g->addWidget(libelle, ligne, 0, 1, 2);
        g->addWidget(boite, ligne, 2);
        // The caption of box 1 changes with the heating unit. The pointer is set nowhere else and
        // Form_Activate uses it, so index 1 has to stay in OrdreBoites.
        if (indice == 1)
            m_libelleTarif = libelle;
        const Parametres::Parametre* p =
            Parametres::trouver(GestionConstantes::parametres(), b.colonne);
        const bool nombre = p->nature == Parametres::Nature::Nombre;
        if (nombre || p->nature == Parametres::Nature::Annee)
            boite->setAlignment(Qt::AlignRight);
        boite->setFixedWidth(indice == 2 || indice == 11 ? 110 : 90);
        // A full stop becomes the decimal separator in amounts only: a
        // wording keeps what is typed.
        SaisieDecimale::appliquer(boite, {nombre ? SaisieDecimale::Separateur::Session
                                                 : SaisieDecimale::Separateur::Aucun,
                                          true, GestionConstantes::valeurSiVide(b)});
        // The filter watches the indexed boxes only: leaving the payment limit or the charge
        // wordings does not start the check of the year.
        boite->installEventFilter(this);
        m_boites.insert(indice, boite);
    }

    // Heating: its switches, then its own billing interval.
    for (const char* c :
         {"Chauffage_dissocie_provisions", "Chauffage_prorata", "Facture chauffage independant"})
        ajouterCase(QString::fromUtf8(c));
    QGridLayout* chauffage = grilles.value(QStringLiteral("Chauffage"));
    m_libelleIntervalle = new QLabel(QStringLiteral("Intervalle de facturation"), this);
    m_intervalle = new QComboBox(this);
    m_intervalle->setObjectName(QStringLiteral("Intervalle"));
    // The wording of the items is the value itself: Form_Load looks up the stored text among them
    // and saisies() returns the current one. Rewording an item would stop existing rows from
    // matching.
    m_intervalle->addItems({QStringLiteral("Mensuel"), QStringLiteral("Trimestriel")});
    m_libelleIntervalle->setBuddy(m_intervalle);
    int ligne = ligneSuivante(chauffage);
    chauffage->addWidget(m_libelleIntervalle, ligne, 0, 1, 2);
    chauffage->addWidget(m_intervalle, ligne, 2);

    // Rent: the deadline and the billing interval.
    QGridLayout* loyer = grilles.value(QStringLiteral("Loyer"));
    ajouterCase(QStringLiteral("Facture_loyer_detaille"));
    ajouterCase(QStringLiteral("Affiche_delai_paiement"));
    auto* mode =
        new QGroupBox(QStringLiteral("Mode de calcul de la date limite de paiement"), this);
    auto* grilleMode = new QGridLayout(mode);
    m_dateFixe = new QRadioButton(QStringLiteral("Date fixe, le"), this);
    m_dateFixe->setObjectName(QStringLiteral("Option1"));
    m_jourFixe = boiteTexte(QStringLiteral("Txt_limite_paiement"), this);
    m_nombreJours =
        new QRadioButton(QStringLiteral("Nombre de jours à partir de la date de la facture"), this);
    m_nombreJours->setObjectName(QStringLiteral("Option2"));
    m_jours = boiteTexte(QStringLiteral("Text3"), this);
    // The day of the month and the number of days get the same entry rules, as they are two views
    // of one column.
    for (QLineEdit* b : {m_jourFixe, m_jours}) {
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(50);
        SaisieDecimale::appliquer(b,
                                  {SaisieDecimale::Separateur::Aucun, true, QStringLiteral("0")});
    }
    // Both boxes edit the same setting: what is typed in one shows in the other.
    connect(m_jourFixe, &QLineEdit::textEdited, m_jours, &QLineEdit::setText);
    // textEdited is emitted for the user's typing and not for setText(), so the two connections do
    // not call each other back.
    connect(m_jours, &QLineEdit::textEdited, m_jourFixe, &QLineEdit::setText);
    // Adding the radio buttons to this grid makes the inner group box their parent, and buttons
    // with the same parent exclude each other.
    grilleMode->addWidget(m_dateFixe, 0, 0);
    grilleMode->addWidget(m_jourFixe, 0, 1);
    grilleMode->addWidget(new QLabel(QStringLiteral("de chaque mois"), this), 0, 2);
    grilleMode->addWidget(m_nombreJours, 1, 0, 1, 3);
    grilleMode->addWidget(m_jours, 2, 1);
    grilleMode->setColumnStretch(2, 1);
    ligne = ligneSuivante(loyer);
    loyer->addWidget(mode, ligne, 0, 1, 3);
    auto* libelleLoyer = new QLabel(QStringLiteral("Intervalle de facturation"), this);
    m_intervalleLoyer = new QComboBox(this);
    m_intervalleLoyer->setObjectName(QStringLiteral("Combo_intervalle_facturation"));
    m_intervalleLoyer->addItems(
        {QStringLiteral("Mensuel"), QStringLiteral("Bimestriel"), QStringLiteral("Trimestriel")});
    libelleLoyer->setBuddy(m_intervalleLoyer);
    ligne = ligneSuivante(loyer);
    loyer->addWidget(libelleLoyer, ligne, 0, 1, 2);
    loyer->addWidget(m_intervalleLoyer, ligne, 2);

    // Charge advances: the two wordings, then the switches.
    QGridLayout* provisions = grilles.value(QStringLiteral("Provision sur charge"));
    m_libelleCharge = boiteTexte(QStringLiteral("Text1"), this);
    m_libelleTropPercu = boiteTexte(QStringLiteral("Text2"), this);
    // Each wording takes two rows, the caption and then its box over the full width. With 1 row
    // counted, the first pair goes on rows 1 and 2 and the next on 3 and 4.
    for (const auto& [boite, libelle] :
         {std::pair{m_libelleCharge, "Libellé de la ligne de facture"},
          std::pair{m_libelleTropPercu, "Libellé trop perçu"}}) {
        auto* l = new QLabel(QString::fromUtf8(libelle), this);
        l->setBuddy(boite);
        SaisieDecimale::appliquer(boite, {SaisieDecimale::Separateur::Aucun, true, QString()});
        ligne = ligneSuivante(provisions);
        provisions->addWidget(l, ligne, 0, 1, 3);
        provisions->addWidget(boite, ligne + 1, 0, 1, 3);
    }
    for (const char* c :
         {"Inclure_avance_extrait", "Regularisation_facture", "Facturer_prestation",
          "Chauffage reversement", "Chauffage prestation nature", "Indice_revenu_loyer"})
        ajouterCase(QString::fromUtf8(c));

    auto* enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer->setObjectName(QStringLiteral("Enregistrer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(enregistrer, &QPushButton::clicked, this, &Constante::Enregistrer_Click);
    connect(fermer, &QPushButton::clicked, this, &Constante::Fermer_Click);
    fermerAvecEchap(this, [this] { Fermer_Click(); });
    // The look-ups need the switches to exist already, so these connections come after the last
    // ajouterCase.
    connect(m_cases.value(QStringLiteral("Facture chauffage independant")), &QCheckBox::toggled,
            this, &Constante::Check1_Click);
    connect(m_cases.value(QStringLiteral("Chauffage_radiateur")), &QCheckBox::toggled, this,
            [this](bool cubage) {
                m_libelleTarif->setText(GestionConstantes::libelleTarifChauffage(cubage));
            });

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addLayout(colonnes);
    l->addLayout(boutons);

    // Loading comes after every widget is created, and the size is fixed last so that it takes in
    // the loaded captions.
    Form_Load();
    setFixedSize(sizeHint());
}

// The database is read before any widget is touched: if that read throws, the error is shown and
// the window stays as the constructor left it.
void Constante::Form_Load() {
    try {
        const QHash<QString, QVariant> v = GestionConstantes::lire(m_db);
        for (const GestionConstantes::Boite& b : GestionConstantes::boites())
            m_boites.value(b.indice)->setText(texteBoite(b, v.value(b.colonne)));
        for (auto it = m_cases.cbegin(); it != m_cases.cend(); ++it)
            it.value()->setChecked(ValeursBase::booleen(v.value(it.key())));
        // A stored text that is not in the list gives index -1, hence an empty choice. The
        // snapshot below then holds the same empty text, so the column is not seen as changed.
        m_intervalle->setCurrentIndex(
            m_intervalle->findText(v.value(IntervalleChauffage).toString()));
        m_intervalleLoyer->setCurrentIndex(
            m_intervalleLoyer->findText(v.value(IntervalleLoyer).toString()));
        const bool fixe = ValeursBase::booleen(v.value(ModeDateFixe));
        (fixe ? m_dateFixe : m_nombreJours)->setChecked(true);
        m_jourFixe->setText(v.value(LimitePaiement).toString());
        m_jours->setText(v.value(LimitePaiement).toString());
        m_libelleCharge->setText(v.value(LibelleCharge).toString());
        m_libelleTropPercu->setText(v.value(LibelleTropPercu).toString());
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"), Module);
    }
    // The snapshot is read back from the widgets, not copied from the database, so that text is
    // compared with text: a year shown as 2024 and left alone is no change, 2025 typed over it is
    // one. It is taken after a failed read too, so the window does not start with changes.
    m_lues = saisies();
    Form_Activate();
}

// Brings the widgets that depend on a switch into line. The toggled signals are not enough after
// loading, because a switch that keeps its state emits none.
void Constante::Form_Activate() {
    Check1_Click();
    m_libelleTarif->setText(GestionConstantes::libelleTarifChauffage(
        m_cases.value(QStringLiteral("Chauffage_radiateur"))->isChecked()));
}

void Constante::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    // Box 0 is the year, the one value that cannot be left empty.
    m_boites.value(0)->setFocus();
}

// Greys the heating interval out without clearing it: saisies() still reads the disabled list, so
// turning independent billing off leaves the stored interval as it was.
void Constante::Check1_Click() {
    const bool independant =
        m_cases.value(QStringLiteral("Facture chauffage independant"))->isChecked();
    m_libelleIntervalle->setEnabled(independant);
    m_intervalle->setEnabled(independant);
}

// Leaving a box while the year is empty brings the user back to the year.
bool Constante::eventFilter(QObject* objet, QEvent* evenement) {
    // The check waits for the next turn of the event loop, because showing a message or moving the
    // focus in the middle of a focus change would disturb it.
    if (evenement->type() == QEvent::FocusOut) {
        const auto raison = static_cast<QFocusEvent*>(evenement)->reason();
        // The focus that leaves for a box or another window is not the user's.
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &Constante::verifierAnnee);
    }
    // The filter only observes: the event goes on to the box as usual.
    return QWidget::eventFilter(objet, evenement);
}

// Reads the year when the delayed call runs, not when the focus left. The window may have been
// closed in between, hence the isHidden() test; a year made of spaces counts as empty.
void Constante::verifierAnnee() {
    QLineEdit* annee = m_boites.value(0);
    if (!annee->text().trimmed().isEmpty() || isHidden())
        return;
    afficher(information(QStringLiteral("Année en cours"),
                         QStringLiteral("Vous êtes obligés de saisir une année !")));
    annee->setFocus();
}

// Boxes and lists give their text and switches a bool, with no conversion here, so a value that is
// not valid can still be compared and is judged when it is written.
QHash<QString, QVariant> Constante::saisies() const {
    QHash<QString, QVariant> s;
    for (const GestionConstantes::Boite& b : GestionConstantes::boites())
        s.insert(b.colonne, m_boites.value(b.indice)->text());
    for (auto it = m_cases.cbegin(); it != m_cases.cend(); ++it)
        s.insert(it.key(), it.value()->isChecked());
    s.insert(IntervalleChauffage, m_intervalle->currentText());
    s.insert(IntervalleLoyer, m_intervalleLoyer->currentText());
    s.insert(ModeDateFixe, m_dateFixe->isChecked());
    // One column stands behind both boxes, so the one next to the selected mode is read.
    s.insert(LimitePaiement, (m_dateFixe->isChecked() ? m_jourFixe : m_jours)->text());
    s.insert(LibelleCharge, m_libelleCharge->text());
    s.insert(LibelleTropPercu, m_libelleTropPercu->text());
    return s;
}

QHash<QString, QVariant> Constante::changements() const {
    return Parametres::changements(saisies(), m_lues);
}

bool Constante::Enregistrer_Click() {
    // Tested before anything is written, as saving with the button does not depend on the delayed
    // check having run.
    if (m_boites.value(0)->text().trimmed().isEmpty()) {
        verifierAnnee();
        return false;
    }
    // An empty set of changes is not a shortcut: the save and recalculation are called all the
    // same.
    const QHash<QString, QVariant> c = changements();
    if (!Reference::enregistrerEtRecalculer(
            this, m_db, [&] { GestionConstantes::ecrire(m_db, c); },
            QStringLiteral("Enregistrer_Click"), Module))
        return false;
    // The session keeps its own copies of these two switches. They are updated only once the save
    // has succeeded, so a refused save leaves the session as it was.
    Session& s = Session::courante();
    s.Affichage_euro = m_cases.value(QStringLiteral("Euro"))->isChecked();
    s.nrj_commune = m_cases.value(QStringLiteral("nrj_commune"))->isChecked();
    // The new snapshot comes before the closing, so that closeEvent finds nothing left to save.
    m_lues = saisies();
    fermerFenetre(this);
    return true;
}

// Asks nothing itself: unsaved changes are dealt with in closeEvent, whichever way the window is
// closed.
void Constante::Fermer_Click() {
    fermerFenetre(this);
}

// Enregistrer_Click serves as the save action here, and its false result tells that the save was
// refused. When the helper returns false the event is ignored and the window stays open with its
// edits.
void Constante::closeEvent(QCloseEvent* evenement) {
    if (fermetureApresQuestion(!changements().isEmpty(), Titre,
                               [this] { return Enregistrer_Click(); }))
        evenement->accept();
    else
        evenement->ignore();
}
