#include "adresseappartement.h"

#include "common/logeraerror.h"
#include "db/sql.h"

#include <QSqlQuery>

namespace Facturation {

namespace {

constexpr int ErreurAucunEnregistrement = 3021;

bool rempli(const QVariant& v) {
    return !v.toString().trimmed().isEmpty();
}

AdresseAppartement lire(const QSqlRecord& ligne, const char* adresse, const char* complement,
                        const char* codePostal, const char* ville) {
    return {ligne.value(QString::fromUtf8(adresse)), ligne.value(QString::fromUtf8(complement)),
            ligne.value(QString::fromUtf8(codePostal)), ligne.value(QString::fromUtf8(ville))};
}

} // namespace

AdresseAppartement adresseAppartement(const QSqlDatabase& db, const QSqlRecord& personne) {
    if (rempli(personne.value(QStringLiteral("Adresse_appartement"))))
        return lire(personne, "Adresse_appartement", "Adresse_appartement_complement",
                    "Adresse_appartement_cp", "Adresse_appartement_ville");
    const QVariant code = personne.value(QStringLiteral("Etablissement"));
    QSqlQuery e = Sql::executer(
        db, QStringLiteral("SELECT * FROM Etablissement WHERE [Code établissement]=?"), {code});
    if (!Sql::suivant(e))
        throw LogeraError(ErreurAucunEnregistrement,
                          QStringLiteral("Aucun établissement ne porte le code « %1 » : "
                                         "l'adresse du logement ne peut pas être trouvée.")
                              .arg(code.toString()));
    const QSqlRecord etablissement = e.record();
    if (rempli(etablissement.value(QStringLiteral("Adresse appartement"))))
        return lire(etablissement, "Adresse appartement", "Adresse2 appartement",
                    "Code postal appartement", "Ville appartement");
    return lire(etablissement, "Adresse", "Adresse 2", "Code postal", "Ville");
}

} // namespace Facturation
