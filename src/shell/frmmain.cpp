/*
 * Builds the main window: an MDI area in the centre and a status bar of four labels for state,
 * date, time and currency. A one-second timer refreshes the date and time for as long as the
 * window lives. MDIForm_Load is a separate step that reads the database into the shared Session,
 * then shows the currency and the working year from it.
 */
#include "frmmain.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/session.h"
#include "db/connexion.h"
#include "shell/chargementsession.h"

#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Logera"));
    resize(1024, 720);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("zoneMdi"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    QStatusBar* barre = statusBar();
    barre->setObjectName(QStringLiteral("sbStatusBar"));
    // Object names count from 1 and the array from 0: m_panneaux[0] is sbStatusBar_Panel1.
    for (int i = 0; i < 4; ++i) {
        m_panneaux[i] = new QLabel(this);
        m_panneaux[i]->setObjectName(QStringLiteral("sbStatusBar_Panel%1").arg(i + 1));
        m_panneaux[i]->setFrameShape(QFrame::StyledPanel);
        m_panneaux[i]->setFrameShadow(QFrame::Sunken);
        m_panneaux[i]->setMargin(2);
    }
    m_panneaux[0]->setText(QStringLiteral("Prêt"));
    m_panneaux[3]->setToolTip(QStringLiteral("Monnaie de tenue de compte"));
    // The stretch of 1 gives the first panel the free width. The others are permanent widgets,
    // which Qt keeps on the right and does not cover with temporary messages.
    barre->addWidget(m_panneaux[0], 1);
    for (int i = 1; i < 4; ++i)
        barre->addPermanentWidget(m_panneaux[i]);

    // Called once directly because the first timeout comes a second later, and the date and time
    // would be blank until then.
    mettreAJourHeure();
    auto* horloge = new QTimer(this);
    connect(horloge, &QTimer::timeout, this, &frmMain::mettreAJourHeure);
    horloge->start(1000);
}

QLabel* frmMain::panneau(int numero) const {
    // Panel 4, the currency, is index 3; a number outside 1 to 4 would read past the array.
    return m_panneaux[numero - 1];
}

void frmMain::mettreAJourHeure() {
    const QDateTime maintenant = QDateTime::currentDateTime();
    m_panneaux[1]->setText(maintenant.toString(QStringLiteral("dd/MM/yyyy")));
    m_panneaux[2]->setText(maintenant.toString(QStringLiteral("HH:mm")));
}

void frmMain::MDIForm_Load() {
    Session& session = Session::courante();
    try {
        const QSqlDatabase db = Connexion::base(session.Connexion);
        ChargementSession::lireConstantes(db, session);
        m_panneaux[3]->setText(ChargementSession::nomMonnaie(session));
        ChargementSession::lireAffichageEuro(db, session);
        // Needs the year read by lireConstantes. A LogeraError raised earlier in the block skips
        // this line and leaves the title as it was.
        setWindowTitle(ChargementSession::titreFenetrePrincipale(session));
    } catch (const LogeraError& e) {
        afficherErreurStandard(e.numero(), e.description(), QStringLiteral("MDIForm_Load"),
                               QStringLiteral("frmMain"));
    }
}
