/*
 * Runs the window in which one person's record is shown, edited, saved or deleted, and previews
 * the amounts of the calculation modes. Form_Activate loads a record, afficher spreads it over the
 * controls and lire gathers it back for saving. m_fiche is the record behind the boxes, while
 * m_origine is the state against which the user's changes are measured. Meter amounts go from
 * afficherConsommations through m_montants and Affiche_prix_total into m_prestations, which
 * Calcul_avantage_nature reads, so those steps must run in that order. A LogeraError raised under
 * traite ends in a message box instead of leaving the handler.
 */
#include "personnel.h"

#include "benefits/affichageconsommations.h"
#include "benefits/donneesreference.h"
#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/moneyformat.h"
#include "common/session.h"
#include "common/ui/decimalentry.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/saisiedate.h"
#include "db/dbvalues.h"
#include "db/sql.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

namespace {

const QString Module = QStringLiteral("Personnel");

void erreur(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, Module);
}

// Runs a handler; its error goes to the standard box under its name.
template <typename F> bool traite(const QString& procedure, F action) {
    // Only LogeraError is caught here; another exception type passes through to the caller. The
    // result tells callers such as afficherConsommations whether the action ran to its end, so an
    // action that returns early still counts as a success.
    try {
        action();
        return true;
    } catch (const LogeraError& e) {
        erreur(e, procedure);
        return false;
    }
}

double nombre(const QVariant& v) {
    return ValeursBase::nombre(v);
}

// A box's value for the record: what the user typed when the box was
// edited, otherwise the stored value unchanged.
QVariant valeurBoite(const QLineEdit* b, const QVariant& stocke, const QString& champ) {
    // QLineEdit clears its modified flag on setText and sets it when the user edits, so a box
    // filled by afficher gives back the stored value and not its rounded display. A surface stored
    // as 45.678 is shown with two decimals, yet 45.678 is what gets saved unless the user types in
    // the box.
    if (!b->isModified())
        return stocke;
    return AffichageConsommations::lire(b->text(), champ);
}

// Selects the entry whose item data equals the code. No code, or a code that is not in the list,
// gives index -1, which codeChoisi reads back as no value.
void choisirCode(QComboBox* liste, const std::optional<qint64>& code) {
    liste->setCurrentIndex(code ? liste->findData(QVariant::fromValue(*code)) : -1);
}
std::optional<qint64> codeChoisi(const QComboBox* liste) {
    // Without this test an empty selection would turn into code 0, because an invalid QVariant
    // converts to 0.
    if (liste->currentIndex() < 0)
        return std::nullopt;
    return liste->currentData().toLongLong();
}

} // namespace

// m_c is built in the initializer list, so the controls exist before the body fills and connects
// them. The signals are connected after the lists and tabs are filled, which keeps the handlers
// from running during construction. No person is shown yet: that is left to Form_Activate.
Personnel::Personnel(const QSqlDatabase& db, std::function<void()> ouvrirRecherche, QWidget* parent)
    : QWidget(parent), m_db(db), m_ouvrirRecherche(std::move(ouvrirRecherche)),
      m_c(construireControlesPersonnel(this)) {
    setObjectName(QStringLiteral("Personnel"));
    setWindowTitle(QStringLiteral("Gestion du personnel"));
    traite(QStringLiteral("Form_Load"), [this] {
        chargerListes();
        appliquerConventions();
    });

    connect(m_c.Cmdadd, &QPushButton::clicked, this, &Personnel::Cmdadd_Click);
    connect(m_c.Enregistrer, &QPushButton::clicked, this, &Personnel::Enregistrer_Click);
    connect(m_c.Supprimer, &QPushButton::clicked, this, &Personnel::Supprimer_Click);
    connect(m_c.Autre, &QPushButton::clicked, this, &Personnel::Autre_Click);
    connect(m_c.Fermer, &QPushButton::clicked, this, &Personnel::Fermer_Click);
    connect(m_c.Actualiser, &QPushButton::clicked, this, &Personnel::Actualiser_Click);
    connect(m_c.Recalcul_avantage, &QPushButton::clicked, this,
            &Personnel::Recalcul_avantage_Click);
    fermerAvecEchap(this, [this] { Fermer_Click(); });
    connect(m_c.SSTab1, &QTabWidget::currentChanged, this, &Personnel::SSTab1_Click);
    // The period's dates go to the record as soon as they change.
    connect(m_c.Date_debut, &SaisieDate::dateChanged, this,
            [this](const QDate& d) { m_fiche.debut = d; });
    connect(m_c.Date_fin, &SaisieDate::dateChanged, this,
            [this](const QDate& d) { m_fiche.fin = d; });
    // Both room lists show the same column.
    connect(m_c.Combo, &QComboBox::currentIndexChanged, m_c.Combo2, &QComboBox::setCurrentIndex);
    // The two connections do not loop for ever: setCurrentIndex emits currentIndexChanged only
    // when the index really changes, so the echo from the second list stops at the first.
    connect(m_c.Combo2, &QComboBox::currentIndexChanged, m_c.Combo, &QComboBox::setCurrentIndex);
    for (int i = 0; i < 6; ++i) {
        // The index i is the calculation mode itself, 0 to 5. The total is refreshed inside
        // traite, so the mode is recorded even when the box of other services holds text that
        // cannot be read. The signal is clicked, not toggled, so setChecked in afficher does not
        // come through here.
        connect(m_c.Option1[i], &QRadioButton::clicked, this, [this, i] {
            traite(QStringLiteral("Option1_Click"), [this] { Affiche_prix_total(); });
            m_mode = i;
        });
    }
}

// Caps the preferred size when the window sits somewhere below a QMdiArea, and leaves it alone
// otherwise. With a viewport of 1000 x 700, a title bar of 24 and a frame of 4, the limit is 1000
// - 8 = 992 by 700 - 2 x 28 = 644.
QSize Personnel::sizeHint() const {
    QSize taille = QWidget::sizeHint();
    // Within the main window's work area, with the child window's frame
    // and one step of the cascade, so that the buttons stay in view.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // The direct parent is usually the sub-window and then the viewport, so the search climbs
        // until it meets the area itself.
        if (const auto* zone = qobject_cast<const QMdiArea*>(w)) {
            const int titre = style()->pixelMetric(QStyle::PM_TitleBarHeight);
            const int cadre = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
            // The height gives up the title bar and frame twice, once for the child window's own
            // decoration and once for the cascade step. The width gives up only the two side
            // frames.
            return taille.boundedTo(zone->viewport()->size() -
                                    QSize(2 * cadre, 2 * (titre + cadre)));
        }
    }
    return taille;
}

// Fills the two code lists and adapts captions to the Constantes row. The codes are stored as
// 64-bit item data, the type that choisirCode searches for. It appends without clearing, so a
// second call would double the entries.
void Personnel::chargerListes() {
    QSqlQuery e = Sql::executer(m_db, QStringLiteral("SELECT [Code établissement], Libelle FROM "
                                                     "Etablissement ORDER BY Libelle"));
    while (e.next())
        m_c.Etablissement->addItem(e.value(1).toString(), e.value(0).toLongLong());
    QSqlQuery g = Sql::executer(m_db, QStringLiteral("SELECT [Code grade], [Libellé emploi] FROM "
                                                     "Grade ORDER BY [Libellé emploi]"));
    while (g.next())
        m_c.Grade->addItem(g.value(1).toString(), g.value(0).toLongLong());

    QSqlQuery c = Sql::executer(m_db, QStringLiteral("Select * from Constantes"));
    // Without a row of constants the captions given by construireControlesPersonnel stay in place.
    if (!c.next())
        return;
    // The flag changes only the captions of the two index boxes; the fields they feed remain icc
    // and iccPrecedent.
    if (ValeursBase::booleen(c.value(QStringLiteral("Indice_revenu_loyer")))) {
        m_c.libelleIccPrecedent->setText(
            QStringLiteral("Indice de référence des loyers de l'année précedente"));
        m_c.libelleIcc->setText(
            QStringLiteral("Indice de référence des loyers de l'année en cours"));
    }
    if (ValeursBase::booleen(c.value(QStringLiteral("Chauffage_radiateur"))))
        m_c.libelleRadiateur->setText(QStringLiteral("Volume de l'appartement"));
    m_c.eau1.cadre->setTitle(c.value(QStringLiteral("Libelle_eau")).toString());
    m_c.eau2.cadre->setTitle(c.value(QStringLiteral("Libelle_eau_2")).toString());
    m_c.gaz.libelleConsommation->setText(QStringLiteral("Consommation en ") +
                                         c.value(QStringLiteral("Unite_gaz")).toString());
}

// Gives each numeric or text box its entry rules and hooks up the boxes whose change alters an
// amount. To be run once per window: each call adds its lambda connections again, and the
// recalculation would then run several times for one edit.
void Personnel::appliquerConventions() {
    const Session& s = Session::courante();
    using O = SaisieDecimale::Options;
    const QString zeroMonnaie = QStringLiteral("0,00 ") + s.Symbole_monnaie;
    // Four boxes always take a comma; the others the session's separator.
    for (QLineEdit* b : {m_c.Vlb, m_c.Salaire_annuel})
        SaisieDecimale::appliquer(b, O{SaisieDecimale::Separateur::Virgule, true, zeroMonnaie});
    for (QLineEdit* b : {m_c.Abattement, m_c.Surface})
        SaisieDecimale::appliquer(b, O{SaisieDecimale::Separateur::Virgule, true, QString()});
    for (QLineEdit* b : {m_c.Loyer, m_c.Charge, m_c.Garage})
        SaisieDecimale::appliquer(
            b, O{SaisieDecimale::Separateur::Session, true, s.formatMonnaie3(0)});
    for (QLineEdit* b : {m_c.Icc, m_c.Icc_precedent, m_c.Radiateur})
        SaisieDecimale::appliquer(
            b, O{SaisieDecimale::Separateur::Session, true, QStringLiteral("0")});
    for (QLineEdit* b : {m_c.Nom, m_c.Prenom, m_c.Insee, m_c.Numero_appartement, m_c.Text4,
                         m_c.Text5, m_c.Text3, m_c.Text6})
        SaisieDecimale::appliquer(b, O{SaisieDecimale::Separateur::Session, true, QString()});
    // Meter boxes: an emptied box counts 0 and the amounts follow.
    for (BlocCompteur* m : {&m_c.edf, &m_c.edfHc, &m_c.gaz, &m_c.eau1, &m_c.eau2}) {
        for (QLineEdit* b : {m->ancien, m->nouvel, m->prix}) {
            SaisieDecimale::appliquer(
                b, O{SaisieDecimale::Separateur::Session, true, QStringLiteral("0")});
            // The box pointer is captured by value because the loop variable is gone by the time
            // the signal fires.
            connect(b, &QLineEdit::editingFinished, this, [this, b] { compteurQuitte(b); });
        }
    }
    SaisieDecimale::appliquer(m_c.Autres_prestations,
                              O{SaisieDecimale::Separateur::Session, true, QStringLiteral("0")});
    // This box belongs to no meter, so only the total is recomputed. A refusal is remembered as
    // for the meter boxes, so that a save started right afterwards does not report the same text
    // twice.
    connect(m_c.Autres_prestations, &QLineEdit::editingFinished, this, [this] {
        retenirSiRefusee(m_c.Autres_prestations,
                         traite(QStringLiteral("Autres_prestations_LostFocus"),
                                [this] { Affiche_prix_total(); }));
    });
}

// Puts a whole record on screen and makes it both the working record and the reference for
// changes. The setText calls clear the modified flags, so lire then takes the numeric values from
// m_fiche until the user edits a box. Callers that need another reference set m_origine after this
// call, as Nouvelle_personne and enregistrer do.
void Personnel::afficher(const FichePersonne& f) {
    const Session& s = Session::courante();
    m_fiche = f;
    m_origine = f;
    m_c.code_personnel->setText(f.code ? QString::number(*f.code) : QString());
    m_c.Civilite->setCurrentText(f.civilite);
    m_c.Prenom->setText(f.prenom);
    m_c.Nom->setText(f.nom);
    m_c.Insee->setText(f.insee);
    choisirCode(m_c.Etablissement, f.etablissement);
    choisirCode(m_c.Grade, f.grade);
    // findText gives -1 for an employer that is not in the list; max turns that into 0, so the
    // first entry is shown instead of an empty box.
    m_c.Cb_Employeur->setCurrentIndex(std::max(0, m_c.Cb_Employeur->findText(f.rattachement)));
    // An abattement that is null shows as an empty box rather than as 0, and lire returns the null
    // unchanged because the box is not modified.
    m_c.Abattement->setText(f.abattement.isNull() ? QString()
                                                  : s.formatNombre(nombre(f.abattement)));
    m_c.Numero_appartement->setText(f.numeroAppartement);
    m_c.Surface->setText(
        formaterNombre(nombre(f.surface), QStringLiteral("#0.00"), s.Separateur_decimal));
    // The entries start at 1 room, so 3 rooms is index 2. No value gives -1, an empty selection.
    m_c.Combo->setCurrentIndex(f.nombrePiece ? *f.nombrePiece - 1 : -1);
    m_c.Combo2->setCurrentIndex(m_c.Combo->currentIndex());
    m_c.Text1->setText(f.secondLocataire);
    m_c.Text4->setText(f.adresse);
    m_c.Text5->setText(f.complement);
    m_c.Text3->setText(f.codePostal);
    m_c.Text6->setText(f.ville);
    m_c.Date_debut->setDate(f.debut);
    m_c.Date_fin->setDate(f.fin);
    m_c.Date_entree_lieux->setDate(f.dateEntree);
    m_c.DTPicker1->setDate(f.dateDerogation);
    // Codes 1 and 2 map to entries 0 and 1. Another code selects nothing, and lire then leaves the
    // stored code as it is.
    m_c.Type_chauffage->setCurrentIndex(
        f.codeChauffage == 1 || f.codeChauffage == 2 ? f.codeChauffage - 1 : -1);
    m_c.Radiateur->setText(s.formatNombre(nombre(f.radiateur)));
    m_c.Loyer->setText(s.formatMonnaie3(nombre(f.loyer)));
    m_c.Charge->setText(s.formatMonnaie3(nombre(f.charge)));
    m_c.Garage->setText(s.formatMonnaie3(nombre(f.garage)));
    m_c.Icc_precedent->setText(s.formatNombre(nombre(f.iccPrecedent)));
    m_c.Icc->setText(s.formatNombre(nombre(f.icc)));
    m_c.Soumis_teom->setChecked(f.soumisTeom);
    m_c.Commentaire->setPlainText(f.commentaire);

    m_c.Vlb->setText(s.formatMonnaie3(nombre(f.valeurLocative)));
    // The bracket is numbered from 1 and the list from 0. Bracket 0 gives index -1, which lire
    // turns back into 0.
    m_c.Tranche_salaire->setCurrentIndex(f.trancheSalaire - 1);
    m_c.Salaire_annuel->setText(s.formatMonnaie(nombre(f.salaire)));
    // A mode outside 0 to 5 falls back to 0, since m_mode is used as the index into Option1 on the
    // next line.
    m_mode = f.typeCalcul >= 0 && f.typeCalcul <= 5 ? f.typeCalcul : 0;
    m_c.Option1[m_mode]->setChecked(true);

    using namespace AffichageConsommations;
    const Releves& r = f.releves;
    // Pairs each meter block with its old index, new index and price, so that one loop fills all
    // five. Consumption and amounts are not set here; they are computed by afficherConsommations
    // from the texts.
    const std::pair<BlocCompteur*, std::array<double, 3>> compteurs[] = {
        {&m_c.edf, {r.edfAncien, r.edfNouvel, nombre(f.prixEdf)}},
        {&m_c.edfHc, {r.edfHcAncien, r.edfHcNouvel, nombre(f.prixEdfHc)}},
        {&m_c.gaz, {r.gazAncien, r.gazNouvel, nombre(f.prixGaz)}},
        {&m_c.eau1, {r.eau1Ancien, r.eau1Nouvel, nombre(f.prixEau)}},
        {&m_c.eau2, {r.eau2Ancien, r.eau2Nouvel, nombre(f.prixEau2)}},
    };
    for (const auto& [m, v] : compteurs) {
        m->ancien->setText(texteIndex(v[0]));
        m->nouvel->setText(texteIndex(v[1]));
        m->prix->setText(textePrix(v[2]));
    }
    m_c.Autres_prestations->setText(s.formatMonnaie(nombre(f.autresPrestations)));
}

// Builds the record from the controls without changing the window's state. A numeric box that was
// edited and cannot be read throws out of AffichageConsommations::lire with the field's label, so
// callers must be ready for a LogeraError.
FichePersonne Personnel::lire() const {
    // Starting from m_fiche keeps the fields that have no control to read, such as code,
    // vlbProrata, attribut and redevance. Starting from an empty record would lose them on saving.
    FichePersonne f = m_fiche;
    f.civilite = m_c.Civilite->currentText();
    f.prenom = m_c.Prenom->text();
    f.nom = m_c.Nom->text();
    f.insee = m_c.Insee->text();
    f.etablissement = codeChoisi(m_c.Etablissement);
    f.grade = codeChoisi(m_c.Grade);
    f.rattachement = m_c.Cb_Employeur->currentText();
    f.abattement = valeurBoite(m_c.Abattement, m_fiche.abattement, QStringLiteral("Abattement"));
    f.numeroAppartement = m_c.Numero_appartement->text();
    f.surface = valeurBoite(m_c.Surface, m_fiche.surface, QStringLiteral("Surface"));
    // Either room list would do, as the two are kept on the same index. Index 2 gives 3 rooms, and
    // an empty selection gives no value rather than 0.
    f.nombrePiece = m_c.Combo2->currentIndex() >= 0
                        ? std::optional<int>(m_c.Combo2->currentIndex() + 1)
                        : std::nullopt;
    f.secondLocataire = m_c.Text1->text();
    f.adresse = m_c.Text4->text();
    f.complement = m_c.Text5->text();
    f.codePostal = m_c.Text3->text();
    f.ville = m_c.Text6->text();
    f.debut = m_c.Date_debut->date();
    f.fin = m_c.Date_fin->date();
    f.dateEntree = m_c.Date_entree_lieux->date();
    f.dateDerogation = m_c.DTPicker1->date();
    // No heating type chosen: the stored code stays, the allowance is 0.
    if (m_c.Type_chauffage->currentIndex() >= 0)
        f.codeChauffage = m_c.Type_chauffage->currentIndex() + 1;
    f.radiateur =
        valeurBoite(m_c.Radiateur, m_fiche.radiateur, QStringLiteral("Nombre de radiateurs"));
    f.loyer = valeurBoite(m_c.Loyer, m_fiche.loyer, QStringLiteral("Loyer"));
    f.charge = valeurBoite(m_c.Charge, m_fiche.charge, QStringLiteral("Provision sur charges"));
    f.garage = valeurBoite(m_c.Garage, m_fiche.garage, QStringLiteral("Loyer du garage"));
    f.iccPrecedent =
        valeurBoite(m_c.Icc_precedent, m_fiche.iccPrecedent, QStringLiteral("Indice précédent"));
    f.icc = valeurBoite(m_c.Icc, m_fiche.icc, QStringLiteral("Indice"));
    f.soumisTeom = m_c.Soumis_teom->isChecked();
    f.commentaire = m_c.Commentaire->toPlainText();
    f.valeurLocative =
        valeurBoite(m_c.Vlb, m_fiche.valeurLocative, QStringLiteral("Valeur locative brut"));
    f.trancheSalaire = m_c.Tranche_salaire->currentIndex() + 1;
    f.salaire = valeurBoite(m_c.Salaire_annuel, m_fiche.salaire, QStringLiteral("Salaire anuel"));
    // The mode is taken from m_mode, not from the radio buttons, so the handler of Option1 and
    // afficher must keep it up to date.
    f.typeCalcul = m_mode;
    f.autresPrestations = valeurBoite(m_c.Autres_prestations, m_fiche.autresPrestations,
                                      QStringLiteral("Autres prestations"));

    // The counterpart of valeurBoite for meter indexes, which the record holds as plain doubles.
    // An untouched box again returns the stored number, not its displayed text.
    auto index = [](const QLineEdit* b, double stocke, const char* champ) {
        return b->isModified() ? AffichageConsommations::lire(b->text(), QString::fromUtf8(champ))
                               : stocke;
    };
    Releves& r = f.releves;
    const Releves& s = m_fiche.releves;
    r.edfAncien = index(m_c.edf.ancien, s.edfAncien, "Electricité, ancien index");
    r.edfNouvel = index(m_c.edf.nouvel, s.edfNouvel, "Electricité, nouvel index");
    r.edfHcAncien = index(m_c.edfHc.ancien, s.edfHcAncien, "Heures creuses, ancien index");
    r.edfHcNouvel = index(m_c.edfHc.nouvel, s.edfHcNouvel, "Heures creuses, nouvel index");
    r.gazAncien = index(m_c.gaz.ancien, s.gazAncien, "Gaz, ancien index");
    r.gazNouvel = index(m_c.gaz.nouvel, s.gazNouvel, "Gaz, nouvel index");
    r.eau1Ancien = index(m_c.eau1.ancien, s.eau1Ancien, "Eau, ancien index");
    r.eau1Nouvel = index(m_c.eau1.nouvel, s.eau1Nouvel, "Eau, nouvel index");
    r.eau2Ancien = index(m_c.eau2.ancien, s.eau2Ancien, "Eau 2, ancien index");
    r.eau2Nouvel = index(m_c.eau2.nouvel, s.eau2Nouvel, "Eau 2, nouvel index");
    f.prixEdf = valeurBoite(m_c.edf.prix, m_fiche.prixEdf,
                            QStringLiteral("Prix unitaire de l'électricité"));
    f.prixEdfHc = valeurBoite(m_c.edfHc.prix, m_fiche.prixEdfHc,
                              QStringLiteral("Prix unitaire heures creuses"));
    f.prixGaz = valeurBoite(m_c.gaz.prix, m_fiche.prixGaz, QStringLiteral("Prix unitaire du gaz"));
    f.prixEau =
        valeurBoite(m_c.eau1.prix, m_fiche.prixEau, QStringLiteral("Prix unitaire de l'eau"));
    f.prixEau2 =
        valeurBoite(m_c.eau2.prix, m_fiche.prixEau2, QStringLiteral("Prix unitaire de l'eau 2"));
    return f;
}

// Brings the window in line with Personne_courante, which holds either the word Ajout or a
// person's code. Running it again for the person already shown reloads nothing and only resets the
// focus and the title.
void Personnel::Form_Activate() {
    traite(QStringLiteral("Form_Activate"), [this] {
        const QVariant courante = Session::courante().Personne_courante;
        if (courante.toString() == QLatin1String("Ajout")) {
            // A creation already under way is left alone, otherwise coming back to the window
            // would wipe what was typed.
            if (!m_nouveau)
                Nouvelle_personne();
        } else if (!m_fiche.code || *m_fiche.code != courante.toLongLong() || m_nouveau) {
            // The record is reloaded when none with a code is shown, when the code differs, or
            // when a creation is being abandoned for an existing person. The flag is lowered
            // first, so the window counts as leaving creation from here on.
            m_nouveau = false;
            afficher(FichesPersonnel::charger(m_db, courante.toLongLong()));
            setWindowTitle(
                QStringLiteral("Gestion du personnel - %1 %2").arg(m_fiche.nom, m_fiche.prenom));
            // Tabs 1 and 2 may have been disabled by a creation; a stored person has all three.
            for (int i = 1; i < 3; ++i)
                m_c.SSTab1->setTabEnabled(i, true);
            m_c.SSTab1->setCurrentIndex(0);
        }
        m_c.Civilite->setFocus();
    });
    // Inside an MDI area the visible title belongs to the sub-window, so it is copied there by
    // hand after each change.
    if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sousFenetre->setWindowTitle(windowTitle());
}

// Shows a blank record for the current year and switches to creation. The consumption and benefit
// tabs are closed until the person has been saved, because both work from a stored record.
void Personnel::Nouvelle_personne() {
    traite(QStringLiteral("Nouvelle_personne"), [this] {
        FichePersonne f = FichesPersonnel::nouvelle(Session::courante().annee_en_cours);
        afficher(f);
        setWindowTitle(QStringLiteral("Ajout d'une nouvelle personne"));
        m_c.SSTab1->setCurrentIndex(0);
        for (int i = 1; i < 3; ++i)
            m_c.SSTab1->setTabEnabled(i, false);
        m_nouveau = true;
        // These texts change only the display. As setText leaves the boxes unmodified, lire still
        // returns the values of the new record for them until the user types.
        m_c.Vlb->setText(QStringLiteral("0,00 ") + Session::courante().Symbole_monnaie);
        for (QLineEdit* b : {m_c.Loyer, m_c.Charge, m_c.Garage, m_c.Radiateur})
            b->setText(QStringLiteral("0"));
        m_c.Tranche_salaire->setCurrentIndex(0);
        m_c.Combo->setCurrentIndex(-1);
        m_c.Civilite->setCurrentIndex(1);
        m_c.Civilite->setFocus();
        // What the user changes is measured from the creation as shown.
        m_origine = lire();
    });
    if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sousFenetre->setWindowTitle(windowTitle());
}

void Personnel::Cmdadd_Click() {
    if (m_nouveau) {
        ::afficher(
            {Message::Icone::Information,
             Message::Boutons::Ok,
             QStringLiteral("Attention"),
             QStringLiteral("Vou ne pouvez pas créer une nouvelle personne, vous êtes déjà en "
                            "création."),
             {}});
        return;
    }
    // The session is switched to Ajout as well, so that a later Form_Activate keeps the creation
    // instead of loading the previous person over it.
    Session::courante().Personne_courante = QStringLiteral("Ajout");
    Nouvelle_personne();
}

// Saves the window and tells whether the record was really stored; closeEvent and
// Recalcul_avantage_Click depend on that answer. It returns false for a refused entry, an
// impossible date, an error, or a conflict that the user did not settle by overwriting.
bool Personnel::Enregistrer_Click() {
    if (saisieDejaRefusee() || !datesPossibles())
        return false;
    // Override cursors are stacked in Qt, so each set needs its restore. Where a message
    // interrupts the save, the cursor is restored before it and set again after it, which leaves
    // exactly one to remove at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    traite(QStringLiteral("Enregistrer_Click"), [this, &ok] {
        FichePersonne f = lire();
        // Read before the save, because enregistrer receives the record by reference and the code
        // is expected to be filled in afterwards.
        const bool creation = !f.code;
        if (!enregistrer(f))
            return;
        // Set as soon as the data is stored: what follows only refreshes the window, and an error
        // there must not make the caller believe that the save failed.
        ok = true;
        // Replaces Ajout after a creation, so the next Form_Activate recognises the person shown
        // and does not start another creation.
        Session::courante().Personne_courante = *f.code;
        // Actualiser_Click needs the code in m_fiche, which a new person has only since this save.
        m_fiche = f;
        if (creation) {
            m_nouveau = false;
            QApplication::restoreOverrideCursor();
            ::afficher(information(
                QStringLiteral("Création réussie"),
                QStringLiteral("La création de la personne s'est déroulée avec succès.")));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            for (int i = 1; i < 3; ++i)
                m_c.SSTab1->setTabEnabled(i, true);
        }
        // Reading the record back renews m_origine too. Without it the changes just saved would
        // still count as unsaved when the window closes.
        Actualiser_Click();
        setWindowTitle(
            QStringLiteral("Gestion du personnel - %1 %2").arg(m_fiche.nom, m_fiche.prenom));
        if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sousFenetre->setWindowTitle(windowTitle());
    });
    QApplication::restoreOverrideCursor();
    return ok;
}

// Compares with m_origine through the engine and settles a concurrent change with the user. Yes
// saves again with the last argument true, No shows the merged record and saves nothing, Cancel
// leaves the window as it was. Errors other than the conflict go on to the caller's traite.
bool Personnel::enregistrer(FichePersonne& f) {
    try {
        FichesPersonnel::enregistrer(m_db, f, m_origine);
        return true;
    } catch (const ModificationConcurrente& conflit) {
        // The wait cursor set by Enregistrer_Click is lifted while the question is open and put
        // back straight after it, whatever the answer.
        QApplication::restoreOverrideCursor();
        const Message::Reponse reponse = ::afficher(questionAnnulable(
            QStringLiteral("Fiche modifiée par ailleurs"),
            QStringLiteral("Depuis l'ouverture de cette fiche, ces valeurs ont été modifiées par "
                           "ailleurs : %1.\n\nOui : enregistrer les valeurs de cette fenêtre.\n"
                           "Non : reprendre les valeurs enregistrées, sans rien enregistrer (vos "
                           "autres saisies sont gardées).\nAnnuler : ne rien faire.")
                .arg(conflit.champs.join(QStringLiteral(", ")))));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (reponse == Message::Reponse::Oui) {
            FichesPersonnel::enregistrer(m_db, f, m_origine, true);
            return true;
        }
        if (reponse == Message::Reponse::Non) {
            // The order matters: afficher makes the merged record its own reference, and the next
            // line replaces that reference with the record stored meanwhile. The user's remaining
            // entries therefore still differ from m_origine and count as unsaved.
            afficher(conflit.reprise);
            m_origine = conflit.enregistree;
        }
        return false;
    }
}

// Reloads the person from the database over whatever the boxes hold. During a creation there is no
// code, so it does nothing.
void Personnel::Actualiser_Click() {
    traite(QStringLiteral("Actualiser_Click"), [this] {
        if (m_fiche.code)
            afficher(FichesPersonnel::charger(m_db, *m_fiche.code));
    });
}

// Checks before asking: the last person cannot be deleted, and refusSuppression may give a reason
// to refuse, an empty text meaning none. The user is asked for confirmation only once both checks
// have passed.
void Personnel::Supprimer_Click() {
    traite(QStringLiteral("Supprimer_Click"), [this] {
        if (FichesPersonnel::nombrePersonnes(m_db) <= 1) {
            ::afficher(
                information(QStringLiteral("Suppression de personne"),
                            QStringLiteral("Vous ne pouvez pas supprimer cette personne, car c'est "
                                           "la dernière personne du logiciel. Pour la supprimer, "
                                           "créer d'abord une autre personne.")));
            return;
        }
        const QString refus =
            m_fiche.code ? FichesPersonnel::refusSuppression(m_db, *m_fiche.code) : QString();
        if (!refus.isEmpty()) {
            ::afficher(information(QStringLiteral("Suppression de personne"), refus));
            return;
        }
        if (::afficher(
                question(QStringLiteral("Confirmation de suppression"),
                         QStringLiteral("Etes vous sur de vouloir supprimer cette personne ?"))) !=
            Message::Reponse::Oui)
            return;
        // A creation not yet saved has nothing stored: it is simply dropped.
        if (m_fiche.code)
            FichesPersonnel::supprimer(m_db, *m_fiche.code);
        ::afficher(information(QStringLiteral("Confirmation de suppression"),
                               QStringLiteral("La personne a bien été supprimée.")));
        m_nouveau = false;
        // Must be set before fermer, since closeEvent would otherwise compare the boxes of a
        // deleted person and offer to save them.
        m_supprimee = true;
        fermer();
    });
}

// The search opens only if the window agreed to close; a user who calls the closing off stays on
// this record.
void Personnel::Autre_Click() {
    if (fermerFenetre(this))
        m_ouvrirRecherche();
}

void Personnel::Fermer_Click() {
    fermer();
}

void Personnel::fermer() {
    fermerFenetre(this);
}

// Rebuilds the record from the controls and compares it with m_origine, so a value typed and then
// put back can count as unchanged.
bool Personnel::modifiee() const {
    try {
        return !FichesPersonnel::champsModifies(lire(), m_origine).isEmpty();
    } catch (const LogeraError&) {
        return true; // a box holds text that is not a number: typed, not saved
    }
}

// Unsaved changes are not dropped silently: closing asks whether to save
// them, and may be called off.
void Personnel::closeEvent(QCloseEvent* evenement) {
    const QString qui = m_nouveau ? QStringLiteral("de la nouvelle personne")
                                  : QStringLiteral("de %1 %2").arg(m_fiche.nom, m_fiche.prenom);
    const QString texte = QStringLiteral("Les modifications de la fiche %1 n'ont pas été "
                                         "enregistrées. Voulez-vous les enregistrer ?")
                              .arg(qui.trimmed());
    // The deleted flag is tested first, which spares reading the boxes altogether. The save is
    // handed over as a function, and its result tells the question whether the closing may go on.
    if (fermetureApresQuestion(!m_supprimee && modifiee(), QStringLiteral("Gestion du personnel"),
                               texte, [this] { return Enregistrer_Click(); }))
        evenement->accept();
    else
        evenement->ignore();
}

// The save comes first because the simulation takes vlbProrata, attribut and redevance from
// m_fiche, which the save reloads. The meter amounts are then recomputed to renew m_prestations
// before it is used.
void Personnel::Recalcul_avantage_Click() {
    if (!Enregistrer_Click())
        return;
    traite(QStringLiteral("Recalcul_avantage_Click"), [this] {
        afficherConsommations();
        Calcul_avantage_nature();
    });
}

// Tab 0 needs no calculation. Tabs 1 and 2 both refresh the meters, and tab 2 then goes on to the
// simulation; if a box cannot be read, neither the focus change nor the simulation takes place.
void Personnel::SSTab1_Click(int onglet) {
    traite(QStringLiteral("SSTab1_Click"), [this, onglet] {
        if (onglet == 0) {
            m_c.Civilite->setFocus();
            return;
        }
        // When energy is shared, the unit prices can be read here but not typed.
        const bool communs = Session::courante().nrj_commune;
        for (BlocCompteur* m : {&m_c.edf, &m_c.edfHc, &m_c.gaz, &m_c.eau1, &m_c.eau2})
            m->prix->setReadOnly(communs);
        if (!afficherConsommations())
            return;
        if (onglet == 1)
            m_c.edf.ancien->setFocus();
        else
            Calcul_avantage_nature();
    });
}

// The consumption and amount of each meter, then the totals; false when a
// box holds text that is not a number (its meter keeps its previous display).
bool Personnel::afficherConsommations() {
    using namespace AffichageConsommations;
    const Session& s = Session::courante();
    const std::pair<BlocCompteur*, const char*> compteurs[] = {
        {&m_c.edf, "Affiche_consommation_prix_edf"},
        {&m_c.edfHc, "Affiche_consommation_prix_edf_hc"},
        {&m_c.gaz, "Affiche_consommation_prix_gaz"},
        {&m_c.eau1, "Affiche_consommation_prix_eau"},
        {&m_c.eau2, "Affiche_consommation_prix_eau"},
    };
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        BlocCompteur* m = compteurs[i].first;
        // The call stands to the right of &=, so each meter is processed even after one has
        // failed, and each failure is reported under its own name.
        ok &= traite(QString::fromLatin1(compteurs[i].second), [&] {
            const double c = consommation(
                AffichageConsommations::lire(m->ancien->text(), QStringLiteral("Ancien index")),
                AffichageConsommations::lire(m->nouvel->text(), QStringLiteral("Nouvel index")));
            // Everything that can fail on bad text is read before the first display is changed. A
            // failing meter therefore keeps its consumption, its amount and its entry in
            // m_montants together.
            const double montantCompteur = montant(c, m->prix->text());
            m->consommation->setText(texteConsommation(c));
            // Water amounts always show the currency.
            m->montant->setText(i >= 3 ? s.formatMonnaie3(montantCompteur)
                                       : texteMontant(montantCompteur, s.Affichage_euro));
            m_montants[i] = montantCompteur;
        });
    }
    ok &= traite(QStringLiteral("Affiche_prix_total"), [this] { Affiche_prix_total(); });
    return ok;
}

// Adds up the amounts already in m_montants; it does not reread the meters. With 100 and 50 for
// electricity, 30 for gas, 20 and 10 for water and 5 for other services, the electricity total is
// 150 and the full total 215.
void Personnel::Affiche_prix_total() {
    const Session& s = Session::courante();
    m_c.totalElectricite->setText(s.formatMonnaie3(m_montants[0] + m_montants[1]));
    const double autres = AffichageConsommations::lire(m_c.Autres_prestations->text(),
                                                       QStringLiteral("Autres prestations"));
    double total = autres;
    for (double m : m_montants)
        total += m;
    m_c.Prix_total->setText(s.formatMonnaie3(total));
    // Written last, so an unreadable box of other services leaves the previous total in place for
    // the simulation.
    m_prestations = static_cast<float>(total);
}

// All meters are recomputed, not just the one that was left, so the result also depends on the
// other boxes. The object name given at construction makes the procedure name, for instance
// Edf_ancien_index_LostFocus.
void Personnel::compteurQuitte(QLineEdit* boite) {
    bool ok = false;
    traite(boite->objectName() + QStringLiteral("_LostFocus"),
           [this, &ok] { ok = afficherConsommations(); });
    retenirSiRefusee(boite, ok);
}

// Keeps the box together with its text at the time of the refusal; an accepted entry clears both.
// Only the latest refusal is remembered.
void Personnel::retenirSiRefusee(QLineEdit* boite, bool acceptee) {
    m_refusee = acceptee ? nullptr : boite;
    m_texteRefuse = acceptee ? QString() : boite->text();
}

bool Personnel::saisieDejaRefusee() {
    // If the text has changed since the refusal, the old message no longer applies and the save
    // goes on to read the box again.
    if (!m_refusee || m_refusee->text() != m_texteRefuse)
        return false;
    // The user was told when leaving the box: back to it, without a second
    // message.
    m_refusee->setFocus();
    m_refusee->selectAll();
    return true;
}

bool Personnel::datesPossibles() {
    // A date typed in the box that still has the focus is taken, or refused
    // as on leaving the box.
    for (SaisieDate* d : {m_c.Date_debut, m_c.Date_fin, m_c.Date_entree_lieux, m_c.DTPicker1}) {
        // Stops at the first date that is refused, so the user deals with one box at a time.
        if (!d->valider())
            return false;
    }
    return true;
}

// Fills the five simulated amounts. The dates, rooms and salary bracket come from the controls,
// the other inputs from m_fiche and m_prestations, so the meters must have been totalled
// beforehand.
void Personnel::Calcul_avantage_nature() {
    traite(QStringLiteral("Calcul_avantage_nature "), [this] {
        const DonneesReference ref = DonneesReference::charger(m_db);
        Declarations::EntreesSimulation e;
        e.vlbProrata = m_fiche.vlbProrata;
        e.attribut = m_fiche.attribut;
        e.redevance = m_fiche.redevance;
        e.prestations = m_prestations;
        e.debut = m_c.Date_debut->date();
        e.fin = m_c.Date_fin->date();
        // With no room count selected the index is -1 and the simulation receives 0 rooms; the
        // bracket on the next line works the same way.
        e.pieces = m_c.Combo2->currentIndex() + 1;
        e.tranche = m_c.Tranche_salaire->currentIndex() + 1;
        const Declarations::MontantsAvantage a = Declarations::montantsAvantage(ref, e);
        const double montants[5] = {a.mode1, a.mode2, static_cast<float>(a.mode3),
                                    static_cast<float>(a.mode4), a.mode5};
        // Position 0 holds mode 1, because mode 0 calculates nothing and has no amount to show.
        for (int i = 0; i < 5; ++i)
            m_c.Montant[i]->setText(Session::courante().formatMonnaie(montants[i]));
    });
}
