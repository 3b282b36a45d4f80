/*
 * Builds a form from the field list of Etablissements::champs() and moves one establishment
 * between the database and its boxes. Box i of m_boites belongs to field i of that list, and
 * filling, reading back and lookup all rely on this. montrerFiche() keeps a snapshot of what it
 * displayed, and modifiee() compares the form with it to decide whether closing or starting a new
 * record must ask first. After a save or a deletion the callback given by the creator runs, so
 * that other windows can refresh.
 */
#include "gestionetablissementdetail.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/fenetreenfant.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Module = QStringLiteral("Gestion_etablissement_detail");
const QString Titre = QStringLiteral("Informations sur l'établissement");

void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// Every box selects its whole text when it gets the focus, so that what
// is typed replaces it.
class SelectionAuFocus : public QObject {
public:
    // The box is also the parent of the filter, so the filter is destroyed with it and the creator
    // need not keep the pointer.
    explicit SelectionAuFocus(QLineEdit* boite) : QObject(boite), m_boite(boite) {
        boite->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == m_boite && evenement->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_boite, [b = m_boite] { b->selectAll(); });
        }
        // False lets the box handle the event itself; true would swallow the focus event.
        return false;
    }

private:
    QLineEdit* m_boite;
};

constexpr int LargeurBoite = 240;
constexpr int LargeurCodePostal = 80;

// Turns a column name into an object name without spaces: "Code postal appartement" gives
// "Code_postal_appartement".
QString nomObjet(const QString& colonne) {
    return QString(colonne).replace(u' ', u'_');
}

} // namespace

Gestion_etablissement_detail::Gestion_etablissement_detail(
    const QSqlDatabase& db, int code, std::function<void()> apresEnregistrement, QWidget* parent)
    : QWidget(parent), m_db(db), m_code(code),
      m_apresEnregistrement(std::move(apresEnregistrement)) {
    setObjectName(Module);
    setWindowTitle(Titre);
    // The boxes must exist before nouveau() or montrerFiche() fills them.
    construire();

    if (m_code == Etablissements::Nouveau) {
        nouveau();
        return;
    }
    try {
        montrerFiche(Etablissements::lire(m_db, m_code));
    } catch (const LogeraError& e) {
        // When the record cannot be read, the window stays open as an empty form. nouveau() also
        // resets m_code, so a later save is not made under the code that failed to load.
        erreur(e, QStringLiteral("Form_Load"));
        nouveau();
    }
    m_boites.front()->setFocus();
}

void Gestion_etablissement_detail::construire() {
    const QList<Etablissements::Champ>& champs = Etablissements::champs();
    QHash<QString, QGroupBox*> cadres;
    QHash<QString, QFormLayout*> formulaires;
    // Boxes under one caption sit side by side on its line.
    QHash<QString, QHBoxLayout*> lignesPartagees;
    // One pass creates the frames, the rows and the boxes. A frame is created when its first field
    // is met, so the order of the list sets the order of the rows in each frame.
    for (const Etablissements::Champ& champ : champs) {
        if (!cadres.contains(champ.cadre)) {
            auto* cadre = new QGroupBox(champ.cadre, this);
            cadres.insert(champ.cadre, cadre);
            formulaires.insert(champ.cadre, new QFormLayout(cadre));
        }
        auto* saisie = new QLineEdit(this);
        saisie->setObjectName(nomObjet(champ.colonne));
        saisie->setAccessibleName(Etablissements::designation(champ));
        saisie->setMaxLength(Etablissements::LongueurMaximum);
        saisie->setMinimumWidth(LargeurBoite);
        new SelectionAuFocus(saisie);
        // Appended once for each field, before the loop can continue early; this keeps m_boites
        // aligned with champs().
        m_boites.append(saisie);
        const auto memeLigne = [&champ](const Etablissements::Champ& c) {
            return c.cadre == champ.cadre && c.libelle == champ.libelle;
        };
        // A caption used by one field of the frame gets its own row. With two or more, such as a
        // postcode and a town under the same caption, the boxes go into one shared horizontal
        // layout.
        if (std::count_if(champs.cbegin(), champs.cend(), memeLigne) == 1) {
            formulaires[champ.cadre]->addRow(champ.libelle, saisie);
            continue;
        }
        // The reference points into the hash: a new key starts as a null pointer, the first field
        // creates the layout through it, and the next field with the same frame and caption finds
        // that layout.
        QHBoxLayout*& ligne = lignesPartagees[champ.cadre + champ.libelle];
        if (!ligne) {
            ligne = new QHBoxLayout;
            formulaires[champ.cadre]->addRow(champ.libelle, ligne);
        }
        ligne->addWidget(saisie);
    }
    // On the dwellings' line, the postcode narrow, the town the rest.
    QLineEdit* codePostal = boite(QStringLiteral("Code postal appartement"));
    // Minimum and maximum are equal, which fixes the width at 80. The town may then shrink to 240
    // - 80 = 160, so that together they ask for about the width of one ordinary box.
    codePostal->setMinimumWidth(LargeurCodePostal);
    codePostal->setMaximumWidth(LargeurCodePostal);
    boite(QStringLiteral("Ville appartement"))->setMinimumWidth(LargeurBoite - LargeurCodePostal);

    m_chauffage = new QComboBox(this);
    m_chauffage->setObjectName(QStringLiteral("Code_chauffage"));
    m_chauffage->addItem(QStringLiteral("Collectif"),
                         static_cast<int>(Etablissements::Chauffage::Collectif));
    m_chauffage->addItem(QStringLiteral("Individuel"),
                         static_cast<int>(Etablissements::Chauffage::Individuel));
    // The frame captions written out here and in the layout below must match those in champs(); an
    // unknown caption would give a null pointer.
    formulaires[QStringLiteral("Informations administratives")]->addRow(
        QStringLiteral("Chauffage:"), m_chauffage);

    auto* ajouter = new QPushButton(QStringLiteral("&Ajouter"), this);
    ajouter->setObjectName(QStringLiteral("cmdAdd"));
    auto* supprimer = new QPushButton(QStringLiteral("&Supprimer"), this);
    supprimer->setObjectName(QStringLiteral("cmdDelete"));
    auto* enregistrerBouton = new QPushButton(QStringLiteral("&Enregistrer"), this);
    enregistrerBouton->setObjectName(QStringLiteral("cmdUpdate"));
    auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    fermer->setObjectName(QStringLiteral("cmdClose"));
    connect(ajouter, &QPushButton::clicked, this, &Gestion_etablissement_detail::cmdAdd_Click);
    connect(supprimer, &QPushButton::clicked, this, &Gestion_etablissement_detail::cmdDelete_Click);
    connect(enregistrerBouton, &QPushButton::clicked, this,
            &Gestion_etablissement_detail::cmdUpdate_Click);
    connect(fermer, &QPushButton::clicked, this, &Gestion_etablissement_detail::cmdClose_Click);
    fermerAvecEchap(this, [this] { cmdClose_Click(); });

    auto* boutons = new QHBoxLayout;
    for (QPushButton* b : {ajouter, supprimer, enregistrerBouton, fermer})
        boutons->addWidget(b);
    // Position 2 falls after the second button, so Ajouter and Supprimer stay on the left while
    // Enregistrer and Fermer go to the right.
    boutons->insertStretch(2);

    auto* droite = new QVBoxLayout;
    droite->addWidget(cadres.value(QStringLiteral("Informations bancaires")));
    droite->addWidget(cadres.value(QStringLiteral("Adresse des appartements")));
    auto* cadresLayout = new QHBoxLayout;
    cadresLayout->addWidget(cadres.value(QStringLiteral("Informations administratives")));
    cadresLayout->addLayout(droite);
    auto* l = new QVBoxLayout(this);
    l->addLayout(cadresLayout);
    l->addLayout(boutons);

    // The heating list comes after the administrative boxes when tabbing.
    setTabOrder(boite(QStringLiteral("Collectivite")), m_chauffage);
    setTabOrder(m_chauffage, boite(QStringLiteral("Libelle du compte")));
    // Comes last because the size hint depends on the finished layouts.
    setFixedSize(sizeHint());
}

// Gives null for a column that is not in champs(), so callers must pass an exact column name.
QLineEdit* Gestion_etablissement_detail::boite(const QString& colonne) const {
    const QList<Etablissements::Champ>& champs = Etablissements::champs();
    for (int i = 0; i < champs.size(); ++i) {
        if (champs[i].colonne == colonne)
            return m_boites[i];
    }
    return nullptr;
}

void Gestion_etablissement_detail::montrerFiche(const Etablissements::Fiche& fiche) {
    const QList<Etablissements::Champ>& champs = Etablissements::champs();
    for (int i = 0; i < champs.size(); ++i)
        m_boites[i]->setText(fiche.textes.value(champs[i].colonne));
    // A record without a heating type selects nothing (index -1), which ficheAffichee() reads back
    // as no type.
    m_chauffage->setCurrentIndex(
        fiche.chauffage ? m_chauffage->findData(static_cast<int>(*fiche.chauffage)) : -1);
    // m_code is set before the snapshot because ficheAffichee() copies it. The snapshot is read
    // from the boxes, not taken from `fiche`, so a text cut at the maximum length or a missing
    // value shown as empty does not count as a change by the user.
    m_code = fiche.code.value_or(Etablissements::Nouveau);
    m_origine = ficheAffichee();
}

Etablissements::Fiche Gestion_etablissement_detail::ficheAffichee() const {
    Etablissements::Fiche f;
    // The code stays empty for a new establishment; this is how a save is told that there is no
    // existing record.
    if (m_code != Etablissements::Nouveau)
        f.code = m_code;
    const QList<Etablissements::Champ>& champs = Etablissements::champs();
    for (int i = 0; i < champs.size(); ++i)
        f.textes.insert(champs[i].colonne, m_boites[i]->text());
    if (m_chauffage->currentIndex() >= 0)
        f.chauffage = static_cast<Etablissements::Chauffage>(m_chauffage->currentData().toInt());
    return f;
}

bool Gestion_etablissement_detail::modifiee() const {
    // Once the record is deleted the form never counts as modified, whatever the boxes still hold.
    return !m_supprime && ficheAffichee() != m_origine;
}

void Gestion_etablissement_detail::nouveau() {
    montrerFiche({});
    m_boites.front()->setFocus();
}

// Works on a copy of the form, so a refusal leaves the boxes, m_code and the snapshot untouched.
// On success the returned code goes into the copy: if a new establishment is given code 7, m_code
// becomes 7 and the next save carries it.
bool Gestion_etablissement_detail::enregistrer(const QString& procedure) {
    Etablissements::Fiche fiche = ficheAffichee();
    try {
        fiche.code = Etablissements::enregistrer(m_db, fiche);
    } catch (const LogeraError& e) {
        erreur(e, procedure);
        return false;
    }
    // Takes a new snapshot before the callback runs, so the form already counts as unmodified if
    // anything looks at it from there.
    montrerFiche(fiche);
    if (m_apresEnregistrement)
        m_apresEnregistrement();
    return true;
}

void Gestion_etablissement_detail::cmdAdd_Click() {
    // The save is passed as a function, to be run if needed; the form is emptied only when this
    // call returns true.
    if (fermetureApresQuestion(modifiee(), Titre,
                               [this] { return enregistrer(QStringLiteral("cmdAdd_Click")); }))
        nouveau();
}

void Gestion_etablissement_detail::cmdUpdate_Click() {
    // After a successful save modifiee() is false, so closing has nothing left to ask. After a
    // refusal the window stays open with what was typed.
    if (enregistrer(QStringLiteral("cmdUpdate_Click")))
        fermerFenetre(this);
}

// Without a question; refused while persons are attached to it. A new
// establishment not yet saved is only emptied.
void Gestion_etablissement_detail::cmdDelete_Click() {
    if (m_code == Etablissements::Nouveau) {
        nouveau();
        return;
    }
    try {
        Etablissements::supprimer(m_db, m_code);
    } catch (const LogeraError& e) {
        erreur(e, QStringLiteral("cmdDelete_Click"));
        return;
    }
    // Must be set before the window closes: closeEvent() would otherwise see pending edits and
    // offer to save the record just deleted.
    m_supprime = true;
    if (m_apresEnregistrement)
        m_apresEnregistrement();
    fermerFenetre(this);
}

void Gestion_etablissement_detail::cmdClose_Click() {
    fermerFenetre(this);
}

void Gestion_etablissement_detail::closeEvent(QCloseEvent* evenement) {
    // Ignoring the event keeps the window open. An error during this save is reported under
    // cmdClose_Click, even when the window was closed by other means than the button.
    if (fermetureApresQuestion(modifiee(), Titre,
                               [this] { return enregistrer(QStringLiteral("cmdClose_Click")); }))
        evenement->accept();
    else
        evenement->ignore();
}
