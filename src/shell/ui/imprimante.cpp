#include "imprimante.h"

#include "db/datasource.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Imprimante {

namespace {
const QString Cle = QStringLiteral("Installation/Imprimante");
}

QPrinter& courante() {
    static QPrinter* const imprimante = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        const QString nom = Configuration::reglages()->value(Cle).toString();
        if (!nom.isEmpty() && QPrinterInfo::availablePrinterNames().contains(nom))
            p->setPrinterName(nom);
        return p;
    }();
    return *imprimante;
}

bool configurer(QWidget* parent) {
    QPrintDialog dialogue(&courante(), parent);
    dialogue.setWindowTitle(QStringLiteral("Configuration de l'imprimante"));
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    Configuration::reglages()->setValue(Cle, courante().printerName());
    return true;
}

} // namespace Imprimante
