#include "relancesimpayes.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "common/ui/exportgrille.h"
#include "common/ui/fenetreenfant.h"
#include "common/ui/saisiedate.h"
#include "invoicing/impayes.h"
#include "reports/tableetats.h"
#include "reports/ui/impression.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString Module = QStringLiteral("Relances_impayes");
const QString Titre = QStringLiteral("Relances des impayés");

} // namespace

QSize Relances_impayes::sizeHint() const {
    return QSize(960, 560);
}

Relances_impayes::Relances_impayes(const QSqlDatabase& db, QWidget* parent)
    : QWidget(parent), m_db(db) {
    setObjectName(Module);
    setWindowTitle(Titre);

    auto* libelleDate = new QLabel(QStringLiteral("Situation au :"), this);
    m_date = new SaisieDate(this);
    m_date->setObjectName(QStringLiteral("Date_situation"));
    m_date->setDate(QDate::currentDate());
    libelleDate->setBuddy(m_date);

    m_tri = new QSortFilterProxyModel(this);
    // Amounts sort as numbers and dates as dates, not as the text shown.
    m_tri->setSortRole(Qt::EditRole);
    m_grille = new QTableView(this);
    m_grille->setObjectName(QStringLiteral("Grille_relances"));
    m_grille->setModel(m_tri);
    ExportGrille::permettre(m_grille, Titre);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->setWordWrap(false);
    m_grille->verticalHeader()->hide();
    // Rows of one line of text, so that a dozen persons show above the chart.
    m_grille->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grille->horizontalHeader()->setStretchLastSection(true);
    // No column sorted at first: the lines stay in the order they are read
    // (by name) until the user clicks a header.
    m_grille->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grille->setSortingEnabled(true);

    m_barres = new QBarSet(QStringLiteral("Montant dû"));
    for (int t = 0; t < Impayes::NombreTranches; ++t)
        *m_barres << 0;
    auto* serie = new QBarSeries;
    serie->append(m_barres);
    auto* graphique = new QChart;
    graphique->setTitle(QStringLiteral("Montants dus par ancienneté"));
    graphique->addSeries(serie);
    graphique->legend()->hide();
    // The scale's figures grouped by thousands, as the grid's amounts are,
    // whatever the system's language.
    graphique->setLocale(QLocale(QLocale::French, QLocale::France));
    graphique->setLocalizeNumbers(true);
    auto* tranches = new QBarCategoryAxis(graphique);
    tranches->append({QStringLiteral("Non échu"), QStringLiteral("0-30"), QStringLiteral("31-60"),
                      QStringLiteral("61-90"), QStringLiteral("Plus de 90")});
    graphique->addAxis(tranches, Qt::AlignBottom);
    serie->attachAxis(tranches);
    auto* montants = new QValueAxis(graphique);
    montants->setLabelFormat(QStringLiteral("%.0f ") + Session::courante().Symbole_monnaie);
    graphique->addAxis(montants, Qt::AlignLeft);
    serie->attachAxis(montants);
    m_graphique = new QChartView(graphique, this);
    m_graphique->setObjectName(QStringLiteral("Graphique_relances"));
    m_graphique->setRenderHint(QPainter::Antialiasing);
    m_graphique->setFocusPolicy(Qt::NoFocus);
    m_graphique->setMinimumHeight(200);
    // The exact sum of a bar under the mouse, in the money format.
    connect(serie, &QBarSeries::hovered, this, [this](bool dessus, int tranche) {
        if (dessus)
            QToolTip::showText(QCursor::pos(),
                               Session::courante().formatMonnaie(m_barres->at(tranche)),
                               m_graphique);
        else
            QToolTip::hideText();
    });

    // The grid above the chart: every column keeps its width on a laptop
    // screen, and the splitter gives the room to whichever the user needs.
    auto* partage = new QSplitter(Qt::Vertical, this);
    partage->setChildrenCollapsible(false);
    partage->addWidget(m_grille);
    partage->addWidget(m_graphique);
    partage->setStretchFactor(0, 3);
    partage->setStretchFactor(1, 2);

    m_resume = new QLabel(this);
    m_resume->setObjectName(QStringLiteral("Resume"));

    const auto bouton = [this](const QString& texte, const QString& nom) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        return b;
    };
    QPushButton* actualiser = bouton(QStringLiteral("Actualiser"), QStringLiteral("Actualiser"));
    QPushButton* exporter = ExportGrille::bouton(
        this, [this] { return m_grille; }, Titre);
    QPushButton* imprimer = bouton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    QPushButton* fermer = bouton(QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    connect(actualiser, &QPushButton::clicked, this, &Relances_impayes::actualiser);
    connect(imprimer, &QPushButton::clicked, this,
            [this] { Impression(this, m_db, Etats::EtatRelances, QString(), {}, m_date->date()); });
    connect(fermer, &QPushButton::clicked, this, [this] { fermerFenetre(this); });
    fermerAvecEchap(this, [this] { fermerFenetre(this); });

    auto* haut = new QHBoxLayout;
    haut->addWidget(libelleDate);
    haut->addWidget(m_date);
    haut->addStretch();
    auto* bas = new QHBoxLayout;
    bas->addWidget(m_resume, 1);
    for (QPushButton* b : {actualiser, exporter, imprimer, fermer})
        bas->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(partage, 1);
    l->addLayout(bas);

    setTabOrder(m_date, m_grille);
    setTabOrder(m_grille, actualiser);
    setTabOrder(actualiser, exporter);
    setTabOrder(exporter, imprimer);
    setTabOrder(imprimer, fermer);

    connect(m_date, &SaisieDate::dateChanged, this, [this](const QDate& date) {
        // An emptied box means today: a situation is always on some day.
        if (!date.isValid())
            m_date->setDate(QDate::currentDate());
        else
            charger(QStringLiteral("Date_situation_Change"));
    });
    charger(QStringLiteral("Form_Load"));
    // Invoices may have been paid in another window meanwhile.
    surActivation(this, [this] { charger(QStringLiteral("Form_Activate")); });
}

void Relances_impayes::actualiser() {
    charger(QStringLiteral("Actualiser_Click"));
}

void Relances_impayes::charger(const QString& procedure) {
    QList<Impayes::Ligne> lignes;
    bool lu = true;
    try {
        lignes = Impayes::relances(m_db, m_date->date());
    } catch (const LogeraError& e) {
        lu = false;
        afficherErreurStandard(e.numero(), e.description(), procedure, Module);
    }
    // The sorted column, if any, stays sorted over the new lines.
    auto* ancien = m_modele;
    m_modele = new Impayes::Modele(std::move(lignes), this);
    m_tri->setSourceModel(m_modele);
    delete ancien;
    m_grille->resizeColumnsToContents();
    montrerSommes();
    if (!lu)
        m_resume->setText(QStringLiteral("La situation n'a pas pu être lue."));
}

void Relances_impayes::montrerSommes() {
    const QList<Impayes::Ligne>& lignes = m_modele->lignes();
    std::array<double, Impayes::NombreTranches> sommes{};
    double total = 0;
    for (const Impayes::Ligne& l : lignes) {
        for (int t = 0; t < Impayes::NombreTranches; ++t)
            sommes[t] += l.montants[t];
        total += l.total;
    }
    double plusHaute = 0;
    for (int t = 0; t < Impayes::NombreTranches; ++t) {
        // Sums to the cent, as the grid's own amounts.
        sommes[t] = std::round(sommes[t] * 100) / 100;
        m_barres->replace(t, sommes[t]);
        plusHaute = std::max(plusHaute, sommes[t]);
    }
    // A scale of round figures, and one still drawn when nothing is due.
    auto* montants = qobject_cast<QValueAxis*>(m_graphique->chart()->axes(Qt::Vertical).value(0));
    montants->setRange(0, plusHaute > 0 ? plusHaute : 1);
    montants->applyNiceNumbers();

    if (lignes.isEmpty()) {
        m_resume->setText(QStringLiteral("Aucune facture de loyer impayée."));
        return;
    }
    m_resume->setText(
        QStringLiteral("%1 %2 — total dû : %3")
            .arg(lignes.size())
            .arg(lignes.size() > 1 ? QStringLiteral("personnes") : QStringLiteral("personne"))
            .arg(Session::courante().formatMonnaie(total)));
}
