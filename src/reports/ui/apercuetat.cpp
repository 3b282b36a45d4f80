/*
 * Shows a report in a window whose pages can be read while the rest are still being counted. The
 * constructor sets up the printer's page, starts the background count and builds the view on it; a
 * timer then calls avancer, which carries the new counts to the sheets, the page box and the
 * status line until the count is over or fails. Page numbers start at 1 in the page box and at 0
 * in the sheets. Printing does not reuse the preview's layout but draws the document anew.
 */
#include "apercuetat.h"

#include "common/logeraerror.h"
#include "common/messageservice.h"
#include "common/ui/progression.h"
#include "reports/rendu/miseenpage.h"
#include "reports/rendu/paginationenfond.h"
#include "reports/ui/feuillesapercu.h"
#include "shell/ui/imprimante.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// How often the window takes in the pages counted in the background.
constexpr int SuiviMs = 100;

void signalerEchec(const LogeraError& e, const QString& procedure) {
    afficherErreurStandard(e.numero(), e.description(), procedure, QStringLiteral("Declarations"));
}

} // namespace

ApercuEtat::ApercuEtat(std::shared_ptr<const Etats::DocumentEtat> document, QWidget* parent)
    : QDialog(parent, Qt::Window), m_document(std::move(document)), m_barre(new QToolBar(this)),
      m_page(new QSpinBox(this)), m_total(new QLabel(this)), m_avancement(new QLabel(this)),
      m_suivi(new QTimer(this)) {
    setObjectName(QStringLiteral("Apercu"));
    setWindowTitle(m_document->titre);

    // Laid out against the printer, so that the pages on screen are the
    // pages printed.
    QPrinter& imprimante = Imprimante::courante();
    // This sets the paper and orientation on the printer itself, so it must come before the
    // pagination, which copies the printer's metrics, and it gives both the pagination and the
    // sheets the same geometry.
    const Etats::GeometriePages geometrie = Etats::preparerPages(*m_document, imprimante);
    // The first part is laid out inside this call, on this thread; the helpers take the parts from
    // the second on.
    m_pagination = std::make_unique<Etats::PaginationEnFond>(m_document->parties, imprimante,
                                                             geometrie.texte, Etats::policeEtat());
    m_feuilles = new FeuillesApercu(*m_pagination, geometrie, m_document->titre, this);

    QAction* imprimer = m_barre->addAction(QStringLiteral("Imprimer"));
    imprimer->setObjectName(QStringLiteral("Imprimer"));
    imprimer->setShortcut(QKeySequence::Print);
    imprimer->setToolTip(QStringLiteral("Imprimer l'état (Ctrl+P)"));
    connect(imprimer, &QAction::triggered, this, &ApercuEtat::imprimer);
    m_barre->addSeparator();

    m_barre->addWidget(new QLabel(QStringLiteral("Page "), this));
    m_page->setObjectName(QStringLiteral("Page"));
    m_page->setRange(1, 1);
    // Without this, typing 12 would first jump to page 1; the value is now sent once the entry is
    // finished.
    m_page->setKeyboardTracking(false);
    m_barre->addWidget(m_page);
    m_barre->addWidget(m_total);
    connect(m_page, &QSpinBox::valueChanged, this,
            [this](int page) { m_feuilles->allerA(page - 1); });
    connect(m_feuilles, &FeuillesApercu::pageChangee, this, [this](int page) {
        // The view has already moved by itself. Unblocked, setting the box would signal a change
        // and send the view to that page again through allerA.
        const QSignalBlocker bloque(m_page);
        m_page->setValue(page + 1);
    });
    m_barre->addSeparator();

    QAction* largeur = m_barre->addAction(QStringLiteral("Pleine largeur"));
    largeur->setObjectName(QStringLiteral("Pleine_largeur"));
    largeur->setToolTip(QStringLiteral("Ajuster la page à la largeur de la fenêtre"));
    connect(largeur, &QAction::triggered, m_feuilles, &FeuillesApercu::ajusterLaLargeur);
    QAction* plus = m_barre->addAction(QStringLiteral("Agrandir"));
    plus->setObjectName(QStringLiteral("Agrandir"));
    plus->setShortcut(QKeySequence::ZoomIn);
    connect(plus, &QAction::triggered, this, [this] { m_feuilles->zoomer(1.25); });
    QAction* moins = m_barre->addAction(QStringLiteral("Réduire"));
    moins->setObjectName(QStringLiteral("Reduire"));
    moins->setShortcut(QKeySequence::ZoomOut);
    // 0.8 is the inverse of the 1.25 used to enlarge (1.25 * 0.8 = 1), so a step each way cancels
    // out.
    connect(moins, &QAction::triggered, this, [this] { m_feuilles->zoomer(0.8); });

    m_avancement->setObjectName(QStringLiteral("Avancement"));
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(m_barre);
    // The stretch of 1 gives the sheets all the spare height; the toolbar and the status line keep
    // their own.
    disposition->addWidget(m_feuilles, 1);
    disposition->addWidget(m_avancement);
    m_avancement->setContentsMargins(6, 2, 6, 2);

    connect(m_suivi, &QTimer::timeout, this, &ApercuEtat::avancer);
    // Started before the first call to avancer, which stops it when a short report is already
    // counted; in the other order it would be started again for nothing.
    m_suivi->start(SuiviMs);
    avancer();
    m_feuilles->setFocus();
}

// Destroying the pagination waits for each helper to finish the part it is on, so closing the
// window during the count can take as long as one part's layout.
ApercuEtat::~ApercuEtat() = default;

// Grows while the count goes on; it is the report's real total only once pagesToutesComptees() is
// true.
int ApercuEtat::pages() const {
    return m_pagination->pagesConnues();
}

bool ApercuEtat::pagesToutesComptees() const {
    return m_pagination->fini();
}

// Run by the timer, and once by the constructor so that the first counts show without waiting for
// a tick.
void ApercuEtat::avancer() {
    try {
        m_pagination->avancer();
    } catch (const LogeraError& e) {
        // The pagination keeps its failure and throws it at each call, so a running timer would
        // report the same error every 100 ms.
        m_suivi->stop();
        signalerEchec(e, QStringLiteral("Impression"));
        // Queued because the failure may come during the constructor's own call, before the dialog
        // is shown, when closing it at once would have no effect on the later display.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const int pages = m_pagination->pagesConnues();
    const bool fini = m_pagination->fini();
    m_feuilles->pagesComptees(pages, fini);
    // Keeps the range valid at 1 to 1 when no page is known. The known pages only increase, so
    // raising the maximum does not move the page being read.
    m_page->setMaximum(std::max(1, pages));
    const QLocale locale;
    m_total->setText(QStringLiteral(" / %1%2").arg(locale.toString(pages),
                                                   fini ? QString() : QStringLiteral("…")));
    if (!fini) {
        // Progress is given in parts, whose number is known from the start, while the number of
        // pages is still unknown.
        m_avancement->setText(QStringLiteral("Mise en page de l'état... %1 / %2")
                                  .arg(locale.toString(m_pagination->partiesComptees()),
                                       locale.toString(m_pagination->parties())));
        return;
    }
    m_suivi->stop();
    m_avancement->setText(pages > 1 ? QStringLiteral("%1 pages").arg(locale.toString(pages))
                                    : QStringLiteral("1 page"));
}

// Printed as the PDF is, from its own layout at the printer's resolution,
// the progress over the preview.
void ApercuEtat::imprimer() {
    // The same shared printer the preview was measured on. The dialog may change its settings, but
    // dessiner sets the page again and lays the text out for the printer as it then is.
    QPrinter& imprimante = Imprimante::courante();
    QPrintDialog dialogue(&imprimante, this);
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    if (dialogue.exec() != QDialog::Accepted)
        return;
    try {
        ProgressionTravail progression(this, m_document->titre);
        progression.etape(QStringLiteral("Impression de l'état..."));
        const auto rappel = progression.rappel();
        // Called on this thread, first for the parts counted, then for the pages painted, so the
        // total can change midway. Processing events lets the windows repaint during the work;
        // user input is left out so that a click cannot close the preview or start a second print
        // while the painter is active.
        Etats::dessiner(*m_document, imprimante, [&](int faites, int total) {
            rappel(faites, total);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const LogeraError& e) {
        signalerEchec(e, QStringLiteral("Imprimer"));
    }
}
