#include "documentetat.h"

#include "common/logeraerror.h"
#include "reports/colonnescalculees.h"
#include "reports/contexteetat.h"
#include "reports/lignesetat.h"
#include "reports/tableetats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Etats {

namespace {

// The content of <meta name="nom" content="...">, empty when absent.
QString meta(const QString& html, const QString& nom) {
    const QRegularExpression motif(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"%1"\s+content\s*=\s*"([^"]*)")re")
            .arg(QRegularExpression::escape(nom)),
        QRegularExpression::CaseInsensitiveOption);
    return motif.match(html).captured(1).trimmed();
}

QString lireModele(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle d'état « %1 » est introuvable ou illisible.")
                              .arg(QDir::toNativeSeparators(chemin)));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString dossierModeles() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rapports"));
}

DocumentEtat composer(const QSqlDatabase& db, const DemandeEtat& demande, const QString& dossier) {
    const std::optional<Etat> etat = Etats::etat(demande.numero);
    if (!etat)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("L'état n°%1 n'existe pas : les états sont numérotés "
                                         "de 1 à 20.")
                              .arg(demande.numero));
    const QString chemin = QDir(dossier).filePath(etat->fichier + QStringLiteral(".html"));
    const QString modele = lireModele(chemin);
    kainjow::mustache::mustache gabarit(modele.toStdString());
    if (!gabarit.is_valid())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle d'état « %1 » est incorrect : %2")
                              .arg(QDir::toNativeSeparators(chemin),
                                   QString::fromStdString(gabarit.error_message())));

    LignesEtat lignes = lireLignes(db, *etat, demande.formule);
    ajouterColonnesCalculees(lignes);
    const ParametresContexte parametres{etat->titre, demande.dateEdition,
                                        meta(modele, QStringLiteral("groupe")), demande.valeurs};
    DocumentEtat document;
    document.titre = etat->titre;
    document.html = QString::fromStdString(gabarit.render(contexte(lignes, parametres)));
    document.paysage = meta(modele, QStringLiteral("orientation")) == QLatin1String("paysage");
    return document;
}

} // namespace Etats
