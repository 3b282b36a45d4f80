/*
 * Lets the user pick an establishment, edit its pupil counts, see the weighted headcount and
 * concessions, then store or print them. Counts travel from EffectifPondere::lire into the boxes,
 * and back through lireBoites to be computed or stored. m_boites runs parallel to
 * EffectifPondere::categories(), and m_indexAffiche remembers which list entry the boxes belong
 * to, which can differ from the list's own selection while a change is being confirmed. The
 * modified flag of each box marks unsaved typing; changing establishment and closing both ask
 * about it first.
 */
#include "fenetreeffectif.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "reference/etablissements.h"
#include "reports/formulesimpression.h"
#include "reports/ui/impression.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QString Module = QStringLiteral("Effectif_pondere");
const QString Titre = QStringLiteral("Calcul de l'effectif pondéré");

// The procedure is passed in by the caller because one function can serve several events:
// afterEtablissement-style loading runs both when the window opens and when the list changes.
void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// The entry boxes, in the order of EffectifPondere::categories(): the first
// five stand on the left, the others on the right.
struct Boite {
    // The object name of the box, in plain ASCII; the caption below holds accents and ½, so it is
    // decoded as UTF-8.
    const char* nom;
    const char* legende;
};
constexpr Boite Boites[] = {
    {"Effectif_total", "Nombre total d'élèves :"},
    {"Effectif_interne", "Internes de l'établissement :"},
    {"Effectif_interne_autre", "Internes originaires d'autres établissements :"},
    {"Effectif_demi", "½-pensionnaires de l'établissement :"},
    {"Effectif_demi_autre", "½-pensionnaires originaires d'autres établissements :"},
    {"Effectif_industriel", "Enseignement technologique:"},
    {"Effectif_agricole", "Enseignement agricole :"},
    {"Effectif_special", "Enseignement spécial :"},
};
// Boxes from this index on go to the right-hand block, starting again at row 0: index 5 lands on
// row 0, index 7 on row 2.
constexpr int BoitesAGauche = 5;

QLabel* resultat(const char* nom, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(70);
    return l;
}

} // namespace

Effectif_pondere::Effectif_pondere(const QSqlDatabase& db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    setObjectName(QStringLiteral("Effectif_pondere"));
    setWindowTitle(Titre);

    auto* cadreEtablissement = new QGroupBox(QStringLiteral("Etablissement"), this);
    m_liste = new QComboBox(cadreEtablissement);
    m_liste->setObjectName(QStringLiteral("Liste_etablissement"));
    m_aucunEtablissement = new QLabel(QStringLiteral("Aucun établissement n'est enregistré : "
                                                     "ajoutez-en un dans la liste des "
                                                     "établissements."),
                                      cadreEtablissement);
    m_aucunEtablissement->setObjectName(QStringLiteral("Aucun_etablissement"));
    m_aucunEtablissement->setWordWrap(true);
    auto* lEtablissement = new QVBoxLayout(cadreEtablissement);
    lEtablissement->addWidget(m_liste);
    lEtablissement->addWidget(m_aucunEtablissement);

    auto* repartition = new QGroupBox(QStringLiteral("Répartition de l'effectif"), this);
    auto* grille = new QGridLayout(repartition);
    // Column 2 stays empty as a gap between the left block (columns 0 and 1) and the right one (3
    // and 4).
    grille->setColumnMinimumWidth(2, 24);
    SaisieDecimale::Options options;
    // Counts are whole numbers, so the boxes are set up without a decimal separator.
    options.separateur = SaisieDecimale::Separateur::Aucun;
    // This compares sizes only, and only in builds with assertions on. A category moved in one
    // list and not in the other would pass it and put counts under the wrong captions.
    Q_ASSERT(EffectifPondere::categories().size() == static_cast<qsizetype>(std::size(Boites)));
    for (int i = 0; i < static_cast<int>(std::size(Boites)); ++i) {
        auto* boite = new QLineEdit(repartition);
        boite->setObjectName(QString::fromLatin1(Boites[i].nom));
        boite->setAlignment(Qt::AlignRight);
        boite->setFixedWidth(70);
        SaisieDecimale::appliquer(boite, options);
        auto* legende = new QLabel(QString::fromUtf8(Boites[i].legende), repartition);
        legende->setBuddy(boite);
        const bool gauche = i < BoitesAGauche;
        const int ligne = gauche ? i : i - BoitesAGauche;
        grille->addWidget(legende, ligne, gauche ? 0 : 3);
        grille->addWidget(boite, ligne, gauche ? 1 : 4);
        m_boites << boite;
    }

    auto* concessions = new QGroupBox(QStringLiteral("Concessions de logement accordées"), this);
    auto* lConcessions = new QGridLayout(concessions);
    m_totalPondere = resultat("Total_pondere", concessions);
    m_droit3 = resultat("Droit_3", concessions);
    m_droit4 = resultat("Droit_4", concessions);
    const std::pair<const char*, QLabel*> resultats[] = {
        {"Effectif pondéré :", m_totalPondere},
        {"Droits ouverts au titre de l'article 3 :", m_droit3},
        {"Droits ouverts au titre de l'article 4 :", m_droit4},
    };
    for (int i = 0; i < static_cast<int>(std::size(resultats)); ++i) {
        lConcessions->addWidget(new QLabel(QString::fromUtf8(resultats[i].first), concessions), i,
                                0);
        lConcessions->addWidget(resultats[i].second, i, 1);
    }
    lConcessions->setColumnStretch(2, 1);

    auto* boutons = new QHBoxLayout;
    const std::pair<const char*, void (Effectif_pondere::*)()> commandes[] = {
        {"Calculer", &Effectif_pondere::Calculer_Click},
        {"Enregistrer", &Effectif_pondere::Enregistrer_Click},
        {"Imprimer", &Effectif_pondere::Imprimer_Click},
        {"Fermer", &Effectif_pondere::Fermer_Click},
    };
    for (const auto& [nom, action] : commandes) {
        auto* b = new QPushButton(QString::fromLatin1(nom), this);
        b->setObjectName(QString::fromLatin1(nom));
        connect(b, &QPushButton::clicked, this, action);
        // Fermer stays out of m_commandes so that remplirListe never disables it: with no
        // establishment the window can still be closed. The stretch added just before it pushes it
        // to the far right.
        if (action != &Effectif_pondere::Fermer_Click)
            m_commandes << b;
        else
            boutons->addStretch();
        boutons->addWidget(b);
    }
    fermerAvecEchap(this, [this] { Fermer_Click(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(cadreEtablissement);
    l->addWidget(repartition);
    l->addWidget(concessions);
    l->addLayout(boutons);

    remplirListe();
    // Connected only after the list is filled, because the first item added to an empty combo box
    // becomes current and emits this signal in the middle of the filling.
    connect(m_liste, &QComboBox::currentIndexChanged, this,
            &Effectif_pondere::Liste_etablissement_Change);
    // Measured last, since the names in the list and the visibility of the notice can both change
    // the size hint.
    setFixedSize(sizeHint());
}

void Effectif_pondere::remplirListe() {
    try {
        for (const Etablissements::Designation& e : Etablissements::designations(m_db))
            m_liste->addItem(e.libelle, e.code);
    } catch (const LogeraError& e) {
        // A failed read is reported and then handled like an empty list: the notice appears, and
        // the boxes and commands are disabled.
        erreur(e, QStringLiteral("Form_Activate"));
    }
    const bool etablissements = m_liste->count() > 0;
    m_aucunEtablissement->setVisible(!etablissements);
    m_liste->setEnabled(etablissements);
    for (QLineEdit* b : std::as_const(m_boites))
        b->setEnabled(etablissements);
    for (QPushButton* b : std::as_const(m_commandes))
        b->setEnabled(etablissements);
    // The first establishment is loaded by hand, as the list's signal is not connected yet.
    if (etablissements)
        afficherEtablissement(0, QStringLiteral("Form_Activate"));
}

void Effectif_pondere::afficherEtablissement(int index, const QString& procedure) {
    // Set before the read, so that even after a failure the index matches the name the list shows.
    m_indexAffiche = index;
    try {
        const EffectifPondere::Effectifs effectifs =
            EffectifPondere::lire(m_db, m_liste->itemData(index).toInt());
        // setText also resets a box's modified flag, so freshly loaded counts do not pass for
        // unsaved typing.
        for (int i = 0; i < m_boites.size(); ++i)
            m_boites[i]->setText(
                QString::number(effectifs.*EffectifPondere::categories()[i].nombre));
        // The results are worked out again from the counts read, not taken from those stored on
        // the row.
        afficherResultat(EffectifPondere::calculer(effectifs));
    } catch (const LogeraError& e) {
        // Nothing of another establishment stays on show under this name.
        for (QLineEdit* b : std::as_const(m_boites))
            b->clear();
        for (QLabel* r : {m_totalPondere, m_droit3, m_droit4})
            r->clear();
        erreur(e, procedure);
    }
}

// A change of establishment with counts typed and not stored asks first;
// called off, the list goes back to the establishment shown.
void Effectif_pondere::Liste_etablissement_Change(int index) {
    // An index of -1 means that nothing is selected.
    if (index < 0 || index == m_indexAffiche)
        return;
    // The list has already moved to the new entry here, but m_indexAffiche still holds the old
    // one. If the user chooses to store, enregistrer therefore writes the typed counts to the
    // establishment they were typed for.
    if (!fermetureApresQuestion(modifie(), Titre, [this] { return enregistrer(); })) {
        // Signals are held so that putting the old entry back is not itself announced as a change.
        const QSignalBlocker bloque(m_liste);
        m_liste->setCurrentIndex(m_indexAffiche);
        return;
    }
    afficherEtablissement(index, QStringLiteral("Liste_etablissement_Change"));
}

EffectifPondere::Effectifs Effectif_pondere::lireBoites() const {
    EffectifPondere::Effectifs effectifs;
    for (int i = 0; i < m_boites.size(); ++i) {
        const EffectifPondere::Categorie& c = EffectifPondere::categories()[i];
        // Throws at the first refused box, in category order; the callers catch it and show a
        // message with that category's caption.
        effectifs.*c.nombre = EffectifPondere::lireEffectif(m_boites[i]->text(), c);
    }
    return effectifs;
}

void Effectif_pondere::afficherResultat(const EffectifPondere::Resultat& resultat) {
    m_totalPondere->setText(QString::number(resultat.effectifPondere));
    m_droit3->setText(QString::number(resultat.droit3));
    m_droit4->setText(QString::number(resultat.droit4));
}

// Works on the boxes alone and stores nothing. Their modified flags stay set, so closing after a
// mere calculation still asks.
void Effectif_pondere::Calcul_effectif_pondere() {
    try {
        afficherResultat(EffectifPondere::calculer(lireBoites()));
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Calcul_effectif_pondere"));
    }
}

void Effectif_pondere::Calculer_Click() {
    Calcul_effectif_pondere();
}

// Stores the counts of the boxes and their results on the establishment
// shown; a refused box writes nothing.
bool Effectif_pondere::enregistrer() {
    // False tells the closing question that nothing was stored.
    if (m_indexAffiche < 0)
        return false;
    try {
        // The callback replaces all the counts just read with those of the boxes. An exception
        // from lireBoites passes out through EffectifPondere::enregistrer before its UPDATE, and
        // ends in the catch below.
        const EffectifPondere::Resultat r = EffectifPondere::enregistrer(
            m_db, m_liste->itemData(m_indexAffiche).toInt(),
            [this](EffectifPondere::Effectifs& e) { e = lireBoites(); });
        afficherResultat(r);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("Enregistrer_Click"));
        return false;
    }
    // Reached only after a successful store; a refused one leaves the flags set, so the typing is
    // still protected by the question on closing.
    for (QLineEdit* b : std::as_const(m_boites))
        b->setModified(false);
    return true;
}

void Effectif_pondere::Enregistrer_Click() {
    // The outcome can be dropped here because enregistrer has already shown any error.
    enregistrer();
}

void Effectif_pondere::Imprimer_Click() {
    if (m_indexAffiche < 0)
        return;
    // The report receives the database and a filter on the name shown in the list, quoted by
    // texteCite. The contents of the boxes are not passed, so counts typed but not stored do not
    // go with them.
    Impression(this, m_db, 11,
               QStringLiteral("{Effectif_pondere.Libelle}=") +
                   FormulesImpression::texteCite(m_liste->itemText(m_indexAffiche), u'"'));
}

void Effectif_pondere::Fermer_Click() {
    // Both the button and the Escape key come through here.
    fermerFenetre(this);
}

bool Effectif_pondere::modifie() const {
    // One edited box is enough, even if the user typed the former number again.
    return std::any_of(m_boites.begin(), m_boites.end(),
                       [](const QLineEdit* b) { return b->isModified(); });
}

// Counts typed and not stored are not lost without the user saying so.
void Effectif_pondere::closeEvent(QCloseEvent* evenement) {
    // Ignoring the event keeps the window open with its typed counts, which is what happens when
    // the question is called off.
    if (fermetureApresQuestion(modifie(), Titre, [this] { return enregistrer(); }))
        evenement->accept();
    else
        evenement->ignore();
}
