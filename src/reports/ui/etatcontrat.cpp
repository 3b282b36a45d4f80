#include "etatcontrat.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "db/sql.h"
#include "invoicing/recherchecode.h"
#include "reports/formulesimpression.h"
#include "reports/ui/cadresimpression.h"
#include "reports/ui/impression.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date picker set to today, in its frame.
QDateEdit* cadreDate(QVBoxLayout* disposition, const QString& titre, const QString& nom) {
    auto* date = new QDateEdit(QDate::currentDate());
    date->setObjectName(nom);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CadresImpression::placerDansUnCadre(disposition, titre, date);
    return date;
}

} // namespace

EtatContrat::EtatContrat(Genre genre, const QSqlDatabase& db, QWidget* parent)
    : QDialog(parent), m_genre(genre), m_db(db) {
    const bool concession = genre == Genre::Concession;
    setObjectName(concession ? QStringLiteral("Etat_contrat_cnas")
                             : QStringLiteral("Etat_contrat_cop"));
    setWindowTitle(concession ? QStringLiteral("Impression du contrat de concession")
                              : QStringLiteral("Impression des conventions d'occupation précaire"));
    setModal(true);
    auto* disposition = new QVBoxLayout(this);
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
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("Form_Load"),
                               objectName());
    }
    m_personnes->setCurrentIndex(0);
}

void EtatContrat::OKButton_Click() {
    const int numero = m_genre == Genre::Concession ? 17 : 20;
    const qint64 code = Facturation::recherche_code(m_personnes->currentText()).toLongLong();
    Etats::DatesContrat dates;
    dates.conseil = m_conseil->date();
    if (m_proposition)
        dates.proposition = m_proposition->date();
    Impression(this, m_db, numero, FormulesImpression::contrat(numero, code), dates);
}
