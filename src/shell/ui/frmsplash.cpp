/*
 * Builds a frameless start-up window of fixed size, its labels stacked in one frame, and times how
 * long it stays up. The first showEvent starts m_affichage, and fermerApresLecture sets that clock
 * against m_dureeLecture to close now or later. In between, afficherMaj writes progress into
 * m_majBd.
 */
#include "frmsplash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

frmSplash::frmSplash(const QString& utilisateur, const QString& societe,
                     std::chrono::milliseconds dureeLecture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_dureeLecture(dureeLecture) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 300);

    auto* cadre = new QFrame(this);
    cadre->setFrameShape(QFrame::Box);
    cadre->setStyleSheet(QStringLiteral("QFrame { background: #f4f1ea; }"));
    // This outer layout has no margins, so the frame fills the window; the second layout, on
    // cadre, places the labels inside it.
    auto* fond = new QVBoxLayout(this);
    fond->setContentsMargins(0, 0, 0, 0);
    fond->addWidget(cadre);

    auto* licence = new QLabel(utilisateur + QLatin1Char('\n') + societe, cadre);
    licence->setObjectName(QStringLiteral("lblLicenceA"));
    licence->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* produit = new QLabel(QStringLiteral("Logera"), cadre);
    produit->setObjectName(QStringLiteral("lblProductName"));
    produit->setStyleSheet(QStringLiteral("font-size: 30pt; font-weight: bold; color: #2c4a6b;"));

    auto* sousTitre = new QLabel(
        QStringLiteral("Gestion des logements de fonction et des avantages en nature"), cadre);
    sousTitre->setObjectName(QStringLiteral("lblProductTitle"));

    auto* version = new QLabel(texteVersion(), cadre);
    version->setObjectName(QStringLiteral("lblVersion"));

    m_majBd = new QLabel(cadre);
    m_majBd->setObjectName(QStringLiteral("Label_maj_bd"));
    m_majBd->setWordWrap(true);
    m_majBd->setStyleSheet(QStringLiteral("color: #8a2b06;"));

    auto* mentions =
        new QLabel(QStringLiteral("Logiciel destiné aux services administratifs et financiers des "
                                  "établissements publics d'enseignement."),
                   cadre);
    mentions->setObjectName(QStringLiteral("lblWarning"));
    mentions->setWordWrap(true);
    mentions->setStyleSheet(QStringLiteral("font-size: 8pt; color: #555;"));

    auto* l = new QVBoxLayout(cadre);
    l->setContentsMargins(24, 16, 24, 16);
    l->addWidget(licence);
    l->addStretch();
    l->addWidget(produit);
    l->addWidget(sousTitre);
    l->addWidget(version);
    l->addStretch();
    l->addWidget(m_majBd);
    l->addWidget(mentions);

    // The fixed size is already set, so rect() gives the true centre. With 1920 x 1040 available
    // from (0, 0), the centres are (959, 519) and (259, 149), and the window goes to (700, 370).
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
}

QString frmSplash::texteVersion() {
    return QStringLiteral("Version ") + QStringLiteral(LOGERA_VERSION);
}

// repaint() draws before it returns, so the text appears even while start-up work keeps the event
// loop from running.
void frmSplash::afficherMaj(const QString& texte) {
    m_majBd->setText(texte);
    repaint();
}

void frmSplash::showEvent(QShowEvent* evenement) {
    // A later show must not restart the reading time.
    if (!m_affichage.isValid())
        m_affichage.start();
    QWidget::showEvent(evenement);
}

void frmSplash::fermerApresLecture() {
    // Shown for 300 ms out of 1000, the window closes in 700 ms; after 1200 ms the rest is -200
    // and it closes at once, as it does if never shown. Closing deletes the object, so its pointer
    // must not be used afterwards.
    const auto reste = m_affichage.isValid()
                           ? m_dureeLecture - std::chrono::milliseconds(m_affichage.elapsed())
                           : std::chrono::milliseconds::zero();
    if (reste <= std::chrono::milliseconds::zero())
        close();
    else
        QTimer::singleShot(reste, this, &QWidget::close);
}
