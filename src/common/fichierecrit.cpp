/*
 * Turns a title into a file name and asks before an existing file is replaced; the question goes
 * through the installed message service.
 */
#include "fichierecrit.h"

#include "common/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace FichierEcrit {

QString nomDepuisTitre(const QString& titre) {
    static const QString interdits = QStringLiteral("/\\:*?\"<>|");
    QString nom;
    nom.reserve(titre.size());
    for (const QChar c : titre)
        nom += c.category() == QChar::Other_Control || interdits.contains(c) ? u'_' : c;
    // Trimming comes after the replacement: " Bilan 1/2. " gives "Bilan 1_2". A title made only of
    // blanks and dots gives an empty name.
    qsizetype debut = 0;
    qsizetype fin = nom.size();
    const auto aRetirer = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (debut < fin && aRetirer(nom[debut]))
        ++debut;
    while (fin > debut && aRetirer(nom[fin - 1]))
        --fin;
    return nom.mid(debut, fin - debut);
}

bool remplacementAccepte(const QString& fichier, const QString& titre) {
    if (!QFileInfo::exists(fichier))
        return true;
    // Any answer other than Oui counts as a refusal.
    return afficher(question(titre, QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous "
                                                   "le remplacer ?")
                                        .arg(QDir::toNativeSeparators(fichier)))) ==
           Message::Reponse::Oui;
}

} // namespace FichierEcrit
