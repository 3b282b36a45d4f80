// Writes an Access working file of as many persons as asked, made from a
// smaller one: for timing the import of a large file from the command line,
// beside mdb-export of the same file.
#include "common/logeraerror.h"
#include "fabriqueaccess.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream erreurs(stderr);
    bool nombre = false;
    const int personnes = arguments.value(2).toInt(&nombre);
    if (arguments.size() != 3 || !nombre || personnes <= 0) {
        erreurs << "Usage : agrandir_access SOURCE.mdb DESTINATION.mdb PERSONNES\n";
        return 2;
    }
    try {
        FabriqueAccess::agrandir(arguments[0], arguments[1], personnes);
    } catch (const LogeraError& e) {
        erreurs << e.description() << '\n';
        return 1;
    }
    return 0;
}
