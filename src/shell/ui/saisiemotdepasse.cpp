#include "saisiemotdepasse.h"

#include <QLineEdit>

void masquerMotDePasse(QLineEdit* boite) {
    boite->setEchoMode(QLineEdit::Password);
    // 42 is the code of "*"; the style sheet overrides the style's hint for
    // this box only.
    boite->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
