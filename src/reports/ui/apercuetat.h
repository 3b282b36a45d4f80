#pragma once

#include "reports/documentetat.h"

#include <QDialog>
#include <memory>

class FeuillesApercu;
class QLabel;
class QSpinBox;
class QTimer;
class QToolBar;

namespace Etats {
class PaginationEnFond;
}

// A report's preview: its first page on screen as soon as the window
// opens, the others as they are counted in the background, their count
// in the tool bar. From the tool bar the user goes to a page, zooms,
// prints ("Imprimer", through the print dialog); the callers add their
// own actions (a PDF, the records as a spreadsheet). Escape closes it.
class ApercuEtat : public QDialog {
    Q_OBJECT
public:
    ApercuEtat(std::shared_ptr<const Etats::DocumentEtat> document, QWidget* parent);
    ~ApercuEtat() override;

    QToolBar* barre() const { return m_barre; }
    // The pages counted so far, and whether that is all of them.
    int pages() const;
    bool pagesToutesComptees() const;

private:
    void avancer();
    void imprimer();

    std::shared_ptr<const Etats::DocumentEtat> m_document;
    std::unique_ptr<Etats::PaginationEnFond> m_pagination;
    QToolBar* m_barre;
    FeuillesApercu* m_feuilles;
    QSpinBox* m_page;
    QLabel* m_total;
    QLabel* m_avancement;
    QTimer* m_suivi;
};
