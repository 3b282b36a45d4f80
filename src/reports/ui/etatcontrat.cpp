/*
 * Asks for the dates and the person of a contract printout, then hands a report number, a
 * selection formula and the dates to a callable. The constructor builds the boxes for the genre
 * and fills the list from the staff table; "OK" checks the dates, gets the person's code back from
 * the chosen text and calls the callable. The genre decides the query, the report number and
 * whether there is a proposal date, so these must change together.
 */
#include "etatcontrat.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/saisiedate.h"
#include "db/sql.h"
#include "invoicing/recherchecode.h"
#include "reports/formulesimpression.h"
#include "reports/ui/cadresimpression.h"
#include "reports/ui/impression.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date box set to today, in its frame.
SaisieDate* cadreDate(QVBoxLayout* disposition, const QString& titre, const QString& nom) {
    // Created without a parent; the frame takes ownership when the box is placed in it.
    auto* date = new SaisieDate;
    date->setObjectName(nom);
    date->setDate(QDate::currentDate());
    CadresImpression::placerDansUnCadre(disposition, titre, date);
    return date;
}

} // namespace

EtatContrat::EtatContrat(Genre genre, const QSqlDatabase& db, QWidget* parent, Imprimer imprimer)
    : QDialog(parent), m_genre(genre), m_db(db), m_imprimer(std::move(imprimer)) {
    // An empty callable means the real report. The database handle is captured by value, so the
    // lambda does not depend on the constructor's argument, and the dialog comes in as a parameter
    // to be the preview's parent.
    if (!m_imprimer)
        m_imprimer = [db](EtatContrat& d, int numero, const QString& formule,
                          const Etats::DatesContrat& dates) {
            Impression(&d, db, numero, formule, dates);
        };
    const bool concession = genre == Genre::Concession;
    setObjectName(concession ? QStringLiteral("Etat_contrat_cnas")
                             : QStringLiteral("Etat_contrat_cop"));
    setWindowTitle(concession ? QStringLiteral("Impression du contrat de concession")
                              : QStringLiteral("Impression des conventions d'occupation précaire"));
    setModal(true);
    auto* disposition = new QVBoxLayout(this);
    // For the occupancy agreements m_proposition stays null, and OKButton_Click tests it before
    // each use.
    if (concession)
        m_proposition = cadreDate(disposition, QStringLiteral("Date de la proposition"),
                                  QStringLiteral("Date_proposition"));
    m_conseil = cadreDate(disposition, QStringLiteral("Date du conseil d'administration"),
                          QStringLiteral("Date_conseil"));
    m_personnes = CadresImpression::liste(QStringLiteral("Liste_personnel"));
    CadresImpression::placerDansUnCadre(disposition, QStringLiteral("Personnes concernées"),
                                        m_personnes);
    connect(CadresImpression::boutonsOkAnnuler(this, disposition), &QPushButton::clicked, this,
            &EtatContrat::OKButton_Click);

    Form_Load();
}

// "Tout le monde (0)" first, then each person the contract concerns as
// "Nom Prénom (code)", in the order the base gives them.
void EtatContrat::Form_Load() {
    // Added before the query, so the list still has an entry to select when the read fails.
    m_personnes->addItem(QStringLiteral("Tout le monde (0)"));
    try {
        QSqlQuery q = Sql::executer(
            m_db, m_genre == Genre::Concession
                      ? QStringLiteral("SELECT [Code personnel], Nom, Prénom FROM Personnel WHERE "
                                       "Personnel.Attribut >0;")
                      : QStringLiteral("SELECT [Code personnel], Nom, Prénom FROM Personnel WHERE "
                                       "Personnel.Attribut =0;"));
        while (Sql::suivant(q))
            m_personnes->addItem(
                QStringLiteral("%1 %2 (%3)")
                    .arg(q.value(1).toString(), q.value(2).toString(), q.value(0).toString()));
    } catch (const LogeraError& e) {
        // A failed read is reported and the dialog still opens, with the entries added up to then.
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"),
                               objectName());
    }
    m_personnes->setCurrentIndex(0);
}

// The board date is checked first; if it is refused, the proposal date is not checked and nothing
// is printed.
void EtatContrat::OKButton_Click() {
    // A date still being typed is taken, or refused before anything prints.
    if (!m_conseil->valider() || (m_proposition && !m_proposition->valider()))
        return;
    const int numero = m_genre == Genre::Concession ? 17 : 20;
    // The code comes from the entry's text, so the "(code)" ending written by Form_Load has to
    // stay in step with recherche_code. A result that is not a number becomes 0, the code shown
    // for everyone.
    const qint64 code = Facturation::recherche_code(m_personnes->currentText()).toLongLong();
    Etats::DatesContrat dates;
    dates.conseil = m_conseil->date();
    if (m_proposition)
        dates.proposition = m_proposition->date();
    m_imprimer(*this, numero, FormulesImpression::contrat(numero, code), dates);
}
