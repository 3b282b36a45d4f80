/*
 * Keeps one QPrinter for the whole program, restores its name from the settings on first use and
 * saves it again when the user chooses another.
 */
#include "imprimante.h"

#include "db/datasource.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace Imprimante {

namespace {
const QString Cle = QStringLiteral("Installation/Imprimante");
}

// Built on the first call and never deleted, so no QPrinter destructor runs after the application
// object has gone.
QPrinter& courante() {
    static QPrinter* const imprimante = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        const QString nom = Configuration::reglages()->value(Cle).toString();
        // A remembered printer that is no longer installed is passed over, and QPrinter keeps its
        // own default.
        if (!nom.isEmpty() && QPrinterInfo::availablePrinterNames().contains(nom))
            p->setPrinterName(nom);
        return p;
    }();
    return *imprimante;
}

bool configurer(QWidget* parent) {
    // The dialog works on the shared printer itself, so an accepted choice applies without
    // copying.
    QPrintDialog dialogue(&courante(), parent);
    dialogue.setWindowTitle(QStringLiteral("Configuration de l'imprimante"));
    // The dialog chooses the printer and prints nothing: its button says so.
    if (auto* boutons =
            dialogue.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = boutons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("Choisir"));
    }
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    Configuration::reglages()->setValue(Cle, courante().printerName());
    return true;
}

} // namespace Imprimante
